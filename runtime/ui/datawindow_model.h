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

// How the cells of one shown column are drawn.
struct CellLook {
    Qt::Alignment alignment = Qt::AlignLeft;
    QFont font;
    QVariant background; // a brush, or none for the view's own background
    Border border = Border::None;
};

// The role under which data() gives a cell's border (a Border as int).
constexpr int kBorderRole = Qt::UserRole + 1;

// How a heading is drawn: its text object's alignment, font and background.
struct HeadLook {
    Qt::Alignment alignment = Qt::AlignCenter;
    QFont font;
    QVariant background; // a brush, or none for the style's own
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
