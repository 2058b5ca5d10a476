// The year/month selector of the query, graph and wage windows.
#include "attendance_fixture.h"

#include "attendance/selector.h"
#include "attendance/w_gz_js.h"
#include "attendance/w_gz_pm.h"
#include "attendance/w_gzb.h"

#include <QAbstractItemView>

namespace kelo::test {
namespace {

// Checks the year and month lists, their presets, the filter text built from them and their place
// in each window's layout. The plain tests build a YearMonthSelector on an empty parent widget,
// without menu or attendance data. The fixture at the end opens the three wage windows from the
// menu and checks that the same presets appear there and that picking a month alone retrieves
// nothing. The list texts are gathered here in order, so one comparison covers content, order and
// number.
QStringList items(const DropDownListBox* ddlb)
{
    QStringList texts;
    for (int i = 0; i < ddlb->count(); ++i)
        texts << ddlb->itemText(i);
    return texts;
}

TEST(Selector, FillsTheYearsAndPresetsTheMonth)
{
    // Declared before the selector so that it is destroyed after it; the selector is built on this
    // widget.
    QWidget parent;
    YearMonthSelector s(&parent, wageLayout());
    QStringList years;
    // Both ends are included, which makes 22 years. The preset 2011 is therefore the second item,
    // not the first.
    for (int y = 2010; y <= 2031; ++y)
        years << QString::number(y);
    EXPECT_EQ(items(s.ddlb_1), years);
    EXPECT_EQ(s.ddlb_1->text(), QStringLiteral("2011"));
    // The months carry no leading zero, and the filter text takes them over in that form.
    EXPECT_EQ(items(s.ddlb_2), QStringList({ "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12" }));
    EXPECT_EQ(s.ddlb_2->text(), QStringLiteral("1"));
    // Picked, never typed.
    EXPECT_FALSE(s.ddlb_1->isEditable());
    EXPECT_FALSE(s.ddlb_2->isEditable());
    EXPECT_EQ(s.st_2->text(), QStringLiteral("月份"));
}

TEST(Selector, FilterTextIsBuiltCharacterForCharacter)
{
    QWidget parent;
    YearMonthSelector s(&parent, wageLayout());
    // The comparison is exact, down to the space before the second equals sign and none before the
    // first. Both values are quoted because the filter compares them as text.
    EXPECT_EQ(s.filterText(QStringLiteral("年"), QStringLiteral("月")),
        QStringLiteral("string(年)='2011' and string(月) ='1'"));
    s.ddlb_1->selectitem(QStringLiteral("2031"));
    s.ddlb_2->selectitem(QStringLiteral("10"));
    EXPECT_EQ(s.year(), 2031);
    EXPECT_EQ(s.month(), 10);
    // The column names are passed in, so a view that joins tables can use its prefixed names; only
    // the values come from the lists.
    EXPECT_EQ(s.filterText(QStringLiteral("考勤信息_年"), QStringLiteral("考勤信息_月")),
        QStringLiteral("string(考勤信息_年)='2031' and string(考勤信息_月) ='10'"));
}

TEST(Selector, EachWindowHasItsLabelsAndPlaces)
{
    // One row for each layout. The wage layout is listed once, as the wage windows share it.
    const struct {
        const char* window;
        SelectorLayout layout;
        const char* label;
        QRect st_1, ddlb_1, st_2;
        int yearTab, monthTab;
    } cases[] = {
        { "w_kqgl_cx", queryLayout(), "年份", QRect(46, 100, 142, 68), QRect(197, 80, 347, 400),
            QRect(539, 96, 137, 68), 40, 50 },
        { "w_kqtj", graphLayout(), "年份统计", QRect(64, 68, 233, 68), QRect(320, 56, 480, 400),
            QRect(809, 76, 146, 68), 10, 20 },
        { "wage", wageLayout(), "年份", QRect(151, 68, 160, 68), QRect(320, 56, 366, 400), QRect(704, 76, 146, 68), 10,
            20 },
    };
    for (const auto& c : cases) {
        QWidget parent;
        YearMonthSelector s(&parent, c.layout);
        EXPECT_EQ(s.st_1->text(), QString::fromUtf8(c.label)) << c.window;
        EXPECT_EQ(QRect(s.st_1->x(), s.st_1->y(), s.st_1->width(), s.st_1->height()), c.st_1) << c.window;
        // For the year list only position and width are compared; the 400 in its rectangle is not
        // checked.
        EXPECT_EQ(QPoint(s.ddlb_1->x(), s.ddlb_1->y()), c.ddlb_1.topLeft()) << c.window;
        EXPECT_EQ(s.ddlb_1->width(), c.ddlb_1.width()) << c.window;
        EXPECT_EQ(QRect(s.st_2->x(), s.st_2->y(), s.st_2->width(), s.st_2->height()), c.st_2) << c.window;
        EXPECT_EQ(s.ddlb_1->taborder(), c.yearTab) << c.window;
        EXPECT_EQ(s.ddlb_2->taborder(), c.monthTab) << c.window;
        // The opened month list has room for all twelve months in the taller design.
        EXPECT_GT(s.ddlb_2->maxVisibleItems(), s.ddlb_1->maxVisibleItems()) << c.window;
    }
}

// Gives the window test the menu and database setup, which the plain tests above do without.
class SelectorInWindows : public AttendanceTest { };

TEST_F(SelectorInWindows, WageWindowsOpenAtJanuary2011AndWaitForTheButton)
{
    // The window is fetched through a function because the global pointers are set only once the
    // menu item has been chosen. The cast to the common base WageSheet lets one loop serve all
    // three windows.
    const struct {
        const char* item;
        std::function<WageSheet*()> window;
    } cases[] = {
        { "m_工资计算", [] { return static_cast<WageSheet*>(w_gz_js); } },
        { "m_月工资排名", [] { return static_cast<WageSheet*>(w_gz_pm); } },
        { "m_工资表", [] { return static_cast<WageSheet*>(w_gzb); } },
    };
    for (const auto& c : cases) {
        choose(QString::fromUtf8(c.item));
        WageSheet* w = c.window();
        ASSERT_NE(w, nullptr) << c.item;
        EXPECT_EQ(w->ddlb_1->text(), QStringLiteral("2011")) << c.item;
        EXPECT_EQ(w->ddlb_2->text(), QStringLiteral("1")) << c.item;
        EXPECT_EQ(w->st_1->text(), QStringLiteral("年份")) << c.item;
        // Choosing changes nothing on the screen.
        pick(w->ddlb_1, w->ddlb_2, 2012, 3);
        // Zero rows after picking March 2012 show that retrieval waits for the button.
        EXPECT_EQ(w->dw_1->rowcount(), 0) << c.item;
        // A DataWindow describes a property without a value as "?", so no filter has been set.
        EXPECT_EQ(w->dw_1->describe(QStringLiteral("datawindow.table.filter")), QStringLiteral("?")) << c.item;
        // Opened again, it starts over.
        kelo::close(w);
        choose(QString::fromUtf8(c.item));
        // The old pointer belongs to the window just closed, so it is fetched again. The March
        // 2012 picked there must not carry over to the new one.
        w = c.window();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->ddlb_1->text(), QStringLiteral("2011")) << c.item;
        EXPECT_EQ(w->ddlb_2->text(), QStringLiteral("1")) << c.item;
    }
}

} // namespace
} // namespace kelo::test
