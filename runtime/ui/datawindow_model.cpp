/*
 * Presents a store's rows and shown columns to Qt's table views. rebuildColumns() works out each
 * section's look once from the definition, filling columns_, looks_ and heads_ in step, so one
 * section number serves all three. data() and headerData() then read from these lists and the
 * store. The store signals after it has changed, whereas Qt expects to be told before; rows_ is
 * therefore the count the views know, and storeRow() bridges the difference while a row is
 * inserted or removed. Changes that do not fit the known rows or sections end in a full reset.
 */
#include "datawindow_model.h"

#include "units.h"

#include <QApplication>
#include <QPalette>
#include <algorithm>

namespace kelo {

namespace {

// An invalid variant means the cell has no background of its own.
QVariant cellBackground(const ViewColour& c)
{
    if (c.kind == ViewColour::Transparent)
        return {};
    return QBrush(colourOf(c, QApplication::palette()));
}

} // namespace

DataWindowModel::DataWindowModel(DataStore& store, QObject* parent)
    : QAbstractTableModel(parent)
    , store_(store)
{
    // The columns and the row count are taken before connecting, so the handlers start from a
    // complete state.
    rebuildColumns();
    rows_ = static_cast<int>(store_.rowcount());
    connect(&store_, &DataStore::rowsReset, this, &DataWindowModel::onReset);
    connect(&store_, &DataStore::rowInserted, this, &DataWindowModel::onInserted);
    connect(&store_, &DataStore::rowRemoved, this, &DataWindowModel::onRemoved);
    connect(&store_, &DataStore::itemChanged, this, &DataWindowModel::onItemChanged);
    connect(&store_, &DataStore::selectionChanged, this, &DataWindowModel::onSelection);
    connect(&store_, &DataStore::attributesChanged, this, &DataWindowModel::onAttributes);
}

// Lays the items side by side as sections, in view units, and converts to pixels at the end. The
// lists are refilled from scratch, so a caller that needs the earlier ones must copy them first,
// as onAttributes does.
void DataWindowModel::rebuildColumns()
{
    columns_ = shownColumns(store_);
    looks_.clear();
    heads_.clear();
    const ViewDefinition* def = store_.definition();
    const QPalette palette = QApplication::palette();
    int end = 0; // units: where the section before ends
    for (const ShownColumn& c : columns_) {
        // A positive `column` is a store column counted from 1; otherwise `compute` is a computed
        // field's index from 0.
        const Geometry& g = c.column > 0 ? def->columns[c.column - 1].geometry : def->computes[c.compute].geometry;
        // An item that overlaps the one before starts where that one ends.
        const int start = std::max(c.x, end);
        // An item wholly covered by the one before still gets one unit. With items at 10 to 110
        // and 100 to 150, the second starts at 110 and stops at 150; had it ended at 105, it would
        // stop at 111.
        const int stop = std::max(c.x + c.widthUnits, start + 1);
        CellLook look;
        // Converting the edges and subtracting, rather than converting the width, keeps rounding
        // errors from adding up across the sections.
        look.sectionWidth = std::max(1, units::toPixelsX(stop) - units::toPixelsX(end));
        // The space between the end of the item before and this one belongs to this section;
        // itemArea() leaves it out again.
        look.gap = units::toPixelsX(start) - units::toPixelsX(end);
        look.top = units::toPixelsY(g.y);
        look.height = units::toPixelsY(g.height);
        end = stop;
        if (c.column > 0) {
            const ColumnDef& col = def->columns[c.column - 1];
            look.alignment = alignmentOf(col.alignment);
            look.font = fontOf(col.font);
            look.background = cellBackground(col.background);
            look.foreground = QBrush(colourOf(col.textColour, palette));
            look.border = col.border;
        } else {
            const ComputeDef& comp = def->computes[c.compute];
            look.alignment = alignmentOf(comp.alignment);
            look.font = fontOf(comp.font);
            look.background = cellBackground(comp.background);
            look.foreground = QBrush(colourOf(comp.textColour, palette));
            look.border = comp.border;
        }
        looks_.append(look);

        // The heading's text object: column + "_t", else the header text it was taken from.
        const TextDef* t = def->text(c.name + QStringLiteral("_t"));
        // Searched only when the name finds nothing, and the first match wins. An empty heading is
        // not looked up, as it would match a header text that is itself empty.
        for (int i = 0; !t && !c.heading.isEmpty() && i < def->texts.size(); ++i)
            if (def->texts[i].band == Band::Header && def->texts[i].text == c.heading)
                t = &def->texts[i];
        HeadLook head;
        head.foreground = palette.color(QPalette::WindowText);
        if (t) {
            const Geometry& h = t->geometry;
            head.alignment = alignmentOf(t->alignment);
            head.font = fontOf(t->font);
            head.background = cellBackground(t->background);
            head.foreground = colourOf(t->textColour, palette);
            head.border = t->border;
            if (h.width > 0) {
                // Insets are measured from the item's edges, and a heading wider than its item
                // gets negative ones. A heading from 0 to 200 over an item from 10 to 110 reaches
                // past it on both sides, until areaIn cuts it to the section.
                head.left = units::toPixelsX(h.x) - units::toPixelsX(start);
                head.right = units::toPixelsX(stop) - units::toPixelsX(h.x + h.width);
            }
            head.top = units::toPixelsY(h.y);
            head.height = units::toPixelsY(h.height);
        }
        heads_.append(head);
    }
}

QColor DataWindowModel::bandColour() const
{
    // White stands in while the store has no definition.
    const ViewDefinition* def = store_.definition();
    return colourOf(def ? def->background : ViewColour { ViewColour::White }, QApplication::palette());
}

namespace {

// The part of `outer` from `left` pixels after its left edge to `right` before its
// right edge, `top` pixels down and `height` high (0: to the bottom), kept inside it.
QRect areaIn(const QRect& outer, int left, int right, int top, int height)
{
    // An area of 100 by 20 with left 10, top 4 and height 30 gives 90 by 30, which is then cut to
    // 90 by 16.
    const QRect r(outer.left() + left, outer.top() + top, outer.width() - left - right,
        height > 0 ? height : outer.height() - top);
    // When nothing is left inside, the whole area is used, so an item designed below the visible
    // line still shows.
    const QRect inside = r & outer;
    return inside.isValid() ? inside : outer;
}

} // namespace

QRect DataWindowModel::itemArea(int section, const QRect& cell) const
{
    if (section < 0 || section >= looks_.size())
        return cell;
    const CellLook& l = looks_[section];
    return areaIn(cell, l.gap, 0, l.top, l.height);
}

QRect DataWindowModel::headingArea(int section, const QRect& header) const
{
    if (section < 0 || section >= heads_.size())
        return header;
    const HeadLook& h = heads_[section];
    // The heading's inset counts from the item's start, which lies `gap` pixels into the section,
    // so the two are added.
    return areaIn(header, looks_[section].gap + h.left, h.right, h.top, h.height);
}

// A table's cells have no children, so a valid parent has no rows; columnCount follows the same
// rule.
int DataWindowModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int DataWindowModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

// Maps a view's row, from 0, to the store's, from 1. Outside a change this is row + 1. While row
// index 2 is being inserted, the store already holds the new row as 3, so view row 2 maps to 4.
// While index 2 is being removed, view row 2 maps to 0 and view row 3 to 3.
long DataWindowModel::storeRow(int row) const
{
    if (shiftFrom_ < 0 || row < shiftFrom_)
        return row + 1;
    if (shift_ < 0 && row == shiftFrom_)
        return 0; // the row being removed is gone from the store already
    return row + 1 + shift_;
}

QVariant DataWindowModel::data(const QModelIndex& index, int role) const
{
    // Checked against the count the views know, which can differ from the store's during a change.
    if (!index.isValid() || index.row() >= rows_ || index.column() >= columns_.size())
        return {};
    const ShownColumn& c = columns_[index.column()];
    const CellLook& look = looks_[index.column()];
    const long row = storeRow(index.row());
    // A row that has already left the store shows nothing while the views are told of its removal.
    if (row <= 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return shownText(store_, row, c);
    case Qt::EditRole:
        if (c.column > 0)
            return store_.getitem(row, c.column).toString();
        return store_.computed(row, c.name).toString();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(look.alignment);
    case kBorderRole:
        return int(look.border);
    case kSelectedRole:
        return store_.isselected(row);
    case Qt::FontRole:
        return look.font;
    case Qt::BackgroundRole:
        // Selection overrides the column's own colours, here and for the text.
        if (store_.isselected(row))
            return QApplication::palette().brush(QPalette::Highlight);
        return look.background;
    case Qt::ForegroundRole:
        if (store_.isselected(row))
            return QApplication::palette().brush(QPalette::HighlightedText);
        return look.foreground;
    default:
        return {};
    }
}

QVariant DataWindowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and sections out of range get Qt's default answer.
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const ShownColumn& c = columns_[section];
    switch (role) {
    case Qt::DisplayRole:
        // The band is one line high: a heading shows without the line breaks it begins with.
        return plainHeading(c.heading);
    case Qt::SizeHintRole:
        return QSize(looks_[section].sectionWidth, 0);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(heads_[section].alignment);
    case Qt::FontRole:
        return heads_[section].font;
    case Qt::BackgroundRole:
        return heads_[section].background;
    default:
        return {};
    }
}

Qt::ItemFlags DataWindowModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Cells are not marked editable, so views open no editors through the model.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

int DataWindowModel::sectionOf(int storeColumn) const
{
    // Computed sections have no positive column number, so without this check a request for 0
    // could find one of them.
    if (storeColumn <= 0)
        return -1;
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].column == storeColumn)
            return i;
    return -1;
}

int DataWindowModel::storeColumnAt(int section) const
{
    return section >= 0 && section < columns_.size() ? columns_[section].column : 0;
}

// The columns are rebuilt too, since a reset may come with a different definition. Both they and
// the row count change between begin and end, as Qt requires.
void DataWindowModel::onReset()
{
    beginResetModel();
    rebuildColumns();
    rows_ = static_cast<int>(store_.rowcount());
    endResetModel();
}

// The store reports changes after making them; the views are told in the same order,
// with the row count they know moving only between begin and end.
void DataWindowModel::onInserted(long row)
{
    const int r = static_cast<int>(row) - 1;
    // A row equal to rows_ is an append. Anything beyond means the views' count no longer fits the
    // store, and only a reset brings them together.
    if (r < 0 || r > rows_) {
        onReset();
        return;
    }
    // beginInsertRows notifies the views, which may read cells at once; the shift makes them see
    // the old rows although the store has already moved on.
    shiftFrom_ = r;
    shift_ = 1;
    beginInsertRows({}, r, r);
    // The shift ends before the count grows: from here view rows and store rows agree again.
    shiftFrom_ = -1;
    ++rows_;
    endInsertRows();
}

void DataWindowModel::onRemoved(long row)
{
    const int r = static_cast<int>(row) - 1;
    // Unlike an insertion, a removal must name a row the views know, so rows_ itself is out of
    // range.
    if (r < 0 || r >= rows_) {
        onReset();
        return;
    }
    shiftFrom_ = r;
    shift_ = -1;
    beginRemoveRows({}, r, r);
    shiftFrom_ = -1;
    --rows_;
    endRemoveRows();
}

void DataWindowModel::onItemChanged(long row, int)
{
    const int r = static_cast<int>(row) - 1;
    // Without columns the last index would be -1, which is no valid cell.
    if (r < 0 || r >= rows_ || columns_.isEmpty())
        return;
    // Computed fields of the row may depend on the item.
    emit dataChanged(index(r, 0), index(r, static_cast<int>(columns_.size()) - 1));
}

// Takes no row, so the colours of the whole table are reported as changed.
void DataWindowModel::onSelection()
{
    if (rows_ > 0 && !columns_.isEmpty())
        emit dataChanged(index(0, 0), index(rows_ - 1, static_cast<int>(columns_.size()) - 1),
            { Qt::BackgroundRole, Qt::ForegroundRole });
}

// Tells changed looks from changed sections. If the same columns and computed fields stand in the
// same order, the views only repaint and keep their selection and scroll position, which a reset
// would lose.
void DataWindowModel::onAttributes()
{
    QList<ShownColumn> before = columns_;
    QList<CellLook> looksBefore = looks_;
    QList<HeadLook> headsBefore = heads_;
    rebuildColumns();
    bool same = before.size() == columns_.size();
    for (int i = 0; same && i < columns_.size(); ++i)
        same = before[i].column == columns_[i].column && before[i].compute == columns_[i].compute;
    if (!same) {
        // The views are told of the reset while they still see the columns they knew.
        std::swap(before, columns_);
        // Swapped together with the columns, because cell areas and data are read from these lists
        // by the same section number. onReset then rebuilds all three between its begin and end.
        std::swap(looksBefore, looks_);
        std::swap(headsBefore, heads_);
        onReset();
        return;
    }
    // Heading texts and looks may have changed as well, so the header is told separately from the
    // cells.
    if (!columns_.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(columns_.size()) - 1);
    if (rows_ > 0 && !columns_.isEmpty())
        emit dataChanged(index(0, 0), index(rows_ - 1, static_cast<int>(columns_.size()) - 1));
}

} // namespace kelo
