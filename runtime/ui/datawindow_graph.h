#pragma once
// A column graph over the rows of a DataStore: one category per row, the value column
// as the bar's height, with title, axis labels and hit testing of the bars.
#include "dw/datastore.h"

#include <QWidget>

namespace kelo {

class GraphView : public QWidget {
    Q_OBJECT
public:
    GraphView(DataStore& store, QWidget* parent);

    int seriesCount() const;
    int pointCount() const;
    QString categoryName(int category) const; // "" out of range
    double value(int series, int point) const; // 0 out of range
    // The series and data point of the bar at `pos` (widget coordinates); 0 and 0 when none.
    void objectAt(const QPoint& pos, int* series, int* point) const;
    QRect barRect(int series, int point) const;
    QPoint lastPointer() const { return lastPointer_; }

signals:
    void pointerMoved(const QPoint& pos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    struct Layout {
        QRect plot; // the area the bars stand in
        double top = 1; // the value at the plot's upper edge
        int ticks = 1;
    };
    Layout layout() const;
    const GraphDef* def() const;

    DataStore& store_;
    QPoint lastPointer_;
};

} // namespace kelo
