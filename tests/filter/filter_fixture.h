#pragma once
// The employee list's control over a small known set of employees, and the filter dialog
// driven as a user drives it: choosing from its drop-downs, typing, pressing its buttons.
#include "filter/w_filter.h"
#include "setup.h"
#include "shell/kelo_app.h"
#include "support/testutil.h"

#include "db/transaction.h"
#include "ui/application.h"
#include "ui/controls.h"
#include "ui/datawindow.h"
#include "ui/dialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace kelo::test {

inline const QString kColname = QStringLiteral("filter_colname");
inline const QString kEq = QStringLiteral("filter_eq");
inline const QString kColdata = QStringLiteral("filter_coldata");
inline const QString kColfilterdata = QStringLiteral("filter_colfilterdata");
inline const QString kLogic = QStringLiteral("filter_logic");

// One condition as the user enters it on a row: the column by its label, the operator,
// the value chosen from the list when it is there (else typed), and 且, 或 or nothing.
struct Condition {
    QString label, eq, value, logic;
};

// Runs `script` in the filter dialog once its modal loop runs; a script that leaves the dialog
// open closes it by its close box. The timer lives as long as `ctx`.
inline void whenDialogOpens(QObject& ctx, const std::function<void(class w_filter*)>& script)
{
    QTimer::singleShot(0, &ctx, [script] {
        if (class w_filter* f = kelo::w_filter)
            script(f);
        if (kelo::w_filter)
            static_cast<QWidget*>(kelo::w_filter)->close();
    });
}

inline QComboBox* combo(class w_filter* f, long row, const QString& column)
{
    f->dw_filter->setrow(row);
    f->dw_filter->setcolumn(column);
    return qobject_cast<QComboBox*>(f->dw_filter->editorWidget(column));
}

// Chooses the item shown as `shownText` from the drop-down of `column` in `row`.
inline bool choose(class w_filter* f, long row, const QString& column, const QString& shownText)
{
    QComboBox* box = combo(f, row, column);
    if (!box)
        return false;
    box->showPopup(); // a list reads its items when it opens
    const int index = box->findText(shownText);
    if (index < 0) {
        box->hidePopup();
        return false;
    }
    QAbstractItemView* list = box->view();
    list->setCurrentIndex(list->model()->index(index, 0));
    QTest::keyClick(list, Qt::Key_Return);
    return true;
}

// Types `value` into the value field of `row` and presses Enter.
inline bool type(class w_filter* f, long row, const QString& value)
{
    QComboBox* box = combo(f, row, kColdata);
    if (!box || !box->lineEdit())
        return false;
    QLineEdit* edit = box->lineEdit();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar ch : value) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &release);
    }
    QTest::keyClick(edit, Qt::Key_Return);
    return true;
}

inline bool enter(class w_filter* f, long row, const Condition& c)
{
    if (!choose(f, row, kColname, c.label) || !choose(f, row, kEq, c.eq))
        return false;
    if (!choose(f, row, kColdata, c.value) && !type(f, row, c.value))
        return false;
    return c.logic.isEmpty() || choose(f, row, kLogic, c.logic);
}

inline QString item(class w_filter* f, long row, const QString& column)
{
    return f->dw_filter->getitemstring(row, column).toString();
}

class FilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setup::SetupOptions o;
        o.folder = home.path();
        o.user = QStringLiteral("admin");
        o.password = QStringLiteral("secret");
        o.strength = password::Strength::Minimum;
        const setup::SetupResult r = setup::createDatabase(o);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        ASSERT_EQ(trans.connectFile(r.databasePath), 0) << trans.sqlerrtext.toStdString();
        previousSqlca_ = sqlca;
        sqlca = &trans;
        previousDialogs_ = setDialogs(scripted);
        for (const char* d : { "办公室", "财务部", "技术部" })
            exec("INSERT INTO \"部门信息\" (\"部门\") VALUES (?1)", { text(d) });
        for (const char* p : { "经理", "会计", "工程师" })
            exec("INSERT INTO \"职务信息\" (\"职务\", \"职务工资\") VALUES (?1, 1000)", { text(p) });
        // 员工编号, 员工姓名, 性别, 工龄, 所属职务, 部门, 工资卡号
        addEmployee("E001", "张三", "男", 5, 1, 1, "111");
        addEmployee("E002", "李四", "女", 12, 2, 2, "222");
        addEmployee("E003", "张三", "男", 3, 1, 2, "333");
        addEmployee("E004", "O'Neil", "女", 25, 3, 3, "442");
        addEmployee("E005", "王五", "男", 0, 2, 1, "555");
        trans.commit();

        dw = std::make_unique<DataWindow>();
        ASSERT_TRUE(dw->setdataobject(QStringLiteral("dw_yglb")));
        dw->settransobject(&trans);
        ASSERT_EQ(dw->retrieve(), 5);
    }

    void TearDown() override
    {
        if (kelo::w_filter)
            kelo::w_filter->forceClose();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dw.reset();
        sqlca = previousSqlca_;
        setDialogs(previousDialogs_);
    }

    static Value text(const char* s) { return Value::string(QString::fromUtf8(s)); }
    void exec(const char* sql, const QList<Value>& binds)
    {
        ASSERT_EQ(trans.execute(QString::fromUtf8(sql), binds), 0) << trans.sqlerrtext.toStdString();
    }
    void addEmployee(const char* number, const char* name, const char* sex, int years, int position, int department,
        const char* card)
    {
        exec("INSERT INTO \"员工信息\" (\"员工编号\", \"员工姓名\", \"性别\", \"工龄\", \"所属职务\", \"部门\", "
             "\"工资卡号\") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
            { text(number), text(name), text(sex), Value::fromLong(years), Value::fromLong(position),
                Value::fromLong(department), text(card) });
    }

    // The employee numbers of the rows the list shows, sorted (filtering may reorder rows).
    QStringList shown() const
    {
        QStringList out;
        for (long r = 1; r <= dw->rowcount(); ++r)
            out << dw->getitemstring(r, QStringLiteral("员工编号")).toString();
        out.sort();
        return out;
    }

    // Opens the dialog over the list and runs `script` inside it; returns what the dialog
    // handed back in string_parm. A script that leaves the dialog open closes it by its
    // close box.
    QString runDialog(const std::function<void(class w_filter*)>& script)
    {
        QObject ctx;
        whenDialogOpens(ctx, script);
        message().string_parm = QStringLiteral("stale");
        EXPECT_EQ(open(kelo::w_filter, static_cast<QObject*>(dw.get())), 1);
        EXPECT_EQ(kelo::w_filter, nullptr);
        return message().string_parm;
    }

    // First, so that the views read and anything registered go with the test.
    RegistrationScope registrations;
    TempHome home;
    Transaction trans;
    std::unique_ptr<DataWindow> dw;
    std::shared_ptr<ScriptedDialogs> scripted = std::make_shared<ScriptedDialogs>();

private:
    Transaction* previousSqlca_ = nullptr;
    std::shared_ptr<Dialogs> previousDialogs_;
};

} // namespace kelo::test
