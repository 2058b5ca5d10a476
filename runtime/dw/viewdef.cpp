// Strict loader of view definition files.
#include "dw/viewdef.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace kelo {

namespace {

// Each enum's words, in the order of its values: one table read by the loader and by
// toText.
template <class E> struct Words;
template <> struct Words<ViewStyle> {
    static constexpr const char* list[] = { "tabular", "grid", "freeform", "graph" };
};
template <> struct Words<Align> {
    static constexpr const char* list[] = { "left", "right", "center" };
};
template <> struct Words<Border> {
    static constexpr const char* list[] = { "none", "lowered", "raised", "box" };
};
template <> struct Words<Band> {
    static constexpr const char* list[] = { "header", "detail", "summary", "footer" };
};

// The value is used directly as an index, with no range check, so an enumerator added to the
// header needs its word at the same position in the table here.
template <class E> QString wordOf(E v) { return QLatin1String(Words<E>::list[static_cast<int>(v)]); }

// Finds the word's position and turns it back into the enum value: "raised" stands at index 2 of
// the Border table, which is Border::Raised. The comparison is case-sensitive, unlike that of
// colour names, so "Grid" gives nullopt.
template <class E> std::optional<E> enumOf(const QString& word)
{
    int i = 0;
    for (const char* w : Words<E>::list) {
        if (word == QLatin1String(w))
            return static_cast<E>(i);
        ++i;
    }
    return std::nullopt;
}

} // namespace

QString toText(ViewStyle v) { return wordOf(v); }
QString toText(Align v) { return wordOf(v); }
QString toText(Border v) { return wordOf(v); }
QString toText(Band v) { return wordOf(v); }

// Tries the fixed names first, then the "#rrggbb" form, then a plain decimal number. Text that
// fits none of them gives nullopt, which Reader::colourValue turns into an error.
std::optional<ViewColour> ViewColour::parse(const QString& text)
{
    static const std::pair<const char*, Kind> names[]
        = { { "transparent", Transparent }, { "white", White }, { "black", Black }, { "buttonface", ButtonFace },
              { "windowbackground", WindowBackground }, { "windowtext", WindowText } };
    for (const auto& [name, kind] : names)
        if (text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return ViewColour { kind };
    bool ok = false;
    // Only a text of exactly seven characters is read as hex. A shorter one such as "#fff" goes on
    // to the decimal conversion, which fails on the "#".
    if (text.size() == 7 && text.startsWith(QLatin1Char('#'))) {
        const unsigned rgb = text.mid(1).toUInt(&ok, 16);
        // Swaps the red and blue bytes, as the file writes red first and the code keeps red in the
        // low byte. "#ff8000" is read as 0xFF8000 and stored as 0x0080FF.
        if (ok)
            return ViewColour { Code, ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF) };
        return std::nullopt;
    }
    // Read as a 64-bit number, so a code beyond the range of int still converts. Just the low 24
    // bits are kept: 16777471 (0x010000FF) becomes 0x0000FF, plain red. Negative numbers are
    // refused.
    const qlonglong code = text.toLongLong(&ok);
    if (ok && code >= 0)
        return ViewColour { Code, static_cast<unsigned>(code & 0xFFFFFF) };
    return std::nullopt;
}

QString EditStyle::styleText() const
{
    switch (style) {
    case Edit:
        return QStringLiteral("edit");
    case DropDownList:
        return QStringLiteral("ddlb");
    case DropDownDW:
        return QStringLiteral("dddw");
    case RadioButtons:
        return QStringLiteral("radiobuttons");
    case CheckBox:
        return QStringLiteral("checkbox");
    }
    // Reached only if style holds a value outside the enum. The switch has no default, so a
    // compiler can warn when a new style has no case.
    return QStringLiteral("edit");
}

// Every item ends with "/", the last one too. Two items Yes/1 and No/0 give Yes, tab, 1, slash,
// No, tab, 0, slash. An empty list gives an empty text.
QString EditStyle::codeTableText() const
{
    QString s;
    for (const CodeItem& c : values)
        s += c.display + QLatin1Char('\t') + c.data + QLatin1Char('/');
    return s;
}

// The result is a position in columns, which is in file order. parseView refuses names that differ
// only in letter case, so in a loaded view at most one column matches.
int ViewDefinition::columnIndex(const QString& name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The pointer leads into the view's own list, so it is valid only while the view lives and the
// list is unchanged. Text names are not checked for duplicates on loading; with two equal names
// the first in the file is found.
const TextDef* ViewDefinition::text(const QString& name) const
{
    for (const TextDef& t : texts)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// Like text(), this returns a pointer into the view's list, to be used no longer than the view
// itself. parseView also uses it to accept a computed field as a graph's data source.
const ComputeDef* ViewDefinition::compute(const QString& name) const
{
    for (const ComputeDef& c : computes)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

namespace {

// Reads one JSON object, refusing keys it does not know and values of the wrong
// type. The first error wins; later reads become no-ops.
class Reader {
public:
    explicit Reader(QString file)
        : file_(std::move(file))
    {
    }

    // The error text doubles as the failure state. fail() always builds a non-empty text, because
    // its separators are there even when the path is empty.
    bool failed() const { return !error_.isEmpty(); }
    const QString& error() const { return error_; }

    void fail(const QString& path, const QString& what)
    {
        // Only the first message is kept. The reading methods still run after a failure and may
        // fill their targets, so values are usable only after failed() has been checked at the
        // end. All three parts go into one arg call, so a "%1" inside a name from the file is not
        // taken for a placeholder.
        if (error_.isEmpty())
            error_ = QStringLiteral("%1: %2: %3").arg(file_, path, what);
    }

    // Refuses keys outside `allowed`.
    void checkKeys(const QJsonObject& o, const QString& path, std::initializer_list<const char*> allowed)
    {
        // Keys are compared with their letter case, so "Style" is refused where "style" is
        // allowed. A new key in the format must be added both to the list at the call and to the
        // reads that follow it.
        for (auto it = o.begin(); it != o.end(); ++it) {
            bool known = false;
            for (const char* k : allowed)
                if (it.key() == QLatin1String(k))
                    known = true;
            if (!known)
                fail(join(path, it.key()), QStringLiteral("unknown key"));
        }
    }

    // Top-level keys have an empty path and stand alone. Deeper ones are chained:
    // "columns[3].edit" and "style" give "columns[3].edit.style".
    static QString join(const QString& path, const QString& key)
    {
        return path.isEmpty() ? key : path + QLatin1Char('.') + key;
    }

    // Returns true only when `out` was set. An absent key leaves `out` alone, so the default given
    // in the struct survives. JSON null is not the same as absent and is refused as a wrong type,
    // while an empty string counts as given, even for a required key.
    bool string(const QJsonObject& o, const QString& path, const char* key, QString& out, bool required = false)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) {
            if (required)
                fail(join(path, QLatin1String(key)), QStringLiteral("missing"));
            return false;
        }
        if (!v.isString()) {
            fail(join(path, QLatin1String(key)), QStringLiteral("expected a string"));
            return false;
        }
        out = v.toString();
        return true;
    }

    // Reads through a local string so that an absent key leaves the optional empty, while "" in
    // the file gives an optional holding an empty text. The two mean different things for
    // "initial" and "tag".
    void optString(const QJsonObject& o, const QString& path, const char* key, std::optional<QString>& out)
    {
        QString s;
        if (string(o, path, key, s))
            out = s;
    }

    void integer(const QJsonObject& o, const QString& path, const char* key, int& out)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return;
        const double d = v.toDouble();
        if (!v.isDouble() || d != static_cast<double>(static_cast<int>(d))) {
            fail(join(path, QLatin1String(key)), QStringLiteral("expected an integer"));
            return;
        }
        out = static_cast<int>(d);
    }

    void flag(const QJsonObject& o, const QString& path, const char* key, bool& out)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return;
        // Numbers and strings do not stand in for flags: 1 or "true" is refused.
        if (!v.isBool()) {
            fail(join(path, QLatin1String(key)), QStringLiteral("expected true or false"));
            return;
        }
        out = v.toBool();
    }

    // A colour: a name, "#rrggbb" or a colour code number.
    void colour(const QJsonObject& o, const QString& path, const char* key, ViewColour& out)
    {
        // An absent key keeps the default colour. A null is passed on and refused by colourValue.
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isUndefined())
            colourValue(v, join(path, QLatin1String(key)), out);
    }

    // The colour `v`, at `path`.
    void colourValue(const QJsonValue& v, const QString& path, ViewColour& out)
    {
        // A number is turned into text so that ViewColour::parse serves both forms: 255 becomes
        // "255" and then the code 0x0000FF. Values of other types never reach parse and end in the
        // error.
        const QString text = v.isDouble() ? QString::number(static_cast<qint64>(v.toDouble())) : v.toString();
        const std::optional<ViewColour> c = v.isString() || v.isDouble() ? ViewColour::parse(text) : std::nullopt;
        if (c)
            out = *c;
        else
            fail(path, QStringLiteral("unknown colour '%1'").arg(text));
    }

    // The colour text is drawn in: any colour but transparent.
    void textColour(const QJsonObject& o, const QString& path, ViewColour& out)
    {
        colour(o, path, "textcolor", out);
        // Tests the resulting colour, not the key, so the default in `out` must not be transparent
        // either. The structs that use this method start with WindowText.
        if (out.kind == ViewColour::Transparent)
            fail(join(path, QStringLiteral("textcolor")), QStringLiteral("text cannot be transparent"));
    }

    // One of an enum's words; `what` names it in the error.
    template <class E> void choice(const QJsonObject& o, const QString& path, const char* key, E& out, const char* what)
    {
        QString s;
        if (!string(o, path, key, s))
            return;
        // The type of `out` selects the word table, so the field passed in decides which words are
        // accepted.
        if (const std::optional<E> e = enumOf<E>(s))
            out = *e;
        else
            fail(join(path, QLatin1String(key)), QStringLiteral("unknown %1 '%2'").arg(QLatin1String(what), s));
    }

    // True means the section is present and is an object, so callers can skip an optional section
    // with one test. A wrong type also returns false, but leaves an error behind.
    bool object(const QJsonObject& o, const QString& path, const char* key, QJsonObject& out)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return false;
        if (!v.isObject()) {
            fail(join(path, QLatin1String(key)), QStringLiteral("expected an object"));
            return false;
        }
        out = v.toObject();
        return true;
    }

    // An empty array returns true, the same as a filled one. Only an absent key or a wrong type
    // returns false.
    bool array(const QJsonObject& o, const QString& path, const char* key, QJsonArray& out)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return false;
        if (!v.isArray()) {
            fail(join(path, QLatin1String(key)), QStringLiteral("expected an array"));
            return false;
        }
        out = v.toArray();
        return true;
    }

    void stringList(const QJsonObject& o, const QString& path, const char* key, QStringList& out)
    {
        QJsonArray a;
        if (!array(o, path, key, a))
            return;
        for (int i = 0; i < a.size(); ++i) {
            // Indexes in error paths count from 0, so a bad second entry of the update key is
            // reported as "update.key[1]". Entries before the bad one have already been added to
            // `out`.
            if (!a[i].isString()) {
                fail(QStringLiteral("%1[%2]").arg(join(path, QLatin1String(key))).arg(i),
                    QStringLiteral("expected a string"));
                return;
            }
            out << a[i].toString();
        }
    }

    void font(const QJsonObject& o, const QString& path, const char* key, FontDef& out)
    {
        QJsonObject f;
        if (!object(o, path, key, f))
            return;
        const QString p = join(path, QLatin1String(key));
        // Each font member is optional on its own: { "size": 12 } changes the size and keeps the
        // default face and weight.
        checkKeys(f, p, { "face", "size", "weight" });
        string(f, p, "face", out.face);
        integer(f, p, "size", out.size);
        integer(f, p, "weight", out.weight);
    }

    void geometry(const QJsonObject& o, const QString& path, Geometry& g)
    {
        integer(o, path, "x", g.x);
        integer(o, path, "y", g.y);
        integer(o, path, "width", g.width);
        integer(o, path, "height", g.height);
    }

    void codeTable(const QJsonObject& o, const QString& path, const char* key, QList<CodeItem>& out)
    {
        QJsonArray a;
        if (!array(o, path, key, a))
            return;
        for (int i = 0; i < a.size(); ++i) {
            const QJsonArray pair = a[i].toArray();
            // Both parts must be strings even when the data is numeric: ["Yes", "1"] is accepted
            // and ["Yes", 1] is refused. The pair has exactly two entries, display first.
            if (!a[i].isArray() || pair.size() != 2 || !pair[0].isString() || !pair[1].isString()) {
                fail(QStringLiteral("%1[%2]").arg(join(path, QLatin1String(key))).arg(i),
                    QStringLiteral("expected [display, data]"));
                return;
            }
            out.append({ pair[0].toString(), pair[1].toString() });
        }
    }

private:
    QString file_;
    QString error_;
};

void readEdit(Reader& r, const QJsonObject& e, const QString& p, EditStyle& edit)
{
    // The style is read before the keys are checked, because each style allows its own set of
    // keys. An edit object without "style" is treated as a plain edit, and "values" in it is then
    // an unknown key.
    QString style = QStringLiteral("edit");
    r.string(e, p, "style", style);
    if (style == QLatin1String("edit")) {
        edit.style = EditStyle::Edit;
        r.checkKeys(e, p, { "style", "limit", "password", "autoselect", "displayonly" });
        r.integer(e, p, "limit", edit.limit);
        r.flag(e, p, "password", edit.password);
        r.flag(e, p, "autoselect", edit.autoSelect);
        r.flag(e, p, "displayonly", edit.displayOnly);
    } else if (style == QLatin1String("ddlb")) {
        edit.style = EditStyle::DropDownList;
        r.checkKeys(e, p, { "style", "name", "values", "allowedit", "limit" });
        r.string(e, p, "name", edit.name);
        r.codeTable(e, p, "values", edit.values);
        r.flag(e, p, "allowedit", edit.allowEdit);
        r.integer(e, p, "limit", edit.limit);
    } else if (style == QLatin1String("dddw")) {
        edit.style = EditStyle::DropDownDW;
        r.checkKeys(
            e, p, { "style", "view", "displaycolumn", "datacolumn", "percentwidth", "lines", "allowedit", "limit" });
        // Without these three names the list has no view to load and no columns to show or store,
        // so they are required for this style alone.
        r.string(e, p, "view", edit.dddwView, true);
        r.string(e, p, "displaycolumn", edit.displayColumn, true);
        r.string(e, p, "datacolumn", edit.dataColumn, true);
        r.integer(e, p, "percentwidth", edit.percentWidth);
        r.integer(e, p, "lines", edit.lines);
        r.flag(e, p, "allowedit", edit.allowEdit);
        r.integer(e, p, "limit", edit.limit);
    } else if (style == QLatin1String("radiobuttons")) {
        edit.style = EditStyle::RadioButtons;
        r.checkKeys(e, p, { "style", "columns", "values" });
        r.integer(e, p, "columns", edit.radioColumns);
        r.codeTable(e, p, "values", edit.values);
    } else if (style == QLatin1String("checkbox")) {
        edit.style = EditStyle::CheckBox;
        r.checkKeys(e, p, { "style", "text", "on", "off" });
        r.string(e, p, "text", edit.checkboxText);
        // The two states become a code table with equal display and data. "on": "Y" alone gives
        // the items Y/Y and 0/0. The on item must stay first, as its position is what tells it
        // from the off item.
        QString on = QStringLiteral("1"), off = QStringLiteral("0");
        r.string(e, p, "on", on);
        r.string(e, p, "off", off);
        edit.values = { { on, on }, { off, off } };
    } else {
        r.fail(Reader::join(p, QStringLiteral("style")), QStringLiteral("unknown edit style '%1'").arg(style));
    }
}

void readColumn(Reader& r, const QJsonObject& c, const QString& p, ColumnDef& col)
{
    r.checkKeys(c, p,
        { "name", "dbname", "type", "x", "y", "width", "height", "alignment", "visible", "taborder", "format",
            "initial", "tag", "border", "background", "textcolor", "font", "validationmsg", "edit" });
    r.string(c, p, "name", col.name, true);
    r.string(c, p, "dbname", col.dbName);
    // Keeps both the text as written and the parsed type. The parse runs only when a text was
    // read, so a missing type is reported as missing and not as unknown.
    if (r.string(c, p, "type", col.typeText, true)) {
        if (auto t = ColumnType::parse(col.typeText))
            col.type = *t;
        else
            r.fail(Reader::join(p, QStringLiteral("type")), QStringLiteral("unknown type '%1'").arg(col.typeText));
    }
    r.geometry(c, p, col.geometry);
    r.choice(c, p, "alignment", col.alignment, "alignment");
    r.flag(c, p, "visible", col.visible);
    r.integer(c, p, "taborder", col.tabOrder);
    r.string(c, p, "format", col.format);
    r.optString(c, p, "initial", col.initial);
    r.optString(c, p, "tag", col.tag);
    r.choice(c, p, "border", col.border, "border");
    r.colour(c, p, "background", col.background);
    r.textColour(c, p, col.textColour);
    r.font(c, p, "font", col.font);
    r.string(c, p, "validationmsg", col.validationMsg);
    // A column without "edit" keeps the default EditStyle: a plain edit with no limit.
    QJsonObject e;
    if (r.object(c, p, "edit", e))
        readEdit(r, e, Reader::join(p, QStringLiteral("edit")), col.edit);
}

void readCompute(Reader& r, const QJsonObject& c, const QString& p, ComputeDef& cd)
{
    r.checkKeys(c, p,
        { "name", "expression", "type", "format", "x", "y", "width", "height", "alignment", "band", "visible", "border",
            "background", "textcolor", "font" });
    r.string(c, p, "name", cd.name, true);
    r.string(c, p, "expression", cd.expression, true);
    // The type is parsed only to check it. ComputeDef stores the text alone, which stays empty
    // when the key is absent.
    if (r.string(c, p, "type", cd.typeText) && !ColumnType::parse(cd.typeText))
        r.fail(Reader::join(p, QStringLiteral("type")), QStringLiteral("unknown type '%1'").arg(cd.typeText));
    r.string(c, p, "format", cd.format);
    r.geometry(c, p, cd.geometry);
    r.choice(c, p, "alignment", cd.alignment, "alignment");
    r.choice(c, p, "band", cd.band, "band");
    r.flag(c, p, "visible", cd.visible);
    r.choice(c, p, "border", cd.border, "border");
    r.colour(c, p, "background", cd.background);
    r.textColour(c, p, cd.textColour);
    r.font(c, p, "font", cd.font);
}

void readText(Reader& r, const QJsonObject& t, const QString& p, TextDef& td)
{
    r.checkKeys(t, p,
        { "name", "text", "tag", "band", "x", "y", "width", "height", "alignment", "border", "visible", "background",
            "textcolor", "font" });
    r.string(t, p, "name", td.name, true);
    r.string(t, p, "text", td.text);
    r.optString(t, p, "tag", td.tag);
    r.choice(t, p, "band", td.band, "band");
    r.geometry(t, p, td.geometry);
    r.choice(t, p, "alignment", td.alignment, "alignment");
    r.choice(t, p, "border", td.border, "border");
    r.flag(t, p, "visible", td.visible);
    r.colour(t, p, "background", td.background);
    r.textColour(t, p, td.textColour);
    r.font(t, p, "font", td.font);
}

void readGraph(Reader& r, const QJsonObject& g, const QString& p, GraphDef& gd)
{
    r.checkKeys(g, p,
        { "name", "type", "category", "value", "series", "title", "categoryaxis", "valueaxis", "titlefont", "axisfont",
            "gap", "overlap", "textcolor", "outlinecolor", "backcolor", "shadecolor", "seriescolors", "legend",
            "sizetocontrol" });
    r.string(g, p, "name", gd.name);
    r.integer(g, p, "type", gd.type);
    // Checked on the stored value: with no "type" key the default 7 is still there and passes.
    if (gd.type != GraphDef::Column)
        r.fail(Reader::join(p, QStringLiteral("type")), QStringLiteral("unknown graph type %1").arg(gd.type));
    // The three data names are stored unchecked here, because this function does not see the view.
    // parseView compares them with the columns and computed fields afterwards.
    r.string(g, p, "category", gd.category);
    r.string(g, p, "value", gd.value);
    r.string(g, p, "series", gd.series);
    r.string(g, p, "title", gd.title);
    r.string(g, p, "categoryaxis", gd.categoryAxis);
    r.string(g, p, "valueaxis", gd.valueAxis);
    r.font(g, p, "titlefont", gd.titleFont);
    r.font(g, p, "axisfont", gd.axisFont);
    r.integer(g, p, "gap", gd.gap);
    if (gd.gap < 0)
        r.fail(Reader::join(p, QStringLiteral("gap")), QStringLiteral("%1 is below 0").arg(gd.gap));
    r.integer(g, p, "overlap", gd.overlap);
    // Both ends are allowed: 0 and 100 pass, -1 and 101 fail.
    if (gd.overlap < 0 || gd.overlap > 100)
        r.fail(Reader::join(p, QStringLiteral("overlap")), QStringLiteral("%1 is not 0 to 100").arg(gd.overlap));
    r.colour(g, p, "textcolor", gd.textColour);
    r.colour(g, p, "outlinecolor", gd.outlineColour);
    // The optional is set only when the key is present, since an empty one means the view's own
    // background. A plain ViewColour could not tell that from a colour given as "transparent".
    if (g.contains(QLatin1String("backcolor"))) {
        ViewColour back;
        r.colour(g, p, "backcolor", back);
        gd.backColour = back;
    }
    r.colour(g, p, "shadecolor", gd.shadeColour);
    QJsonArray colours;
    if (r.array(g, p, "seriescolors", colours)) {
        for (int i = 0; i < colours.size(); ++i) {
            ViewColour c;
            r.colourValue(
                colours[i], QStringLiteral("%1[%2]").arg(Reader::join(p, QStringLiteral("seriescolors"))).arg(i), c);
            // The order of the array is kept, as the position decides which series gets the
            // colour. A colour that failed to parse is appended too, but the failed load then
            // drops the whole view.
            gd.seriesColours.append(c);
        }
    }
    // GraphDef has no field for the legend or for "sizetocontrol". The keys are accepted only with
    // the one value that is supported, so a file asking for something else fails instead of being
    // drawn differently.
    QString legend = QStringLiteral("none");
    r.string(g, p, "legend", legend);
    if (legend != QLatin1String("none"))
        r.fail(Reader::join(p, QStringLiteral("legend")), QStringLiteral("unknown legend '%1'").arg(legend));
    bool fills = true;
    r.flag(g, p, "sizetocontrol", fills);
    if (!fills)
        r.fail(Reader::join(p, QStringLiteral("sizetocontrol")), QStringLiteral("the graph always fills its control"));
}

// A retrieval argument's type: "string" (text of any length) or a column type text.
std::optional<ColumnType> argumentType(const QString& text)
{
    // Tested before the column types, ignoring outer spaces and letter case, so " String "
    // matches. The size 0 stands for no length limit.
    if (text.trimmed().compare(QLatin1String("string"), Qt::CaseInsensitive) == 0)
        return ColumnType { ColumnType::Char, 0 };
    return ColumnType::parse(text);
}

// Reads each object of the array `key`; `read` gets the object and its path.
template <class Read> void readList(Reader& r, const QJsonObject& o, const char* key, Read read)
{
    // An absent array means no calls of `read` and no error, so a required list needs its own test
    // in the caller.
    QJsonArray a;
    if (!r.array(o, QString(), key, a))
        return;
    // Stops at the first entry that fails, since later errors would not be kept. The path handed
    // to `read` has the form "columns[3]".
    for (int i = 0; i < a.size() && !r.failed(); ++i) {
        const QString p = QStringLiteral("%1[%2]").arg(QLatin1String(key)).arg(i);
        if (!a[i].isObject()) {
            r.fail(p, QStringLiteral("expected an object"));
            return;
        }
        read(a[i].toObject(), p);
    }
}

// Every name in `names` must be a column of `view`.
void checkColumnNames(Reader& r, const ViewDefinition& view, const QStringList& names, const QString& path)
{
    // Looks names up through columnIndex, so letter case does not matter and computed fields do
    // not count. The view's columns must already be filled in, or every name would be refused.
    for (int i = 0; i < names.size(); ++i)
        if (view.columnIndex(names[i]) < 0)
            r.fail(QStringLiteral("%1[%2]").arg(path).arg(i), QStringLiteral("no column '%1'").arg(names[i]));
}

} // namespace

ViewLoadResult parseView(const QByteArray& json, const QString& fileName)
{
    // Error texts carry the file name without its folders. An empty `fileName` gives an empty name
    // here, which also turns off the name check below.
    const QString file = QFileInfo(fileName).fileName();
    Reader r(file);
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    // Broken JSON has no field path to report, so these two early returns build their own texts
    // with the file name and, here, the parser's offset.
    if (pe.error != QJsonParseError::NoError)
        return { nullptr, QStringLiteral("%1: offset %2: %3").arg(file).arg(pe.offset).arg(pe.errorString()) };
    if (!doc.isObject())
        return { nullptr, QStringLiteral("%1: expected an object").arg(file) };
    const QJsonObject o = doc.object();

    auto view = std::make_shared<ViewDefinition>();
    r.checkKeys(o, QString(),
        { "name", "style", "background", "bands", "select", "arguments", "update", "sort", "columns", "computes",
            "texts", "graph" });
    r.string(o, QString(), "name", view->name, true);
    if (!r.failed() && !file.isEmpty()) {
        // Only the last suffix is cut off: "dw_a.b.json" must hold a view named "dw_a.b". The
        // comparison is case-sensitive.
        const QString base = QFileInfo(file).completeBaseName();
        if (base != view->name)
            r.fail(
                QStringLiteral("name"), QStringLiteral("'%1' differs from the file name '%2'").arg(view->name, base));
    }
    // choice() accepts an absent key and would leave the default Tabular, so the presence of this
    // required key is tested separately.
    if (!o.contains(QLatin1String("style")))
        r.fail(QStringLiteral("style"), QStringLiteral("missing"));
    r.choice(o, QString(), "style", view->style, "style");
    r.colour(o, QString(), "background", view->background);

    QJsonObject bands;
    // Heights that are not given stay 0, whether a single key or the whole "bands" object is
    // absent.
    if (r.object(o, QString(), "bands", bands)) {
        r.checkKeys(bands, QStringLiteral("bands"), { "header", "detail", "summary", "footer" });
        r.integer(bands, QStringLiteral("bands"), "header", view->headerHeight);
        r.integer(bands, QStringLiteral("bands"), "detail", view->detailHeight);
        r.integer(bands, QStringLiteral("bands"), "summary", view->summaryHeight);
        r.integer(bands, QStringLiteral("bands"), "footer", view->footerHeight);
    }
    r.string(o, QString(), "select", view->select);
    r.string(o, QString(), "sort", view->sort);

    readList(r, o, "arguments", [&](const QJsonObject& ao, const QString& p) {
        ArgumentDef arg;
        r.checkKeys(ao, p, { "name", "type" });
        r.string(ao, p, "name", arg.name, true);
        // Without "type" both defaults of ArgumentDef stay in place, the text "number" and the
        // matching parsed type, so the pair always agrees.
        if (r.string(ao, p, "type", arg.typeText)) {
            if (auto t = argumentType(arg.typeText))
                arg.type = *t;
            else
                r.fail(Reader::join(p, QStringLiteral("type")),
                    QStringLiteral("unknown argument type '%1'").arg(arg.typeText));
        }
        view->arguments.append(arg);
    });

    // readList takes an absent array as empty, so the required key is tested here. An empty array
    // passes.
    if (!o.contains(QLatin1String("columns")))
        r.fail(QStringLiteral("columns"), QStringLiteral("missing"));
    // Columns and computed fields share one name space.
    QSet<QString> names;
    // Names are stored in lower case, so a column "Id" and a computed field "ID" collide as "id".
    // Columns are read first, so such a clash is reported at the computed field. After an earlier
    // failure the test is skipped, as its message would be dropped.
    auto unique = [&](const QString& name, const QString& p) {
        if (!r.failed() && names.contains(name.toLower()))
            r.fail(p + QStringLiteral(".name"), QStringLiteral("duplicate name '%1'").arg(name));
        names.insert(name.toLower());
    };
    readList(r, o, "columns", [&](const QJsonObject& co, const QString& p) {
        ColumnDef col;
        readColumn(r, co, p, col);
        unique(col.name, p);
        view->columns.append(col);
    });
    readList(r, o, "computes", [&](const QJsonObject& co, const QString& p) {
        ComputeDef cd;
        readCompute(r, co, p, cd);
        unique(cd.name, p);
        view->computes.append(cd);
    });
    // Texts do not go through `unique`: a text may share its name with a column or with another
    // text.
    readList(r, o, "texts", [&](const QJsonObject& to, const QString& p) {
        TextDef td;
        readText(r, to, p, td);
        view->texts.append(td);
    });

    QJsonObject u;
    // Must come after the columns, because the key and column names are checked against them.
    // Without this object view->update stays empty, which marks the view as not updatable.
    if (r.object(o, QString(), "update", u)) {
        UpdateDef ud;
        r.checkKeys(u, QStringLiteral("update"), { "table", "key", "columns" });
        r.string(u, QStringLiteral("update"), "table", ud.table, true);
        r.stringList(u, QStringLiteral("update"), "key", ud.key);
        r.stringList(u, QStringLiteral("update"), "columns", ud.columns);
        checkColumnNames(r, *view, ud.key, QStringLiteral("update.key"));
        checkColumnNames(r, *view, ud.columns, QStringLiteral("update.columns"));
        view->update = ud;
    }
    QJsonObject g;
    if (r.object(o, QString(), "graph", g)) {
        GraphDef gd;
        readGraph(r, g, QStringLiteral("graph"), gd);
        // Runs after both lists are read, as each name may be a column or a computed field. An
        // empty name counts as not given: with "series" set to "" the graph simply has no series.
        for (const auto& [key, name] : { std::pair { "category", gd.category }, std::pair { "value", gd.value },
                 std::pair { "series", gd.series } })
            if (!name.isEmpty() && view->columnIndex(name) < 0 && !view->compute(name))
                r.fail(QStringLiteral("graph.%1").arg(QLatin1String(key)), QStringLiteral("no column '%1'").arg(name));
        view->graph = gd;
    }

    // The one place where errors collected by the Reader become the result. The partly filled view
    // is released here and never reaches the caller.
    if (r.failed())
        return { nullptr, r.error() };
    // The pointer becomes one to a const view, so all holders can share the object without
    // changing it.
    return { view, QString() };
}

ViewLoadResult loadViewFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return { nullptr, QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), f.errorString()) };
    // Passing the path on makes the name check apply: the file must define a view with its own
    // base name. The file is closed when `f` goes out of scope.
    return parseView(f.readAll(), path);
}

// The lock is held while the file is read and parsed, so two threads asking for the same name do
// not load it twice. A QMutex is not recursive by default, so nothing called from here may use the
// catalog again.
std::shared_ptr<const ViewDefinition> ViewCatalog::find(const QString& name, QString* error)
{
    QMutexLocker lock(&mutex_);
    // The cache key is the name exactly as asked for, so two spellings that differ in letter case
    // are separate entries.
    if (auto it = views_.constFind(name); it != views_.constEnd())
        return it.value();
    QStringList candidates;
    // paths_ has the newest folder first, and the resource is added last, so a file in a folder
    // replaces the built-in view of the same name.
    for (const QString& dir : std::as_const(paths_))
        candidates << QDir(dir).filePath(name + QStringLiteral(".json"));
    candidates << QStringLiteral(":/views/%1.json").arg(name);
    for (const QString& path : std::as_const(candidates)) {
        if (!QFile::exists(path))
            continue;
        ViewLoadResult r = loadViewFile(path);
        // The first file that exists decides. If it does not load, the search ends with its error
        // and does not fall back to an older folder or the resource, so a broken file is noticed.
        // Nothing is cached, and the next call reads the file again.
        if (!r.view) {
            if (error)
                *error = r.error;
            return nullptr;
        }
        views_.insert(name, r.view);
        return r.view;
    }
    // `error` is written only on failure. On success it keeps what the caller had in it, so
    // callers should test the returned pointer.
    if (error)
        *error = QStringLiteral("%1.json: no such view").arg(name);
    return nullptr;
}

void ViewCatalog::addSearchPath(const QString& dir)
{
    QMutexLocker lock(&mutex_);
    // Put at the front because find searches from the start. A folder already listed is not added
    // twice and keeps its place.
    if (!paths_.contains(dir))
        paths_.prepend(dir);
    // The new folder may hold another file for a name already cached, so everything is read again
    // on demand. Views handed out earlier live on through their shared pointers, unchanged.
    views_.clear();
}

std::shared_ptr<const ViewDefinition> findView(const QString& name, QString* error)
{
    return ViewCatalog::current().find(name, error);
}

void addViewSearchPath(const QString& dir) { ViewCatalog::current().addSearchPath(dir); }

} // namespace kelo
