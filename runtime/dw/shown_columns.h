#pragma once
// The columns a user sees in a view: its visible columns and detail computed
// fields, in the order of their x position, each with its heading. One rule for
// the grid, the export writers and the filter's column catalogue.
#include "dw/datastore.h"

#include <QList>
#include <QString>
#include <optional>
#include <vector>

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

// The text object that heads column `name`, shown or hidden: the one named name + "_t";
// null when the view has none. A shown column's heading is read from it first; the
// filter's column catalogue offers every column that has one, by its tag or text.
const TextDef* headingObject(const ViewDefinition& def, const QString& name);

// A heading as a file writes it: the line breaks it begins with removed.
QString plainHeading(const QString& heading);

// The text a user sees in one cell: a drop-down's display value, a code table's
// display, the display format applied, a password masked.
QString shownText(const DataStore& store, long row, const ShownColumn& column);
// The same text appended to `out`.
void appendShownText(QString& out, const DataStore& store, long row, const ShownColumn& column);

// The number a cell shows: for a numeric item without a lookup or mask, or a
// numeric computed field, its shown text read as a number (so a "0.00" format
// rounds as seen), else the value itself (the general format, or a format that
// adds other characters). None for a text, a null, a lookup or a password.
std::optional<double> shownNumber(const DataStore& store, long row, const ShownColumn& column);

// The shown texts and numbers of many rows, exactly as shownText and shownNumber
// give them, each column's way to them resolved once: a stored text or a whole
// number in the general format is taken as it stands, without building a text.
class ShownCells {
public:
    ShownCells(const DataStore& store, const QList<ShownColumn>& columns);
    // The text of the i-th column (0-based) in `row`; valid until the next call.
    QStringView text(long row, int i);
    std::optional<double> number(long row, int i);

private:
    struct Plan {
        int storeColumn = 0;
        bool asStored = false; // plain edit, no password, general format
        bool numeric = false; // may show a number (no lookup, no password)
        bool general = false;
    };
    // Asks for the rows after `row` once per row, whichever cell is read first.
    void readAhead(long row)
    {
        if (row != ahead_) {
            ahead_ = row;
            store_.readAhead(row);
        }
    }
    const DataStore& store_;
    long ahead_ = 0;
    std::vector<Plan> plans_;
    QString shown_;
    char16_t digits_[16];
};

} // namespace kelo
