/*
 * Paints the cells and column headings of a view over DataWindowModel. Both paint functions
 * receive a whole section rectangle from Qt, ask the model for the rectangle inside it where the
 * item or heading stands, and draw there with the designed border. With another kind of model both
 * fall back to Qt's own painting.
 */
#include "datawindow_table.h"

#include "datawindow_model.h"
#include "style.h"

#include <QPainter>

namespace kelo {

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const DataWindowModel*>(index.model());
    if (!model) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The base paint below is given the item's rectangle alone, so the gap around it has to be
    // filled here, before the item is drawn.
    if (index.data(kSelectedRole).toBool())
        painter->fillRect(option.rect, index.data(Qt::BackgroundRole).value<QBrush>());
    QStyleOptionViewItem item = option;
    item.rect = model->itemArea(index.column(), option.rect);
    QStyledItemDelegate::paint(painter, item, index);
    drawBorder(*painter, item.rect, Border(index.data(kBorderRole).toInt()));
}

void HeadingBand::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    const auto* dw = qobject_cast<const DataWindowModel*>(model());
    if (!dw) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    painter->save();
    painter->fillRect(rect, dw->bandColour());
    const HeadLook& head = dw->head(logicalIndex);
    const QRect area = dw->headingArea(logicalIndex, rect);
    if (head.background.isValid())
        painter->fillRect(area, head.background.value<QBrush>());
    drawBorder(*painter, area, head.border);
    // The text over the border rather than cut by it: a heading barely taller than its
    // font stays readable.
    const int inset = borderWidth(head.border);
    painter->setClipRect(rect);
    painter->setFont(head.font);
    painter->setPen(head.foreground);
    // The text keeps inset + 1 pixels off the left and right edges: 2 with a Box border, 3 with a
    // raised or lowered one.
    painter->drawText(area.adjusted(inset + 1, 0, -inset - 1, 0), int(head.alignment) | Qt::TextSingleLine,
        model()->headerData(logicalIndex, Qt::Horizontal).toString());
    painter->restore();
}

} // namespace kelo
