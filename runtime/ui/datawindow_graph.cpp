/*
 * Turns a store's rows into a cached table of figures by series and category, and draws axes, bars
 * and labels from it. The store's change signals drop the cache and ask for a repaint; data()
 * rebuilds it at the next use, so painting, hit tests and queries read the same figures. layout()
 * derives the plot area and value scale from those figures and the widget's size. barRect() then
 * turns one figure into a rectangle for both paintEvent and objectAt, so what is drawn and what is
 * hit agree. Callers number series and points from 1, while the table counts from 0.
 */
#include "datawindow_graph.h"

#include "datawindow_model.h"

#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <tuple>

namespace kelo {

namespace {

// The smallest of 1, 2, 5 x 10^n that is at least `v`.
double niceCeiling(double v)
{
    // The logarithm needs a positive argument, and barRect divides by the result, so an empty or
    // all-zero graph gets a scale of 1.
    if (v <= 0)
        return 1;
    // For 37 the power is 10: 10 and 20 are too small, so 50 is returned. For 70 the step of 10
    // gives 100.
    const double power = std::pow(10.0, std::floor(std::log10(v)));
    for (double step : { 1.0, 2.0, 5.0, 10.0 })
        if (step * power >= v)
            return step * power;
    return 10 * power;
}

// The text of item `row` of the column or computed field `name`; "" without one.
QString itemText(const DataStore& store, long row, const QString& name)
{
    return name.isEmpty() ? QString() : store.getitem(row, name).toString();
}

} // namespace

GraphView::GraphView(DataStore& store, QWidget* parent)
    : QWidget(parent)
    , store_(store)
{
    // Without tracking, Qt sends move events only while a button is held, and pointerMoved would
    // stay silent as the pointer hovers.
    setMouseTracking(true);
    setAutoFillBackground(true);
    // Only drops the figures. Several changes in a row cost one reading if nothing asks for the
    // figures in between.
    const auto reread = [this] {
        data_.reset();
        update();
    };
    connect(&store_, &DataStore::rowsReset, this, reread);
    connect(&store_, &DataStore::rowInserted, this, reread);
    connect(&store_, &DataStore::rowRemoved, this, reread);
    connect(&store_, &DataStore::itemChanged, this, reread);
    connect(&store_, &DataStore::attributesChanged, this, reread);
}

// Asked of the store at each call, so a replaced definition is followed; null when there is no
// definition or it has no graph.
const GraphDef* GraphView::def() const
{
    const ViewDefinition* v = store_.definition();
    return v && v->graph ? &*v->graph : nullptr;
}

// Reads the rows on first use after a change. The reference points into the cache, so it must not
// be kept across a change of the store.
const GraphView::Data& GraphView::data() const
{
    if (data_)
        return *data_;
    Data d;
    const GraphDef* g = def();
    const long rows = g ? store_.rowcount() : 0;
    if (g && g->series.isEmpty()) {
        // The single unnamed series lets the counting and drawing code work the same with and
        // without a series column. Here equal category names are not merged: two rows named A give
        // two bars.
        d.series = QStringList { QString() };
        d.values.resize(1);
        for (long r = 1; r <= rows; ++r) {
            d.categories << itemText(store_, r, g->category);
            d.values[0].push_back(g->value.isEmpty() ? 0 : store_.getitem(r, g->value).toReal());
        }
    } else if (g) {
        // Series and categories in the order they first occur; one series' rows of one
        // category add up.
        QHash<QString, int> seriesAt, categoryAt;
        // Rows are collected first because the table's size is known only after the last one. Rows
        // (S1, Jan, 3), (S2, Feb, 4), (S1, Jan, 2) give two series and two categories, with 5 for
        // S1 in Jan, 4 for S2 in Feb and the other two cells unset.
        std::vector<std::tuple<int, int, double>> items;
        for (long r = 1; r <= rows; ++r) {
            const QString s = itemText(store_, r, g->series), c = itemText(store_, r, g->category);
            if (!seriesAt.contains(s)) {
                seriesAt.insert(s, int(d.series.size()));
                d.series << s;
            }
            if (!categoryAt.contains(c)) {
                categoryAt.insert(c, int(d.categories.size()));
                d.categories << c;
            }
            items.emplace_back(
                seriesAt.value(s), categoryAt.value(c), g->value.isEmpty() ? 0 : store_.getitem(r, g->value).toReal());
        }
        d.values.assign(size_t(d.series.size()), std::vector<std::optional<double>>(size_t(d.categories.size())));
        for (const auto& [s, c, v] : items) {
            // A cell without rows stays unset, which differs from a total of 0: barRect returns an
            // empty rectangle for it.
            std::optional<double>& cell = d.values[size_t(s)][size_t(c)];
            cell = cell.value_or(0) + v;
        }
    }
    data_ = std::move(d);
    return *data_;
}

// With a graph there is at least one series, even when a series column has no rows to name one.
int GraphView::seriesCount() const { return def() ? std::max(1, int(data().series.size())) : 0; }

int GraphView::pointCount() const { return int(data().categories.size()); }

QString GraphView::categoryName(int category) const
{
    return category >= 1 && category <= pointCount() ? data().categories[category - 1] : QString();
}

QString GraphView::seriesName(int series) const
{
    const Data& d = data();
    return series >= 1 && series <= d.series.size() ? d.series[series - 1] : QString();
}

double GraphView::value(int series, int point) const
{
    const Data& d = data();
    if (series < 1 || series > int(d.values.size()) || point < 1 || point > pointCount())
        return 0;
    return d.values[size_t(series - 1)][size_t(point - 1)].value_or(0);
}

GraphView::Layout GraphView::layout() const
{
    Layout l;
    const QFontMetrics fm(font());
    const int line = fm.height();
    // Margins are counted in lines of the widget's own font. At 16 pixels a line they are 56 left,
    // 40 above, 16 right and 56 below.
    l.plot = rect().adjusted(line * 3 + 8, line * 2 + 8, -line, -(line * 3 + 8));
    // Starting from 0 means negative figures never lower the scale.
    double highest = 0;
    for (const auto& series : data().values)
        for (const std::optional<double>& v : series)
            highest = std::max(highest, v.value_or(0));
    l.top = niceCeiling(highest);
    l.ticks = 5;
    return l;
}

QRect GraphView::barRect(int series, int point) const { return barRect(layout(), series, point); }

QRect GraphView::barRect(const Layout& l, int series, int point) const
{
    const Data& d = data();
    const GraphDef* g = def();
    const int n = pointCount(), k = int(d.values.size());
    // Also guards the divisions below: a point within 1 to n means n is not 0.
    if (!g || series < 1 || series > k || point < 1 || point > n || !d.values[size_t(series - 1)][size_t(point - 1)])
        return {};
    // Each category holds its series' bars, each series standing (100 - overlap) per cent
    // of a bar's width right of the one before, and a gap of `gap` per cent of a bar's width.
    const double step = 1.0 - g->overlap / 100.0;
    const double slot = double(l.plot.width()) / n;
    // A slot of 100 pixels with two series, overlap 50 and gap 50 gives a step of 0.5 and a bar of
    // 100 / (1 + 0.5 + 0.5) = 50. The group is 75 wide, so the bars start 12.5 and 37.5 pixels
    // into the slot, with half the gap on each side.
    const double bar = slot / (1.0 + (k - 1) * step + g->gap / 100.0);
    const double group = bar * (1.0 + (k - 1) * step);
    const double left = l.plot.left() + slot * (point - 1) + (slot - group) / 2 + bar * step * (series - 1);
    // Negative figures are drawn with no height, as bars grow only upwards from the axis.
    const double height = l.plot.height() * std::max(0.0, value(series, point)) / l.top;
    return QRectF(left, l.plot.bottom() - height, bar, height).toAlignedRect();
}

void GraphView::objectAt(const QPoint& pos, int* series, int* point) const
{
    *series = 0;
    *point = 0;
    // Computed once for the whole search, since layout() goes through all the figures.
    const Layout l = layout();
    for (int p = 1; p <= pointCount(); ++p) {
        // Runs against paintEvent's drawing order, so the first hit is the topmost bar.
        for (int s = seriesCount(); s >= 1; --s) {
            if (barRect(l, s, p).contains(pos)) {
                *series = s;
                *point = p;
                return;
            }
        }
    }
}

void GraphView::paintEvent(QPaintEvent*)
{
    const GraphDef* g = def();
    if (!g)
        return;
    QPainter painter(this);
    const QPalette pal; // system colours as the platform has them
    if (g->backColour)
        painter.fillRect(rect(), colourOf(*g->backColour, pal));
    const QColor ink = colourOf(g->textColour, pal);
    const QColor outline = colourOf(g->outlineColour, pal);
    // Colours repeat when there are more series than colours: with three, series 4 takes the first
    // again. Without a list, the series share the shade colour.
    auto fill = [&](int series) {
        return g->seriesColours.isEmpty() ? colourOf(g->shadeColour, pal)
                                          : colourOf(g->seriesColours[(series - 1) % g->seriesColours.size()], pal);
    };
    const Layout l = layout();
    painter.setPen(ink);

    QFont titleFont = fontOf(g->titleFont);
    painter.setFont(titleFont);
    painter.drawText(QRect(0, 0, width(), l.plot.top()), Qt::AlignCenter, g->title);

    painter.setFont(fontOf(g->axisFont));
    // Must follow setFont, so that tick and category labels are measured in the axis font.
    const QFontMetrics fm(painter.font());
    painter.drawLine(l.plot.bottomLeft(), l.plot.bottomRight());
    painter.drawLine(l.plot.bottomLeft(), l.plot.topLeft());
    // Five ticks give six marks, both ends included: a top of 50 is labelled 0, 10, 20, 30, 40 and
    // 50.
    for (int t = 0; t <= l.ticks; ++t) {
        const double v = l.top * t / l.ticks;
        const int y = l.plot.bottom() - int(std::lround(l.plot.height() * double(t) / l.ticks));
        painter.drawLine(l.plot.left() - 4, y, l.plot.left(), y);
        painter.drawText(QRect(0, y - fm.height() / 2, l.plot.left() - 6, fm.height()),
            Qt::AlignRight | Qt::AlignVCenter, QString::number(v, 'g', 6));
    }
    for (int p = 1; p <= pointCount(); ++p) {
        painter.setPen(outline);
        for (int s = 1; s <= seriesCount(); ++s) {
            const QRect bar = barRect(l, s, p);
            // Skips cells without a figure. A figure of 0 has width but no height, which is not a
            // null rectangle, so its outline is still drawn on the axis.
            if (bar.isNull())
                continue;
            painter.fillRect(bar, fill(s));
            painter.drawRect(bar);
        }
        painter.setPen(ink);
        // The loop runs only with at least one point, so this never divides by 0.
        const double slot = double(l.plot.width()) / pointCount();
        const QRect label(int(l.plot.left() + slot * (p - 1)), l.plot.bottom() + 4, int(slot), fm.height());
        painter.drawText(
            label, Qt::AlignHCenter | Qt::AlignTop, fm.elidedText(categoryName(p), Qt::ElideRight, label.width()));
    }
    painter.drawText(QRect(l.plot.left(), height() - fm.height() - 4, l.plot.width(), fm.height()), Qt::AlignCenter,
        g->categoryAxis);
    painter.save();
    // Moves the origin to the middle of the left edge and turns it, so the text reads upwards. The
    // rectangle centred on the origin therefore takes the plot's height as its width.
    painter.translate(fm.height() / 2 + 2, l.plot.center().y());
    painter.rotate(-90);
    painter.drawText(
        QRect(-l.plot.height() / 2, -fm.height() / 2, l.plot.height(), fm.height()), Qt::AlignCenter, g->valueAxis);
    painter.restore();
}

void GraphView::mouseMoveEvent(QMouseEvent* event)
{
    // Stored before the signal, so a receiver that calls lastPointer() gets this position.
    lastPointer_ = event->position().toPoint();
    emit pointerMoved(lastPointer_);
    QWidget::mouseMoveEvent(event);
}

} // namespace kelo
