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
    if (index.data(kSelectedRole).toBool())
        painter->fillRect(option.rect, index.data(Qt::BackgroundRole).value<QBrush>());
    QStyleOptionViewItem item = option;
    item.rect = model->itemArea(index.column(), option.rect);
    QStyledItemDelegate::paint(painter, item, index);
    drawBorder(*painter, item.rect, Border(index.data(kBorderRole).toInt()), option.palette);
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
    const int inset = borderWidth(head.border);
    painter->setFont(head.font);
    painter->setPen(head.foreground);
    painter->drawText(area.adjusted(inset + 1, inset, -inset - 1, -inset), int(head.alignment) | Qt::TextSingleLine,
        model()->headerData(logicalIndex, Qt::Horizontal).toString());
    drawBorder(*painter, area, head.border, palette());
    painter->restore();
}

} // namespace kelo
