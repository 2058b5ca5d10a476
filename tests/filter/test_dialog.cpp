// The filter dialog over the employee list, used as a wage clerk uses it.
#include "filter_fixture.h"

#include "filter/filter_text.h"
#include "ui/units.h"

namespace kelo::test {
namespace {

// Reads the filter text back from the list itself. With no filter set the answer is a question
// mark, not an empty text, and several tests below compare with that.
QString filterOf(const DataWindow& dw) { return dw.describe(QStringLiteral("datawindow.table.filter")); }

// One case of the round trip: what the user enters, and the three results it must give both after
// the first 确定 and after the dialog is reopened and confirmed unchanged.
struct RoundTrip {
    const char* what;
    QList<Condition> conditions;
    // Compared character by character, padding included, so a change in the builder's spacing
    // fails here.
    QString filter;
    // The readable form that the dialog hands back in string_parm.
    QString label;
    // Employee numbers in ascending order, as shown() returns them.
    QStringList rows;
};

// Build through the dialog, set on the list, reopen, restore, 确定 again: the same filter,
// and the rows are those the conditions select, also after the list retrieves again.
TEST_F(FilterTest, RoundTripsThroughTheDialog)
{
    // Operators are right-aligned in five characters: four blanks before =, three before <=, one
    // before Like. The connectives take five as well, hence the two blanks before Or. A lookup
    // column is compared by its id, so 工程师 becomes 3, and a quote inside a value is written with a
    // tilde before it.
    const QList<RoundTrip> cases = {
        { "one text condition", { { "员工姓名", "等于", "张三", "" } }, "(员工姓名    = '张三')", "员工姓名 等于 张三",
            { "E001", "E003" } },
        { "number and code", { { "工龄", "大于", "10", "且" }, { "性别", "等于", "女", "" } },
            "(工龄    > 10) And (性别    = '女')", "工龄 大于 10 且 性别 等于 女", { "E002", "E004" } },
        { "typed pattern or a drop-down value",
            { { "员工姓名", "包含", "张", "或" }, { "所属职务", "等于", "工程师", "" } },
            "(员工姓名 Like '%张%')  Or (所属职务    = 3)", "员工姓名 包含 张 或 所属职务 等于 工程师",
            { "E001", "E003", "E004" } },
        { "a quote in a value", { { "员工姓名", "等于", "O'Neil", "" } }, "(员工姓名    = 'O~'Neil')",
            "员工姓名 等于 O'Neil", { "E004" } },
        { "and binds tighter than or",
            { { "员工编号", "左匹配", "E00", "且" }, { "工资卡号", "右匹配", "2", "或" },
                { "部门", "等于", "技术部", "" } },
            "(员工编号 Like 'E00%') And (工资卡号 Like '%2')  Or (部门    = 3)",
            "员工编号 左匹配 E00 且 工资卡号 右匹配 2 或 部门 等于 技术部", { "E002", "E004" } },
        { "three conditions",
            { { "工龄", "小于等于", "5", "且" }, { "员工姓名", "不等于", "张三", "且" },
                { "工龄", "大于等于", "0", "" } },
            "(工龄   <= 5) And (员工姓名   <> '张三') And (工龄   >= 0)",
            "工龄 小于等于 5 且 员工姓名 不等于 张三 且 工龄 大于等于 0", { "E005" } },
        { "or on one column", { { "工龄", "小于", "5", "或" }, { "工龄", "等于", "25", "" } },
            "(工龄    < 5)  Or (工龄    = 25)", "工龄 小于 5 或 工龄 等于 25", { "E003", "E004", "E005" } },
        { "a department by name", { { "部门", "不等于", "财务部", "" } }, "(部门   <> 2)", "部门 不等于 财务部",
            { "E001", "E004", "E005" } },
        { "a card number as text", { { "工资卡号", "等于", "442", "" } }, "(工资卡号    = '442')", "工资卡号 等于 442",
            { "E004" } },
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.what);
        // The dialog restores whatever filter the list has, so the previous case's filter must go
        // first; otherwise row 1 would open already filled.
        dw->setfilter(QString());
        dw->filter();
        const QString label = runDialog([&](class w_filter* f) {
            // Row i + 1 exists by the time it is entered, because choosing a connective on the
            // last row appends the next one. The last condition of a case has none, so no spare
            // row is left over and the count below matches.
            for (int i = 0; i < c.conditions.size(); ++i)
                ASSERT_TRUE(enter(f, i + 1, c.conditions[i])) << i;
            // A failed ASSERT leaves just the script; whenDialogOpens then closes the dialog, so
            // the modal loop ends and the test does not hang.
            ASSERT_EQ(f->dw_filter->rowcount(), c.conditions.size());
            f->cb_ok->click();
        });
        EXPECT_EQ(label, c.label);
        EXPECT_EQ(filterOf(*dw), c.filter);
        EXPECT_EQ(shown(), c.rows);

        // The dialog is opened afresh and has just the list's filter text to work from, so each
        // field checked here was parsed back out of that text.
        const QString again = runDialog([&](class w_filter* f) {
            ASSERT_EQ(f->dw_filter->rowcount(), c.conditions.size());
            for (int i = 0; i < c.conditions.size(); ++i) {
                const long row = i + 1;
                // The label sits in a field of its own beside filter_colname, which holds the
                // column's name.
                EXPECT_EQ(item(f, row, QStringLiteral("filter_collabel")), c.conditions[i].label);
                EXPECT_EQ(item(f, row, kEq), c.conditions[i].eq);
                // The value is compared as shown, so a stored id has to be turned back into its
                // name: 3 must read 工程师 again.
                EXPECT_EQ(item(f, row, kColdata), c.conditions[i].value);
                const QString logic = c.conditions[i].logic;
                // The drop-down shows 且 and 或 but stores the connective as it stands in the
                // filter, blanks included. A null on the last row compares equal to QString(), as
                // Qt treats null and empty strings alike.
                EXPECT_EQ(item(f, row, kLogic),
                    logic.isEmpty() ? QString() : (logic == QStringLiteral("且") ? " And " : "  Or "));
            }
            f->cb_ok->click();
        });
        EXPECT_EQ(again, c.label);
        EXPECT_EQ(filterOf(*dw), c.filter);
        // The filter belongs to the list and not to the rows it held, so freshly retrieved rows
        // must be reduced in the same way.
        dw->retrieve();
        EXPECT_EQ(shown(), c.rows);
    }
}

TEST_F(FilterTest, WithoutAFilterOneEmptyRowAndCancelShowsEveryRow)
{
    // Filled in by the script while the dialog is open and checked after it has closed.
    bool drawingOff = false;
    QString operatorAtOpen;
    const QString result = runDialog([&](class w_filter* f) {
        EXPECT_EQ(f->title(), QStringLiteral("多条件组合查询"));
        const Environment env = getenvironment();
        // Centred, give or take the rounding of one pixel.
        EXPECT_NEAR(f->x(), (units::fromPixelsX(env.screenwidth) - f->width()) / 2, 5);
        EXPECT_NEAR(f->y(), (units::fromPixelsY(env.screenheight) - f->height()) / 2, 5);
        ASSERT_EQ(f->dw_filter->rowcount(), 1);
        // A new row starts with the operator 等于 already set, while its column and connective are
        // null.
        operatorAtOpen = item(f, 1, kEq);
        EXPECT_TRUE(f->dw_filter->getitemstring(1, kColname).isNull());
        EXPECT_TRUE(f->dw_filter->getitemstring(1, kLogic).isNull());
        // The list's drawing is off while the dialog is open, so the user does not see its filter
        // being lifted; it must be on again after the dialog closes, however that happens.
        drawingOff = !dw->updatesEnabled();
        f->cb_cancel->click();
    });
    EXPECT_EQ(operatorAtOpen, QStringLiteral("等于"));
    EXPECT_TRUE(drawingOff);
    EXPECT_TRUE(dw->updatesEnabled());
    // An empty string replaces the "stale" that runDialog put there, so cancelling does write a
    // result.
    EXPECT_EQ(result, QString());
    EXPECT_EQ(filterOf(*dw), QStringLiteral("?"));
    EXPECT_EQ(dw->rowcount(), 5);
}

TEST_F(FilterTest, WhileOpenTheListShowsEveryRowAndCancelPutsTheOldFilterBack)
{
    runDialog([&](class w_filter* f) {
        ASSERT_TRUE(enter(f, 1, { "员工姓名", "等于", "张三", "" }));
        f->cb_ok->click();
    });
    ASSERT_EQ(shown(), (QStringList { "E001", "E003" }));

    long rowsWhileOpen = 0;
    const QString result = runDialog([&](class w_filter* f) {
        // Read inside the script, since the list has its old filter again once the dialog is
        // closed.
        rowsWhileOpen = dw->rowcount();
        // 李四 is not among the rows the old filter lets through. The drop-down can offer the name
        // because the filter is lifted before the value list is read.
        ASSERT_TRUE(choose(f, 1, kColdata, QStringLiteral("李四")));
        // The condition is the last row, so choosing a connective appends a second row; both edits
        // must vanish on cancel.
        ASSERT_TRUE(choose(f, 1, kLogic, QStringLiteral("且")));
        EXPECT_EQ(f->dw_filter->rowcount(), 2);
        f->cb_cancel->click();
    });
    EXPECT_EQ(rowsWhileOpen, 5);
    EXPECT_EQ(result, QString());
    EXPECT_EQ(filterOf(*dw), QStringLiteral("(员工姓名    = '张三')"));
    // Putting the text back is not enough: the filter must also be applied again, or all five rows
    // would stay visible under the old filter text.
    EXPECT_EQ(shown(), (QStringList { "E001", "E003" }));

    // The edits are gone: the next opening shows the old condition.
    runDialog([&](class w_filter* f) {
        ASSERT_EQ(f->dw_filter->rowcount(), 1);
        EXPECT_EQ(item(f, 1, kColdata), QStringLiteral("张三"));
        // The 且 chosen before the cancel must not come back, which shows that the dialog starts
        // from the list's filter and not from its own last state.
        EXPECT_TRUE(f->dw_filter->getitemstring(1, kLogic).isNull());
        f->cb_cancel->click();
    });
}

TEST_F(FilterTest, TheCloseBoxActsAsCancel)
{
    runDialog([&](class w_filter* f) {
        ASSERT_TRUE(enter(f, 1, { "性别", "等于", "女", "" }));
        f->cb_ok->click();
    });
    const QString result = runDialog([&](class w_filter* f) {
        // An edit that would select different rows if the close box were taken for 确定.
        ASSERT_TRUE(choose(f, 1, kColdata, QStringLiteral("男")));
        // QWidget::close sends the same close event as the window's close box; the cast makes sure
        // that this is the close that gets called.
        static_cast<QWidget*>(f)->close();
    });
    EXPECT_EQ(result, QString());
    EXPECT_TRUE(dw->updatesEnabled());
    EXPECT_EQ(filterOf(*dw), QStringLiteral("(性别    = '女')"));
    EXPECT_EQ(shown(), (QStringList { "E002", "E004" }));
}

TEST_F(FilterTest, ResetClearsTheFilterAndTheNextOpeningHasOneEmptyRow)
{
    runDialog([&](class w_filter* f) {
        ASSERT_TRUE(enter(f, 1, { "工龄", "大于", "10", "" }));
        f->cb_ok->click();
    });
    ASSERT_EQ(shown(), (QStringList { "E002", "E004" }));
    const QString result = runDialog([&](class w_filter* f) {
        // The one row here is the restored condition; 重置 has to discard it as well as the list's
        // filter.
        EXPECT_EQ(f->dw_filter->rowcount(), 1);
        f->cb_reset->click();
    });
    EXPECT_EQ(result, QString());
    EXPECT_EQ(dw->rowcount(), 5);
    // Opening once more proves that nothing was kept: the single row has no column, unlike the
    // restored row seen above.
    runDialog([&](class w_filter* f) {
        ASSERT_EQ(f->dw_filter->rowcount(), 1);
        EXPECT_TRUE(f->dw_filter->getitemstring(1, kColname).isNull());
        f->cb_cancel->click();
    });
}

TEST_F(FilterTest, AddRefusesAnIncompleteRow)
{
    // The scripted dialogs collect each message box instead of showing it, so the expected counts
    // below add up over the whole script: 1, 2, 2, 3.
    runDialog([&](class w_filter* f) {
        // No column yet.
        f->cb_add->click();
        // ASSERT and not EXPECT, because the next lines index the first message.
        ASSERT_EQ(scripted->messages.size(), 1);
        EXPECT_EQ(scripted->messages[0].title, QStringLiteral("系统提示"));
        EXPECT_EQ(scripted->messages[0].text, QStringLiteral("请完全输入当前查询条件的值"));
        EXPECT_EQ(f->dw_filter->rowcount(), 1);

        // A column, an operator and a value, but no connective.
        ASSERT_TRUE(choose(f, 1, kColname, QStringLiteral("工龄")));
        // No operator is chosen here, since the row already has 等于 from the start; the connective
        // is the one thing missing.
        ASSERT_TRUE(choose(f, 1, kColdata, QStringLiteral("5")));
        f->cb_add->click();
        EXPECT_EQ(scripted->messages.size(), 2);
        EXPECT_EQ(f->dw_filter->rowcount(), 1);

        // With a connective the row is complete; choosing it on the last row added a row.
        ASSERT_TRUE(choose(f, 1, kLogic, QStringLiteral("或")));
        EXPECT_EQ(f->dw_filter->rowcount(), 2);
        // The appended row becomes current with the focus on its column field, so the user can go
        // on entering at once.
        EXPECT_EQ(f->dw_filter->getrow(), 2);
        EXPECT_EQ(f->dw_filter->getcolumnname(), kColname);
        EXPECT_EQ(scripted->messages.size(), 2);

        // 且 on a row that is not the last adds nothing.
        ASSERT_TRUE(choose(f, 1, kLogic, QStringLiteral("且")));
        EXPECT_EQ(f->dw_filter->rowcount(), 2);

        // 且 on the last row without a column shows the notice instead.
        ASSERT_TRUE(choose(f, 2, kLogic, QStringLiteral("且")));
        EXPECT_EQ(f->dw_filter->rowcount(), 2);
        EXPECT_EQ(scripted->messages.size(), 3);
        f->cb_cancel->click();
    });
}

TEST_F(FilterTest, DeleteEveryRowThenAddAppendsWithoutACheck)
{
    runDialog([&](class w_filter* f) {
        EXPECT_TRUE(f->cb_del->isEnabled());
        f->cb_del->click();
        EXPECT_EQ(f->dw_filter->rowcount(), 0);
        // The delete button follows the row count: it is disabled when the last row goes and
        // enabled again when one is added.
        EXPECT_FALSE(f->cb_del->isEnabled());
        f->cb_del->click(); // nothing to delete: nothing happens
        EXPECT_EQ(f->dw_filter->rowcount(), 0);
        // With no rows there is no current condition to check, so the first add must succeed
        // without a message.
        f->cb_add->click();
        EXPECT_EQ(f->dw_filter->rowcount(), 1);
        EXPECT_TRUE(f->cb_del->isEnabled());
        EXPECT_TRUE(scripted->messages.isEmpty());
        // 确定 with only an incomplete row: an empty filter, every row shows.
        f->cb_ok->click();
    });
    // An incomplete row is left out of the filter without a notice, so the list ends with no
    // filter at all.
    EXPECT_EQ(filterOf(*dw), QStringLiteral("?"));
    EXPECT_EQ(dw->rowcount(), 5);
}

TEST_F(FilterTest, OperatorListFollowsTheColumnAndAChangedColumnKeepsTheOperator)
{
    // Collects the operators offered for a row. A row without a drop-down gives an empty list, so
    // the comparison fails instead of the test crashing.
    const auto operators = [](class w_filter* f, long row) {
        QStringList items;
        QComboBox* box = combo(f, row, kEq);
        if (!box)
            return items;
        // The items are read when the list opens, so without the popup the box could still hold
        // those of the column chosen before.
        box->showPopup(); // the list as the user sees it opened
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        box->hidePopup();
        return items;
    };
    const QString result = runDialog([&](class w_filter* f) {
        // The stored list until a column is chosen.
        EXPECT_EQ(operators(f, 1),
            (QStringList { "等于", "小于", "小于等于", "大于", "大于等于", "不等于", "左匹配", "右匹配", "包含" }));
        ASSERT_TRUE(choose(f, 1, kColname, QStringLiteral("员工姓名")));
        EXPECT_EQ(operators(f, 1),
            (QStringList { "等于", "大于", "大于等于", "小于", "小于等于", "不等于", "左匹配", "右匹配", "包含" }));
        // Chosen before the column changes below, to show that the operator survives all of them,
        // even on columns that no longer offer it.
        ASSERT_TRUE(choose(f, 1, kEq, QStringLiteral("包含")));
        // Starting from a text column, the sequence goes to a number, number to number, number to
        // text, text to text and back to a number, which covers each kind of change. It ends on
        // 工龄, the column the rest of the test uses.
        for (const QString& six : { QStringLiteral("工龄"), QStringLiteral("所属职务"), QStringLiteral("员工姓名"),
                 QStringLiteral("性别"), QStringLiteral("工龄") }) {
            ASSERT_TRUE(choose(f, 1, kColname, six));
            EXPECT_EQ(
                operators(f, 1).size(), six == QStringLiteral("工龄") || six == QStringLiteral("所属职务") ? 6 : 9)
                << six.toStdString();
        }
        // The pattern operator stays on the number column and is matched against its text.
        EXPECT_EQ(item(f, 1, kEq), QStringLiteral("包含"));
        EXPECT_EQ(item(f, 1, QStringLiteral("filter_coltype")), QStringLiteral("long"));
        // No employee has exactly 2 years, so the value is typed. As a pattern it matches 12 and
        // 25, that is E002 and E004.
        ASSERT_TRUE(type(f, 1, QStringLiteral("2")));
        f->cb_ok->click();
    });
    EXPECT_EQ(result, QStringLiteral("工龄 包含 2"));
    // Like compares text, so the number column is wrapped in String(); the plain operators leave
    // it bare, as in 工龄 > 10 above.
    EXPECT_EQ(filterOf(*dw), QStringLiteral("(String(工龄,'[general]') Like '%2%')"));
    EXPECT_EQ(shown(), (QStringList { "E002", "E004" }));
    runDialog([&](class w_filter* f) {
        ASSERT_EQ(f->dw_filter->rowcount(), 1);
        // Restoring must take the String() wrapper off again and find the bare column name, or the
        // second 确定 could not write the same text.
        EXPECT_EQ(item(f, 1, kColname), QStringLiteral("工龄"));
        EXPECT_EQ(item(f, 1, kEq), QStringLiteral("包含"));
        EXPECT_EQ(item(f, 1, kColdata), QStringLiteral("2"));
        f->cb_ok->click();
    });
    EXPECT_EQ(filterOf(*dw), QStringLiteral("(String(工龄,'[general]') Like '%2%')"));
}

// A typed text is never written as code: for a number column it must be a number.
TEST_F(FilterTest, ATypedTextThatIsNotANumberIsRefusedForANumberColumn)
{
    // Starts as false, so the test also fails if the script stops before the line that sets it.
    bool stayedOpen = false;
    runDialog([&](class w_filter* f) {
        ASSERT_TRUE(enter(f, 1, { "员工姓名", "等于", "张三", "且" }));
        ASSERT_TRUE(enter(f, 2, { "工龄", "大于", "1 or 1=1", "" }));
        // A typed value that is not in the list is stored as it stands, so the number check has to
        // happen at 确定, before the filter text is built.
        EXPECT_EQ(item(f, 2, kColfilterdata), QStringLiteral("1 or 1=1"));
        f->cb_ok->click();
        // Compares the global pointer, which is null once the dialog has closed, so `f` is not
        // dereferenced before it is known to be alive.
        stayedOpen = kelo::w_filter == f;
        ASSERT_EQ(scripted->messages.size(), 1);
        EXPECT_EQ(scripted->messages[0].title, QStringLiteral("系统提示"));
        EXPECT_EQ(scripted->messages[0].text,
            QStringLiteral("查询条件“工龄”的值“1 or 1=1”不是数字,请输入数字或从列表中选择"));
        // The refusal also leads the user to the cause: the value field of the second condition,
        // not the first row.
        EXPECT_EQ(f->dw_filter->getrow(), 2);
        EXPECT_EQ(f->dw_filter->getcolumnname(), kColdata);
        // Mended, it goes through.
        ASSERT_TRUE(type(f, 2, QStringLiteral("4")));
        f->cb_ok->click();
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(filterOf(*dw), QStringLiteral("(员工姓名    = '张三') And (工龄    > 4)"));
    // Both employees named 张三 pass the first condition, with 5 and 3 years; more than 4 leaves
    // E001.
    EXPECT_EQ(shown(), (QStringList { "E001" }));
}

TEST_F(FilterTest, RestoreOddities)
{
    struct Case {
        const char* filter;
        const char* eq;
        const char* value;
    };
    // A percent sign at the end or the start of the value decides the operator on reading, even
    // after an equals sign: '50%' comes back as 左匹配 with 50, and '%张' as 右匹配 with 张.
    const Case cases[] = {
        { "(员工姓名    = '50%')", "左匹配", "50" },
        { "(员工姓名    = '')", "等于", "" },
        { "(员工姓名 Like '%张')", "右匹配", "张" },
        // A value no row holds any more is kept as written.
        { "(所属职务    = 9)", "等于", "9" },
    };
    for (const Case& c : cases) {
        ASSERT_EQ(dw->setfilter(QString::fromUtf8(c.filter)), 1) << c.filter;
        dw->filter();
        runDialog([&](class w_filter* f) {
            ASSERT_EQ(f->dw_filter->rowcount(), 1) << c.filter;
            EXPECT_EQ(item(f, 1, kEq), QString::fromUtf8(c.eq)) << c.filter;
            EXPECT_EQ(item(f, 1, kColdata), QString::fromUtf8(c.value)) << c.filter;
            // In these cases the stored value equals the shown one. For 所属职务 = 9 there is no name
            // to show, so the id fills both fields.
            EXPECT_EQ(item(f, 1, kColfilterdata), QString::fromUtf8(c.value)) << c.filter;
            f->cb_cancel->click();
        });
        // Cancel must put back the text as it was set, not the form the dialog would write: the
        // first case keeps its equals sign although the row showed 左匹配.
        EXPECT_EQ(filterOf(*dw), QString::fromUtf8(c.filter));
    }
}

TEST_F(FilterTest, AFilterOffTheLayoutOpensWithoutCrashing)
{
    // Conditions that differ from the builder's own spacing, case or structure, or that name no
    // known column.
    for (const char* text : { "员工姓名 = '张三'", "(员工姓名 = '张三') and (工龄 > 1)", "(性别    = '男') And ",
             "(String(员工姓名)    = '张三')", "(nosuch    = 1)" }) {
        // The list may refuse a text itself; then there is nothing to open the dialog over, and
        // the case is skipped.
        if (dw->setfilter(QString::fromUtf8(text)) != 1)
            continue;
        dw->filter();
        runDialog([&](class w_filter* f) {
            // Just an upper bound, because how much of such a text is recognised is left open.
            // None of them holds more than two conditions.
            EXPECT_LE(f->dw_filter->rowcount(), 2) << text;
            f->cb_cancel->click();
        });
        EXPECT_EQ(filterOf(*dw), QString::fromUtf8(text));
    }
}

// Two hundred conditions joined by 且 and 或 build, apply and come back.
TEST_F(FilterTest, TwoHundredConditions)
{
    const int n = 200;
    QString expected;
    const QString result = runDialog([&](class w_filter* f) {
        DataWindow* d = f->dw_filter;
        for (int i = 0; i < n; ++i) {
            const long row = i + 1;
            // Stops at once if the connective of the previous condition did not append a row,
            // since the calls below need that row.
            ASSERT_EQ(d->rowcount(), row);
            // True for the last two conditions, which form the one pair that can match.
            const bool last = i >= n - 2;
            const QString column = last && i == n - 2 ? QStringLiteral("员工姓名") : QStringLiteral("工龄");
            // Conditions 0 to 197 ask for 1000 to 1098 years, each value twice, which nobody has.
            // The last pair is 张三 and 5 years, so E001 alone comes through, and only if the very
            // end of the long filter is evaluated.
            const QString value
                = last ? (i == n - 2 ? QStringLiteral("张三") : QStringLiteral("5")) : QString::number(1000 + i / 2);
            // And joins the two conditions of a pair and Or joins the pairs. These are the stored
            // forms, as setitem bypasses the drop-down that would translate 且 and 或.
            const QString logic = i == n - 1 ? QString() : (i % 2 == 0 ? " And " : "  Or ");
            // As the restore enters a row: each item set, then the dialog's own handling.
            d->setitem(row, kColname, Value::string(column));
            f->dw_filter_itemchanged(row, kColname, column);
            d->setitem(row, kEq, Value::string(QStringLiteral("等于")));
            f->dw_filter_itemchanged(row, kEq, QStringLiteral("等于"));
            d->setitem(row, kColdata, Value::string(value));
            f->dw_filter_itemchanged(row, kColdata, value);
            if (!logic.isEmpty()) {
                d->setitem(row, kLogic, Value::string(logic));
                f->dw_filter_itemchanged(row, kLogic, logic);
            }
            // The expected text grows along with the input and uses the builder's padding, four
            // blanks before the equals sign.
            expected += column == QStringLiteral("员工姓名") ? "(员工姓名    = '张三')" : "(工龄    = " + value + ")";
            expected += logic;
        }
        f->cb_ok->click();
    });
    // Every even condition, 0 to 198, carries an And, which makes 100 of them.
    EXPECT_EQ(result.count(QStringLiteral(" 且 ")), n / 2);
    EXPECT_EQ(filterOf(*dw), expected);
    EXPECT_EQ(shown(), (QStringList { "E001" }));
    runDialog([&](class w_filter* f) {
        // All 200 rows must be parsed back, and confirming them unchanged must give the identical
        // text.
        EXPECT_EQ(f->dw_filter->rowcount(), n);
        f->cb_ok->click();
    });
    EXPECT_EQ(filterOf(*dw), expected);
    EXPECT_EQ(shown(), (QStringList { "E001" }));
}

} // namespace
} // namespace kelo::test

namespace kelo::test {
namespace {

// Every row's value drop-down shows the list of the current row's column.
TEST_F(FilterTest, MovingToAnotherRowOffersThatRowsValues)
{
    // Reads the texts from the store behind the value drop-down directly, without opening it, so
    // the tests below see what a move to another row alone has loaded.
    const auto values = [](class w_filter* f) {
        QStringList texts;
        for (long r = 1; r <= f->idw_coldata->rowcount(); ++r)
            texts << f->idw_coldata->getitemstring(r, QStringLiteral("col_data")).toString();
        return texts;
    };
    runDialog([&](class w_filter* f) {
        ASSERT_TRUE(enter(f, 1, { "员工姓名", "等于", "张三", "或" }));
        ASSERT_TRUE(enter(f, 2, { "部门", "等于", "技术部", "或" }));
        EXPECT_EQ(f->dw_filter->getrow(), 3);
        EXPECT_TRUE(values(f).isEmpty()); // the new row has no column yet
        // Moving the current row is enough to reload the list; no field is edited here.
        f->dw_filter->setrow(1);
        EXPECT_EQ(values(f), (QStringList { "张三", "李四", "O'Neil", "王五" }));
        f->dw_filter->setrow(2);
        EXPECT_EQ(values(f), (QStringList { "办公室", "财务部", "技术部" }));
        // The choice is looked up in the list of row 2, so had the names from row 1 still been
        // loaded, 财务部 would not be found.
        ASSERT_TRUE(choose(f, 2, kColdata, QStringLiteral("财务部")));
        // Choosing 财务部 stores its id 2 beside the shown text, and it is this id that goes into the
        // filter.
        EXPECT_EQ(item(f, 2, kColfilterdata), QStringLiteral("2"));
        f->cb_ok->click();
    });
    // The empty third row is left out, and with it the 或 that ended row 2, so the text does not
    // end in a dangling Or.
    EXPECT_EQ(filterOf(*dw), QStringLiteral("(员工姓名    = '张三')  Or (部门    = 2)"));
}

} // namespace
} // namespace kelo::test
