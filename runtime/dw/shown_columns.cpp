/*
 * Lists what a view shows from its definition, then reads any cell of that list as text or as a
 * number. An entry points at either a store column or a computed field, and storeColumn turns both
 * into the one index the store's cell calls take. The free functions resolve the column on each
 * call. ShownCells does it once in its constructor and keeps a plan per entry, so its cell index
 * is the position in the list it was built from. Its number() goes through text() for a formatted
 * column and so overwrites shown_.
 */
#include "shown_columns.h"

#include "core/format.h"

#include <algorithm>
#include <charconv>

namespace kelo {

namespace {

QString headingOf(const DataStore& store, const ViewDefinition& def, const QString& name, const Geometry& g)
{
    if (const TextDef* own = headingObject(def, name))
        return own->text;
    const TextDef* best = nullptr;
    int bestOverlap = 0;
    for (const TextDef& t : def.texts) {
        if (t.band != Band::Header || !t.visible)
            continue;
        // The shared width: an item at 100 to 180 and a text at 150 to 210 give 180 - 150 = 30.
        // Texts that lie apart or just touch give zero or less and never win; on a tie the earlier
        // text stays.
        const int overlap = std::min(g.x + g.width, t.geometry.x + t.geometry.width) - std::max(g.x, t.geometry.x);
        if (overlap > bestOverlap) {
            bestOverlap = overlap;
            best = &t;
        }
    }
    // Tested on the winner only: if the widest overlap is "price_t" and the store has a column
    // "price", the heading is empty, not the runner-up's text.
    const bool headsAnother
        = best && best->name.endsWith(QLatin1String("_t")) && store.columnIndex(best->name.chopped(2)) != 0;
    return best && !headsAnother ? best->text : QString();
}

} // namespace

const TextDef* headingObject(const ViewDefinition& def, const QString& name)
{
    return def.text(name + QStringLiteral("_t"));
}

QList<ShownColumn> shownColumns(const DataStore& store)
{
    QList<ShownColumn> shown;
    const ViewDefinition* def = store.definition();
    if (!def)
        return shown;
    for (int i = 0; i < def->columns.size(); ++i) {
        const ColumnDef& c = def->columns[i];
        if (c.visible)
            shown.append(
                { i + 1, -1, c.name, headingOf(store, *def, c.name, c.geometry), c.geometry.x, c.geometry.width });
    }
    for (int i = 0; i < def->computes.size(); ++i) {
        const ComputeDef& c = def->computes[i];
        if (c.visible && c.band == Band::Detail)
            shown.append({ 0, i, c.name, headingOf(store, *def, c.name, c.geometry), c.geometry.x, c.geometry.width });
    }
    // Stable, so items at the same x keep the order they were added in: columns before computed
    // fields.
    std::stable_sort(shown.begin(), shown.end(), [](const ShownColumn& a, const ShownColumn& b) { return a.x < b.x; });
    return shown;
}

QString plainHeading(const QString& heading)
{
    qsizetype i = 0;
    while (i < heading.size() && (heading[i] == QLatin1Char('\r') || heading[i] == QLatin1Char('\n')))
        ++i;
    return heading.mid(i);
}

namespace {

int storeColumn(const DataStore& store, const ShownColumn& column)
{
    // Computed fields are numbered after the store's columns: with 5 columns, compute 0 is 6 and
    // compute 2 is 8.
    return column.column > 0 ? column.column : store.columnCount() + column.compute + 1;
}

} // namespace

QString shownText(const DataStore& store, long row, const ShownColumn& column)
{
    return store.displayText(row, storeColumn(store, column));
}

void appendShownText(QString& out, const DataStore& store, long row, const ShownColumn& column)
{
    store.appendDisplayText(out, row, storeColumn(store, column));
}

std::optional<double> shownNumber(const DataStore& store, long row, const ShownColumn& column)
{
    const ViewDefinition& def = *store.definition();
    const QString* format = nullptr;
    if (column.column > 0) {
        const ColumnDef& c = def.columns[column.column - 1];
        // The stored number of these columns is not what the user sees, so it must not be passed
        // off as the cell's number.
        if (c.edit.style == EditStyle::DropDownList || c.edit.style == EditStyle::DropDownDW
            || c.edit.style == EditStyle::RadioButtons || c.edit.password)
            return std::nullopt;
        format = &c.format;
    } else {
        format = &def.computes[column.compute].format;
    }
    const Value v = store.getitem(row, storeColumn(store, column));
    if (!v.isNumber())
        return std::nullopt;
    // The general format shows the value itself.
    if (format->isEmpty() || format->compare(QLatin1String("[general]"), Qt::CaseInsensitive) == 0)
        return v.toReal();
    bool ok = false;
    const double seen = shownText(store, row, column).toDouble(&ok);
    return ok ? seen : v.toReal();
}

ShownCells::ShownCells(const DataStore& store, const QList<ShownColumn>& columns)
    : store_(store)
{
    const ViewDefinition& def = *store.definition();
    for (const ShownColumn& c : columns) {
        Plan p;
        p.storeColumn = storeColumn(store, c);
        const QString& format = c.column > 0 ? def.columns[c.column - 1].format : def.computes[c.compute].format;
        p.general = DisplayFormat(format).isGeneral();
        p.numeric = true;
        if (c.column > 0) {
            const EditStyle& e = def.columns[c.column - 1].edit;
            p.numeric = !(e.style == EditStyle::DropDownList || e.style == EditStyle::DropDownDW
                || e.style == EditStyle::RadioButtons || e.password);
        }
        // Both are needed: a lookup or password shows something other than its item, and a format
        // may change the digits.
        p.asStored = p.numeric && p.general;
        plans_.push_back(p);
    }
}

QStringView ShownCells::text(long row, int i)
{
    const Plan& p = plans_[static_cast<size_t>(i)];
    readAhead(row);
    if (p.asStored) {
        const Value& item = store_.itemAt(row, p.storeColumn);
        // The view points into the item itself; no copy is made.
        if (const QString* s = item.get<QString>())
            return *s;
        if (const std::int32_t* n = item.get<std::int32_t>()) {
            // The longest value, "-2147483648", has 11 characters, so it fits here and in digits_.
            char buf[16];
            const int len = static_cast<int>(std::to_chars(buf, buf + sizeof buf, *n).ptr - buf);
            std::copy(buf, buf + len, digits_);
            return QStringView(digits_, len);
        }
        if (item.isNull())
            return QStringView();
    }
    // The store appends, so the previous cell's text must go first.
    shown_.resize(0);
    store_.appendDisplayText(shown_, row, p.storeColumn);
    return shown_;
}

std::optional<double> ShownCells::number(long row, int i)
{
    const Plan& p = plans_[static_cast<size_t>(i)];
    readAhead(row);
    if (!p.numeric)
        return std::nullopt;
    const Value& v = store_.itemAt(row, p.storeColumn);
    if (!v.isNumber())
        return std::nullopt;
    if (p.general)
        return v.toReal();
    const QStringView shown = text(row, i);
    // A plain decimal text ("-1234.50") is read in place; anything else as Qt reads it.
    char ascii[64];
    qsizetype len = 0, digits = 0;
    bool plain = shown.size() < qsizetype(sizeof ascii);
    for (qsizetype k = 0; plain && k < shown.size(); ++k) {
        const char16_t c = shown[k].unicode();
        // Counted so that "", "-" or "." alone is not taken for a number.
        digits += c >= u'0' && c <= u'9';
        plain = (c >= u'0' && c <= u'9') || c == u'.' || (c == u'-' && k == 0);
        ascii[len++] = static_cast<char>(c);
    }
    double seen = 0;
    if (plain && digits > 0) {
        const auto [end, ec] = std::from_chars(ascii, ascii + len, seen);
        if (ec == std::errc() && end == ascii + len)
            return seen;
    }
    bool ok = false;
    seen = shown.toDouble(&ok);
    return ok ? seen : v.toReal();
}

} // namespace kelo
