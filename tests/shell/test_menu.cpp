/*
 * Checks the frame's menu from its captions to the windows its items open, and the two items that
 * leave the frame: restart and exit. Most tests register openers for sheet items, start the
 * application without its event loop, log in and trigger the items directly. The restart and exit
 * tests run the real loop instead, with their steps queued on a timer beforehand. Those steps note
 * their findings in local variables, which are checked once run() has returned.
 */
#include "shell_fixture.h"

#include "attendance/attendance.h"
#include "db/transaction.h"
#include "personnel/personnel.h"
#include "shell/m_main.h"
#include "shell/w_login.h"
#include "shell/w_main.h"
#include "sys/registry.h"
#include "ui/controls.h"
#include "ui/datawindow.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

namespace kelo::test {
namespace {

// Prepares the database but leaves the start to each test, so that a test can register its openers
// first or choose app.run().
class MenuTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        makeDatabase();
    }

    // Logs in as admin without the event loop's help.
    static void login()
    {
        ASSERT_NE(w_login, nullptr);
        Value id;
        // Needs no condition, because admin is the one user makeDatabase creates.
        ASSERT_EQ(sqlca->selectValue(QStringLiteral("SELECT \"id\" FROM \"用户\""), {}, &id), 0);
        w_login->dw_1->setitem(1, QStringLiteral("name"), id);
        // Set in the row directly, so no editor, focus or key press is involved.
        w_login->dw_1->setitem(1, QStringLiteral("pwd"), Value::string(QStringLiteral("secret")));
        w_login->cb_1->triggerevent(QStringLiteral("clicked"));
        ASSERT_NE(w_main, nullptr);
    }

    // Works only after login(), since the menu belongs to the open frame.
    static QAction* item(const QString& name) { return need(need(w_main)->menuid)->item(name); }
};

struct Sheet : Window {
    Sheet() { setDesign(100, 100, 1000, 800); }
};
// opensheet tells windows apart by the pointer it is given, so two pointers let one class stand
// for two different sheets. They live at namespace scope because the openers capture nothing.
Sheet* sheet_a = nullptr;
Sheet* sheet_b = nullptr;

TEST_F(MenuTest, GroupsAndItemsInOrderWithTheirCaptions)
{
    startWithoutLoop();
    login();
    const m_main& menu = *w_main->menuid;
    const QList<QStringList> expected {
        { "基础信息", "部门信息管理", "职务信息管理", "员工信息管理" },
        { "考勤管理", "考勤信息管理", "考勤信息查询", "考勤信息统计" },
        { "工资管理", "工资计算", "月工资排名", "工资表" },
        { "系统管理", "用户管理", "重新登陆", "退出" },
    };
    const QList<QAction*> bar = w_main->menuBar()->actions();
    ASSERT_EQ(bar.size(), expected.size());
    ASSERT_EQ(menu.groups().size(), expected.size());
    for (int g = 0; g < expected.size(); ++g) {
        const QStringList& captions = expected[g];
        EXPECT_EQ(bar[g]->text(), captions[0]);
        // Groups and items are named by their caption with m_ in front, and the other tests look
        // items up by these names.
        EXPECT_EQ(menu.groups()[g], "m_" + captions[0]);
        const QList<QAction*> leaves = bar[g]->menu()->actions();
        ASSERT_EQ(leaves.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const QAction* leaf = leaves[i];
            EXPECT_EQ(leaf->text(), captions[i + 1]);
            EXPECT_EQ(leaf->objectName(), "m_" + captions[i + 1]);
            EXPECT_EQ(menu.item(leaf->objectName()), leaf);
            EXPECT_TRUE(leaf->shortcut().isEmpty());
            EXPECT_TRUE(leaf->isEnabled() && leaf->isVisible());
            EXPECT_FALSE(leaf->isCheckable() || leaf->isSeparator());
        }
    }
}

TEST_F(MenuTest, SheetItemsOpenOneWindowPerClass)
{
    registerSheet(QStringLiteral("m_部门信息管理"), [](Window* frame) { opensheet(sheet_a, frame); });
    registerSheet(QStringLiteral("m_职务信息管理"), [](Window* frame) { opensheet(sheet_b, frame); });
    startWithoutLoop();
    login();
    const int before = Application::instance().windows().size();

    item(QStringLiteral("m_部门信息管理"))->trigger();
    ASSERT_NE(sheet_a, nullptr);
    EXPECT_EQ(sheet_a->frame(), w_main);
    item(QStringLiteral("m_职务信息管理"))->trigger();
    ASSERT_NE(sheet_b, nullptr);
    EXPECT_EQ(w_main->activeSheet(), sheet_b);

    // A second trigger must bring the open sheet forward and not replace it, so the pointer stays
    // the same and the count stays at two more than before.
    Sheet* first = sheet_a;
    item(QStringLiteral("m_部门信息管理"))->trigger();
    EXPECT_EQ(sheet_a, first);
    EXPECT_EQ(w_main->activeSheet(), sheet_a);
    EXPECT_EQ(Application::instance().windows().size(), before + 2);

    // An item whose window has no opener does nothing.
    item(QStringLiteral("m_工资表"))->trigger();
    EXPECT_EQ(Application::instance().windows().size(), before + 2);
}

// Sheet items whose windows are not built yet. Whoever builds one takes its item out.
const QStringList kSheetsNotBuiltYet = {};

// What main registers gives each built sheet item its window, and nothing else.
TEST_F(MenuTest, EverySheetItemOpensItsWindowOnceBuilt)
{
    const QStringList expected = { "m_部门信息管理", "m_职务信息管理", "m_员工信息管理", "m_考勤信息管理",
        "m_考勤信息查询", "m_考勤信息统计", "m_工资计算", "m_月工资排名", "m_工资表", "m_用户管理" };
    // Fixes the names and their order, so an item added to the menu fails here until it is listed
    // and its window is checked below.
    ASSERT_EQ(m_main::sheetItems(), expected);
    registerPersonnelWindows();
    registerAttendanceWindows();
    startWithoutLoop();
    login();
    for (const QString& name : expected) {
        const bool built = !kSheetsNotBuiltYet.contains(name);
        // Works both ways: a built item without an opener fails, and so does an opener for an item
        // still listed as not built.
        EXPECT_EQ(static_cast<bool>(Application::instance().sheetOpener(name)), built)
            << qPrintable(name) << (built ? " has no window" : " has a window: take it out of kSheetsNotBuiltYet");
        if (!built)
            continue;
        // Counted anew for each item because the sheets opened earlier in the loop stay open.
        const int before = Application::instance().windows().size();
        item(name)->trigger();
        EXPECT_EQ(Application::instance().windows().size(), before + 1) << qPrintable(name);
        const Window* sheet = w_main->activeSheet();
        ASSERT_NE(sheet, nullptr) << qPrintable(name);
        EXPECT_EQ(sheet->frame(), w_main) << qPrintable(name);
    }
}

TEST_F(MenuTest, RestartWritesTheDataSourceAgainAndShowsTheLogin)
{
    const QString key = kelo::dataSourceKey(QStringLiteral("kelo"));
    bool frameWasOpen = false, loginBack = false, frameGone = false, connected = false;
    QString pwdAfter;
    // Queued now but run only when app.run() processes events. Capturing by reference is sound
    // because run() returns before these locals go out of scope.
    QTimer::singleShot(0, [&] {
        login();
        frameWasOpen = w_main != nullptr;
        sqlca->execute(QStringLiteral("UPDATE \"用户\" SET \"用户名\" = 'x'"), {}); // unsaved, rolled back
        // A wrong value is planted so that finding sql afterwards proves the restart wrote the
        // entry again.
        RegistryStore().registrySet(key, QStringLiteral("PWD"), QStringLiteral("tampered"));
        item(QStringLiteral("m_重新登陆"))->trigger();
        loginBack = w_login != nullptr && w_login->isOpen();
        frameGone = w_main == nullptr;
        connected = sqlca->connected();
        pwdAfter = RegistryStore().registryGet(key, QStringLiteral("PWD")).value_or(QString());
        // Ends the loop, which would otherwise wait at the login shown again; the 0 is what run()
        // returns.
        Application::instance().halt(0);
    });
    EXPECT_EQ(app.run(), 0);
    EXPECT_TRUE(frameWasOpen);
    EXPECT_TRUE(loginBack);
    EXPECT_TRUE(frameGone);
    EXPECT_TRUE(connected);
    EXPECT_EQ(pwdAfter, QStringLiteral("sql"));
    EXPECT_TRUE(scripted->messages.isEmpty());
    // A fresh connection sees only committed data, so reading admin here shows that the renaming
    // to x was rolled back.
    Transaction db;
    ASSERT_EQ(db.connectFile(home.file(QStringLiteral("kelo.db"))), 0);
    Value name;
    ASSERT_EQ(db.selectValue(QStringLiteral("SELECT \"用户名\" FROM \"用户\""), {}, &name), 0);
    EXPECT_EQ(name.toString(), QStringLiteral("admin"));
}

TEST_F(MenuTest, ExitEndsAtOnceWithSheetsOpen)
{
    registerSheet(QStringLiteral("m_用户管理"), [](Window* frame) { opensheet(sheet_a, frame); });
    bool sheetOpen = false;
    QTimer::singleShot(0, [&] {
        login();
        item(QStringLiteral("m_用户管理"))->trigger();
        // Noted before the exit, because closing the sheet sets sheet_a back to null.
        sheetOpen = sheet_a != nullptr;
        // Nothing here calls halt, so run() can return only if this item ends the loop itself.
        item(QStringLiteral("m_退出"))->trigger();
    });
    EXPECT_EQ(app.run(), 0);
    EXPECT_TRUE(sheetOpen);
    EXPECT_TRUE(Application::instance().windows().isEmpty());
    EXPECT_EQ(w_main, nullptr);
    EXPECT_EQ(sheet_a, nullptr);
    EXPECT_TRUE(scripted->messages.isEmpty());
}

} // namespace
} // namespace kelo::test
