// The department, position and user tables: titles, views, row highlighting, the wage
// format and how user passwords are kept.
#include "personnel_fixture.h"

#include "personnel/w_bmwh.h"
#include "sys/password.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace kelo::test {
namespace {

// One window under test. item is the menu entry that choose() triggers and view is the dataobject
// by which openOne() recognises the window afterwards. highlights says whether a click must leave
// the clicked row selected. The strings are UTF-8 literals, which is why the tests pass the
// Chinese ones through QString::fromUtf8.
struct TableCase {
    const char* item;
    const char* title;
    const char* view;
    const char* firstColumn;
    bool highlights;
};

// GoogleTest finds this overload through the argument's namespace; without it a failing case would
// be printed as the raw bytes of the struct instead of a name such as dw_zwwh.
void PrintTo(const TableCase& c, std::ostream* os) { *os << c.view; }

class Tables : public PersonnelTest, public ::testing::WithParamInterface<TableCase> {
protected:
    void SetUp() override
    {
        PersonnelTest::SetUp();
        // The demo has one user; the click test needs three rows in every table.
        ASSERT_EQ(sqlca->execute(QStringLiteral("INSERT INTO \"用户\" (\"用户名\", \"权限\") VALUES "
                                                "('甲', '经理'), ('乙', '操作员')"),
                      {}),
            0);
        // Ends the insert's transaction before a window reads the table.
        ASSERT_EQ(sqlca->commit(), 0);
    }

    // Triggers the menu entry, then searches the application's windows for a w_record_maint whose
    // dw_1 shows the case's view. Returns null if none does, so callers assert on the result; if
    // several match, the last one in the list wins.
    static w_record_maint* openOne(const TableCase& c)
    {
        choose(QString::fromUtf8(c.item));
        w_record_maint* w = nullptr;
        for (Window* open : Application::instance().windows())
            if (auto* r = dynamic_cast<w_record_maint*>(open); r && r->dw_1->dataobject() == c.view)
                w = r;
        return w;
    }

    // A real click in the middle of a row's first visible cell; row 0 clicks the heading.
    static void clickRow(w_record_maint* w, long row)
    {
        QTableView* t = w->dw_1->tableView();
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_NE(t, nullptr);
        if (row == 0) {
            QTest::mouseClick(t->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
            return;
        }
        // DataWindow rows count from 1 and Qt model rows from 0, so row 3 is model row 2.
        const QModelIndex index = t->model()->index(static_cast<int>(row - 1), 0);
        // The click goes to viewport coordinates, so the cell has to be scrolled into sight before
        // its rectangle is asked for.
        t->scrollTo(index);
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualRect(index).center());
    }

    // Gathers the numbers of the selected rows in ascending order. Comparing the whole list with {
    // 2 } therefore also proves that no other row is highlighted.
    static QList<long> selected(w_record_maint* w)
    {
        QList<long> rows;
        for (long r = 1; r <= w->dw_1->rowcount(); ++r)
            if (w->dw_1->isselected(r))
                rows << r;
        return rows;
    }
};

TEST_P(Tables, OpenFromTheMenuInBrowseStateWithEveryRow)
{
    const TableCase c = GetParam();
    w_record_maint* w = openOne(c);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->title(), QString::fromUtf8(c.title));
    EXPECT_EQ(w->mode(), w_record_maint::Mode::Table);
    EXPECT_EQ(w->frame(), w_main);
    // The view names its own update table, so one check serves each case. A view that left rows
    // out would differ from the plain count.
    const QString table = w->dw_1->describe(QStringLiteral("datawindow.table.updatetable"));
    EXPECT_EQ(w->dw_1->rowcount(), count(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)));
    // Without this an empty table would pass the comparison above as 0 == 0.
    EXPECT_GT(w->dw_1->rowcount(), 0);
    EXPECT_TRUE(w->dw_1->store().isprotected(2));

    // cb_1 adds a row, as the tests further down rely on; the cursor must then stand in the view's
    // first column.
    QTest::mouseClick(w->cb_1, Qt::LeftButton);
    EXPECT_EQ(w->dw_1->getcolumnname(), QString::fromUtf8(c.firstColumn));
}

// Row 3 is clicked before row 2 so that a highlight which is added to instead of moved shows up as
// { 2, 3 }. The current row has to follow the click in every window, also in the one that
// highlights nothing.
TEST_P(Tables, AClickHighlightsTheClickedRowAloneWhereTheWindowHighlights)
{
    const TableCase c = GetParam();
    w_record_maint* w = openOne(c);
    ASSERT_NE(w, nullptr);
    ASSERT_GE(w->dw_1->rowcount(), 3);
    // Lets pending show and layout events run before clickRow() takes positions from the table's
    // geometry.
    QApplication::processEvents();
    clickRow(w, 3);
    EXPECT_EQ(w->dw_1->getrow(), 3);
    clickRow(w, 2);
    EXPECT_EQ(w->dw_1->getrow(), 2);
    EXPECT_EQ(selected(w), c.highlights ? QList<long> { 2 } : QList<long> {});
    // A click on the heading must neither clear nor move the highlight left by the click on row 2.
    clickRow(w, 0);
    EXPECT_EQ(selected(w), c.highlights ? QList<long> { 2 } : QList<long> {});
}

// Menu entry and title need not agree: m_用户管理 opens the window titled 用户维护.
INSTANTIATE_TEST_SUITE_P(Windows, Tables,
    ::testing::Values(TableCase { "m_部门信息管理", "部门信息管理", "dw_bmwh", "部门", false },
        TableCase { "m_职务信息管理", "职务信息管理", "dw_zwwh", "职务", true },
        TableCase { "m_用户管理", "用户维护", "dw_yhwh", "用户名", true }));

TEST_F(PersonnelTest, PositionWagesShowTwoDecimals)
{
    choose(QStringLiteral("m_职务信息管理"));
    ASSERT_NE(w_zwwh, nullptr);
    DataStore& ds = w_zwwh->dw_1->store();
    const int c = ds.columnIndex(QStringLiteral("职务工资"));
    QTest::mouseClick(w_zwwh->cb_1, Qt::LeftButton);
    // The row added by cb_1 is the last one, so the row count is its number. It is never saved;
    // only the formatting of its wage matters here.
    const long r = ds.rowcount();
    ds.setitem(r, QStringLiteral("职务工资"), Value::string(QStringLiteral("3000")));
    EXPECT_EQ(ds.displayText(r, c), QStringLiteral("3000.00"));
    ds.setitem(r, QStringLiteral("职务工资"), Value::string(QStringLiteral("12.5")));
    EXPECT_EQ(ds.displayText(r, c), QStringLiteral("12.50"));
}

class Users : public PersonnelTest {
protected:
    void SetUp() override
    {
        PersonnelTest::SetUp();
        choose(QStringLiteral("m_用户管理"));
        ASSERT_NE(w_yhwh, nullptr);
        // Set before anything is typed or saved, so that the hashes this window makes use the
        // lowest strength.
        w_yhwh->strength = password::Strength::Minimum;
        dw = w_yhwh->dw_1;
    }

    // Puts the cursor into the password field of `row`; its edit.
    QLineEdit* passwordEdit(long row)
    {
        // The row is set before the column, so that the field entered is the one of the wanted
        // row.
        dw->setrow(row);
        dw->setcolumn(QStringLiteral("密码"));
        // The editor may be the line edit itself or a widget that contains one; the cast covers
        // the first case and the child search the second.
        auto* edit = qobject_cast<QLineEdit*>(dw->editorWidget(QStringLiteral("密码")));
        if (!edit)
            edit = dw->editorWidget(QStringLiteral("密码"))->findChild<QLineEdit*>();
        EXPECT_NE(edit, nullptr);
        // EXPECT does not stop the function, so the pointer is tested again before use. A null
        // edit is returned after the failure is recorded, and callers assert on it.
        EXPECT_TRUE(edit && edit->echoMode() == QLineEdit::Password);
        return edit;
    }

    // Types `text` into the password field of `row` the way the user does.
    void typePassword(long row, const QString& text)
    {
        QLineEdit* edit = passwordEdit(row);
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        // keyClicks sends nothing for an empty text, so for a blank password this Delete is the
        // only key pressed.
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    // The answer is queued before the click because the window asks its question while the click
    // is still being handled. The final check turns a refused save into a failure here, not in a
    // later login.
    void save()
    {
        scripted->answers = { 1 };
        QTest::mouseClick(w_yhwh->cb_4, Qt::LeftButton);
        ASSERT_EQ(lastMessage(), QStringLiteral("保存成功"));
    }

    static Value stored(const QString& user)
    {
        Value v;
        sqlca->selectValue(
            QStringLiteral("SELECT \"密码\" FROM \"用户\" WHERE \"用户名\" = ?1"), { Value::string(user) }, &v);
        // Ends the transaction the query may have begun, so that it does not reach into a later
        // save or login.
        sqlca->commit();
        return v;
    }

    // Closes every window, opens the login window afresh and logs in there.
    static bool relogin(const QString& user, const QString& pwd)
    {
        closeAllWindows();
        EXPECT_EQ(w_main, nullptr);
        open(kelo::w_login);
        // After a false result from the login itself the login window is still open, so tests make
        // the next attempt with login() alone.
        return w_login && login(user, pwd);
    }

    // Belongs to w_yhwh. relogin() closes that window, so tests finish their work with dw before
    // calling it.
    DataWindow* dw = nullptr;
};

TEST_F(Users, ANewUserSavedWithAPasswordLogsInWithItAndTheTableHoldsOnlyItsHash)
{
    QTest::mouseClick(w_yhwh->cb_1, Qt::LeftButton);
    const long r = dw->rowcount();
    dw->setitem(r, QStringLiteral("用户名"), Value::string(QStringLiteral("会计小王")));
    dw->setitem(r, QStringLiteral("权限"), Value::string(QStringLiteral("操作员")));
    typePassword(r, QStringLiteral("Pa55 word"));
    save();

    const Value hash = stored(QStringLiteral("会计小王"));
    ASSERT_FALSE(hash.isNull());
    EXPECT_NE(hash.toString(), QStringLiteral("Pa55 word"));
    EXPECT_FALSE(hash.toString().contains(QStringLiteral("Pa55")));
    EXPECT_TRUE(password::matches(QStringLiteral("Pa55 word"), hash.toString()));
    // Searches the whole table, so the text must not turn up under another user either.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM \"用户\" WHERE \"密码\" LIKE '%Pa55%'")), 0);
    // What the list shows of it is asterisks.
    const int c = dw->store().columnIndex(QStringLiteral("密码"));
    const QString shown = dw->store().displayText(r, c);
    EXPECT_FALSE(shown.isEmpty());
    // Compares with asterisks of the same length, so their number is left open.
    EXPECT_EQ(shown, QString(shown.size(), QLatin1Char('*')));

    EXPECT_FALSE(relogin(QStringLiteral("会计小王"), QStringLiteral("wrong")));
    EXPECT_EQ(lastMessage(), QStringLiteral("密码不正确"));
    EXPECT_TRUE(login(QStringLiteral("会计小王"), QStringLiteral("Pa55 word")));
}

TEST_F(Users, AChangedPasswordIsInForceAtTheNextLogin)
{
    QTest::mouseClick(w_yhwh->cb_3, Qt::LeftButton);
    // find() gives a row number counted from 1; the assertion treats anything below that as not
    // found.
    const long admin = dw->find(QStringLiteral("用户名 = 'admin'"), 1, dw->rowcount());
    ASSERT_GT(admin, 0);
    typePassword(admin, QStringLiteral("new-secret"));
    save();
    EXPECT_FALSE(relogin(QStringLiteral("admin"), QStringLiteral("secret")));
    EXPECT_TRUE(login(QStringLiteral("admin"), QStringLiteral("new-secret")));
}

TEST_F(Users, ARowWhosePasswordWasNotRetypedKeepsItsStoredHash)
{
    const Value before = stored(QStringLiteral("admin"));
    QTest::mouseClick(w_yhwh->cb_3, Qt::LeftButton);
    const long admin = dw->find(QStringLiteral("用户名 = 'admin'"), 1, dw->rowcount());
    // Changing another column gives the save something to write for this row; otherwise an
    // unchanged hash would prove nothing.
    dw->setitem(admin, QStringLiteral("权限"), Value::string(QStringLiteral("管理员")));
    // The cursor passes through the password field without typing.
    dw->setrow(admin);
    dw->setcolumn(QStringLiteral("密码"));
    dw->setcolumn(QStringLiteral("用户名"));
    save();
    EXPECT_EQ(stored(QStringLiteral("admin")).toString(), before.toString());
    EXPECT_TRUE(relogin(QStringLiteral("admin"), QStringLiteral("secret")));
}

TEST_F(Users, TypingIntoAPasswordFieldSetsExactlyTheTypedPassword)
{
    const Value before = stored(QStringLiteral("admin"));
    QTest::mouseClick(w_yhwh->cb_3, Qt::LeftButton);
    const long admin = dw->find(QStringLiteral("用户名 = 'admin'"), 1, dw->rowcount());
    ASSERT_GT(admin, 0);
    // The stored hash is no editable text: typing at the end gives the typed text alone.
    QLineEdit* edit = passwordEdit(admin);
    ASSERT_NE(edit, nullptr);
    // The field starts empty although a hash is stored, so the cursor has no old text to stand
    // behind.
    EXPECT_TRUE(edit->text().isEmpty());
    edit->end(false);
    QTest::keyClicks(edit, QStringLiteral("first"));
    // Coming back to the field after the typed one was taken in starts afresh too.
    dw->setcolumn(QStringLiteral("用户名"));
    edit = passwordEdit(admin);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->text().isEmpty());
    edit->end(false);
    QTest::keyClicks(edit, QStringLiteral("new-secret"));
    save();

    const Value after = stored(QStringLiteral("admin"));
    // If "first" had stayed in the field, the password would now be "firstnew-secret" and this
    // would not match.
    EXPECT_TRUE(password::matches(QStringLiteral("new-secret"), after.toString()));
    // Would match if the old hash had been hashed again as though it were a typed password.
    EXPECT_FALSE(password::matches(before.toString(), after.toString()));
    EXPECT_TRUE(relogin(QStringLiteral("admin"), QStringLiteral("new-secret")));
}

TEST_F(Users, ABlankPasswordIsStoredBlankAndNoLoginMatchesIt)
{
    QTest::mouseClick(w_yhwh->cb_1, Qt::LeftButton);
    const long r = dw->rowcount();
    dw->setitem(r, QStringLiteral("用户名"), Value::string(QStringLiteral("临时")));
    typePassword(r, QString());
    save();
    const Value v = stored(QStringLiteral("临时"));
    // Null and the empty string both count as blank. Neither an empty nor a filled password may
    // then log in.
    EXPECT_TRUE(v.isNull() || v.toString().isEmpty());
    EXPECT_FALSE(relogin(QStringLiteral("临时"), QString()));
    EXPECT_FALSE(login(QStringLiteral("临时"), QStringLiteral("x")));
}

TEST_F(Users, TheRoleOffersExactlyThreeValues)
{
    const QList<CodeItem> roles = dw->store().codeTable(dw->store().columnIndex(QStringLiteral("权限")));
    QStringList shown, data;
    for (const CodeItem& i : roles) {
        shown << i.display;
        data << i.data;
    }
    EXPECT_EQ(shown, (QStringList { "经理", "操作员", "管理员" }));
    // The drop-down stores the very text it shows, with no separate code; the comparison above
    // fixes the order as well.
    EXPECT_EQ(data, shown);
    EXPECT_EQ(dw->describe(QStringLiteral("权限.edit.style")), QStringLiteral("ddlb"));
}

} // namespace
} // namespace kelo::test
