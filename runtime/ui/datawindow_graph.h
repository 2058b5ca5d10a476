#pragma once
// A column graph over the rows of a DataStore, drawn as its view says: without a series,
// one category per row and the value column as the bar's height; with a series column,
// one category per distinct category value and one bar per series value in each, the
// rows of one series and category adding up. Title, axis labels, the gap between
// categories, the overlap of neighbouring series and the colours come from the view;
// the bars can be hit-tested.
#include "dw/datastore.h"

#include <QWidget>
#include <optional>
#include <vector>

namespace kelo {

class GraphView : public QWidget {
    Q_OBJECT
public:
    GraphView(DataStore& store, QWidget* parent);

    int seriesCount() const;
    int pointCount() const; // categories
    QString categoryName(int category) const; // "" out of range
    QString seriesName(int series) const; // "" without a series column or out of range
    double value(int series, int point) const; // 0 out of range or where no row gives one
    // The series and data point of the bar at `pos` (widget coordinates); 0 and 0 when none.
    // Where bars overlap, the later series lies on top and is the one hit.
    void objectAt(const QPoint& pos, int* series, int* point) const;
    QRect barRect(int series, int point) const; // empty where there is no bar
    QPoint lastPointer() const { return lastPointer_; }

signals:
    void pointerMoved(const QPoint& pos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // The graph's figures, read from the rows when they change.
    struct Data {
        QStringList categories;
        QStringList series; // one empty name without a series column
        std::vector<std::vector<std::optional<double>>> values; // [series][category]
    };
    struct Layout {
        QRect plot; // the area the bars stand in
        double top = 1; // the value at the plot's upper edge
        int ticks = 1;
    };
    const Data& data() const;
    Layout layout() const;
    QRect barRect(const Layout& l, int series, int point) const;
    const GraphDef* def() const;

    DataStore& store_;
    QPoint lastPointer_;
    mutable std::optional<Data> data_;
};

} // namespace kelo
