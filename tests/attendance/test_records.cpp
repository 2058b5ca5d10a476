// The attendance list with its entry and editor windows, driven as a clerk uses them.
#include "attendance_fixture.h"

#include "attendance/w_gz_js.h"
#include "attendance/w_kqgl.h"
#include "dw/export.h"
#include "personnel/w_bmwh.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>

namespace kelo::test {
namespace {

// Works the attendance list, its entry window and its modal editor with mouse clicks and scripted
// answers, then checks the messages, the rows shown and the records stored. Records opens the list
// and keeps the record count as a baseline; Entry builds on it by opening the entry window from
// the list. Answers must be in place before a click, and editor steps must be queued with
// inEditor() before the click that opens the editor. Data changed by SQL reaches the open list
// through leaveAndComeBack(). The warning for an empty required field is built here from its row
// and label, line breaks included.
QString missing(int row, const QString& label)
{
    return QStringLiteral("第%1行,   项目“%2”  \r\n\r\n没有输入数据,不能保存!").arg(row).arg(label);
}

class Records : public AttendanceTest {
protected:
    void SetUp() override
    {
        AttendanceTest::SetUp();
        choose(QStringLiteral("m_考勤信息管理"));
        ASSERT_NE(w_kqgl, nullptr);
        list = w_kqgl;
        total = records();
        // The tests address rows 1 to 3 by number and delete one, so the sample must hold more
        // than three records.
        ASSERT_GT(total, 3);
        ASSERT_EQ(list->dw_1->rowcount(), total);
    }

    static long records() { return count(QStringLiteral("SELECT count(*) FROM \"考勤信息\"")); }
    static QString employeeName(const Value& id)
    {
        return value(QStringLiteral("SELECT \"员工姓名\" FROM \"员工信息\" WHERE \"id\" = ?1"), { id }).toString();
    }
    // Reads one value and commits, so that the helper's read leaves no transaction open on sqlca.
    static Value value(const QString& sql, const QList<Value>& binds)
    {
        Value v;
        sqlca->selectValue(sql, binds, &v);
        sqlca->commit();
        return v;
    }
    void click(CommandButton* b, QList<int> answers = {})
    {
        // Replaces whatever answers an earlier step left over. In these tests 1 goes ahead and 2
        // declines.
        scripted->answers = answers;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Runs `f` once the modal editor has opened, then closes it with "关闭".
    void inEditor(std::function<void(class w_kqgl_xg&)> f)
    {
        // A modal window holds up the click that opens it, so the steps wait in a zero timer that
        // the editor's own event loop runs. f is copied because inEditor() returns first; locals
        // that f captures by reference must live until that click returns.
        QTimer::singleShot(0, [this, f] {
            // Lets the test see afterwards that the editor was there. Otherwise its checks would
            // be skipped without a failure.
            editorOpened = w_kqgl_xg != nullptr;
            if (!w_kqgl_xg)
                return;
            f(*w_kqgl_xg);
            // f may have closed the editor itself, so the pointer is tested again. Closing it lets
            // the click that opened it return.
            if (w_kqgl_xg)
                QTest::mouseClick(w_kqgl_xg->cb_5, Qt::LeftButton);
        });
    }
    void leaveAndComeBack()
    {
        choose(QStringLiteral("m_部门信息管理"));
        choose(QStringLiteral("m_考勤信息管理"));
        // The list must be the same window brought forward, not a new one, because the tests go on
        // using the pointer from SetUp.
        ASSERT_EQ(w_kqgl, list);
        ASSERT_EQ(Application::instance().activeWindow(), list);
    }
    // Picks the item `text` in a drop-down list field of a form.
    static void chooseItem(DataWindow* dw, const QString& column, const QString& text)
    {
        dw->setcolumn(column);
        auto* combo = qobject_cast<QComboBox*>(dw->editorWidget(column));
        ASSERT_NE(combo, nullptr) << qPrintable(column);
        combo->showPopup(); // a list reads its items when it opens
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << qPrintable(text);
        combo->setCurrentIndex(index);
        combo->hidePopup();
        // Qt emits activated() only when a user picks an item, not on setCurrentIndex(), so the
        // pick is completed by hand.
        emit combo->activated(index);
        ASSERT_EQ(dw->accepttext(), 1);
    }

    class w_kqgl* list = nullptr;
    long total = 0;
    bool editorOpened = false;
};

TEST_F(Records, ListAsDesigned)
{
    EXPECT_EQ(list->title(), QStringLiteral("考勤管理"));
    EXPECT_EQ(list->cb_1->text(), QStringLiteral("登记"));
    EXPECT_EQ(list->cb_6, nullptr);
    EXPECT_NEAR(list->cb_5->x(), 1339, 1);
    EXPECT_NEAR(list->gb_1->width(), 1733, 1);
    EXPECT_EQ(list->dw_1->dataobject(), QStringLiteral("dw_kqgl"));
    EXPECT_TRUE(list->dw_1->store().isprotected(2));
    // The employee shows by name.
    const int col = list->dw_1->store().columnIndex(QStringLiteral("员工号"));
    // The column stores the employee's number; the displayed text is compared with the name read
    // from the employee table.
    EXPECT_EQ(
        list->dw_1->store().displayText(1, col), employeeName(list->dw_1->getitemnumber(1, QStringLiteral("员工号"))));
}

TEST_F(Records, ConfirmationsNameTheEmployeeAndNoChangesNothing)
{
    list->dw_1->setrow(3);
    const Value employee = list->dw_1->getitemnumber(3, QStringLiteral("员工号"));
    const QString who = employeeName(employee);
    // With an empty name the two message checks below would say nothing about which employee is
    // named.
    ASSERT_FALSE(who.isEmpty());
    click(list->cb_4, { 2 });
    click(list->cb_2, { 2 });
    // Exactly two messages means that neither refusal was followed by a report of success or
    // failure.
    ASSERT_EQ(scripted->messages.size(), 2);
    EXPECT_EQ(scripted->messages[0].text, QStringLiteral("您确定要修改员工姓名为“%1”的记录吗?").arg(who));
    EXPECT_EQ(scripted->messages[1].text, QStringLiteral("您确定要删除员工姓名为“%1”的记录吗?").arg(who));
    EXPECT_EQ(list->dw_1->rowcount(), total);
    EXPECT_EQ(records(), total);
    EXPECT_EQ(w_kqgl_xg, nullptr);
}

TEST_F(Records, ARecordOfARemovedEmployeeConfirmsWithAnEmptyName)
{
    // The number is read before the delete, while row 1 still identifies the employee to remove.
    const Value employee = list->dw_1->getitemnumber(1, QStringLiteral("员工号"));
    exec(QStringLiteral("DELETE FROM \"员工信息\" WHERE \"id\" = ?1"), { employee });
    leaveAndComeBack();
    ASSERT_EQ(list->dw_1->rowcount(), total);
    // The list cell shows the same nothing as the confirmation, not the stored number.
    QAbstractItemModel* model = list->dw_1->tableView()->model();
    int column = 0;
    // The column is looked up by its header, so its position in the view does not matter. If the
    // header is absent the loop ends at columnCount() and the assertion after it fails.
    while (column < model->columnCount()
        && model->headerData(column, Qt::Horizontal).toString() != QStringLiteral("员工号"))
        ++column;
    ASSERT_LT(column, model->columnCount());
    // Model rows count from 0 and DataWindow rows from 1, so this is the row that setrow(1)
    // selects below.
    EXPECT_EQ(model->data(model->index(0, column)).toString(), QString());
    list->dw_1->setrow(1);
    click(list->cb_2, { 2 });
    EXPECT_EQ(takeMessages(), QStringList { QStringLiteral("您确定要删除员工姓名为“”的记录吗?") });
}

TEST_F(Records, FailedDeleteShowsTheRowAgainAtTheNextActivation)
{
    list->dw_1->setrow(2);
    failCommitsAfterWritesTo(QStringLiteral("考勤信息"));
    click(list->cb_2, { 1 });
    EXPECT_EQ(lastMessage(), QStringLiteral("删除失败"));
    // After the failed commit the list and the table disagree: the row has left the list, but the
    // record is still stored. Only reading again brings the two together.
    EXPECT_EQ(list->dw_1->rowcount(), total - 1);
    EXPECT_EQ(records(), total);
    allowCommits();
    leaveAndComeBack();
    EXPECT_EQ(list->dw_1->rowcount(), total);
    click(list->cb_2, { 1 });
    EXPECT_EQ(lastMessage(), QStringLiteral("删除成功"));
    EXPECT_EQ(records(), total - 1);
}

TEST_F(Records, ExportWritesTheListWithTheEmployeesNames)
{
    registerExportWriters();
    // Stands in for the path a user would choose in the save dialog.
    scripted->savePaths = { home.file(QStringLiteral("kq.psr")) };
    click(list->cb_3);
    EXPECT_TRUE(scripted->messages.isEmpty());
    ASSERT_EQ(scripted->saves.size(), 1);
    EXPECT_EQ(scripted->saves[0].title, QStringLiteral("数据另存"));
    DataStore saved;
    QString error;
    ASSERT_TRUE(readReport(home.file(QStringLiteral("kq.psr")), saved, &error)) << qPrintable(error);
    ASSERT_EQ(saved.rowcount(), total);
    const int col = saved.columnIndex(QStringLiteral("员工号"));
    for (long r : { 1L, total })
        EXPECT_EQ(saved.displayText(r, col),
            list->dw_1->store().displayText(r, list->dw_1->store().columnIndex(QStringLiteral("员工号"))))
            << r;
    // Two empty texts would also compare equal above, so this makes sure a name was really
    // written.
    EXPECT_FALSE(saved.displayText(1, col).isEmpty());
}

// Starts from the open list with the entry window on top; dw is the entry form, while list->dw_1
// remains the list.
class Entry : public Records {
protected:
    void SetUp() override
    {
        Records::SetUp();
        click(list->cb_1);
        ASSERT_NE(w_kqgl_add, nullptr);
        e = w_kqgl_add;
        dw = e->dw_1;
    }
    void save(QList<int> answers = { 1 }) { click(e->cb_4, answers); }
    class w_kqgl_add* e = nullptr;
    DataWindow* dw = nullptr;
};

TEST_F(Entry, OpensWithTheInitialValuesAndTheCursorOnTheEmployee)
{
    EXPECT_EQ(e->frame(), nullptr);
    EXPECT_EQ(e->kind(), WindowKind::Main);
    EXPECT_EQ(dw->dataobject(), QStringLiteral("d_kqdj"));
    ASSERT_EQ(dw->rowcount(), 1);
    EXPECT_EQ(dw->getcolumnname(), QStringLiteral("员工号"));
    EXPECT_EQ(dw->getitemnumber(1, QStringLiteral("上班天数")).toLong(), 30);
    EXPECT_EQ(dw->getitemnumber(1, QStringLiteral("迟到")).toLong(), 0);
    EXPECT_EQ(dw->getitemnumber(1, QStringLiteral("请假")).toLong(), 0);
    for (const char* column : { "员工号", "年", "月", "备注" })
        EXPECT_TRUE(dw->store().getitem(1, QString::fromUtf8(column)).isNull()) << column;
    // "登记" again brings the same window forward.
    click(list->cb_1);
    EXPECT_EQ(w_kqgl_add, e);
}

TEST_F(Entry, TabRunsDownToTheRemarkThenBackUpToYearAndMonth)
{
    e->show();
    QStringList visited { dw->getcolumnname() };
    // Six tabs and the starting column give the seven names expected below.
    for (int i = 0; i < 6; ++i) {
        QWidget* editor = dw->editorWidget(dw->getcolumnname());
        ASSERT_NE(editor, nullptr) << i;
        // Keys must go to the widget that really takes the input: the focus proxy if there is one,
        // and for an editable combo box its line edit.
        QWidget* target = editor->focusProxy() ? editor->focusProxy() : editor;
        if (auto* combo = qobject_cast<QComboBox*>(target); combo && combo->isEditable())
            target = combo->lineEdit();
        QTest::keyClick(target, Qt::Key_Tab);
        visited << dw->getcolumnname();
    }
    EXPECT_EQ(visited, QStringList({ "员工号", "上班天数", "迟到", "请假", "备注", "年", "月" }));
}

TEST_F(Entry, RequiredItemsAreNamedInColumnOrder)
{
    // Year and month are empty too, but only the first missing item is reported, and no
    // confirmation is asked before it.
    save();
    EXPECT_EQ(takeMessages(), QStringList { missing(1, QStringLiteral("员工号:")) });
    dw->setitem(1, QStringLiteral("员工号"), list->dw_1->getitemnumber(1, QStringLiteral("员工号")));
    dw->setitem(1, QStringLiteral("上班天数"), Value());
    save();
    EXPECT_EQ(takeMessages(), QStringList { missing(1, QStringLiteral("上班天数:")) });
    // Zero counts as entered and null does not, so the check now passes the days and stops at the
    // year.
    dw->setitem(1, QStringLiteral("上班天数"), Value::fromLong(0));
    save();
    EXPECT_EQ(takeMessages(), QStringList { missing(1, QStringLiteral("年:")) });
    chooseItem(dw, QStringLiteral("年"), QStringLiteral("2015"));
    save();
    EXPECT_EQ(takeMessages(), QStringList { missing(1, QStringLiteral("月:")) });
    EXPECT_EQ(records(), total);
}

TEST_F(Entry, TwoRecordsOfOneEmployeeAndMonthAreBothStored)
{
    const Value employee = list->dw_1->getitemnumber(1, QStringLiteral("员工号"));
    // Only setitem() is given the row. chooseItem() works through the form's editors, so for the
    // second record the added row must be the current one.
    const auto fill = [&](long row) {
        dw->setitem(row, QStringLiteral("员工号"), employee);
        chooseItem(dw, QStringLiteral("年"), QStringLiteral("2015"));
        chooseItem(dw, QStringLiteral("月"), QStringLiteral("4"));
    };
    fill(1);
    save();
    EXPECT_EQ(takeMessages(), QStringList({ "您确定要保存当前信息吗?", "保存成功" }));
    // The button that adds a further row has to be enabled after a successful save, or the click
    // below would do nothing.
    ASSERT_TRUE(e->cb_1->isEnabled());
    click(e->cb_1);
    ASSERT_EQ(dw->rowcount(), 2);
    fill(2);
    save();
    EXPECT_EQ(takeMessages().last(), QStringLiteral("保存成功"));
    // The days were never typed: 30 is the initial value of each new row. The sample must hold no
    // such April 2015 record of this employee, or the count would exceed 2.
    EXPECT_EQ(
        count(QStringLiteral("SELECT count(*) FROM \"考勤信息\" WHERE \"员工号\" = ?1 AND \"年\" = 2015 AND \"月\" = 4 "
                             "AND \"上班天数\" = 30"),
            { employee }),
        2);
}

TEST_F(Records, EditorStoresTheMonthAsANumberAndLocksAfterTheSave)
{
    list->dw_1->setrow(2);
    const Value id = list->dw_1->getitemnumber(2, QStringLiteral("id"));
    // Sets a known single-digit month, so that the padded display in the editor can be checked.
    exec(QStringLiteral("UPDATE \"考勤信息\" SET \"月\" = 4 WHERE \"id\" = ?1"), { id });
    leaveAndComeBack();
    // The row is found again by its id, since its number may have changed when the list was read
    // anew.
    list->dw_1->setrow(list->dw_1->find(QStringLiteral("id = ") + id.toString(), 1, total));
    // Nothing in this block runs yet; it waits for the click on cb_4 after it, which opens the
    // editor.
    inEditor([&](class w_kqgl_xg& x) {
        EXPECT_EQ(x.title(), QStringLiteral("考勤维护"));
        EXPECT_EQ(x.kind(), WindowKind::Response);
        ASSERT_EQ(x.dw_1->rowcount(), 1);
        EXPECT_EQ(x.dw_1->getitemnumber(1, QStringLiteral("id")).toLong(), id.toLong());
        // A stored 4 shows as "04", in the form's list too.
        EXPECT_EQ(
            x.dw_1->store().displayText(1, x.dw_1->store().columnIndex(QStringLiteral("月"))), QStringLiteral("04"));
        auto* month = qobject_cast<QComboBox*>(x.dw_1->editorWidget(QStringLiteral("月")));
        ASSERT_NE(month, nullptr);
        EXPECT_EQ(month->currentText(), QStringLiteral("04"));
        chooseItem(x.dw_1, QStringLiteral("年"), QStringLiteral("2014"));
        chooseItem(x.dw_1, QStringLiteral("月"), QStringLiteral("09"));
        // The answer given to click() serves the list's confirmation, so saving in the editor
        // needs one of its own.
        scripted->answers = { 1 };
        QTest::mouseClick(x.cb_4, Qt::LeftButton);
        EXPECT_EQ(lastMessage(), QStringLiteral("保存成功"));
        EXPECT_TRUE(x.dw_1->store().isprotected(2));
        EXPECT_FALSE(x.cb_4->isEnabled());
    });
    click(list->cb_4, { 1 });
    EXPECT_TRUE(editorOpened);
    // Despite its name, count() is used here to read a single number. The condition on 2014 checks
    // the chosen year along with the month.
    EXPECT_EQ(count(QStringLiteral("SELECT \"月\" FROM \"考勤信息\" WHERE \"id\" = ?1 AND \"年\" = 2014"), { id }), 9);
    // The wage filter finds it (its employee holds a position).
    choose(QStringLiteral("m_工资计算"));
    pick(w_gz_js->ddlb_1, w_gz_js->ddlb_2, 2014, 9);
    w_gz_js->cb_1->triggerevent(QStringLiteral("clicked"));
    // The month is picked as "09" in the editor but as "9" in the selector, so the row appears
    // only if both mean the same stored month. One row also requires that no other record falls in
    // September 2014.
    EXPECT_EQ(w_gz_js->dw_1->rowcount(), 1);
}

} // namespace
} // namespace kelo::test
