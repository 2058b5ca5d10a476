#pragma once
// The columns a user sees in a view: its visible columns and detail computed
// fields, in the order of their x position, each with its heading. One rule for
// the grid, the export writers and the filter's column catalogue.
#include "dw/datastore.h"

#include <QList>
#include <QString>
#include <optional>

namespace kelo {

struct ShownColumn {
    int column = 0; // store column (1-based), 0 for a computed field
    int compute = -1; // index into the definition's computes, -1 for a column
    QString name;
    // The heading as written, leading line breaks included: the text object named
    // name + "_t", else the visible header text that overlaps the item most and
    // heads no other column (the net pay's "t_1"), else "".
    QString heading;
    int x = 0; // layout units
    int widthUnits = 0;
};

QList<ShownColumn> shownColumns(const DataStore& store);

// A heading as a file writes it: the line breaks it begins with removed.
QString plainHeading(const QString& heading);

// The text a user sees in one cell: a drop-down's display value, a code table's
// display, the display format applied, a password masked.
QString shownText(const DataStore& store, long row, const ShownColumn& column);

// The number a cell shows: for a numeric item without a lookup or mask, or a
// numeric computed field, its shown text read as a number (so a "0.00" format
// rounds as seen), else the value itself (the general format, or a format that
// adds other characters). None for a text, a null, a lookup or a password.
std::optional<double> shownNumber(const DataStore& store, long row, const ShownColumn& column);

} // namespace kelo
