#pragma once
// How a tabular or grid view draws its cells and headings: each item at its designed
// rectangle inside its column's section, with its colours and border.
#include <QHeaderView>
#include <QStyledItemDelegate>

namespace kelo {

// Draws a cell's item at its designed place, then the border its column has. A
// selected row is highlighted across its whole width, gaps included.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The header band: the view's background, and on it each heading as its text object
// is designed (rectangle, background, border, font, colour, alignment).
class HeadingBand : public QHeaderView {
public:
    explicit HeadingBand(QWidget* parent = nullptr)
        : QHeaderView(Qt::Horizontal, parent)
    {
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};

} // namespace kelo
