// The attendance query: a month, and optionally the employees of one name.
#include "attendance_fixture.h"

#include "attendance/w_kqgl_cx.h"
#include "personnel/w_bmwh.h"

namespace kelo::test {
namespace {

// Opens the query sheet from the menu, works its controls and compares the rows it shows with
// counts taken straight from the tables by SQL. SetUp leaves q and dw on the open sheet; query()
// fills in the month, tick box and name and fires the button's event. Tests that change the data
// by SQL then go through comeBack(), because the sheet was already open before the change. The
// geometry test at the end uses the same open sheet but runs no query.
class Query : public AttendanceTest {
protected:
    void SetUp() override
    {
        AttendanceTest::SetUp();
        choose(QStringLiteral("m_考勤信息查询"));
        // A fatal failure in SetUp keeps the test body from running, so the tests can use q and dw
        // without checking them.
        ASSERT_NE(w_kqgl_cx, nullptr);
        q = w_kqgl_cx;
        dw = q->dw_1;
    }
    // The LEFT JOIN keeps records whose employee no longer exists in the count for a month. With a
    // name given those records drop out, since their joined name is NULL.
    static long monthCount(int year, int month, const QString& name = QString())
    {
        QString sql
            = QStringLiteral("SELECT count(*) FROM \"考勤信息\" a LEFT JOIN \"员工信息\" b ON a.\"员工号\" = b.\"id\" "
                             "WHERE a.\"年\" = ?1 AND a.\"月\" = ?2");
        QList<Value> binds { Value::fromLong(year), Value::fromLong(month) };
        // Tests for null, not for empty: the default QString() leaves the condition out, while an
        // empty but non-null name would be compared like any other.
        if (!name.isNull()) {
            sql += QStringLiteral(" AND b.\"员工姓名\" = ?3");
            binds << Value::string(name);
        }
        return count(sql, binds);
    }
    void query(int year, int month, bool byName, const QString& name)
    {
        pick(q->ddlb_1, q->ddlb_2, year, month);
        // The name is filled in even when the box stays unticked, which lets a test prove that it
        // is ignored.
        q->cbx_1->setChecked(byName);
        q->sle_1->setText(name);
        q->cb_3->triggerevent(QStringLiteral("clicked"));
    }
    QStringList shownNames() const
    {
        QStringList names;
        for (long r = 1; r <= dw->rowcount(); ++r)
            names << dw->store().lookupdisplay(r, dw->store().columnIndex(QStringLiteral("员工号")));
        return names;
    }
    // Renames the employee of the first record of April 2012 and gives another employee the same name.
    void twoOfOneName(const QString& name)
    {
        // The two employees are those with the lowest and the highest number in the attendance
        // table, whatever the month. UNION drops duplicates, so two are renamed only if these
        // numbers differ.
        exec(QStringLiteral(
                 "UPDATE \"员工信息\" SET \"员工姓名\" = ?1 WHERE \"id\" IN (SELECT min(\"员工号\") FROM \"考勤信息\" "
                 "UNION SELECT max(\"员工号\") FROM \"考勤信息\")"),
            { Value::string(name) });
        comeBack();
    }
    // Another sheet comes forward, then the query again: it reads its rows anew.
    void comeBack()
    {
        choose(QStringLiteral("m_部门信息管理"));
        ASSERT_EQ(Application::instance().activeWindow(), w_bmwh);
        choose(QStringLiteral("m_考勤信息查询"));
        ASSERT_EQ(w_kqgl_cx, q);
    }
    // The keyword class is needed because the global window pointer has the same name as its type
    // and hides it.
    class w_kqgl_cx* q = nullptr;
    DataWindow* dw = nullptr;
};

TEST_F(Query, OpensUnfilteredAtJanuary2011AndReadOnly)
{
    EXPECT_EQ(q->title(), QStringLiteral("考勤信息查询"));
    // The lists already stand at January 2011, but no filter applies until the button is used, so
    // all records show.
    EXPECT_EQ(dw->rowcount(), count(QStringLiteral("SELECT count(*) FROM \"考勤信息\"")));
    EXPECT_EQ(q->ddlb_1->text(), QStringLiteral("2011"));
    EXPECT_EQ(q->ddlb_2->text(), QStringLiteral("1"));
    EXPECT_FALSE(q->cbx_1->checked());
    EXPECT_TRUE(dw->store().isprotected(2));
    EXPECT_EQ(q->st_3->text(), QStringLiteral("员工姓名"));
    EXPECT_EQ(q->cb_3->text(), QStringLiteral("查询"));
    EXPECT_EQ(q->cb_5->text(), QStringLiteral("退出"));
}

TEST_F(Query, UntickedBoxIgnoresTheName)
{
    // No employee has this name, so if it slipped into the filter the sheet would be empty.
    query(2011, 3, false, QStringLiteral("没有这个人"));
    EXPECT_EQ(dw->describe(QStringLiteral("datawindow.table.filter")),
        QStringLiteral("string(年)='2011' and string(月) ='3'"));
    EXPECT_EQ(dw->rowcount(), monthCount(2011, 3));
    EXPECT_TRUE(scripted->messages.isEmpty());
}

TEST_F(Query, TickedBoxWithoutANameAsksAndKeepsTheFilter)
{
    const long all = dw->rowcount();
    query(2011, 3, true, QString());
    EXPECT_EQ(takeMessages(), QStringList { "请输入员工姓名" });
    EXPECT_EQ(dw->rowcount(), all);
    query(2011, 3, false, QString());
    // The refused query asks for May 2012 while March 2011 is in force. The March count afterwards
    // shows that neither the filter nor the rows moved.
    query(2012, 5, true, QString());
    EXPECT_EQ(takeMessages(), QStringList { "请输入员工姓名" });
    EXPECT_EQ(dw->rowcount(), monthCount(2011, 3));
}

TEST_F(Query, NameNarrowsToThatNameAndTwoEmployeesOfOneNameBothShow)
{
    twoOfOneName(QStringLiteral("同名"));
    query(2012, 4, true, QStringLiteral("同名"));
    // Both renamed employees need exactly one record in April 2012; this checks the sample data
    // the next expectation rests on.
    EXPECT_EQ(monthCount(2012, 4, QStringLiteral("同名")), 2);
    EXPECT_EQ(shownNames(), QStringList({ "同名", "同名" }));
    // A name that matches no one, or only partly, shows nothing.
    query(2012, 4, true, QStringLiteral("同"));
    EXPECT_EQ(dw->rowcount(), 0);
    EXPECT_TRUE(scripted->messages.isEmpty());
}

TEST_F(Query, ANameWithQuotesIsComparedAsTyped)
{
    const QString tricky = QStringLiteral("O'Brien\" or '1'='1");
    twoOfOneName(tricky);
    query(2012, 4, true, tricky);
    EXPECT_EQ(shownNames(), QStringList({ tricky, tricky }));
    // The typed text can never become a condition of its own.
    query(2012, 4, true, QStringLiteral("x' or '1'='1"));
    // If the typed quote ended the literal, the part after "or" would hold for every record and
    // rows would appear.
    EXPECT_EQ(dw->rowcount(), 0);
    // The tilde is the escape character in DataWindow strings, so an unescaped one would swallow
    // the quote after it.
    query(2012, 4, true, QStringLiteral("~'"));
    EXPECT_EQ(dw->rowcount(), 0);
}

TEST_F(Query, SwitchingSheetsAndBackKeepsTheQueriedRows)
{
    twoOfOneName(QStringLiteral("同名"));
    query(2012, 4, true, QStringLiteral("同名"));
    ASSERT_EQ(dw->rowcount(), 2);
    // The new record belongs to the lowest employee number, one of the two just renamed, so it
    // meets the filter for both month and name. Three rows without another query() show that the
    // filter outlived the switch and the rows were read again.
    exec(QStringLiteral(
        "INSERT INTO \"考勤信息\" (\"员工号\", \"年\", \"月\", \"上班天数\") SELECT min(\"员工号\"), 2012, 4, 1 "
        "FROM \"考勤信息\""));
    comeBack();
    EXPECT_EQ(dw->rowcount(), 3);
    EXPECT_EQ(shownNames(), QStringList({ "同名", "同名", "同名" }));
}

} // namespace
} // namespace kelo::test

namespace kelo::test {
namespace {

template <class W> QRect placeOf(const W* w) { return QRect(w->x(), w->y(), w->width(), w->height()); }

TEST_F(Query, ControlsStandWhereDesigned)
{
    EXPECT_NEAR(q->width(), 2789, 2);
    EXPECT_NEAR(q->height(), 2012, 2);
    // The name is printed on failure to tell which row of the table went wrong. dw_1 is measured
    // with unitGeometry() instead of placeOf().
    const struct {
        const char* name;
        QRect actual, designed;
    } cases[] = {
        { "gb_1", placeOf(q->gb_1), QRect(14, 16, 2688, 192) },
        { "st_1", placeOf(q->st_1), QRect(46, 100, 142, 68) },
        { "st_2", placeOf(q->st_2), QRect(539, 96, 137, 68) },
        { "cbx_1", placeOf(q->cbx_1), QRect(1143, 84, 78, 60) },
        { "st_3", placeOf(q->st_3), QRect(1234, 92, 233, 68) },
        { "sle_1", placeOf(q->sle_1), QRect(1463, 72, 421, 84) },
        { "cb_3", placeOf(q->cb_3), QRect(1970, 76, 320, 92) },
        { "cb_5", placeOf(q->cb_5), QRect(2286, 76, 320, 92) },
        { "dw_1", q->dw_1->unitGeometry(), QRect(27, 264, 2706, 1648) },
    };
    for (const auto& c : cases) {
        // Each value may differ by a few units: st_1, designed at x 46, passes from 41 to 51.
        EXPECT_NEAR(c.actual.x(), c.designed.x(), 5) << c.name;
        EXPECT_NEAR(c.actual.y(), c.designed.y(), 4) << c.name;
        EXPECT_NEAR(c.actual.width(), c.designed.width(), 5) << c.name;
        EXPECT_NEAR(c.actual.height(), c.designed.height(), 4) << c.name;
    }
    EXPECT_NEAR(q->ddlb_1->x(), 197, 5);
    EXPECT_NEAR(q->ddlb_2->x(), 690, 5);
    EXPECT_EQ(q->sle_1->taborder(), 30);
    EXPECT_EQ(q->cb_3->taborder(), 20);
    EXPECT_FALSE(q->gb_1->isEnabled());
}

} // namespace
} // namespace kelo::test
