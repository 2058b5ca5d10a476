// The column graph: bars per row, what lies under the pointer, categories and values;
// series, overlap and colours drawn as the view gives them.
#include "test_datawindow_views.h"

#include "ui/datawindow_graph.h"

#include <QDir>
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

// A small graph of two series over two categories; `graph` adds keys to its graph object.
QByteArray seriesView(const char* graph)
{
    return QByteArray(R"json({
  "name": "t_series", "style": "graph", "background": "white",
  "columns": [ { "name": "who", "type": "char(10)" }, { "name": "kind", "type": "char(10)" },
               { "name": "days", "type": "long" } ],
  "graph": { "name": "gr_1", "type": 7, "category": "who", "value": "days", "series": "kind",
             "title": "出勤", "gap": 100)json")
        + graph + "}}";
}

class GraphPixels : public DataWindowTest {
protected:
    // A shown graph over `json` with rows of (category, series, value).
    GraphView* draw(const QByteArray& json, const QList<std::tuple<QString, QString, int>>& rows)
    {
        const ViewLoadResult r = parseView(json, QStringLiteral("t_series.json"));
        EXPECT_TRUE(r.view) << r.error.toStdString();
        window = std::make_unique<QWidget>();
        dw = new DataWindow(window.get());
        dw->setDefinition(r.view);
        dw->setUnitGeometry(0, 0, 2400, 1400);
        window->resize(dw->size());
        window->show();
        for (const auto& [who, kind, days] : rows) {
            const long row = dw->insertrow(0);
            dw->setitem(row, QStringLiteral("who"), Value::string(who));
            dw->setitem(row, QStringLiteral("kind"), Value::string(kind));
            dw->setitem(row, QStringLiteral("days"), Value::fromLong(days));
        }
        return dw->graphView();
    }

    // The graph as painted; also written to the build folder to be looked at.
    QImage picture(GraphView* graph, const QString& name)
    {
        const QImage image = graph->grab().toImage();
        image.save(QDir::current().filePath(name + QStringLiteral(".png")));
        return image;
    }

    static QColor at(const QImage& image, const QPoint& p) { return image.pixelColor(p); }

    DataWindow* dw = nullptr;
};

const QList<std::tuple<QString, QString, int>> kTwoSeries = {
    { QStringLiteral("甲"), QStringLiteral("早"), 10 }, { QStringLiteral("甲"), QStringLiteral("晚"), 20 },
    { QStringLiteral("乙"), QStringLiteral("早"), 15 }, { QStringLiteral("乙"), QStringLiteral("晚"), 5 },
    { QStringLiteral("甲"), QStringLiteral("早"), 4 }, // adds to the first
};

TEST_F(GraphPixels, EachSeriesIsABarSetInItsColour)
{
    GraphView* g = draw(seriesView(R"(, "seriescolors": ["#ff0000", "#0000ff"])"),
        kTwoSeries + QList<std::tuple<QString, QString, int>> { { QStringLiteral("乙"), QStringLiteral("夜"), 8 } });
    ASSERT_EQ(g->seriesCount(), 3);
    ASSERT_EQ(g->pointCount(), 2);
    EXPECT_EQ(g->seriesName(2), QStringLiteral("晚"));
    EXPECT_EQ(g->categoryName(2), QStringLiteral("乙"));
    EXPECT_DOUBLE_EQ(g->value(1, 1), 14);
    EXPECT_DOUBLE_EQ(g->value(2, 1), 20);
    EXPECT_DOUBLE_EQ(g->value(2, 2), 5);
    EXPECT_DOUBLE_EQ(dw->getdata(QStringLiteral("gr_1"), 3, 2), 8);

    const QImage image = picture(g, QStringLiteral("graph_series"));
    EXPECT_EQ(at(image, g->barRect(1, 1).center()), QColor(255, 0, 0));
    EXPECT_EQ(at(image, g->barRect(2, 1).center()), QColor(0, 0, 255));
    EXPECT_EQ(at(image, g->barRect(1, 2).center()), QColor(255, 0, 0));
    EXPECT_EQ(at(image, g->barRect(3, 2).center()), QColor(255, 0, 0)); // the colours start again
    EXPECT_EQ(at(image, g->barRect(1, 1).topLeft()), QColor(Qt::black)); // the outline
    EXPECT_TRUE(g->barRect(3, 1).isNull()); // no row of that series and category
    // Heights by value, the series side by side in their order.
    EXPECT_NEAR(double(g->barRect(2, 1).height()) / g->barRect(1, 1).height(), 20.0 / 14, 0.05);
    EXPECT_LE(g->barRect(1, 1).right(), g->barRect(2, 1).left());
    EXPECT_LT(g->barRect(1, 1).left(), g->barRect(2, 1).left());

    QTest::mouseMove(g, g->barRect(2, 1).center());
    int series = 0, point = 0;
    EXPECT_EQ(dw->objectatpointer(QStringLiteral("gr_1"), series, point), 1);
    EXPECT_EQ(series, 2);
    EXPECT_EQ(point, 1);
}

TEST_F(GraphPixels, OverlapMovesTheNextSeriesOntoTheBarBefore)
{
    const char* colours = R"(, "seriescolors": ["#ff0000", "#0000ff"])";
    GraphView* g = draw(seriesView(QByteArray(colours) + R"(, "overlap": 0)"), kTwoSeries);
    QRect first = g->barRect(1, 1), second = g->barRect(2, 1);
    EXPECT_NEAR(second.left(), first.right() + 1, 1); // side by side
    EXPECT_NEAR(g->barRect(1, 2).left() - second.right(), first.width(), 2); // a bar's width between categories
    const int apart = first.width();

    g = draw(seriesView(QByteArray(colours) + R"(, "overlap": 50)"), kTwoSeries);
    first = g->barRect(1, 1);
    second = g->barRect(2, 1);
    EXPECT_GT(first.width(), apart); // fewer widths to a category: wider bars
    EXPECT_NEAR(second.left() - first.left(), first.width() / 2.0, 1);
    const QImage image = picture(g, QStringLiteral("graph_overlap50"));
    // Where the two overlap, the later series lies on top and is the one hit.
    const QPoint shared(second.left() + 3, std::max(first.top(), second.top()) + 3);
    ASSERT_TRUE(first.contains(shared));
    EXPECT_EQ(at(image, shared), QColor(0, 0, 255));
    EXPECT_EQ(at(image, QPoint(first.left() + 3, shared.y())), QColor(255, 0, 0));
    int series = 0, point = 0;
    g->objectAt(shared, &series, &point);
    EXPECT_EQ(series, 2);
    EXPECT_EQ(point, 1);
}

TEST_F(GraphPixels, ColoursOfFillOutlineBackgroundAndText)
{
    // Whether `image` holds a pixel near `colour` inside `area`.
    auto holds = [](const QImage& image, const QRect& area, const QColor& colour) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                        + std::abs(c.blue() - colour.blue())
                    < 60)
                    return true;
            }
        return false;
    };
    const QList<std::tuple<QString, QString, int>> rows = { { QStringLiteral("甲"), QString(), 10 } };
    struct Case {
        const char* keys;
        QColor fill, outline, back, text;
    } cases[] = {
        { "", QColor(127, 127, 127), Qt::black, Qt::white, Qt::black }, // what an absent key means
        { R"(, "shadecolor": "#ff8000")", QColor(255, 128, 0), Qt::black, Qt::white, Qt::black },
        { R"(, "outlinecolor": "#0000ff")", QColor(127, 127, 127), QColor(0, 0, 255), Qt::white, Qt::black },
        { R"(, "backcolor": "#00ff00")", QColor(127, 127, 127), Qt::black, QColor(0, 255, 0), Qt::black },
        { R"(, "textcolor": "#ff00ff")", QColor(127, 127, 127), Qt::black, Qt::white, QColor(255, 0, 255) },
    };
    for (const Case& c : cases) {
        GraphView* g = draw(seriesView(c.keys), rows);
        const QImage image = picture(g, QStringLiteral("graph_colour"));
        const QRect bar = g->barRect(1, 1);
        ASSERT_FALSE(bar.isNull()) << c.keys;
        EXPECT_EQ(at(image, bar.center()), c.fill) << c.keys;
        EXPECT_EQ(at(image, QPoint(bar.left(), bar.center().y())), c.outline) << c.keys;
        EXPECT_EQ(at(image, QPoint(2, 2)), c.back) << c.keys;
        const QRect title(0, 0, g->width(), bar.top() / 2);
        EXPECT_TRUE(holds(image, title, c.text)) << c.keys;
        // The axis stands in the text colour, beside the bar.
        EXPECT_TRUE(holds(image, QRect(bar.left() - 3, bar.bottom() - 1, 1, 4), c.text)) << c.keys;
        EXPECT_FALSE(holds(image, QRect(bar.left() - 3, bar.top(), 1, 4), c.text)) << c.keys;
    }
}

} // namespace
} // namespace kelo::test
