#pragma once
// The saveas writers: a report file of our own (psr), tab-separated text (txt),
// an HTML table (htm) and an Excel 5 workbook (xls). Each writes the rows of the
// primary buffer in their order through the shown columns, with the headings
// when asked.
#include "dw/datastore.h"

namespace kelo {

// Registers the four writers for DataStore::saveas in `writers`; main calls it once
// with the application object's.
void registerExportWriters(SaveAsWriters& writers = SaveAsWriters::current());

// Reads a report file that saveas "psr" wrote into `store`: the view and the rows
// as they were saved, drop-down columns showing what they showed then. The store
// is read-only: every column protected, no database behind it, nothing to
// update. False with `error` set (the store then holds no rows).
bool readReport(const QString& path, DataStore& store, QString* error);

} // namespace kelo
