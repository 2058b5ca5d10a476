// The wage rule and the three wage windows over the demo data.
#include "attendance_fixture.h"

#include "attendance/w_gz_js.h"
#include "attendance/w_gz_pm.h"
#include "attendance/w_gzb.h"
#include "dw/datastore.h"
#include "ui/units.h"

#include <QTableView>
#include <QTest>
#include <cmath>

namespace kelo::test {
namespace {

// Optional figures: NAN for null.
Value number(double v) { return std::isnan(v) ? Value() : Value::real(v); }

// The net pay is years * 10 + wage * days / 30. For the example row that is 5 * 10 + 3000 * 22 /
// 30 = 50 + 2200 = 2250. Days are not capped at thirty, so 31 days give 3100, and a null in one of
// the three inputs makes the whole result null rather than counting as zero.
TEST(WageRule, ComputedFieldsOfTheThreeViews)
{
    const struct {
        const char* name;
        double years, wage, days;
        double pay; // NAN: null
        const char* shown;
    } cases[] = {
        { "example", 5, 3000, 22, 2250, "2250.00" },
        { "third of a day's wage", 0, 1000, 1, 1000.0 / 30, "33.33" },
        { "no days", 7, 3000, 0, 70, "70.00" },
        { "more than thirty days", 0, 3000, 31, 3100, "3100.00" },
        { "product before division", 0, 1, 1, 1.0 / 30, "0.03" },
        { "null years", NAN, 3000, 22, NAN, "" },
        { "null wage", 5, NAN, 22, NAN, "" },
        { "null days", 5, 3000, NAN, NAN, "" },
    };
    // The three views carry the same rule under different column names; running one case table
    // over all of them keeps their expressions from drifting apart.
    const struct {
        const char* view;
        const char *years, *wage, *days, *pay;
    } views[] = {
        { "dw_gz_js", "工龄", "职务工资", "上班天数", "sfgz" },
        { "dw_gz_pm", "工龄", "职务工资", "上班天数", "sfgz" },
        { "dw_gzb", "员工信息_工龄", "职务信息_职务工资", "考勤信息_上班天数", "compute_1" },
    };
    for (const auto& v : views) {
        DataStore ds;
        ASSERT_TRUE(ds.setdataobject(QString::fromUtf8(v.view))) << v.view;
        for (const auto& c : cases) {
            const long row = ds.insertrow(0);
            ds.setitem(row, QString::fromUtf8(v.years), number(c.years));
            ds.setitem(row, QString::fromUtf8(v.wage), number(c.wage));
            ds.setitem(row, QString::fromUtf8(v.days), number(c.days));
            // computed() gives the unrounded value, 33.333... for a third of a day's wage, while
            // the display text checked below is cut to two places.
            const Value pay = ds.computed(row, QString::fromUtf8(v.pay));
            if (std::isnan(c.pay)) {
                EXPECT_TRUE(pay.isNull()) << v.view << ": " << c.name;
            } else {
                EXPECT_NEAR(pay.toReal(), c.pay, 1e-9) << v.view << ": " << c.name;
            }
            // Columns are numbered from 1 and the net pay comes right after them, hence
            // columnCount() + 1. A null pay shows as an empty text, not as 0.00.
            EXPECT_EQ(ds.displayText(row, ds.columnCount() + 1), QString::fromUtf8(c.shown))
                << v.view << ": " << c.name;
        }
    }
}

// The helpers read and write the tables with their own SQL, so a test compares what a window shows
// or saves with the database and not with the window's own copy.
class Wages : public AttendanceTest {
protected:
    // The attendance ids of a month that the wage windows show.
    static QList<long> shownIds(int year, int month)
    {
        // The inner joins drop a record whose employee has no existing position, which is what the
        // views are expected to do as well.
        QList<QList<Value>> rows;
        sqlca->execute(
            QStringLiteral("SELECT a.\"id\" FROM \"考勤信息\" a JOIN \"员工信息\" b ON a.\"员工号\" = b.\"id\" "
                           "JOIN \"职务信息\" c ON b.\"所属职务\" = c.\"id\" WHERE a.\"年\" = ?1 AND a.\"月\" = ?2 "
                           "ORDER BY a.\"id\""),
            { Value::fromLong(year), Value::fromLong(month) }, &rows);
        sqlca->commit();
        QList<long> ids;
        for (const auto& r : rows)
            ids << r.at(0).toLong();
        return ids;
    }
    // Counts over all months, so a save that touched records outside the month shown would change
    // the figure too.
    static long storedWages()
    {
        return count(QStringLiteral("SELECT count(*) FROM \"考勤信息\" WHERE \"工资\" IS NOT NULL"));
    }
    static Value storedWage(long id)
    {
        Value v;
        sqlca->selectValue(
            QStringLiteral("SELECT \"工资\" FROM \"考勤信息\" WHERE \"id\" = ?1"), { Value::fromLong(id) }, &v);
        sqlca->commit();
        return v;
    }
    // A position, an employee holding it and one attendance record of March 2013.
    static long addRecord(const char* name, double wage, const Value& years, int days, int year = 2013, int month = 3)
    {
        // The three inserts build a chain: each takes the row id of the one before, so
        // lastInsertRowId() has to be read before the next insert replaces it. Every call makes
        // its own position, which lets records of one test carry different position wages.
        sqlca->execute(QStringLiteral("INSERT INTO \"职务信息\" (\"职务\", \"职务工资\") VALUES ('测试', ?1)"),
            { Value::fromDecimal(Decimal::fromDouble(wage, 2)) });
        const long position = long(sqlca->lastInsertRowId());
        sqlca->execute(QStringLiteral("INSERT INTO \"员工信息\" (\"员工编号\", \"员工姓名\", \"工龄\", \"所属职务\") "
                                      "VALUES ('T', ?1, ?2, ?3)"),
            { Value::string(QString::fromUtf8(name)), years, Value::fromLong(position) });
        const long employee = long(sqlca->lastInsertRowId());
        sqlca->execute(
            QStringLiteral(
                "INSERT INTO \"考勤信息\" (\"员工号\", \"年\", \"月\", \"上班天数\") VALUES (?1, ?2, ?3, ?4)"),
            { Value::fromLong(employee), Value::fromLong(year), Value::fromLong(month), Value::fromLong(days) });
        const long id = long(sqlca->lastInsertRowId());
        // EXPECT and not ASSERT, because gtest's fatal assertions return without a value and
        // cannot stand in a function that returns one.
        EXPECT_EQ(sqlca->commit(), 0);
        return id;
    }
    // Opens the calculation window and fills its grid for one month. save() works on that grid, so
    // this has to run first.
    void calculate(int year, int month)
    {
        choose(QStringLiteral("m_工资计算"));
        ASSERT_NE(w_gz_js, nullptr);
        pick(w_gz_js->ddlb_1, w_gz_js->ddlb_2, year, month);
        w_gz_js->cb_1->triggerevent(QStringLiteral("clicked"));
    }
    // Answer 1 is yes and 2 is no. It is queued before the event, because the handler asks its
    // question while triggerevent is still running.
    void save(int answer)
    {
        scripted->answers = { answer };
        w_gz_js->cb_3->triggerevent(QStringLiteral("clicked"));
    }
};

TEST_F(Wages, ButtonsAndGridStandWhereDesigned)
{
    // Positions come back in whole pixels and are converted to design units, so they can miss the
    // designed figure slightly; the checks below allow 5 units.
    const auto place = [](const QWidget* w) { return units::fromPixels(QRect(w->pos(), w->size()).topLeft()); };
    choose(QStringLiteral("m_工资计算"));
    choose(QStringLiteral("m_月工资排名"));
    choose(QStringLiteral("m_工资表"));
    const struct {
        const char* name;
        WageSheet* w;
        QSize size;
        // The place of cb_2 depends on the window: in w_gz_pm it stands at 1536, the spot of cb_3,
        // which is hidden there.
        int cb_2x;
        QRect dw;
    } cases[] = {
        { "w_gz_js", w_gz_js, QSize(2400, 1792), 1879, QRect(18, 208, 2327, 1488) },
        { "w_gz_pm", w_gz_pm, QSize(2400, 1792), 1536, QRect(18, 208, 2327, 1488) },
        { "w_gzb", w_gzb, QSize(2930, 1936), 1879, QRect(18, 208, 2848, 1616) },
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.w, nullptr) << c.name;
        EXPECT_NEAR(c.w->width(), c.size.width(), 2) << c.name;
        EXPECT_NEAR(c.w->height(), c.size.height(), 2) << c.name;
        EXPECT_NEAR(place(c.w->cb_1).x(), 1189, 5) << c.name;
        EXPECT_NEAR(place(c.w->cb_2).x(), c.cb_2x, 5) << c.name;
        EXPECT_NEAR(place(c.w->cb_3).x(), 1536, 5) << c.name;
        EXPECT_EQ(c.w->cb_2->text(), QStringLiteral("退出")) << c.name;
        EXPECT_EQ(c.w->dw_1->unitGeometry(), c.dw) << c.name;
        EXPECT_FALSE(c.w->gb_1->isEnabled()) << c.name;
    }
    EXPECT_EQ(w_gz_js->cb_3->text(), QStringLiteral("保存结果"));
    // isVisible() is true only if the parents are shown too, so this also checks that the window
    // is open.
    EXPECT_TRUE(w_gz_js->cb_3->isVisible());
}

TEST_F(Wages, CalculateShowsTheChosenMonth)
{
    calculate(2011, 3);
    EXPECT_EQ(w_gz_js->title(), QStringLiteral("工资计算"));
    // The filter compares texts, so the month must appear as '3' without a leading zero; the exact
    // spacing is pinned as well.
    EXPECT_EQ(w_gz_js->dw_1->describe(QStringLiteral("datawindow.table.filter")),
        QStringLiteral("string(年)='2011' and string(月) ='3'"));
    const QList<long> ids = shownIds(2011, 3);
    ASSERT_GT(ids.size(), 1);
    // Equal counts together with every shown id being in the list mean that the grid holds the
    // expected records and no others.
    ASSERT_EQ(w_gz_js->dw_1->rowcount(), ids.size());
    for (long r = 1; r <= w_gz_js->dw_1->rowcount(); ++r) {
        EXPECT_TRUE(ids.contains(w_gz_js->dw_1->getitemnumber(r, QStringLiteral("id")).toLong()));
        EXPECT_EQ(w_gz_js->dw_1->getitemnumber(r, QStringLiteral("月")).toLong(), 3);
    }
    // The interns' position was removed: their records never show.
    EXPECT_GT(
        count(QStringLiteral("SELECT count(*) FROM \"考勤信息\" WHERE \"年\" = 2011 AND \"月\" = 3")), ids.size());
    EXPECT_TRUE(scripted->messages.isEmpty());
}

// The pays are 1000 / 30 = 33.33 after rounding, 0.15 / 30 = 0.005 which rounds up to 0.01, null
// for the missing years, and 50 + 2200 = 2250. The record of April must stay untouched.
TEST_F(Wages, SaveStoresTheShownMonthRoundedAndTwiceTheSame)
{
    const long third = addRecord("三分之一", 1000, Value::fromLong(0), 1);
    const long half = addRecord("半分", 0.15, Value::fromLong(0), 1); // 0.005 exactly
    const long nullYears = addRecord("无工龄", 3000, Value(), 22);
    const long example = addRecord("例子", 3000, Value::fromLong(5), 22);
    const long otherMonth = addRecord("下月", 3000, Value::fromLong(5), 22, 2013, 4);
    calculate(2013, 3);
    // Four of the five added records fall in March 2013; the count also shows that the demo data
    // has none of its own in that month.
    ASSERT_EQ(w_gz_js->dw_1->rowcount(), 4);
    // The second round saves values that are already stored: it must ask, report success and leave
    // the same figures.
    for (int round = 1; round <= 2; ++round) {
        save(1);
        // Exactly the question and the result. takeMessages() below empties the list, so the count
        // holds in the second round too, and the fields of the first message have to be read
        // before that call.
        ASSERT_EQ(scripted->messages.size(), 2) << round;
        EXPECT_EQ(scripted->messages[0].text, QStringLiteral("您确定要保存当前信息吗?"));
        EXPECT_EQ(scripted->messages[0].icon, Icon::Question);
        EXPECT_EQ(scripted->messages[0].buttons, Buttons::YesNo);
        // Button 2 is no, so confirming the question without choosing saves nothing.
        EXPECT_EQ(scripted->messages[0].defaultButton, 2);
        EXPECT_EQ(takeMessages().last(), QStringLiteral("保存成功"));
        EXPECT_EQ(storedWage(third).toString(), QStringLiteral("33.33")) << round;
        EXPECT_EQ(storedWage(half).toString(), QStringLiteral("0.01")) << round;
        EXPECT_TRUE(storedWage(nullYears).isNull()) << round;
        EXPECT_EQ(storedWage(example).toString(), QStringLiteral("2250")) << round;
        EXPECT_TRUE(storedWage(otherMonth).isNull()) << round;
        // Three and not four, since the null pay is stored as null.
        EXPECT_EQ(storedWages(), 3) << round;
    }
}

TEST_F(Wages, SaveAnsweredNoOrOnAnEmptyGrid)
{
    calculate(2011, 5);
    ASSERT_GT(w_gz_js->dw_1->rowcount(), 0);
    save(2);
    // Only the question appears: after a no there is neither a success nor a failure message.
    EXPECT_EQ(takeMessages(), QStringList { "您确定要保存当前信息吗?" });
    EXPECT_EQ(storedWages(), 0);
    // A month without records: asks, writes nothing, reports success.
    pick(w_gz_js->ddlb_1, w_gz_js->ddlb_2, 2030, 1);
    w_gz_js->cb_1->triggerevent(QStringLiteral("clicked"));
    EXPECT_EQ(w_gz_js->dw_1->rowcount(), 0);
    save(1);
    EXPECT_EQ(takeMessages(), QStringList({ "您确定要保存当前信息吗?", "保存成功" }));
    EXPECT_EQ(storedWages(), 0);
}

TEST_F(Wages, FailedSaveRollsBackAndTheRetryWritesTheCopiedValues)
{
    calculate(2011, 6);
    const long rows = w_gz_js->dw_1->rowcount();
    ASSERT_GT(rows, 0);
    // The failure is placed at the commit, when the rows have already been written, so only a
    // rollback can bring the count of stored wages back to 0.
    failCommitsAfterWritesTo(QStringLiteral("考勤信息"));
    save(1);
    EXPECT_EQ(takeMessages().last(), QStringLiteral("保存失败"));
    allowCommits();
    EXPECT_EQ(storedWages(), 0);
    // The copied values wait in the grid, marked changed, for the retry.
    EXPECT_FALSE(w_gz_js->dw_1->getitemdecimal(1, QStringLiteral("工资")).isNull());
    // Column 0 asks for the status of the whole row. If the failed save had reset it, the retry
    // would find nothing to write and the count below would stay 0.
    EXPECT_EQ(w_gz_js->dw_1->store().getitemstatus(1, 0), ItemStatus::DataModified);
    save(1);
    EXPECT_EQ(takeMessages().last(), QStringLiteral("保存成功"));
    // Equal to the number of rows, so each record of this month has a net pay that is not null.
    EXPECT_EQ(storedWages(), rows);
    for (long r = 1; r <= rows; ++r)
        EXPECT_EQ(storedWage(w_gz_js->dw_1->getitemnumber(r, QStringLiteral("id")).toLong()).toString(),
            w_gz_js->dw_1->getitemdecimal(r, QStringLiteral("工资")).toString())
            << r;
}

// The added records give 2010, null, 2010, 6000 and 1500. The order is descending, the two equal
// pays keep the order in which they were added, and the null comes last instead of counting as a
// figure.
TEST_F(Wages, RankingOrdersTheMonthByNetPayNullsLast)
{
    addRecord("甲", 3000, Value::fromLong(1), 20);
    addRecord("空", 3000, Value(), 20);
    addRecord("乙", 3000, Value::fromLong(1), 20);
    addRecord("丙", 6000, Value::fromLong(0), 30);
    addRecord("丁", 1500, Value::fromLong(0), 30);
    choose(QStringLiteral("m_月工资排名"));
    ASSERT_NE(w_gz_pm, nullptr);
    EXPECT_EQ(w_gz_pm->title(), QStringLiteral("月工资排名"));
    EXPECT_EQ(w_gz_pm->cb_1->text(), QStringLiteral("排名"));
    EXPECT_FALSE(w_gz_pm->cb_3->isVisible());
    pick(w_gz_pm->ddlb_1, w_gz_pm->ddlb_2, 2013, 3);
    w_gz_pm->cb_1->triggerevent(QStringLiteral("clicked"));
    DataWindow* dw = w_gz_pm->dw_1;
    ASSERT_EQ(dw->rowcount(), 5);
    // A line reads: name, days, year, month, position wage, years, net pay, then the three added columns.
    QStringList headings;
    for (int c = 0; c < dw->tableView()->model()->columnCount(); ++c)
        headings << dw->tableView()->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headings,
        QStringList({ "员工号", "上班天数", "年", "月", "职务工资", "工龄", "实发工资", "员工信息 所属职务",
            "员工信息 员工编号", "员工信息 工资卡号" }));
    QStringList names;
    // The column stores the employee's id; lookupdisplay() gives the name shown in its place.
    for (long r = 1; r <= dw->rowcount(); ++r)
        names << dw->store().lookupdisplay(r, dw->store().columnIndex(QStringLiteral("员工号")));
    EXPECT_EQ(names.first(), QStringLiteral("丙"));
    EXPECT_EQ(names.mid(1, 2), QStringList({ "甲", "乙" }));
    EXPECT_EQ(names.mid(3), QStringList({ "丁", "空" }));
    // Row 5 is the record without years, so its net pay cell is empty.
    EXPECT_EQ(dw->store().displayText(5, dw->store().columnCount() + 1), QString());

    // Demo month: highest first, and the same net pay as the calculation shows.
    pick(w_gz_pm->ddlb_1, w_gz_pm->ddlb_2, 2012, 2);
    w_gz_pm->cb_1->triggerevent(QStringLiteral("clicked"));
    ASSERT_EQ(dw->rowcount(), shownIds(2012, 2).size());
    calculate(2012, 2);
    // Keyed by attendance id, because the two windows may list the same records in a different
    // order.
    QHash<long, double> pay;
    for (long r = 1; r <= w_gz_js->dw_1->rowcount(); ++r)
        pay.insert(w_gz_js->dw_1->getitemnumber(r, QStringLiteral("id")).toLong(),
            w_gz_js->dw_1->store().computed(r, QStringLiteral("sfgz")).toReal());
    for (long r = 1; r <= dw->rowcount(); ++r) {
        const double v = dw->store().computed(r, QStringLiteral("sfgz")).toReal();
        // Compared without a tolerance: both views must work out the product before the division
        // in the same way to reach the identical double. An id missing from the hash yields 0 and
        // would show up here.
        EXPECT_EQ(v, pay.value(dw->getitemnumber(r, QStringLiteral("id")).toLong()));
        if (r > 1) {
            // Equal neighbours are allowed, so ties do not fail the check.
            EXPECT_LE(v, dw->store().computed(r - 1, QStringLiteral("sfgz")).toReal()) << r;
        }
    }
    // The wage table shows the same net pay for the employee's record of that month.
    QHash<long, double> payOfEmployee;
    for (long r = 1; r <= w_gz_js->dw_1->rowcount(); ++r)
        payOfEmployee.insert(w_gz_js->dw_1->getitemnumber(r, QStringLiteral("员工号")).toLong(),
            w_gz_js->dw_1->store().computed(r, QStringLiteral("sfgz")).toReal());
    choose(QStringLiteral("m_工资表"));
    pick(w_gzb->ddlb_1, w_gzb->ddlb_2, 2012, 2);
    w_gzb->cb_1->triggerevent(QStringLiteral("clicked"));
    // The hash holds one entry per employee, so this size also relies on each employee having a
    // single record in the month; a second one would overwrite the first and the counts would
    // differ.
    ASSERT_EQ(w_gzb->dw_1->rowcount(), payOfEmployee.size());
    for (long r = 1; r <= w_gzb->dw_1->rowcount(); ++r)
        EXPECT_EQ(w_gzb->dw_1->store().computed(r, QStringLiteral("compute_1")).toReal(),
            payOfEmployee.value(w_gzb->dw_1->getitemnumber(r, QStringLiteral("员工信息_id")).toLong()))
            << r;
    // The ranking and the wage table write nothing.
    EXPECT_EQ(storedWages(), 0);
}

// The order follows the position wage, not the net pay. The net pays are 200, 300 + 1000 = 1300
// and 50 + 2200 = 2250, so sorting by them would put the middle wage first; by position wage the
// order is 6000, 3000, 1000.
TEST_F(Wages, WageTableByPositionWageReadOnly)
{
    addRecord("高薪少天", 6000, Value::fromLong(0), 1);
    addRecord("低薪多天", 1000, Value::fromLong(30), 30);
    addRecord("中薪", 3000, Value::fromLong(5), 22);
    choose(QStringLiteral("m_工资表"));
    ASSERT_NE(w_gzb, nullptr);
    EXPECT_EQ(w_gzb->title(), QStringLiteral("工资表"));
    EXPECT_EQ(w_gzb->cb_1->text(), QStringLiteral("生成"));
    EXPECT_EQ(w_gzb->cb_3->text(), QStringLiteral("导出"));
    pick(w_gzb->ddlb_1, w_gzb->ddlb_2, 2013, 3);
    w_gzb->cb_1->triggerevent(QStringLiteral("clicked"));
    EXPECT_EQ(w_gzb->dw_1->describe(QStringLiteral("datawindow.table.filter")),
        QStringLiteral("string(考勤信息_年)='2013' and string(考勤信息_月) ='3'"));
    DataWindow* dw = w_gzb->dw_1;
    ASSERT_EQ(dw->rowcount(), 3);
    const QStringList expected { "高薪少天", "中薪", "低薪多天" };
    for (long r = 1; r <= 3; ++r)
        EXPECT_EQ(dw->getitemstring(r, QStringLiteral("员工信息_员工姓名")).toString(), expected.at(r - 1)) << r;
    // Row 2 is the middle wage: 5 * 10 + 3000 * 22 / 30.
    EXPECT_EQ(dw->store().displayText(2, dw->store().columnCount() + 1), QStringLiteral("2250.00"));

    // Headings keep their leading line break; the one-line header band shows the word.
    EXPECT_EQ(dw->describe(QStringLiteral("考勤信息_年_t.text")), QStringLiteral("\r\n年"));
    QStringList headings;
    for (int s = 0; s < dw->tableView()->model()->columnCount(); ++s)
        headings << dw->tableView()->model()->headerData(s, Qt::Horizontal).toString();
    // Only the line breaks are removed; the blank before one of the headings belongs to its text
    // and stays.
    EXPECT_EQ(headings,
        QStringList({ "年", "月", "员工编号", "员工姓名", "工资卡号", "上班天数", "职务工资", " 工龄", "实发工资" }));

    // No cell takes the focus: neither a click nor the cursor opens an editor.
    w_gzb->show();
    QTableView* table = dw->tableView();
    ASSERT_NE(table, nullptr);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(0, 1)).center());
    // Each column is addressed by number, counted from 1, to get its name and is then made
    // current. If one of them could be edited, an editor widget would exist for it.
    for (int c = 1; c <= dw->store().columnCount(); ++c) {
        const QString name = dw->describe(QStringLiteral("#%1.name").arg(c));
        dw->setcolumn(name);
        EXPECT_EQ(dw->editorWidget(name), nullptr) << qPrintable(name);
    }
    EXPECT_FALSE(dw->isEditing());
    EXPECT_EQ(dw->store().modifiedcount(), false);
}

} // namespace
} // namespace kelo::test
