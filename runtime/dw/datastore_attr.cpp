// describe and modify: the view's attributes as text.
#include "dw/datastore_p.h"

namespace kelo {

// Walks the text once, tracking the open quote and the parenthesis depth, and cuts only at
// separators outside both. With blanks as separators, "a.tag='x y' b.visible=0" gives two parts,
// "a.tag='x y'" and "b.visible=0". Quotes and ~ escapes stay in the parts as written, since
// unquote() resolves them later. An unclosed quote or parenthesis makes the rest of the text one
// part.
QStringList splitOutside(const QString& text, bool (*isSeparator)(QChar))
{
    QStringList parts;
    QString cur;
    int depth = 0;
    QChar quote;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            cur += c;
            // An escaped character is copied together with its ~, so ~' inside a '...' value does
            // not end the quote.
            if (c == QLatin1Char('~') && i + 1 < text.size())
                cur += text[++i];
            else if (c == quote)
                quote = QChar();
            // Skips the tests below: a parenthesis inside quotes must not change the depth, and a
            // separator there must not cut.
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            // A surplus ")" takes the depth below zero; the test for <= 0 still lets separators
            // cut after it.
            --depth;
        } else if (depth <= 0 && isSeparator(c)) {
            // Runs of separators leave blank pieces, which are dropped, so callers never see an
            // empty part. A kept part is not trimmed.
            if (!cur.trimmed().isEmpty())
                parts << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    // The last part has no separator after it and is added here.
    if (!cur.trimmed().isEmpty())
        parts << cur;
    return parts;
}

namespace {

// The element named `name`, reached through non-const access so the list detaches
// from the definition it was copied from: a change must stay with this store.
template <class T> T* ownedByName(QList<T>& list, const QString& name)
{
    // The first match wins, in any letter case. The pointer leads into the list itself, so it
    // holds only until the list is changed or copied over.
    for (T& item : list)
        if (item.name.compare(name, Qt::CaseInsensitive) == 0)
            return &item;
    return nullptr;
}

// Splits what describe and modify are given. Because blanks in quotes or parentheses do not cut,
// "Evaluate('a + b', 1)" stays one item. Blanks around the "=" of a modify setting do cut, so
// "a.tag = 'x'" falls apart and is refused.
QStringList splitAttributes(const QString& text)
{
    return splitOutside(text, [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
    });
}

// A quoted value without its quotes, ~ escapes resolved; an unquoted one as it
// stands.
QString unquote(const QString& s)
{
    // The length test comes first: it keeps s[0] valid for an empty text and stops a lone quote
    // from counting as both opening and closing one. Text whose first and last characters differ,
    // such as 'a", comes back unchanged.
    if (s.size() < 2 || (s[0] != QLatin1Char('\'') && s[0] != QLatin1Char('"')) || s.back() != s[0])
        return s;
    QString out;
    for (int i = 1; i < s.size() - 1; ++i) {
        const QChar c = s[i];
        // The bound leaves out the closing quote, so a ~ directly before it is kept as a plain
        // character. Elsewhere the pair becomes one character: 'a~~b' gives a~b, and 'x~ty' gives
        // x, a tab, y.
        if (c == QLatin1Char('~') && i + 1 < s.size() - 1) {
            const QChar e = s[++i];
            if (e == QLatin1Char('t'))
                out += QLatin1Char('\t');
            else if (e == QLatin1Char('n'))
                out += QLatin1Char('\n');
            else if (e == QLatin1Char('r'))
                out += QLatin1Char('\r');
            else
                out += e;
        } else {
            out += c;
        }
    }
    return out;
}

QString flagText(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

QString alignmentCode(Align a)
{
    switch (a) {
    case Align::Right:
        return QStringLiteral("1");
    case Align::Center:
        return QStringLiteral("2");
    case Align::Left:
        break;
    }
    return QStringLiteral("0");
}

// For values where empty means not set. Optional values are tested for presence instead, so a tag
// set to "" reads as "" and not as "?".
QString orNoValue(const QString& s) { return s.isEmpty() ? QStringLiteral("?") : s; }

// The answer for an unknown object or attribute, and for an expression that fails.
const QString kMissing = QStringLiteral("!");

// A null string means that `a` is no geometry attribute. Callers test isNull() and go on to the
// next group, which works because QString::number never returns null.
QString geometryAttr(const Geometry& g, const QString& a)
{
    if (a == QLatin1String("x"))
        return QString::number(g.x);
    if (a == QLatin1String("y"))
        return QString::number(g.y);
    if (a == QLatin1String("width"))
        return QString::number(g.width);
    if (a == QLatin1String("height"))
        return QString::number(g.height);
    return QString();
}

// The whole value must be an integer: "12" is taken, "12px" is refused. `g` is unchanged when
// false is returned. modify uses this as the last branch of its chains, so false also stands for
// an attribute that none of them knows.
bool setGeometry(Geometry& g, const QString& a, const QString& value)
{
    bool ok = false;
    const int n = value.toInt(&ok);
    if (!ok)
        return false;
    if (a == QLatin1String("x"))
        g.x = n;
    else if (a == QLatin1String("y"))
        g.y = n;
    else if (a == QLatin1String("width"))
        g.width = n;
    else if (a == QLatin1String("height"))
        g.height = n;
    else
        return false;
    return true;
}

// Like geometryAttr, a null result means that `a` is not handled here. The height is the stored
// size negated: a size of 10 reads as "-10".
QString fontAttr(const FontDef& f, const QString& a)
{
    if (a == QLatin1String("font.face"))
        return f.face;
    if (a == QLatin1String("font.height"))
        return QString::number(-f.size);
    if (a == QLatin1String("font.weight"))
        return QString::number(f.weight);
    return QString();
}

// Items are cut at "/" and each at its first tab, display text before data. "Yes\t1/No\t0/" gives
// (Yes, 1) and (No, 0); the empty piece after the last slash is skipped. An item without a tab
// serves as both display and data, and an empty text gives an empty table.
QList<CodeItem> parseCodeTable(const QString& text)
{
    QList<CodeItem> items;
    for (const QString& part : text.split(QLatin1Char('/'))) {
        if (part.isEmpty())
            continue;
        const int tab = part.indexOf(QLatin1Char('\t'));
        if (tab < 0)
            items.append({ part, part });
        else
            items.append({ part.left(tab), part.mid(tab + 1) });
    }
    return items;
}

// Leading integer of a value such as "1" or "0~tif(...)".
bool leadingInt(const QString& v, int& out)
{
    // A minus counts only as the first character. "0~tif(...)" stops at the ~ and gives 0, "-5"
    // gives -5. An empty text, a lone "-" or a number too large for int makes toInt fail, which is
    // returned as false.
    int i = 0;
    while (i < v.size() && (v[i].isDigit() || (i == 0 && v[i] == QLatin1Char('-'))))
        ++i;
    bool ok = false;
    out = v.left(i).toInt(&ok);
    return ok;
}

} // namespace

namespace {

// `c` is the 0-based index into the view's columns and must be in range, while the "id" answered
// is 1-based. `a` must already be in lower case, because the comparisons are exact; describe sees
// to both.
QString columnAttr(const DataStore::Impl& d, int c, const QString& a)
{
    const ColumnDef& col = d.view()->columns[c];
    const EditStyle& e = col.edit;
    if (a == QLatin1String("name"))
        return col.name;
    if (a == QLatin1String("id"))
        return QString::number(c + 1);
    if (a == QLatin1String("tag"))
        return col.tag ? *col.tag : QStringLiteral("?");
    if (a == QLatin1String("coltype"))
        return col.type.text();
    if (a == QLatin1String("type"))
        return QStringLiteral("column");
    if (a == QLatin1String("dbname"))
        return orNoValue(col.dbName);
    if (a == QLatin1String("edit.style"))
        return e.styleText();
    // Must stay ahead of the "dddw." block below, which would otherwise answer dddw.limit with "?"
    // or "!".
    if (a == QLatin1String("edit.limit") || a == QLatin1String("ddlb.limit") || a == QLatin1String("dddw.limit"))
        return QString::number(e.limit);
    if (a == QLatin1String("edit.password"))
        return e.password ? QStringLiteral("yes") : QStringLiteral("no");
    if (a == QLatin1String("format"))
        return orNoValue(col.format);
    if (a == QLatin1String("values"))
        return e.codeTableText();
    if (a.startsWith(QLatin1String("dddw."))) {
        // On a column of another edit style the dddw attributes have no value, which differs from
        // an unknown attribute: that is "!" and is answered only for a real drop-down.
        if (e.style != EditStyle::DropDownDW)
            return QStringLiteral("?");
        if (a == QLatin1String("dddw.name"))
            return e.dddwView;
        if (a == QLatin1String("dddw.displaycolumn"))
            return e.displayColumn;
        if (a == QLatin1String("dddw.datacolumn"))
            return e.dataColumn;
        if (a == QLatin1String("dddw.percentwidth"))
            return QString::number(e.percentWidth);
        if (a == QLatin1String("dddw.lines"))
            return QString::number(e.lines);
        if (a == QLatin1String("dddw.allowedit"))
            return e.allowEdit ? QStringLiteral("yes") : QStringLiteral("no");
        return kMissing;
    }
    if (a == QLatin1String("ddlb.allowedit"))
        return e.allowEdit ? QStringLiteral("yes") : QStringLiteral("no");
    // Read from the store's column state and not from the definition, because modify writes
    // protect there.
    if (a == QLatin1String("protect"))
        return flagText(d.colState[static_cast<size_t>(c)].protect);
    if (a == QLatin1String("visible"))
        return flagText(col.visible);
    if (a == QLatin1String("alignment"))
        return alignmentCode(col.alignment);
    if (a == QLatin1String("taborder"))
        return QString::number(col.tabOrder);
    if (a == QLatin1String("initial"))
        return col.initial ? *col.initial : QStringLiteral("?");
    if (a == QLatin1String("validationmsg"))
        return orNoValue(col.validationMsg);
    if (a == QLatin1String("border"))
        return toText(col.border);
    if (a == QLatin1String("band"))
        return QStringLiteral("detail");
    // Geometry and font share their lookup with text objects and computed fields. They are tried
    // last, and a null result from both means the attribute is unknown.
    if (const QString g = geometryAttr(col.geometry, a); !g.isNull())
        return g;
    if (const QString f = fontAttr(col.font, a); !f.isNull())
        return f;
    return kMissing;
}

QString textAttr(const TextDef& t, const QString& a)
{
    if (a == QLatin1String("text"))
        return t.text;
    if (a == QLatin1String("tag"))
        return t.tag ? *t.tag : QStringLiteral("?");
    if (a == QLatin1String("name"))
        return t.name;
    if (a == QLatin1String("type"))
        return QStringLiteral("text");
    if (a == QLatin1String("visible"))
        return flagText(t.visible);
    if (a == QLatin1String("alignment"))
        return alignmentCode(t.alignment);
    if (a == QLatin1String("band"))
        return toText(t.band);
    if (a == QLatin1String("border"))
        return toText(t.border);
    if (const QString g = geometryAttr(t.geometry, a); !g.isNull())
        return g;
    if (const QString f = fontAttr(t.font, a); !f.isNull())
        return f;
    return kMissing;
}

QString computeAttr(const ComputeDef& c, const QString& a)
{
    if (a == QLatin1String("name"))
        return c.name;
    if (a == QLatin1String("type"))
        return QStringLiteral("compute");
    if (a == QLatin1String("expression"))
        return c.expression;
    if (a == QLatin1String("format"))
        return orNoValue(c.format);
    if (a == QLatin1String("visible"))
        return flagText(c.visible);
    if (a == QLatin1String("alignment"))
        return alignmentCode(c.alignment);
    if (a == QLatin1String("band"))
        return toText(c.band);
    if (const QString g = geometryAttr(c.geometry, a); !g.isNull())
        return g;
    if (const QString f = fontAttr(c.font, a); !f.isNull())
        return f;
    return kMissing;
}

// Filter and sort come from the store, so they show what setfilter, setsort or modify put in
// force; the select, the update table and the name come from the definition.
QString dataWindowAttr(const DataStore::Impl& d, const QString& a)
{
    const ViewDefinition& v = *d.view();
    if (a == QLatin1String("table.filter"))
        return orNoValue(d.filterText);
    if (a == QLatin1String("table.select"))
        return orNoValue(v.select);
    if (a == QLatin1String("table.sort"))
        return orNoValue(d.sortText);
    if (a == QLatin1String("table.updatetable"))
        return v.update ? v.update->table : QStringLiteral("?");
    if (a == QLatin1String("column.count"))
        return QString::number(d.ncols);
    if (a == QLatin1String("name"))
        return v.name;
    if (a == QLatin1String("type"))
        return toText(v.style);
    return kMissing;
}

// "Evaluate('expr', row)": the expression and the row number.
bool parseEvaluate(const QString& attr, QString& expr, long& row)
{
    // First opening and last closing parenthesis, so that parentheses within the expression remain
    // part of it.
    const int open = attr.indexOf(QLatin1Char('('));
    const int close = attr.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close <= open)
        return false;
    const QString inner = attr.mid(open + 1, close - open - 1);
    // The row follows the last comma outside the quoted expression.
    int comma = -1;
    // Commas inside quotes are passed over and the last one outside is kept. In Evaluate('if(a, 1,
    // 2)', 3) only the comma before 3 counts, giving the expression if(a, 1, 2) and row 3.
    QChar quote;
    for (int i = 0; i < inner.size(); ++i) {
        const QChar c = inner[i];
        if (!quote.isNull()) {
            if (c == QLatin1Char('~'))
                ++i;
            else if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(',')) {
            comma = i;
        }
    }
    if (comma < 0)
        return false;
    bool ok = false;
    // Only the form of the number is checked here, not whether such a row exists.
    row = inner.mid(comma + 1).trimmed().toLong(&ok);
    expr = unquote(inner.left(comma).trimmed());
    return ok;
}

} // namespace

QString DataStore::describe(const QString& attributes) const
{
    QStringList answers;
    // Each attribute gets exactly one answer, also when it fails, so a caller can match the
    // answers to the attributes by position.
    for (const QString& attr : splitAttributes(attributes)) {
        if (!d->view()) {
            answers << kMissing;
            continue;
        }
        // Tested before the search for a dot, since an expression may itself contain one, as in
        // Evaluate('a * 0.5', 1).
        if (attr.startsWith(QLatin1String("evaluate("), Qt::CaseInsensitive)) {
            QString expr, error;
            long row = 0;
            if (!parseEvaluate(attr, expr, row)) {
                answers << kMissing;
                continue;
            }
            // Success is judged by the error text staying empty, not by the value, because null is
            // a valid result.
            const Value v = evaluate(expr, row, &error);
            answers << (error.isEmpty() ? v.toString() : kMissing);
            continue;
        }
        const int dot = attr.indexOf(QLatin1Char('.'));
        if (dot <= 0) {
            answers << kMissing;
            continue;
        }
        QString object = attr.left(dot);
        // Only the first dot separates the object, so "col.dddw.name" leaves "dddw.name" as the
        // attribute.
        const QString a = attr.mid(dot + 1).toLower();
        // From here on, 0 or more is a column index, -1 means no column of that name, so other
        // objects are tried, and -2 is a bad "#" number, answered "!" at once. With 5 columns "#5"
        // becomes 4 and "#6" becomes -2.
        int column = -1;
        if (object.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            const int n = object.mid(1).toInt(&ok);
            column = ok && n >= 1 && n <= d->ncols ? n - 1 : -2;
        } else {
            column = d->view()->columnIndex(object);
        }
        // The order decides between objects sharing a name: a column comes before the datawindow
        // itself, then text objects, then computed fields. modify tests in the same order.
        if (column >= 0)
            answers << columnAttr(*d, column, a);
        else if (column == -2)
            answers << kMissing;
        else if (object.compare(QLatin1String("datawindow"), Qt::CaseInsensitive) == 0)
            answers << dataWindowAttr(*d, a);
        else if (const TextDef* t = d->view()->text(object))
            answers << textAttr(*t, a);
        else if (const ComputeDef* c = d->view()->compute(object))
            answers << computeAttr(*c, a);
        else
            answers << kMissing;
    }
    return answers.join(QLatin1Char('\n'));
}

QString DataStore::modify(const QString& text)
{
    if (!d->view())
        return QStringLiteral("no dataobject");
    bool changed = false;
    QString error;
    // Settings are made one by one and the loop stops at the first that fails; nothing is rolled
    // back.
    for (const QString& item : splitAttributes(text)) {
        const int eq = item.indexOf(QLatin1Char('='));
        const int dot = item.indexOf(QLatin1Char('.'));
        // The first dot must come before the first "=", with an object name ahead of it. Dots
        // within the value do no harm: "a.format='0.00'" passes, while "x='a.b'" is refused.
        if (eq < 0 || dot <= 0 || dot > eq) {
            error = QStringLiteral("cannot modify '%1'").arg(item);
            break;
        }
        const QString object = item.left(dot);
        const QString a = item.mid(dot + 1, eq - dot - 1).trimmed().toLower();
        const QString value = unquote(item.mid(eq + 1).trimmed());
        // Stays false unless a branch below accepts the setting, so an unknown object or
        // datawindow attribute ends in the error.
        bool ok = false;
        const int column = d->view()->columnIndex(object);
        if (column >= 0) {
            // Protect is kept in the store's own column state, so this branch needs no writable
            // view.
            if (a == QLatin1String("protect")) {
                int n = 0;
                ok = leadingInt(value, n);
                if (ok)
                    d->colState[static_cast<size_t>(column)].protect = n != 0;
            } else {
                // Changes go through writableView() and never through view(), whose definition is
                // shared and const.
                ColumnDef& col = d->writableView().columns[column];
                int n = 0;
                ok = true;
                // A numeric attribute whose value has no leading integer falls through to
                // setGeometry, which refuses it. "visible=abc" therefore ends as an error and
                // leaves the column's flag as it was.
                if (a == QLatin1String("values"))
                    col.edit.values = parseCodeTable(value);
                else if (a == QLatin1String("visible") && leadingInt(value, n))
                    col.visible = n != 0;
                else if (a == QLatin1String("tag"))
                    col.tag = value;
                else if (a == QLatin1String("format"))
                    col.format = value;
                else if (a == QLatin1String("taborder") && leadingInt(value, n))
                    col.tabOrder = n;
                else if (a == QLatin1String("edit.limit") && leadingInt(value, n))
                    col.edit.limit = n;
                else
                    ok = setGeometry(col.geometry, a, value);
            }
        } else if (object.compare(QLatin1String("datawindow"), Qt::CaseInsensitive) == 0) {
            if (a == QLatin1String("table.filter")) {
                // "?" is what describe answers when there is no filter, so it is taken as an empty
                // filter and a described value can be set back.
                ok = setfilter(value == QLatin1String("?") ? QString() : value) == 1;
                if (ok)
                    d->applyFilter();
            } else if (a == QLatin1String("table.sort")) {
                // The rows are sorted only if the text parsed; otherwise the sort in force
                // remains.
                ok = setsort(value) == 1 && d->applySort(nullptr);
            }
            // Sent at once for each filter or sort setting, before later settings of the same text
            // are made, whereas attributesChanged comes once at the end.
            if (ok)
                emit rowsReset();
        } else if (d->view()->text(object)) {
            ViewDefinition& v = d->writableView();
            // Used without a null test: the branch was entered because view()->text() found this
            // name, so both lookups must match names alike. The computed fields below rely on the
            // same.
            TextDef* t = ownedByName(v.texts, object);
            int n = 0;
            ok = true;
            if (a == QLatin1String("text"))
                t->text = value;
            else if (a == QLatin1String("tag"))
                t->tag = value;
            else if (a == QLatin1String("visible") && leadingInt(value, n))
                t->visible = n != 0;
            else
                ok = setGeometry(t->geometry, a, value);
        } else if (d->view()->compute(object)) {
            ViewDefinition& v = d->writableView();
            ComputeDef* c = ownedByName(v.computes, object);
            int n = 0;
            ok = true;
            if (a == QLatin1String("visible") && leadingInt(value, n))
                c->visible = n != 0;
            else if (a == QLatin1String("format"))
                c->format = value;
            else
                ok = setGeometry(c->geometry, a, value);
        }
        if (!ok) {
            error = QStringLiteral("cannot modify '%1'").arg(item);
            break;
        }
        changed = true;
    }
    // Also sent when a later setting failed, because the ones before it remain in force and views
    // must show them.
    if (changed)
        emit attributesChanged();
    return error;
}

} // namespace kelo
