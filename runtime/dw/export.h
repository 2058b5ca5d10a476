#pragma once
// The saveas writers: a report file of our own (psr), tab-separated text (txt),
// an HTML table (htm) and an Excel 5 workbook (xls). Each writes the rows of the
// primary buffer in their order through the shown columns, with the headings
// when asked.

namespace kelo {

// Registers the four writers for DataStore::saveas; main calls it once.
void registerExportWriters();

} // namespace kelo
