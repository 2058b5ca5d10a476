// The employee list with its editor and entry windows, driven as a clerk uses them.
#include "personnel_fixture.h"

#include "personnel/w_bmwh.h"
#include "personnel/w_yggl.h"

#include <QAbstractItemModel>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>

namespace kelo::test {
namespace {

QString missing(int row, const QString& label)
{
    return QStringLiteral("第%1行,   项目“%2”  \r\n\r\n没有输入数据,不能保存!").arg(row).arg(label);
}

class Employees : public PersonnelTest {
protected:
    void SetUp() override
    {
        PersonnelTest::SetUp();
        choose(QStringLiteral("m_员工信息管理"));
        ASSERT_NE(w_yggl, nullptr);
        list = w_yggl;
        total = employees();
        ASSERT_GT(total, 3);
        ASSERT_EQ(list->dw_1->rowcount(), total);
    }

    static long employees() { return count(QStringLiteral("SELECT count(*) FROM \"员工信息\"")); }
    static long named(const QString& name)
    {
        return count(
            QStringLiteral("SELECT count(*) FROM \"员工信息\" WHERE \"员工姓名\" = ?1"), { Value::string(name) });
    }
    static void addBySql(const QString& name, const QString& sex)
    {
        ASSERT_EQ(
            sqlca->execute(QStringLiteral("INSERT INTO \"员工信息\" (\"员工编号\", \"员工姓名\", \"性别\", "
                                          "\"工龄\", \"所属职务\", \"工资卡号\") VALUES ('X1', ?1, ?2, 1, 1, 'K1')"),
                { Value::string(name), Value::string(sex) }),
            0);
        ASSERT_EQ(sqlca->commit(), 0);
    }
    void click(CommandButton* b, QList<int> answers = {})
    {
        scripted->answers = answers;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Runs `f` once the modal editor has opened, then closes it with "关闭".
    void inEditor(std::function<void(class w_yggl_xg&)> f)
    {
        QTimer::singleShot(0, [this, f] {
            editorOpened = w_yggl_xg != nullptr;
            if (!w_yggl_xg)
                return;
            f(*w_yggl_xg);
            if (w_yggl_xg)
                QTest::mouseClick(w_yggl_xg->cb_5, Qt::LeftButton);
        });
    }
    // Another sheet comes forward, then the list again through its menu item.
    void leaveAndComeBack()
    {
        choose(QStringLiteral("m_部门信息管理"));
        ASSERT_EQ(Application::instance().activeWindow(), w_bmwh);
        choose(QStringLiteral("m_员工信息管理"));
        ASSERT_EQ(w_yggl, list);
        ASSERT_EQ(Application::instance().activeWindow(), list);
    }
    QString name(long row) const { return list->dw_1->getitemstring(row, QStringLiteral("员工姓名")).toString(); }

    class w_yggl* list = nullptr;
    long total = 0;
    bool editorOpened = false;
};

TEST_F(Employees, ListAsDesignedShowsPositionsAndDepartmentsByName)
{
    EXPECT_EQ(list->title(), QStringLiteral("员工管理"));
    EXPECT_EQ(list->frame(), w_main);
    EXPECT_NEAR(list->width(), 2779, 2);
    EXPECT_NEAR(list->height(), 2012, 2);
    const QList<std::tuple<CommandButton*, QString, int, int>> buttons { { list->cb_1, "增加", 73, 10 },
        { list->cb_2, "删除", 389, 10 }, { list->cb_4, "修改", 704, 30 }, { list->cb_3, "导出", 1024, 20 },
        { list->cb_6, "查询", 1339, 40 }, { list->cb_5, "退出", 1655, 40 } };
    for (const auto& [b, caption, x, tab] : buttons) {
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), caption);
        EXPECT_NEAR(b->x(), x, 1);
        EXPECT_NEAR(b->y(), 84, 1);
        EXPECT_NEAR(b->width(), 320, 1);
        EXPECT_EQ(b->taborder(), tab);
        EXPECT_TRUE(b->isEnabled() && b->isVisible());
    }
    EXPECT_EQ(list->dw_1->unitGeometry(), QRect(27, 264, 2706, 1648));
    EXPECT_NEAR(list->gb_1->width(), 2464, 1);
    EXPECT_FALSE(list->gb_1->isEnabled());

    DataStore& ds = list->dw_1->store();
    for (int c = 1; c <= ds.columnCount(); ++c)
        EXPECT_TRUE(ds.isprotected(c));
    const int position = ds.columnIndex(QStringLiteral("所属职务"));
    const int department = ds.columnIndex(QStringLiteral("部门"));
    Value v;
    sqlca->selectValue(QStringLiteral("SELECT \"职务\" FROM \"职务信息\" WHERE id = ?1"),
        { ds.getitem(1, QStringLiteral("所属职务")) }, &v);
    EXPECT_EQ(ds.displayText(1, position), v.toString());
    sqlca->selectValue(QStringLiteral("SELECT \"部门\" FROM \"部门信息\" WHERE id = ?1"),
        { ds.getitem(1, QStringLiteral("部门")) }, &v);
    EXPECT_EQ(ds.displayText(1, department), v.toString());
    sqlca->commit();
}

TEST_F(Employees, ActivationReadsTheRowsAgainAndKeepsTheFilter)
{
    list->dw_1->setfilter(QStringLiteral("性别 = '女'"));
    list->dw_1->filter();
    const long women = list->dw_1->rowcount();
    ASSERT_LT(women, total);
    addBySql(QStringLiteral("新来的她"), QStringLiteral("女"));
    addBySql(QStringLiteral("新来的他"), QStringLiteral("男"));
    leaveAndComeBack();
    EXPECT_EQ(list->dw_1->rowcount(), women + 1);
    EXPECT_EQ(list->dw_1->find(QStringLiteral("员工姓名 = '新来的她'"), 1, list->dw_1->rowcount()) > 0, true);
    EXPECT_TRUE(list->dw_1->store().isprotected(2));
}

TEST_F(Employees, ChoosingTheMenuItemOfTheActiveListReadsItAgain)
{
    ASSERT_EQ(Application::instance().activeWindow(), list);
    addBySql(QStringLiteral("新来的"), QStringLiteral("男"));
    choose(QStringLiteral("m_员工信息管理"));
    EXPECT_EQ(w_yggl, list);
    EXPECT_EQ(list->dw_1->rowcount(), total + 1);
}

TEST_F(Employees, ExitClosesWithoutAQuestionAndAReopenedListStartsUnfiltered)
{
    list->dw_1->setfilter(QStringLiteral("性别 = '女'"));
    list->dw_1->filter();
    ASSERT_LT(list->dw_1->rowcount(), total);
    click(list->cb_5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w_yggl, nullptr);
    EXPECT_TRUE(scripted->messages.isEmpty());
    choose(QStringLiteral("m_员工信息管理"));
    ASSERT_NE(w_yggl, nullptr);
    EXPECT_EQ(w_yggl->dw_1->rowcount(), total);
}

TEST_F(Employees, AClickOnARowHighlightsItAloneAndMakesItCurrent)
{
    QTableView* t = list->dw_1->tableView();
    ASSERT_NE(t, nullptr);
    for (int row : { 4, 2 }) {
        const QModelIndex index = t->model()->index(row - 1, 1);
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualRect(index).center());
    }
    EXPECT_EQ(list->dw_1->getrow(), 2);
    EXPECT_EQ(list->dw_1->getselectedrow(0), 2);
    EXPECT_EQ(list->dw_1->getselectedrow(2), 0);
}

TEST_F(Employees, ModifyAndDeleteOnAnEmptyOrFilteredEmptyListDoNothing)
{
    list->dw_1->setfilter(QStringLiteral("员工姓名 = '没有这个人'"));
    list->dw_1->filter();
    ASSERT_EQ(list->dw_1->rowcount(), 0);
    click(list->cb_4);
    click(list->cb_2);
    EXPECT_TRUE(scripted->messages.isEmpty());
    EXPECT_EQ(employees(), total);
}

TEST_F(Employees, ConfirmationsNameTheEmployeeAndNoChangesNothing)
{
    list->dw_1->setrow(3);
    const QString who = name(3);
    click(list->cb_4, { 2 });
    click(list->cb_2, { 2 });
    ASSERT_EQ(scripted->messages.size(), 2);
    EXPECT_EQ(scripted->messages[0].text, QStringLiteral("您确定要修改员工姓名为“%1”的记录吗?").arg(who));
    EXPECT_EQ(scripted->messages[1].text, QStringLiteral("您确定要删除员工姓名为“%1”的记录吗?").arg(who));
    for (const auto& m : scripted->messages) {
        EXPECT_EQ(m.icon, Icon::Question);
        EXPECT_EQ(m.buttons, Buttons::YesNo);
        EXPECT_EQ(m.defaultButton, 2);
    }
    EXPECT_EQ(list->dw_1->rowcount(), total);
    EXPECT_EQ(employees(), total);
    EXPECT_EQ(w_yggl_xg, nullptr);
}

TEST_F(Employees, DeleteRemovesTheCurrentRowAndSaysSo)
{
    list->dw_1->setrow(2);
    const QString who = name(2);
    click(list->cb_2, { 1 });
    EXPECT_EQ(lastMessage(), QStringLiteral("删除成功"));
    EXPECT_EQ(list->dw_1->rowcount(), total - 1);
    EXPECT_EQ(named(who), 0);
}

TEST_F(Employees, FailedDeleteShowsTheRowAgainAtTheNextActivation)
{
    list->dw_1->setrow(2);
    const QString who = name(2);
    failCommitsAfterWritesTo(QStringLiteral("员工信息"));
    click(list->cb_2, { 1 });
    EXPECT_EQ(lastMessage(), QStringLiteral("删除失败"));
    EXPECT_EQ(list->dw_1->rowcount(), total - 1);
    EXPECT_EQ(named(who), 1);
    allowCommits();
    leaveAndComeBack();
    EXPECT_EQ(list->dw_1->rowcount(), total);
}

TEST_F(Employees, EditorChangesTheChosenRecordThenStaysReadOnlyAndTheListShowsIt)
{
    list->dw_1->setfilter(QStringLiteral("性别 = '男'"));
    list->dw_1->filter();
    const long men = list->dw_1->rowcount();
    list->dw_1->setrow(2);
    const Value id = list->dw_1->getitemnumber(2, QStringLiteral("id"));
    inEditor([&](class w_yggl_xg& e) {
        EXPECT_EQ(e.title(), QStringLiteral("员工维护"));
        EXPECT_EQ(e.kind(), WindowKind::Response);
        EXPECT_NEAR(e.width(), 1449, 2);
        EXPECT_EQ(e.dw_1->rowcount(), 1);
        EXPECT_EQ(e.dw_1->getitemnumber(1, QStringLiteral("id")).toLong(), id.toLong());
        EXPECT_FALSE(e.dw_1->store().isprotected(3));
        EXPECT_TRUE(e.cb_4->isEnabled() && e.cb_4->isVisible());
        EXPECT_TRUE(e.cb_5->isEnabled() && e.cb_5->isVisible());
        EXPECT_FALSE(e.cb_1->isVisible() || e.cb_2->isVisible() || e.cb_3->isVisible());
        EXPECT_FALSE(e.cb_1->isEnabled());
        EXPECT_NEAR(e.cb_4->x(), 59, 1);
        EXPECT_NEAR(e.cb_5->x(), 379, 1);
        EXPECT_NEAR(e.gb_1->width(), 736, 1);
        e.dw_1->setitem(1, QStringLiteral("员工姓名"), Value::string(QStringLiteral("改过的名字")));
        scripted->answers = { 1 };
        QTest::mouseClick(e.cb_4, Qt::LeftButton);
        EXPECT_EQ(lastMessage(), QStringLiteral("保存成功"));
        EXPECT_TRUE(e.dw_1->store().isprotected(3));
        EXPECT_FALSE(e.cb_4->isEnabled());
        EXPECT_TRUE(e.cb_5->isEnabled());
        EXPECT_EQ(Application::instance().activeWindow(), &e);
    });
    click(list->cb_4, { 1 });
    EXPECT_TRUE(editorOpened);
    EXPECT_EQ(w_yggl_xg, nullptr);
    EXPECT_EQ(named(QStringLiteral("改过的名字")), 1);
    // Refreshed by the activation when the editor closed; the filter stays.
    EXPECT_EQ(list->dw_1->rowcount(), men);
    EXPECT_GT(list->dw_1->find(QStringLiteral("员工姓名 = '改过的名字'"), 1, men), 0);
    EXPECT_EQ(list->dw_1->getselectedrow(0), 0);
}

TEST_F(Employees, EditorOnARecordThatIsGoneSavesNothingAndSaysSaved)
{
    const double gone = 99999;
    bool shown = false;
    QTimer::singleShot(0, [&] {
        ASSERT_NE(w_yggl_xg, nullptr);
        EXPECT_EQ(w_yggl_xg->dw_1->rowcount(), 0);
        scripted->answers = { 1 };
        QTest::mouseClick(w_yggl_xg->cb_4, Qt::LeftButton);
        shown = lastMessage() == QStringLiteral("保存成功");
        QTest::mouseClick(w_yggl_xg->cb_5, Qt::LeftButton);
    });
    open(kelo::w_yggl_xg, gone);
    EXPECT_TRUE(shown);
    EXPECT_EQ(employees(), total);
}

// What the window system shows of `w`: its sub-window when it is a sheet, else itself.
QWidget* outerOf(Window* w)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    return sub ? static_cast<QWidget*>(sub) : w;
}

struct Frame {
    bool minBox, maxBox, resizable;
};

// The frame's boxes, its size rule, its place (centred in the frame's client area or on
// the screen), and the group box behind every button.
void expectFrame(Window* w, const Frame& frame, QWidget* gb_1, const QList<QWidget*>& buttons)
{
    SCOPED_TRACE(w->title().toStdString());
    QWidget* o = outerOf(w);
    const Qt::WindowFlags f = o->windowFlags();
    EXPECT_TRUE(f.testFlag(Qt::WindowTitleHint) && f.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(f.testFlag(Qt::WindowMinimizeButtonHint), frame.minBox);
    EXPECT_EQ(f.testFlag(Qt::WindowMaximizeButtonHint), frame.maxBox);
    EXPECT_EQ(o->minimumSize() != o->maximumSize(), frame.resizable);
    if (o->isWindow()) {
        const QPoint centre = o->frameGeometry().center();
        EXPECT_NEAR(centre.x(), o->screen()->geometry().center().x(), 2);
        EXPECT_NEAR(centre.y(), o->screen()->geometry().center().y(), 2);
    } else { // centred in the frame's client area, never above or left of it
        const QSize room = o->parentWidget()->size() - o->size();
        EXPECT_NEAR(o->x(), qMax(0, room.width() / 2), 1);
        EXPECT_NEAR(o->y(), qMax(0, room.height() / 2), 1);
    }
    const QObjectList stacking = gb_1->parentWidget()->children();
    for (QWidget* b : buttons)
        EXPECT_LT(stacking.indexOf(gb_1), stacking.indexOf(b)) << b->objectName().toStdString();
}

TEST_F(Employees, EveryWindowHasItsFrameAndPlace)
{
    expectFrame(list, { true, false, false }, list->gb_1,
        { list->cb_1, list->cb_2, list->cb_3, list->cb_4, list->cb_5, list->cb_6 });
    choose(QStringLiteral("m_部门信息管理"));
    ASSERT_NE(w_bmwh, nullptr);
    const class w_bmwh& t = *w_bmwh;
    expectFrame(w_bmwh, { false, false, false }, t.gb_1, { t.cb_1, t.cb_2, t.cb_3, t.cb_4, t.cb_5 });
    choose(QStringLiteral("m_员工信息管理"));
    click(list->cb_1);
    ASSERT_NE(w_yggl_add, nullptr);
    const class w_yggl_add& a = *w_yggl_add;
    expectFrame(w_yggl_add, { true, true, true }, a.gb_1, { a.cb_1, a.cb_4, a.cb_5 });
    inEditor([](class w_yggl_xg& e) {
        EXPECT_NEAR(e.height(), 1376, 2);
        expectFrame(&e, { false, false, false }, e.gb_1, { e.cb_4, e.cb_5 });
    });
    click(list->cb_4, { 1 });
    EXPECT_TRUE(editorOpened);
}

class Entry : public Employees {
protected:
    void SetUp() override
    {
        Employees::SetUp();
        click(list->cb_1);
        ASSERT_NE(w_yggl_add, nullptr);
        e = w_yggl_add;
        dw = e->dw_1;
    }
    void fill(long row, const QString& who)
    {
        dw->setitem(row, QStringLiteral("员工编号"), Value::string(QStringLiteral("YG") + who));
        dw->setitem(row, QStringLiteral("员工姓名"), Value::string(who));
        dw->setitem(row, QStringLiteral("所属职务"), Value::fromLong(1));
        dw->setitem(row, QStringLiteral("工资卡号"), Value::string(QStringLiteral("6222")));
    }
    class w_yggl_add* e = nullptr;
    DataWindow* dw = nullptr;
};

TEST_F(Entry, OpensPlainWithABlankRowReadyForTheEmployeeNumber)
{
    EXPECT_EQ(e->title(), QStringLiteral("增加员工"));
    EXPECT_EQ(e->frame(), nullptr);
    EXPECT_EQ(e->kind(), WindowKind::Main);
    EXPECT_TRUE(e->isWindow());
    EXPECT_NEAR(e->width(), 1477, 2);
    EXPECT_EQ(dw->unitGeometry(), QRect(27, 216, 1367, 1040));
    EXPECT_EQ(dw->rowcount(), 1);
    EXPECT_EQ(dw->getrow(), 1);
    EXPECT_EQ(dw->getcolumnname(), QStringLiteral("员工编号"));
    EXPECT_EQ(dw->getitemstring(1, QStringLiteral("性别")).toString(), QStringLiteral("男"));
    EXPECT_EQ(dw->getitemnumber(1, QStringLiteral("工龄")).toLong(), 0);
    EXPECT_TRUE(dw->getitemnumber(1, QStringLiteral("所属职务")).isNull());
    EXPECT_FALSE(dw->store().isprotected(2));
    EXPECT_FALSE(e->cb_1->isEnabled());
    EXPECT_TRUE(e->cb_1->isVisible());
    EXPECT_TRUE(e->cb_4->isEnabled());
    EXPECT_FALSE(e->cb_2->isVisible() || e->cb_3->isVisible());
    EXPECT_NEAR(e->cb_1->x(), 69, 1);
    EXPECT_NEAR(e->cb_4->x(), 379, 1);
    EXPECT_NEAR(e->cb_5->x(), 699, 1);
    EXPECT_NEAR(e->gb_1->width(), 1033, 1);
    EXPECT_EQ(dw->describe(QStringLiteral("性别.edit.style")), QStringLiteral("radiobuttons"));
    EXPECT_EQ(dw->describe(QStringLiteral("所属职务_t.text")), QStringLiteral("所属职务:"));
}

TEST_F(Entry, AMissingPositionStopsTheSaveNamingItsLabel)
{
    fill(1, QStringLiteral("新人"));
    dw->setitem(1, QStringLiteral("所属职务"), Value::null());
    click(e->cb_4, { 1 });
    EXPECT_EQ(takeMessages(), QStringList { missing(1, QStringLiteral("所属职务:")) });
    EXPECT_EQ(named(QStringLiteral("新人")), 0);
    EXPECT_TRUE(e->cb_4->isEnabled());
    EXPECT_FALSE(e->cb_1->isEnabled());
}

TEST_F(Entry, SaveLocksTheFormAndAddUnlocksItForAnotherRow)
{
    fill(1, QStringLiteral("甲"));
    dw->setitem(1, QStringLiteral("部门"), Value::null());
    click(e->cb_4, { 1 });
    EXPECT_EQ(lastMessage(), QStringLiteral("保存成功"));
    EXPECT_EQ(named(QStringLiteral("甲")), 1);
    EXPECT_TRUE(dw->store().isprotected(2));
    EXPECT_FALSE(e->cb_4->isEnabled());
    EXPECT_TRUE(e->cb_1->isEnabled());

    dw->setcolumn(QStringLiteral("员工姓名"));
    click(e->cb_1);
    EXPECT_EQ(dw->rowcount(), 2);
    EXPECT_EQ(dw->getrow(), 2);
    EXPECT_EQ(dw->getcolumnname(), QStringLiteral("员工姓名")); // the cursor is not moved
    EXPECT_FALSE(dw->store().isprotected(2));
    EXPECT_FALSE(e->cb_1->isEnabled());
    EXPECT_TRUE(e->cb_4->isEnabled());

    // Columns before rows: row 2 lacks its number, row 1 (saved) its name.
    dw->setitem(1, QStringLiteral("员工姓名"), Value::string(QStringLiteral("  ")));
    fill(2, QStringLiteral("乙"));
    dw->setitem(2, QStringLiteral("员工编号"), Value::null());
    click(e->cb_4, { 1 });
    EXPECT_EQ(takeMessages(), QStringList { missing(2, QStringLiteral("员工编号:")) });

    dw->setitem(2, QStringLiteral("员工编号"), Value::string(QStringLiteral("YG2")));
    dw->setitem(1, QStringLiteral("员工姓名"), Value::string(QStringLiteral("甲改")));
    click(e->cb_4, { 1 });
    EXPECT_EQ(lastMessage(), QStringLiteral("保存成功"));
    EXPECT_EQ(employees(), total + 2);
    EXPECT_EQ(named(QStringLiteral("甲改")), 1);
    EXPECT_EQ(named(QStringLiteral("乙")), 1);
}

TEST_F(Entry, AFailedSaveKeepsTheAddingStateAndTheNextSaveWritesOnce)
{
    fill(1, QStringLiteral("甲"));
    failCommitsAfterWritesTo(QStringLiteral("员工信息"));
    click(e->cb_4, { 1 });
    EXPECT_EQ(lastMessage(), QStringLiteral("保存失败"));
    EXPECT_EQ(named(QStringLiteral("甲")), 0);
    EXPECT_FALSE(dw->store().isprotected(2));
    EXPECT_TRUE(e->cb_4->isEnabled());
    EXPECT_FALSE(e->cb_1->isEnabled());
    allowCommits();
    click(e->cb_4, { 1 });
    EXPECT_EQ(lastMessage(), QStringLiteral("保存成功"));
    EXPECT_EQ(named(QStringLiteral("甲")), 1);
    EXPECT_EQ(employees(), total + 1);
}

TEST_F(Entry, AddOnTheListAgainBringsTheOpenEntryWindowForwardWithItsRows)
{
    fill(1, QStringLiteral("甲"));
    list->bringtotop();
    click(list->cb_1);
    EXPECT_EQ(w_yggl_add, e);
    EXPECT_EQ(dw->getitemstring(1, QStringLiteral("员工姓名")).toString(), QStringLiteral("甲"));
    EXPECT_EQ(Application::instance().activeWindow(), e);
}

TEST_F(Entry, CloseStoresNothingAndTheListShowsSavedEmployeesWhenActiveAgain)
{
    fill(1, QStringLiteral("甲"));
    click(e->cb_4, { 1 });
    click(e->cb_1);
    fill(2, QStringLiteral("未保存"));
    click(e->cb_5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w_yggl_add, nullptr);
    EXPECT_EQ(named(QStringLiteral("未保存")), 0);
    list->bringtotop();
    leaveAndComeBack();
    EXPECT_EQ(list->dw_1->rowcount(), total + 1);
}

} // namespace
} // namespace kelo::test
