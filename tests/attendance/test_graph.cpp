// The attendance graph window: 统计 with its notices, and the hover label over the bars.
#include "attendance_fixture.h"

#include "attendance/selector.h"
#include "attendance/w_kqtj.h"
#include "ui/datawindow_graph.h"

#include <QCursor>
#include <QTest>

namespace kelo::test {
namespace {

class GraphTest : public AttendanceTest {
protected:
    void SetUp() override
    {
        AttendanceTest::SetUp();
        // December 2031 is beyond the demo data: two records of known days.
        exec(
            QStringLiteral("INSERT INTO \"员工信息\" (\"员工编号\", \"员工姓名\", \"工龄\") VALUES ('G1', '图甲', 1)"));
        exec(
            QStringLiteral("INSERT INTO \"员工信息\" (\"员工编号\", \"员工姓名\", \"工龄\") VALUES ('G2', '图乙', 1)"));
        for (const auto& [who, days] : { std::pair { "G1", 30 }, std::pair { "G2", 15 } })
            exec(QStringLiteral(
                     "INSERT INTO \"考勤信息\" (\"员工号\", \"年\", \"月\", \"上班天数\") SELECT \"id\", 2031, "
                     "12, ?1 FROM \"员工信息\" WHERE \"员工编号\" = ?2"),
                { Value::fromLong(days), Value::string(QString::fromLatin1(who)) });
        choose(QStringLiteral("m_考勤信息统计"));
        ASSERT_NE(w_kqtj, nullptr);
        win = w_kqtj;
        // Without a window manager the frame's platform window may lie elsewhere than its
        // widget believes; pointer positions need the two to agree.
        QWidget* top = win->window();
        top->windowHandle()->setGeometry(QRect(top->mapToGlobal(QPoint(0, 0)), top->size()));
        QCoreApplication::processEvents();
    }

    void count(int year, int month)
    {
        pick(win->selector->ddlb_1, win->selector->ddlb_2, year, month);
        win->cb_1->triggerevent(QStringLiteral("clicked"));
    }

    GraphView* graph() const { return win->dw_1->graphView(); }

    // Moves the pointer to `at` (graph coordinates), as a person's mouse would.
    void hover(const QPoint& at)
    {
        QTest::mouseMove(graph(), at);
        QCoreApplication::processEvents();
    }

    // Where the label must stand for a pointer at `at`, in units of the window.
    QPoint expectedPlace(const QPoint& at) const
    {
        const QPoint inWindow = graph()->mapTo(win, at);
        const int px = units::fromPixelsX(inWindow.x()), py = units::fromPixelsY(inWindow.y());
        return { int(px - win->st_help->width() * 0.5), py - win->st_help->height() - 40 };
    }

    QPoint labelPlace() const { return { win->st_help->x(), win->st_help->y() }; }

    class w_kqtj* win = nullptr;
};

TEST_F(GraphTest, OpensEmptyAndCountsAMonth)
{
    EXPECT_EQ(win->title(), QStringLiteral("员工出勤统计"));
    EXPECT_FALSE(win->st_help->visible());
    EXPECT_EQ(win->dw_1->rowcount(), 0);
    EXPECT_EQ(win->selector->ddlb_1->text(), QStringLiteral("2011"));
    EXPECT_EQ(win->selector->ddlb_2->text(), QStringLiteral("1"));

    count(2031, 12);
    EXPECT_TRUE(takeMessages().isEmpty());
    ASSERT_EQ(win->dw_1->rowcount(), 2);
    QStringList names;
    for (int p = 1; p <= 2; ++p)
        names << win->dw_1->categoryname(QStringLiteral("gr_1"), p);
    names.sort();
    EXPECT_EQ(names, (QStringList { QStringLiteral("图乙"), QStringLiteral("图甲") }));

    // A month without records: the notice, and the earlier bars are gone.
    count(2030, 7);
    EXPECT_EQ(takeMessages(), QStringList { QStringLiteral("指定年份没有统计数据") });
    EXPECT_EQ(win->dw_1->rowcount(), 0);

    // No year chosen: nothing is retrieved.
    count(2031, 12);
    win->selector->ddlb_1->setText(QString());
    win->cb_1->triggerevent(QStringLiteral("clicked"));
    EXPECT_EQ(takeMessages(), QStringList { QStringLiteral("请选择要统计的年份") });
    EXPECT_EQ(win->dw_1->rowcount(), 2);
}

TEST_F(GraphTest, HoverLabelFollowsTheBars)
{
    count(2031, 12);
    ASSERT_EQ(win->dw_1->rowcount(), 2);
    (void)win->dw_1->grab();
    const QRect first = graph()->barRect(1, 1), second = graph()->barRect(1, 2);
    const double v1 = win->dw_1->getdata(QStringLiteral("gr_1"), 1, 1);
    const double v2 = win->dw_1->getdata(QStringLiteral("gr_1"), 1, 2);
    const QString t1 = QString::number(v1) + QStringLiteral("天"), t2 = QString::number(v2) + QStringLiteral("天");

    // Entering a bar: its value once, centred above the pointer, 38 units a GBK byte wide.
    const QPoint enter = first.center();
    hover(enter);
    ASSERT_TRUE(win->st_help->visible());
    EXPECT_EQ(win->st_help->text(), t1);
    EXPECT_EQ(win->st_help->width(), 4 * 38); // two digits and one Chinese character
    EXPECT_EQ(win->st_help->height(), 72);
    EXPECT_EQ(labelPlace(), expectedPlace(enter));
    EXPECT_EQ(win->ii_datapoint, 1);
    EXPECT_EQ(win->ii_aseries, 1);

    // Moving within the bar leaves it where it is.
    hover(enter + QPoint(2, 6));
    EXPECT_EQ(labelPlace(), expectedPlace(enter));

    // Straight onto the other bar: new text and place at once.
    const QPoint other = second.center() + QPoint(0, second.height() / 4);
    hover(other);
    EXPECT_EQ(win->st_help->text(), t2);
    EXPECT_EQ(labelPlace(), expectedPlace(other));

    // Off the bars (the gap between them, the title): hidden.
    hover(QPoint(first.right() + 3, first.bottom() - 1));
    EXPECT_FALSE(win->st_help->visible());
    EXPECT_EQ(win->ii_datapoint, 0);
    hover(QPoint(graph()->width() / 2, 2));
    EXPECT_FALSE(win->st_help->visible());

    // Back onto the same bar: shown again at the new place.
    const QPoint back = second.center() - QPoint(0, second.height() / 4);
    hover(back);
    EXPECT_TRUE(win->st_help->visible());
    EXPECT_EQ(labelPlace(), expectedPlace(back));

    // Leaving the control straight from a bar (towards the buttons) changes nothing.
    QCursor::setPos(win->cb_1->mapToGlobal(QPoint(3, 3)));
    QTest::mouseMove(win->cb_1, QPoint(3, 3));
    EXPECT_TRUE(win->st_help->visible());
    EXPECT_EQ(labelPlace(), expectedPlace(back));

    // A new retrieve keeps the label: the same bar number keeps its earlier text and place.
    exec(QStringLiteral("UPDATE \"考勤信息\" SET \"上班天数\" = \"上班天数\" + 1 WHERE \"年\" = 2031"));
    count(2031, 12);
    EXPECT_TRUE(win->st_help->visible());
    hover(win->dw_1->graphView()->barRect(1, 2).center());
    EXPECT_EQ(win->st_help->text(), t2);
    EXPECT_EQ(labelPlace(), expectedPlace(back));
}

TEST_F(GraphTest, EdgesOfABarAndTheGapBesideIt)
{
    count(2031, 12);
    (void)win->dw_1->grab();
    const QRect bar = graph()->barRect(1, 1);
    struct Probe {
        QPoint at;
        int point;
    };
    for (const Probe& p :
        { Probe { bar.topLeft(), 1 }, Probe { bar.bottomRight(), 1 }, Probe { bar.topLeft() - QPoint(1, 0), 0 },
            Probe { bar.topRight() + QPoint(1, 0), 0 }, Probe { bar.topLeft() - QPoint(0, 1), 0 } }) {
        hover(p.at);
        int series = -1, point = -1;
        win->dw_1->objectatpointer(QStringLiteral("gr_1"), series, point);
        EXPECT_EQ(point, p.point) << p.at.x() << "," << p.at.y();
        EXPECT_EQ(win->st_help->visible(), p.point != 0);
    }
}

} // namespace
} // namespace kelo::test
