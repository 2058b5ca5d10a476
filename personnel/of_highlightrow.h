#pragma once
// The row-highlight click handler of the record and list windows: a click on a row
// clears every highlight and highlights that row; a click outside the rows (row 0)
// changes nothing. Highlighting is display only; the click also makes the row current.
namespace kelo {

class DataWindow;

void of_highlightrow(DataWindow& dw_1, long row);
// Gives dw_1 that click handler.
void highlightClickedRows(DataWindow* dw_1);

} // namespace kelo
