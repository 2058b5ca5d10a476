// The column graph: bars per row, what lies under the pointer, categories and values.
#include "test_datawindow_views.h"

#include "ui/datawindow_graph.h"

#include <QSignalSpy>
#include <QTest>

namespace kelo::test {
namespace {

TEST_F(DataWindowTest, GraphAnswersWhatLiesUnderThePointer)
{
    DataWindow* dw = show(QStringLiteral("t_graph"), 2999, 1488);
    const QList<std::pair<QString, int>> rows
        = { { QStringLiteral("张三"), 30 }, { QStringLiteral("李四"), 15 }, { QStringLiteral("王五"), 31 } };
    for (const auto& [who, days] : rows) {
        const long r = dw->insertrow(0);
        dw->setitem(r, QStringLiteral("who"), Value::string(who));
        dw->setitem(r, QStringLiteral("days"), Value::fromLong(days));
    }
    GraphView* graph = dw->graphView();
    ASSERT_TRUE(graph);
    (void)dw->grab(); // paints without trouble

    // Bars stand on one line, as high as their values, with a gap as wide as a bar.
    const QRect first = graph->barRect(1, 1), second = graph->barRect(1, 2), third = graph->barRect(1, 3);
    EXPECT_EQ(first.bottom(), second.bottom());
    EXPECT_NEAR(double(second.height()) / first.height(), 0.5, 0.05);
    EXPECT_GT(third.height(), first.height());
    EXPECT_NEAR(second.left() - first.right(), first.width(), 2);

    QSignalSpy moves(dw, &DataWindow::mousemove);
    struct Probe {
        QPoint at;
        int series, point, result;
    };
    const QList<Probe> probes = {
        { second.center(), 1, 2, 1 },
        { QPoint(first.right() + 3, first.bottom() - 2), 0, 0, 0 }, // between two bars
        { QPoint(graph->width() / 2, 2), 0, 0, 0 }, // over the title
        { third.center(), 1, 3, 1 },
    };
    for (const Probe& p : probes) {
        QTest::mouseMove(graph, p.at);
        int series = -1, point = -1;
        EXPECT_EQ(dw->objectatpointer(QStringLiteral("gr_1"), series, point), p.result) << p.at.x();
        EXPECT_EQ(series, p.series);
        EXPECT_EQ(point, p.point);
    }
    EXPECT_GE(moves.count(), probes.size());
    EXPECT_EQ(dw->categoryname(QStringLiteral("gr_1"), 2), QStringLiteral("李四"));
    EXPECT_EQ(dw->categoryname(QStringLiteral("gr_1"), 9), QString());
    EXPECT_DOUBLE_EQ(dw->getdata(QStringLiteral("gr_1"), 1, 3), 31.0);
    int series = 0, point = 0;
    EXPECT_EQ(dw->objectatpointer(QStringLiteral("gr_9"), series, point), -1);

    // A new retrieve (here: reset) empties the graph.
    dw->reset();
    EXPECT_EQ(dw->categoryname(QStringLiteral("gr_1"), 1), QString());
    QTest::mouseMove(graph, second.center());
    EXPECT_EQ(dw->objectatpointer(QStringLiteral("gr_1"), series, point), 0);
}

} // namespace
} // namespace kelo::test
