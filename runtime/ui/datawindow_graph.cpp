#include "datawindow_graph.h"

#include "datawindow_model.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace kelo {

namespace {

// The smallest of 1, 2, 5 x 10^n that is at least `v`.
double niceCeiling(double v)
{
    if (v <= 0)
        return 1;
    const double power = std::pow(10.0, std::floor(std::log10(v)));
    for (double step : { 1.0, 2.0, 5.0, 10.0 })
        if (step * power >= v)
            return step * power;
    return 10 * power;
}

QColor extraColour(const GraphDef& g, const char* key, const QColor& fallback)
{
    const std::optional<ViewColour> c = ViewColour::parse(g.extra.value(QLatin1String(key)).toString());
    return c ? colourOf(*c, QPalette()) : fallback;
}

} // namespace

GraphView::GraphView(DataStore& store, QWidget* parent)
    : QWidget(parent)
    , store_(store)
{
    setMouseTracking(true);
    setAutoFillBackground(true);
    const auto repaint = [this] { update(); };
    connect(&store_, &DataStore::rowsReset, this, repaint);
    connect(&store_, &DataStore::rowInserted, this, repaint);
    connect(&store_, &DataStore::rowRemoved, this, repaint);
    connect(&store_, &DataStore::itemChanged, this, repaint);
}

const GraphDef* GraphView::def() const
{
    const ViewDefinition* v = store_.definition();
    return v && v->graph ? &*v->graph : nullptr;
}

int GraphView::seriesCount() const { return def() ? 1 : 0; }

int GraphView::pointCount() const { return def() ? static_cast<int>(store_.rowcount()) : 0; }

QString GraphView::categoryName(int category) const
{
    const GraphDef* g = def();
    if (!g || category < 1 || category > pointCount())
        return {};
    const int column = store_.columnIndex(g->category);
    return column > 0 ? store_.getitem(category, column).toString() : QString();
}

double GraphView::value(int series, int point) const
{
    const GraphDef* g = def();
    if (!g || series != 1 || point < 1 || point > pointCount())
        return 0;
    const int column = store_.columnIndex(g->value);
    return column > 0 ? store_.getitem(point, column).toReal() : 0;
}

GraphView::Layout GraphView::layout() const
{
    Layout l;
    const QFontMetrics fm(font());
    const int line = fm.height();
    l.plot = rect().adjusted(line * 3 + 8, line * 2 + 8, -line, -(line * 3 + 8));
    double highest = 0;
    for (int p = 1; p <= pointCount(); ++p)
        highest = std::max(highest, value(1, p));
    l.top = niceCeiling(highest);
    l.ticks = 5;
    return l;
}

QRect GraphView::barRect(int series, int point) const
{
    const int n = pointCount();
    const GraphDef* g = def();
    if (!g || series != 1 || point < 1 || point > n)
        return {};
    const Layout l = layout();
    // Each category holds one bar and a gap of `gap` per cent of its width.
    const double slot = double(l.plot.width()) / n;
    const double bar = slot / (1.0 + std::max(0, g->gap) / 100.0);
    const double left = l.plot.left() + slot * (point - 1) + (slot - bar) / 2;
    const double height = l.plot.height() * std::max(0.0, value(series, point)) / l.top;
    return QRectF(left, l.plot.bottom() - height, bar, height).toAlignedRect();
}

void GraphView::objectAt(const QPoint& pos, int* series, int* point) const
{
    *series = 0;
    *point = 0;
    for (int p = 1; p <= pointCount(); ++p) {
        if (barRect(1, p).contains(pos)) {
            *series = 1;
            *point = p;
            return;
        }
    }
}

void GraphView::paintEvent(QPaintEvent*)
{
    const GraphDef* g = def();
    if (!g)
        return;
    QPainter painter(this);
    const QColor ink = extraColour(*g, "textcolor", Qt::black);
    const QColor shade = extraColour(*g, "shadecolor", QColor(127, 127, 127));
    const Layout l = layout();
    painter.setPen(ink);

    QFont titleFont = fontOf(g->titleFont);
    painter.setFont(titleFont);
    painter.drawText(QRect(0, 0, width(), l.plot.top()), Qt::AlignCenter, g->title);

    painter.setFont(fontOf(g->axisFont));
    const QFontMetrics fm(painter.font());
    painter.drawLine(l.plot.bottomLeft(), l.plot.bottomRight());
    painter.drawLine(l.plot.bottomLeft(), l.plot.topLeft());
    for (int t = 0; t <= l.ticks; ++t) {
        const double v = l.top * t / l.ticks;
        const int y = l.plot.bottom() - int(std::lround(l.plot.height() * double(t) / l.ticks));
        painter.drawLine(l.plot.left() - 4, y, l.plot.left(), y);
        painter.drawText(QRect(0, y - fm.height() / 2, l.plot.left() - 6, fm.height()),
            Qt::AlignRight | Qt::AlignVCenter, QString::number(v, 'g', 6));
    }
    for (int p = 1; p <= pointCount(); ++p) {
        const QRect bar = barRect(1, p);
        painter.fillRect(bar, shade);
        painter.drawRect(bar);
        const double slot = double(l.plot.width()) / pointCount();
        const QRect label(int(l.plot.left() + slot * (p - 1)), l.plot.bottom() + 4, int(slot), fm.height());
        painter.drawText(
            label, Qt::AlignHCenter | Qt::AlignTop, fm.elidedText(categoryName(p), Qt::ElideRight, label.width()));
    }
    painter.drawText(QRect(l.plot.left(), height() - fm.height() - 4, l.plot.width(), fm.height()), Qt::AlignCenter,
        g->categoryAxis);
    painter.save();
    painter.translate(fm.height() / 2 + 2, l.plot.center().y());
    painter.rotate(-90);
    painter.drawText(
        QRect(-l.plot.height() / 2, -fm.height() / 2, l.plot.height(), fm.height()), Qt::AlignCenter, g->valueAxis);
    painter.restore();
}

void GraphView::mouseMoveEvent(QMouseEvent* event)
{
    lastPointer_ = event->position().toPoint();
    emit pointerMoved(lastPointer_);
    QWidget::mouseMoveEvent(event);
}

} // namespace kelo
