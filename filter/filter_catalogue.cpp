/*
 * Gathers what a filter dialog can offer for a given data control. of_getcol writes a catalogue of
 * columns with their type, edit style and format; of_getdata later takes one catalogue row and
 * uses those entries to read, format and translate the column's values into a distinct list. The
 * catalogue must therefore be filled first, and both functions have to agree on its column names
 * and style texts.
 */
#include "filter_catalogue.h"

#include "core/format.h"
#include "dw/datastore.h"
#include "dw/shown_columns.h"

#include <QHash>
#include <QSet>
#include <optional>

namespace kelo {

namespace {

// A null field comes back as an empty text, so callers test only for emptiness.
QString text(const DataStore& dw, long row, const QString& column)
{
    const Value v = dw.getitemstring(row, column);
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Keeps null apart from an empty text by returning no value.
std::optional<QString> nullable(const Value& v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toString();
}

// The shown text of a drop-down DataWindow column by its stored text: one table per call,
// the first child row of each data text.
QHash<QString, std::optional<QString>> dddwTable(DataStore* child, const QString& dispcol, const QString& datacol)
{
    QHash<QString, std::optional<QString>> table;
    // Without a child, or without its data column, the table stays empty; each lookup then misses
    // and the column offers no values.
    if (!child)
        return table;
    const int data = child->columnIndex(datacol);
    const int disp = child->columnIndex(dispcol);
    if (data < 1)
        return table;
    const long rows = child->rowcount();
    for (long r = 1; r <= rows; ++r) {
        const QString key = child->getitem(r, data).toString();
        // The first row of a repeated key wins. If the display column does not exist, the key is
        // kept with no text, which drops its values from the list later.
        if (!table.contains(key))
            table.insert(key, disp > 0 ? nullable(child->getitem(r, disp)) : std::nullopt);
    }
    return table;
}

} // namespace

void of_getcol(const DataStore& befilter, DataStore& collabel)
{
    const ViewDefinition* def = befilter.definition();
    if (!def)
        return;
    // Every column in column order, hidden ones too.
    for (const ColumnDef& c : def->columns) {
        const TextDef* heading = headingObject(*def, c.name);
        if (!heading)
            continue; // no heading object: not offered
        // The tag takes precedence as label; a missing or blank tag, or a lone "?", falls back to
        // the heading's own text.
        QString label = heading->tag ? heading->tag->trimmed() : QString();
        if (label.isEmpty() || label == QLatin1String("?"))
            label = heading->text.trimmed();
        const QString style = c.edit.styleText();
        QString format = c.format.trimmed();
        // "[general]" counts as no format, so of_getdata takes such values as plain text.
        if (format == QLatin1String("[general]"))
            format.clear();
        // Row 0 means append at the end, which keeps the catalogue in column order.
        const long row = collabel.insertrow(0);
        collabel.setitem(row, QStringLiteral("col_name"), Value::string(c.name));
        collabel.setitem(row, QStringLiteral("col_label"), Value::string(label));
        collabel.setitem(row, QStringLiteral("col_type"), Value::string(c.type.text()));
        collabel.setitem(row, QStringLiteral("col_editstyle"), Value::string(style));
        collabel.setitem(row, QStringLiteral("col_editformat"), Value::string(format));
        // The drop-down entries are set only for the matching style; elsewhere they stay unset.
        if (c.edit.style == EditStyle::DropDownDW) {
            collabel.setitem(row, QStringLiteral("col_dddwdispcol"), Value::string(c.edit.displayColumn.trimmed()));
            collabel.setitem(row, QStringLiteral("col_dddwdatacol"), Value::string(c.edit.dataColumn.trimmed()));
        }
        if (c.edit.style == EditStyle::DropDownList)
            collabel.setitem(row, QStringLiteral("col_ddlbvalues"), Value::string(c.edit.codeTableText().trimmed()));
    }
}

QString translateByCodeTable(const QString& codeTable, const QString& value)
{
    if (value.isEmpty())
        return value;
    // In "男\tM/女\tF/" the value F is found at index 6 with a tab at 5. The prefix "男\tM/女" is then
    // cut after its last "/", leaving 女. For M there is no earlier "/", so the whole prefix 男 is
    // the answer. A value standing at index 0 has no tab before it and is returned unchanged.
    const qsizetype p = codeTable.indexOf(value);
    if (p < 1 || codeTable[p - 1] != QLatin1Char('\t'))
        return value;
    // The display text before that tab, back to the "/" that ends the item before it.
    const QString prefix = codeTable.left(p - 1);
    const qsizetype slash = prefix.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? prefix : prefix.mid(slash + 1);
}

bool of_getdata(DataStore& befilter, DataStore& collabel, DataStore& coldata, const QString& colname)
{
    // No current row means an empty catalogue. Both failing returns come before anything is moved
    // or cleared.
    if (collabel.getrow() < 1)
        return false;
    long found = 0;
    for (long r = 1; r <= collabel.rowcount() && !found; ++r)
        if (collabel.getitemstring(r, QStringLiteral("col_name")).toString() == colname)
            found = r;
    if (!found)
        return false;
    collabel.scrolltorow(found);

    const QString type = text(collabel, found, QStringLiteral("col_type"));
    const QString format = text(collabel, found, QStringLiteral("col_editformat"));
    const QString style = text(collabel, found, QStringLiteral("col_editstyle"));
    // Four letters are enough to sort the types: "char(10)" gives "char", and "datetime" falls in
    // with "date". Other types are treated as numbers.
    const QString kind = type.left(4).toLower();
    const bool ddlb = style == QLatin1String("ddlb");
    const bool dddw = style == QLatin1String("dddw");
    const QString codeTable = ddlb ? text(collabel, found, QStringLiteral("col_ddlbvalues")) : QString();
    // Built once before the row loop, so the child is not searched again for each row.
    QHash<QString, std::optional<QString>> dropdown;
    if (dddw)
        dropdown = dddwTable(befilter.getchild(colname), text(collabel, found, QStringLiteral("col_dddwdispcol")),
            text(collabel, found, QStringLiteral("col_dddwdatacol")));
    QHash<QString, QString> translated; // code-table texts already looked up

    // The item read as text, as a date or as a number, as the column's type says.
    const int column = befilter.columnIndex(colname);
    // Reading through the getter that fits the type gives the value the form its text or format
    // needs; numbers already held as Long or Decimal skip the conversion.
    const auto item = [&](long r) -> Value {
        if (kind == QLatin1String("char"))
            return befilter.getitemstring(r, colname);
        if (kind == QLatin1String("date"))
            return befilter.getitemdate(r, colname);
        Value v = befilter.getitem(r, column);
        if (v.type() == ValueType::Long || v.type() == ValueType::Decimal)
            return v; // a number already: read in place
        return befilter.getitemdecimal(r, colname);
    };

    coldata.reset();
    // Duplicates are judged by the shown text, not the stored value: if codes 1 and 2 both show
    // the same text, one entry remains and it carries code 1, the first met.
    QSet<QString> seen;
    for (long r = 1; r <= befilter.rowcount(); ++r) {
        const Value v = item(r);
        if (v.isNull())
            continue;
        // This text becomes the comparison value. Formatting it matters because a condition on a
        // formatted column compares String(column,'format'), not the raw item.
        const QString valueText = format.isEmpty() ? v.toString() : formatValue(v, format);
        std::optional<QString> display = valueText;
        if (ddlb) {
            auto it = translated.constFind(valueText);
            if (it == translated.constEnd())
                it = translated.insert(valueText, translateByCodeTable(codeTable, valueText));
            display = *it;
        }
        if (dddw) {
            // The lookup key is the value's text after formatting, matched against the text of the
            // child's data column; a miss leaves no display text and the row is skipped.
            const auto it = dropdown.constFind(*display);
            display = it == dropdown.constEnd() ? std::nullopt : *it;
        }
        if (!display || display->isEmpty() || seen.contains(*display))
            continue;
        seen.insert(*display);
        const long row = coldata.insertrow(0);
        coldata.setitem(row, QStringLiteral("col_data"), Value::string(*display));
        coldata.setitem(row, QStringLiteral("col_filterdata"), Value::string(valueText));
    }
    // True means the column was found, even if it had no values to list.
    return true;
}

} // namespace kelo
