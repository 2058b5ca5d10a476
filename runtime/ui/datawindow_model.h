#pragma once
// Table model over the primary buffer of a DataStore: rows x shown columns
// (shownColumns: visible columns and detail computed fields, in x order).
#include "dw/datastore.h"
#include "dw/shown_columns.h"
#include "style.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QPalette>

namespace kelo {

// How the cells of one shown column are drawn. A column's section runs from the end
// of the column before it to its own end: the designed space between two columns
// lies at the left of the section, and the cell's item stands at its designed y and
// height inside the row.
struct CellLook {
    Qt::Alignment alignment = Qt::AlignLeft;
    QFont font;
    QVariant background; // a brush, or none for the view's own background
    QVariant foreground; // a brush: the text colour
    Border border = Border::None;
    int sectionWidth = 1; // pixels, as designed
    int gap = 0; // pixels before the column in its section
    int top = 0, height = 0; // pixels inside the row; height 0 = the whole row
};

// The role under which data() gives a cell's border (a Border as int).
constexpr int kBorderRole = Qt::UserRole + 1;
// The role under which data() tells whether the cell's row is selected (highlighted).
constexpr int kSelectedRole = Qt::UserRole + 2;

// How a heading is drawn: its text object's alignment, font, colours and border, at
// its rectangle in the header band.
struct HeadLook {
    Qt::Alignment alignment = Qt::AlignCenter;
    QFont font;
    QVariant background; // a brush, or none: the header band's own
    QColor foreground;
    Border border = Border::None;
    int left = 0, right = 0; // pixels the heading starts after / ends before its column
    int top = 0, height = 0; // pixels in the band; height 0 = the whole band
};

class DataWindowModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataWindowModel(DataStore& store, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const QList<ShownColumn>& shown() const { return columns_; }
    const CellLook& look(int section) const { return looks_[section]; }
    const HeadLook& head(int section) const { return heads_[section]; }
    // The header band's colour: the view's background.
    QColor bandColour() const;
    // Where the column's item stands in `cell` (the section's rectangle in a row), and
    // where its heading stands in `section` (the section's rectangle in the header).
    QRect itemArea(int section, const QRect& cell) const;
    QRect headingArea(int section, const QRect& header) const;
    int sectionOf(int storeColumn) const; // -1 when not shown
    int storeColumnAt(int section) const; // 0 for a computed field or out of range

private:
    void rebuildColumns();
    void onReset();
    void onInserted(long row);
    void onRemoved(long row);
    void onItemChanged(long row, int column);
    void onSelection();
    void onAttributes();

    DataStore& store_;
    QList<ShownColumn> columns_;
    QList<CellLook> looks_; // one per shown column
    QList<HeadLook> heads_; // one per shown column
    long storeRow(int row) const; // 1-based store row of a model row, 0 for none
    int rows_ = 0; // the count the views know, changed only between begin/end notifications
    // While a change the store has already made is being announced, the rows at and
    // after shiftFrom_ still answer as before it: model row r reads store row r + 1 + shift_.
    int shiftFrom_ = -1;
    int shift_ = 0;
};

} // namespace kelo
