/*
 * Saves a store as one JSON report and fills a store from such a report. writeReport streams the
 * rows first, built in pieces on several threads, and then adds the view from viewJson. readReport
 * parses the whole file, hands the view to parseView, sets the definition and only then inserts
 * the rows, since the column types decide how an item is read. itemJson and itemValue are the two
 * directions of one item format and must change together, and appendItemJson has to give the same
 * text as itemJson through Qt's writer.
 */
#include "dw/export.h"
#include "export_p.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <charconv>

namespace kelo {

namespace {

// A report file is one JSON object: {"kelo-report": 1, "view": the view as a view
// file writes it, without its select and update (a report has no database),
// "rows": one array of items per row, in the columns' order}. A drop-down column
// keeps what it showed as a code table of its own, so the report needs no
// database to show it.
constexpr int kReportVersion = 1;
// writeReport puts this between quotes as it stands, so it must hold no character that JSON
// escapes. It also sorts before "rows" and "view", which keeps the key order Qt's writer would
// give.
const QLatin1String kFormatKey("kelo-report");

// A colour as a view file names it.
QString colourText(const ViewColour& c)
{
    switch (c.kind) {
    case ViewColour::Transparent:
        return QStringLiteral("transparent");
    case ViewColour::White:
        return QStringLiteral("white");
    case ViewColour::Black:
        return QStringLiteral("black");
    case ViewColour::ButtonFace:
        return QStringLiteral("buttonface");
    case ViewColour::WindowBackground:
        return QStringLiteral("windowbackground");
    case ViewColour::WindowText:
        return QStringLiteral("windowtext");
    case ViewColour::Code:
        break;
    }
    // Only a colour given by its code gets here; it goes as decimal text, so code 255 becomes
    // "255".
    return QString::number(c.code);
}

QJsonObject fontJson(const FontDef& f)
{
    return { { QStringLiteral("face"), f.face }, { QStringLiteral("size"), f.size },
        { QStringLiteral("weight"), f.weight } };
}

// The four keys go straight into the item's own object, not into a nested one.
void putGeometry(QJsonObject& o, const Geometry& g)
{
    o.insert(QStringLiteral("x"), g.x);
    o.insert(QStringLiteral("y"), g.y);
    o.insert(QStringLiteral("width"), g.width);
    o.insert(QStringLiteral("height"), g.height);
}

// Each item becomes a pair with the display first and the data second: display Yes with data Y
// gives ["Yes","Y"].
QJsonArray codeTableJson(const QList<CodeItem>& items)
{
    QJsonArray a;
    for (const CodeItem& i : items)
        a.append(QJsonArray { i.display, i.data });
    return a;
}

// The pairs a drop-down column showed: each stored value once, with its display.
QList<CodeItem> shownPairs(const DataStore& store, int column)
{
    QList<CodeItem> items;
    QSet<QString> seen;
    for (long row = 1; row <= store.rowcount(); ++row) {
        const Value v = store.getitem(row, column);
        // A null has no stored value to pair with a display, so it adds nothing to the table.
        if (v.isNull())
            continue;
        const QString data = v.toString();
        // The display is looked up only at the first row holding a value: rows with 3, 5, 3 give
        // two pairs, for 3 and then 5. Later rows with the same data share that display.
        if (!seen.contains(data)) {
            seen.insert(data);
            items.append({ store.lookupdisplay(row, column), data });
        }
    }
    return items;
}

QJsonObject editJson(const DataStore& store, int column, const EditStyle& e)
{
    QJsonObject o;
    switch (e.style) {
    case EditStyle::Edit:
        o = { { QStringLiteral("style"), QStringLiteral("edit") }, { QStringLiteral("limit"), e.limit },
            { QStringLiteral("password"), e.password }, { QStringLiteral("autoselect"), e.autoSelect },
            { QStringLiteral("displayonly"), e.displayOnly } };
        break;
    // Both drop-down kinds are written as "ddlb". A DropDownDW gets its code table from the rows
    // of the store, so it lists just the values that occur there, while a DropDownList keeps its
    // full list.
    case EditStyle::DropDownList:
    case EditStyle::DropDownDW:
        o = { { QStringLiteral("style"), QStringLiteral("ddlb") },
            { QStringLiteral("values"),
                codeTableJson(e.style == EditStyle::DropDownDW ? shownPairs(store, column) : e.values) },
            { QStringLiteral("allowedit"), e.allowEdit }, { QStringLiteral("limit"), e.limit } };
        if (!e.name.isEmpty())
            o.insert(QStringLiteral("name"), e.name);
        break;
    case EditStyle::RadioButtons:
        o = { { QStringLiteral("style"), QStringLiteral("radiobuttons") },
            { QStringLiteral("columns"), e.radioColumns }, { QStringLiteral("values"), codeTableJson(e.values) } };
        break;
    case EditStyle::CheckBox:
        o = { { QStringLiteral("style"), QStringLiteral("checkbox") }, { QStringLiteral("text"), e.checkboxText } };
        // The first value is the checked state and the second the unchecked one; with any other
        // number of values neither key is written.
        if (e.values.size() == 2) {
            o.insert(QStringLiteral("on"), e.values[0].data);
            o.insert(QStringLiteral("off"), e.values[1].data);
        }
        break;
    }
    return o;
}

// A text that is set but empty is still written, so the file keeps it apart from one that was
// never set.
void putOptional(QJsonObject& o, const char* key, const std::optional<QString>& v)
{
    if (v)
        o.insert(QLatin1String(key), *v);
}

// The store must have a definition. Most keys are written whatever their value, while a few, such
// as sort, dbname and graph, are left out when there is nothing to say. The result must stay
// readable by parseView, which readReport gives it to.
QJsonObject viewJson(const DataStore& store)
{
    const ViewDefinition& v = *store.definition();
    QJsonObject o { { QStringLiteral("name"), v.name }, { QStringLiteral("style"), toText(v.style) },
        { QStringLiteral("background"), colourText(v.background) },
        { QStringLiteral("bands"),
            QJsonObject { { QStringLiteral("header"), v.headerHeight }, { QStringLiteral("detail"), v.detailHeight },
                { QStringLiteral("summary"), v.summaryHeight }, { QStringLiteral("footer"), v.footerHeight } } } };
    if (!v.sort.isEmpty())
        o.insert(QStringLiteral("sort"), v.sort);
    QJsonArray columns;
    // Counts by index because editJson needs the store's column number, which starts at 1: the
    // entry at index 0 is column 1.
    for (int i = 0; i < v.columns.size(); ++i) {
        const ColumnDef& c = v.columns[i];
        QJsonObject col { { QStringLiteral("name"), c.name }, { QStringLiteral("type"), c.typeText },
            { QStringLiteral("alignment"), toText(c.alignment) }, { QStringLiteral("visible"), c.visible },
            { QStringLiteral("taborder"), c.tabOrder }, { QStringLiteral("format"), c.format },
            { QStringLiteral("border"), toText(c.border) }, { QStringLiteral("background"), colourText(c.background) },
            { QStringLiteral("textcolor"), colourText(c.textColour) }, { QStringLiteral("font"), fontJson(c.font) },
            { QStringLiteral("validationmsg"), c.validationMsg },
            { QStringLiteral("edit"), editJson(store, i + 1, c.edit) } };
        if (!c.dbName.isEmpty())
            col.insert(QStringLiteral("dbname"), c.dbName);
        putGeometry(col, c.geometry);
        putOptional(col, "initial", c.initial);
        putOptional(col, "tag", c.tag);
        columns.append(col);
    }
    // The array keeps the definition's order. The rows carry no column names, so their items are
    // matched to these columns by position alone.
    o.insert(QStringLiteral("columns"), columns);
    QJsonArray computes;
    for (const ComputeDef& c : v.computes) {
        QJsonObject comp { { QStringLiteral("name"), c.name }, { QStringLiteral("expression"), c.expression },
            { QStringLiteral("format"), c.format }, { QStringLiteral("alignment"), toText(c.alignment) },
            { QStringLiteral("band"), toText(c.band) }, { QStringLiteral("visible"), c.visible },
            { QStringLiteral("border"), toText(c.border) }, { QStringLiteral("background"), colourText(c.background) },
            { QStringLiteral("textcolor"), colourText(c.textColour) }, { QStringLiteral("font"), fontJson(c.font) } };
        if (!c.typeText.isEmpty())
            comp.insert(QStringLiteral("type"), c.typeText);
        putGeometry(comp, c.geometry);
        computes.append(comp);
    }
    o.insert(QStringLiteral("computes"), computes);
    QJsonArray texts;
    for (const TextDef& t : v.texts) {
        QJsonObject text { { QStringLiteral("name"), t.name }, { QStringLiteral("text"), t.text },
            { QStringLiteral("band"), toText(t.band) }, { QStringLiteral("alignment"), toText(t.alignment) },
            { QStringLiteral("border"), toText(t.border) }, { QStringLiteral("visible"), t.visible },
            { QStringLiteral("background"), colourText(t.background) },
            { QStringLiteral("textcolor"), colourText(t.textColour) }, { QStringLiteral("font"), fontJson(t.font) } };
        putGeometry(text, t.geometry);
        putOptional(text, "tag", t.tag);
        texts.append(text);
    }
    o.insert(QStringLiteral("texts"), texts);
    // Without a graph the key is absent altogether, not null or an empty object.
    if (v.graph) {
        const GraphDef& g = *v.graph;
        QJsonObject graph;
        graph.insert(QStringLiteral("name"), g.name);
        graph.insert(QStringLiteral("type"), g.type);
        graph.insert(QStringLiteral("category"), g.category);
        graph.insert(QStringLiteral("value"), g.value);
        graph.insert(QStringLiteral("series"), g.series);
        graph.insert(QStringLiteral("title"), g.title);
        graph.insert(QStringLiteral("categoryaxis"), g.categoryAxis);
        graph.insert(QStringLiteral("valueaxis"), g.valueAxis);
        graph.insert(QStringLiteral("titlefont"), fontJson(g.titleFont));
        graph.insert(QStringLiteral("axisfont"), fontJson(g.axisFont));
        graph.insert(QStringLiteral("gap"), g.gap);
        graph.insert(QStringLiteral("overlap"), g.overlap);
        graph.insert(QStringLiteral("textcolor"), colourText(g.textColour));
        graph.insert(QStringLiteral("outlinecolor"), colourText(g.outlineColour));
        if (g.backColour)
            graph.insert(QStringLiteral("backcolor"), colourText(*g.backColour));
        graph.insert(QStringLiteral("shadecolor"), colourText(g.shadeColour));
        QJsonArray seriesColours;
        for (const ViewColour& c : g.seriesColours)
            seriesColours.append(colourText(c));
        graph.insert(QStringLiteral("seriescolors"), seriesColours);
        // The one legend and size a graph can have, stated as its view file does.
        graph.insert(QStringLiteral("legend"), QStringLiteral("none"));
        graph.insert(QStringLiteral("sizetocontrol"), true);
        o.insert(QStringLiteral("graph"), graph);
    }
    return o;
}

// Turns one JSON item back into a Value. The JSON kind is looked at first and the column's type
// settles what it leaves open; whether the result suits the column is left to setitem in
// readReport.
Value itemValue(const QJsonValue& j, const ColumnType& type)
{
    switch (j.type()) {
    case QJsonValue::Bool:
        return Value::boolean(j.toBool());
    case QJsonValue::Double:
        // JSON does not tell 7 from 7.0, so the column decides: a Real column gets a real, another
        // gets a long.
        if (type.valueType() == ValueType::Real)
            return Value::real(j.toDouble());
        return Value::fromLong(static_cast<std::int32_t>(j.toInteger()));
    case QJsonValue::String: {
        const QString s = j.toString();
        switch (type.valueType()) {
        case ValueType::Date:
            return Value::date(QDate::fromString(s, Qt::ISODate));
        case ValueType::DateTime:
            // The format with milliseconds matches the one itemJson writes, so a time such as
            // 10:15:30.250 keeps its fraction.
            return Value::dateTime(QDateTime::fromString(s, Qt::ISODateWithMs));
        case ValueType::Time:
            return Value::time(QTime::fromString(s, Qt::ISODateWithMs));
        // A decimal also comes through here as its text, and setitem gets it as a string.
        default:
            return Value::string(s);
        }
    }
    // A JSON null becomes a null value, and so does an array, an object or an undefined item.
    default:
        return Value::null();
    }
}

} // namespace

// Items as JSON: numbers of whole units as numbers, decimals as their exact text,
// dates and times as ISO texts; the column's type reads them back.
QJsonValue itemJson(const Value& v)
{
    switch (v.type()) {
    case ValueType::Null:
        return QJsonValue::Null;
    case ValueType::Boolean:
        return v.toBool();
    case ValueType::Long:
        return static_cast<qint64>(v.toLong());
    case ValueType::Real:
        return v.toReal();
    // Decimals share the way of strings because a JSON number is read as a double, which cannot
    // hold a value like 0.10 exactly.
    case ValueType::Decimal:
    case ValueType::String:
        return v.toString();
    case ValueType::Date:
        return v.toDate().toString(Qt::ISODate);
    case ValueType::DateTime:
        return v.toDateTime().toString(Qt::ISODateWithMs);
    case ValueType::Time:
        return v.toTime().toString(Qt::ISODateWithMs);
    }
    return QJsonValue::Null;
}

// Runs on several threads at once in writeReport, which works because it writes to nothing but the
// caller's own `out`. The cases below are shortcuts for common kinds; the rest goes through Qt at
// the end.
void appendItemJson(ByteRun& out, const Value& v)
{
    switch (v.type()) {
    case ValueType::Null:
        out.put("null");
        return;
    case ValueType::Long: {
        // The longest 32-bit number, -2147483648, takes 11 characters, so 16 are enough and
        // to_chars cannot run out of room.
        char* p = out.room(16);
        out.commit(std::to_chars(p, p + 16, *v.get<std::int32_t>()).ptr);
        return;
    }
    case ValueType::Decimal: {
        // The 2 extra bytes are for the quotes around the number.
        char* p = out.room(Decimal::textRoom + 2);
        *p++ = '"';
        p = v.get<Decimal>()->writeText(p, true); // as toString gives it
        *p++ = '"';
        out.commit(p);
        return;
    }
    case ValueType::String: {
        // Texts that need no escape and hold no surrogate go as they stand.
        const QStringView text = *v.get<QString>();
        const char16_t* p = text.utf16();
        bool plain = true;
        // Single & signs test every unit without branching. Control characters, quotes and
        // backslashes need a JSON escape, and surrogates are left to Qt as well. A text like a\b
        // is therefore not plain and leaves the switch for the general way below.
        for (qsizetype i = 0; i < text.size(); ++i)
            plain &= (p[i] >= 0x20) & (p[i] != u'"') & (p[i] != u'\\') & ((p[i] & 0xF800) != 0xD800);
        if (plain) {
            out.put('"');
            out.appendUtf8(text);
            out.put('"');
            return;
        }
        break;
    }
    default:
        break;
    }
    // Whatever else, as Qt's writer gives it inside an array.
    const QByteArray one = QJsonDocument(QJsonArray { itemJson(v) }).toJson(QJsonDocument::Compact);
    // QJsonDocument holds only an array or an object at its top, hence the array around the item.
    // Its two brackets are cut off again: [true] has 6 bytes, and the 4 from position 1 are the
    // item.
    out.append(QByteArrayView(one).sliced(1, one.size() - 2));
}

// The headings flag and the warning are not used: the report carries the whole view, heading texts
// included, and no warning is set. Write errors along the way show up only in finish().
bool writeReport(const DataStore& store, const QString& path, bool, QString* error, QString*)
{
    // The document Qt's writer makes of {"kelo-report", "rows", "view"} (keys in that
    // order), with the rows written in place as they go.
    PieceFile out(path);
    out.put("{\"");
    out.append(QByteArray(kFormatKey.data(), kFormatKey.size()));
    out.put("\":");
    out.append(QByteArray::number(kReportVersion));
    out.put(",\"rows\":[");
    const int columns = store.columnCount();
    // An empty store gives no pieces, so the file then holds "rows":[] and still its view.
    const std::vector<std::pair<long, long>> pieces = rowPieces(1, store.rowcount());
    // Has to come before buildInOrder, whose workers read the store at the same time.
    store.prepareConcurrentReads();
    buildInOrder(
        pieces.size(),
        [&](size_t i, ByteRun& piece) {
            for (long row = pieces[i].first; row <= pieces[i].second; ++row) {
                store.readAhead(row);
                // The comma depends on the row's number in the store, not on its place in the
                // piece. The second piece starts at row 2049 and so begins with a comma, which
                // lets the pieces be joined as they are.
                if (row > 1)
                    piece.put(',');
                piece.put('[');
                for (int c = 1; c <= columns; ++c) {
                    if (c > 1)
                        piece.put(',');
                    appendItemJson(piece, store.itemAt(row, c));
                }
                piece.put(']');
            }
        },
        [&](size_t, ByteRun& piece) { out.write(piece.view()); });
    out.put("],\"view\":");
    // Built on the calling thread after buildInOrder has joined its workers, so the display
    // lookups in shownPairs do not run beside their reads.
    out.append(QJsonDocument(viewJson(store)).toJson(QJsonDocument::Compact));
    out.put('}');
    return out.finish(error);
}

// `error` must point to a string, as each failure writes to it. A file that cannot be opened, is
// no report or has a view that does not parse is turned down before the store is touched.
bool readReport(const QString& path, DataStore& store, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &pe);
    const QJsonObject report = doc.object();
    // A file that does not parse gives an empty object, and a missing version reads as 0, which
    // differs from 1, so both end here. A report with another version number is refused too.
    if (pe.error != QJsonParseError::NoError || report.value(kFormatKey).toInt() != kReportVersion
        || !report.value(QStringLiteral("view")).isObject() || !report.value(QStringLiteral("rows")).isArray()) {
        *error = QStringLiteral("not a report file of this program");
        return false;
    }
    const QJsonObject view = report.value(QStringLiteral("view")).toObject();
    const QString name = view.value(QStringLiteral("name")).toString();
    // The view goes back to text because parseView takes the bytes of a view file, so a saved view
    // passes through the same parser as any other.
    const ViewLoadResult loaded = parseView(QJsonDocument(view).toJson(), name + QStringLiteral(".json"));
    if (!loaded.view) {
        *error = loaded.error;
        return false;
    }
    store.setDefinition(loaded.view);
    // setDefinition's outcome is read from dberror(): any text there stops the load before a row
    // is inserted.
    if (!store.dberror().isEmpty()) {
        *error = store.dberror();
        return false;
    }
    const QList<ColumnDef>& columns = loaded.view->columns;
    for (const QJsonValue& r : report.value(QStringLiteral("rows")).toArray()) {
        const QJsonArray items = r.toArray();
        // Items belong to columns by position, so a row that is too short or too long cannot be
        // matched. The rows inserted so far are dropped, so a failed load leaves no partial
        // report.
        if (items.size() != columns.size()) {
            store.reset();
            *error = QStringLiteral("a row does not have one item per column");
            return false;
        }
        const long row = store.insertrow(0);
        for (int c = 0; c < columns.size(); ++c) {
            // JSON items count from 0 and store columns from 1, hence c + 1. Any result but 1
            // means the store did not take the value, and the whole load is given up.
            if (store.setitem(row, c + 1, itemValue(items[c], columns[c].type)) != 1) {
                store.reset();
                *error = QStringLiteral("row %1: the item of column '%2' does not fit its type")
                             .arg(row)
                             .arg(columns[c].name);
                return false;
            }
        }
    }
    // Comes after the last setitem, so that the rows just loaded do not count as changes waiting
    // to be saved.
    store.resetupdate();
    // Done column by column through modify: a column named qty gets the text qty.protect=1.
    for (const ColumnDef& c : columns)
        store.modify(c.name + QStringLiteral(".protect=1"));
    // Makes the first row current, or passes 0 when the report has no rows.
    store.setrow(store.rowcount() > 0 ? 1 : 0);
    return true;
}

} // namespace kelo
