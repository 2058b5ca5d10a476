#pragma once
// What the filter dialog learns from the control it filters, which it knows nothing of in
// advance: the column catalogue (the columns that have a heading text object, column +
// "_t") and the value list of one column (its distinct shown texts with the value the
// filter expression compares for each).
#include <QString>

namespace kelo {

class DataStore;

// Appends one row to `collabel` (a dddw_filterlabelcol store) for each column of `befilter`
// that has a heading object (headingObject in dw/shown_columns.h), hidden columns included,
// in column order: col_name, col_label (the heading's tag, else its text, blanks and line
// breaks trimmed), col_type, col_editstyle, col_editformat ("" for "[general]" or none), and
// for a drop-down DataWindow column its display and data columns, for a drop-down list its
// code table.
void of_getcol(const DataStore& befilter, DataStore& collabel);

// Finds the catalogue row of `colname` and makes it the current row of `collabel`; then
// empties `coldata` (a dddw_filtercoldata store) and fills it with the column's distinct
// shown texts over every row of `befilter`, in order of first occurrence: col_data the
// text shown (through the code table or the drop-down view), col_filterdata the value
// the expression compares (the item's text, formatted by the column's format, before any
// translation). Null and empty texts are left out. Returns false, changing nothing, when
// the catalogue is empty or lacks the column.
bool of_getdata(DataStore& befilter, DataStore& collabel, DataStore& coldata, const QString& colname);

// The text a drop-down list shows for a stored value, by the code table's text
// ("男\tM/女\tF/"): the item whose stored value the first occurrence of `value` begins,
// when that occurrence follows a tab; otherwise `value` itself.
QString translateByCodeTable(const QString& codeTable, const QString& value);

} // namespace kelo
