// The record window in table mode, driven through its buttons: the states browse,
// adding and modifying, saving, cancelling, deleting and closing.
#include "personnel_fixture.h"

#include "personnel/w_bmwh.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace kelo::test {
namespace {

// What the user sees of the window's state.
struct State {
    // Taken from the columns of dw_1 by stateOf, which also reports a window where only some
    // columns are protected.
    bool locked; // every column protected
    bool add, del;
    QString modifyCaption;
    bool modify, save;
    // Compares all six members, so one EXPECT_EQ checks the whole state.
    bool operator==(const State&) const = default;
};

// GoogleTest prints a State with this when a comparison fails; without it the message would show
// raw bytes.
std::ostream& operator<<(std::ostream& os, const State& s)
{
    return os << (s.locked ? "locked" : "editable") << " 增加 " << s.add << " 删除 " << s.del << " "
              << s.modifyCaption.toStdString() << " " << s.modify << " 确定 " << s.save;
}

const State kBrowse { true, true, true, QStringLiteral("修改"), true, false };
// 增加 stays enabled, so several rows can be added before one save, while 修改 and 删除 are off until
// the save.
const State kAdding { false, true, false, QStringLiteral("修改"), false, true };
// The 修改 button itself becomes 取消, so the same cb_3 both enters and leaves this state.
const State kModifying { false, false, false, QStringLiteral("取消"), true, true };

// Both flags start true and each column clears one of them. If some columns are protected and some
// are not, both end false and the check below fails.
State stateOf(const w_record_maint& w)
{
    bool locked = true, unlocked = true;
    for (int c = 1; c <= w.dw_1->store().columnCount(); ++c) {
        locked = locked && w.dw_1->store().isprotected(c);
        unlocked = unlocked && !w.dw_1->store().isprotected(c);
    }
    EXPECT_TRUE(locked || unlocked) << "some columns protected, some not";
    // Closing must be possible in every state, so it is checked here and is not a member of State.
    EXPECT_TRUE(w.cb_5->isEnabled());
    return { locked, w.cb_1->isEnabled(), w.cb_2->isEnabled(), w.cb_3->text(), w.cb_3->isEnabled(),
        w.cb_4->isEnabled() };
}

class RecordMaint : public PersonnelTest {
protected:
    void SetUp() override
    {
        PersonnelTest::SetUp();
        choose(QStringLiteral("m_部门信息管理"));
        ASSERT_NE(w_bmwh, nullptr);
        w = w_bmwh;
        total = departments();
        // The window must show the whole table, because the tests use total both as the number of
        // stored rows and as the number of the last shown row.
        ASSERT_EQ(w->dw_1->rowcount(), total);
    }
    static long departments() { return count(QStringLiteral("SELECT count(*) FROM \"部门信息\"")); }
    static long named(const QString& name)
    {
        return count(QStringLiteral("SELECT count(*) FROM \"部门信息\" WHERE \"部门\" = ?1"), { Value::string(name) });
    }
    // Replaces the scripted answers on every click, so one left over cannot answer a later box. In
    // these tests 1 is yes and 2 is no.
    void click(CommandButton* b, QList<int> answers = {})
    {
        scripted->answers = answers;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QString item(long row) const { return w->dw_1->getitemstring(row, QStringLiteral("部门")).toString(); }
    // Writes straight to the row without going through an editor, so it also works while the
    // columns are protected.
    void set(long row, const QString& text) { w->dw_1->setitem(row, QStringLiteral("部门"), Value::string(text)); }

    w_record_maint* w = nullptr;
    long total = 0;
};

TEST_F(RecordMaint, WindowAndControlsAsDesigned)
{
    EXPECT_EQ(w->title(), QStringLiteral("部门信息管理"));
    EXPECT_EQ(w->frame(), w_main);
    EXPECT_NEAR(w->width(), 1751, 2);
    EXPECT_NEAR(w->height(), 1852, 2);
    // The buttons start 320 apart and are 315 wide, which leaves gaps of 5. The tolerance of 1 on
    // position and width is too small to hide an overlap.
    const QList<std::tuple<CommandButton*, QString, int, int>> buttons { { w->cb_1, "增加", 69, 10 },
        { w->cb_2, "删除", 389, 20 }, { w->cb_3, "修改", 709, 20 }, { w->cb_4, "确定", 1029, 20 },
        { w->cb_5, "关闭", 1349, 20 } };
    for (const auto& [b, caption, x, tab] : buttons) {
        EXPECT_EQ(b->text(), caption);
        EXPECT_NEAR(b->x(), x, 1);
        EXPECT_NEAR(b->y(), 52, 1);
        EXPECT_NEAR(b->width(), 315, 1);
        EXPECT_NEAR(b->height(), 92, 1);
        EXPECT_EQ(b->taborder(), tab);
        EXPECT_TRUE(b->isVisible());
        EXPECT_EQ(b->font().family(), QFont(QStringLiteral("宋体")).family());
        EXPECT_EQ(b->font().pointSize(), 10);
    }
    EXPECT_EQ(w->dw_1->unitGeometry(), QRect(32, 188, 1669, 1548));
    EXPECT_EQ(w->dw_1->dataobject(), QStringLiteral("dw_bmwh"));
    EXPECT_NEAR(w->gb_1->width(), 1678, 1);
    EXPECT_FALSE(w->gb_1->isEnabled());
    EXPECT_TRUE(w->gb_1->text().isEmpty());
}

// Each step: a button, the answers of the boxes it shows, the state after it, the texts shown.
struct Step {
    // "增加" "删除" "修改" "取消" "确定"; "fail" makes the next COMMITs fail, "allow" lets
    // them pass again, "edit" changes the first row
    const char* button;
    // Given to the boxes in order; "保存成功" and "保存失败" follow the question but have no answer
    // listed.
    QList<int> answers;
    State after;
    QStringList shown;
};

TEST_F(RecordMaint, EveryTransitionOfTheStateTable)
{
    const QString ask = QStringLiteral("您确定要保存当前信息吗?");
    // Each step starts from the state the one before left, so the order matters. A save answered 2
    // or failing at COMMIT keeps the state, and only a successful save or 取消 goes back to browse.
    // The last save is left failing on purpose, which the row count after the loop depends on.
    const QList<Step> steps {
        { "增加", {}, kAdding, {} },
        { "增加", {}, kAdding, {} },
        { "确定", { 2 }, kAdding, { ask } },
        { "确定", { 1 }, kBrowse, { ask, "保存成功" } },
        { "修改", {}, kModifying, {} },
        { "取消", {}, kBrowse, {} },
        { "修改", {}, kModifying, {} },
        { "确定", { 2 }, kModifying, { ask } },
        { "fail", {}, kModifying, {} },
        { "edit", {}, kModifying, {} },
        { "确定", { 1 }, kModifying, { ask, "保存失败" } },
        { "allow", {}, kModifying, {} },
        { "确定", { 1 }, kBrowse, { ask, "保存成功" } },
        { "删除", { 2 }, kBrowse, { "您确定要删除所选记录?" } },
        { "增加", {}, kAdding, {} },
        { "fail", {}, kAdding, {} },
        { "确定", { 1 }, kAdding, { ask, "保存失败" } },
    };
    // The window must open in browse, the state that the first step starts from.
    EXPECT_EQ(stateOf(*w), kBrowse);
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message() << "step " << n++ << " " << s.button);
        // "fail", "allow" and "edit" press no button, so they must leave the state alone and show
        // nothing. Among the captions, 修改 and 取消 both fall through to cb_3.
        const QString b = QString::fromUtf8(s.button);
        if (b == QStringLiteral("fail"))
            failCommitsAfterWritesTo(QStringLiteral("部门信息"));
        else if (b == QStringLiteral("allow"))
            allowCommits();
        else if (b == QStringLiteral("edit"))
            set(1, QStringLiteral("改名"));
        else
            click(b == "增加" ? w->cb_1 : b == "删除" ? w->cb_2 : b == "确定" ? w->cb_4 : w->cb_3, s.answers);
        EXPECT_EQ(stateOf(*w), s.after);
        EXPECT_EQ(takeMessages(), s.shown);
    }
    // The edit was refused at the first COMMIT and written by the second try, without being typed
    // again.
    EXPECT_EQ(named(QStringLiteral("改名")), 1);
    // The two rows added at the start were saved. The third, added near the end, met the failing
    // COMMIT and does not count.
    EXPECT_EQ(departments(), total + 2);
}

TEST_F(RecordMaint, AddPutsTheCursorInTheFirstTypedColumnOfTheNewRow)
{
    // Puts the cursor away from the end first, so finding it on the new row shows that the add
    // moved it.
    w->dw_1->setrow(2);
    click(w->cb_1);
    EXPECT_EQ(w->dw_1->rowcount(), total + 1);
    EXPECT_EQ(w->dw_1->getrow(), total + 1);
    EXPECT_EQ(w->dw_1->getcolumn(), 2);
    EXPECT_TRUE(w->dw_1->getitemstring(total + 1, QStringLiteral("部门")).isNull());
}

TEST_F(RecordMaint, ThreeAddsAndOneSaveWriteThreeRowsAndAChangeMadeMeanwhile)
{
    // Of the three new rows, total + 1 and total + 3 get a name. The middle one stays untouched
    // and is still written, as the row whose 部门 is NULL.
    for (int i = 0; i < 3; ++i)
        click(w->cb_1);
    set(total + 1, QStringLiteral("甲"));
    set(total + 3, QStringLiteral("丙"));
    set(1, QStringLiteral("改名"));
    click(w->cb_4, { 1 });
    EXPECT_EQ(lastMessage(), QStringLiteral("保存成功"));
    EXPECT_EQ(departments(), total + 3);
    EXPECT_EQ(named(QStringLiteral("甲")), 1);
    EXPECT_EQ(named(QStringLiteral("丙")), 1);
    EXPECT_EQ(named(QStringLiteral("改名")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM \"部门信息\" WHERE \"部门\" IS NULL")), 1);
    // Saved rows count as unchanged: a second save writes nothing more.
    click(w->cb_1);
    click(w->cb_4, { 1 });
    // 3 rows from the first save and 1 from the second. Were the saved rows still marked as new,
    // they would be inserted again and the count would be total + 7.
    EXPECT_EQ(departments(), total + 4);
}

TEST_F(RecordMaint, TextTypedIntoTheNewRowIsSavedWithoutLeavingTheField)
{
    click(w->cb_1);
    // The editor may be the line edit itself or a widget that contains one, so both are tried.
    auto* edit = qobject_cast<QLineEdit*>(w->dw_1->editorWidget(QStringLiteral("部门")));
    if (!edit)
        edit = w->dw_1->editorWidget(QStringLiteral("部门"))->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, QStringLiteral("Sales 2"));
    // Shows that the text is still in the open editor when 确定 is pressed, so the save itself has
    // to accept it.
    ASSERT_TRUE(w->dw_1->isEditing());
    click(w->cb_4, { 1 });
    EXPECT_EQ(lastMessage(), QStringLiteral("保存成功"));
    EXPECT_EQ(named(QStringLiteral("Sales 2")), 1);
}

TEST_F(RecordMaint, SaveWithNothingChangedStillAsksAndSucceeds)
{
    click(w->cb_3);
    click(w->cb_4, { 1 });
    EXPECT_EQ(takeMessages(), (QStringList { "您确定要保存当前信息吗?", "保存成功" }));
    EXPECT_EQ(stateOf(*w), kBrowse);
}

TEST_F(RecordMaint, ConfirmationIsAQuestionWithNoPreselected)
{
    click(w->cb_3);
    click(w->cb_4, { 2 });
    ASSERT_EQ(scripted->messages.size(), 1);
    const auto& m = scripted->messages[0];
    EXPECT_EQ(m.title, QStringLiteral("提示"));
    EXPECT_EQ(m.icon, Icon::Question);
    EXPECT_EQ(m.buttons, Buttons::YesNo);
    // Button 2 is No, so pressing Enter without reading does not save.
    EXPECT_EQ(m.defaultButton, 2);
}

TEST_F(RecordMaint, CancelShowsTheStoredValuesAgain)
{
    const QString first = item(1), second = item(2);
    click(w->cb_3);
    set(1, QStringLiteral("改名"));
    set(2, QStringLiteral("又改"));
    // The second press of the same button is 取消, which brings back the stored values without
    // asking.
    click(w->cb_3);
    EXPECT_EQ(item(1), first);
    EXPECT_EQ(item(2), second);
    EXPECT_EQ(named(QStringLiteral("改名")), 0);
    EXPECT_TRUE(scripted->messages.isEmpty());
}

TEST_F(RecordMaint, CloseDropsUnsavedRowsWithoutAQuestion)
{
    click(w->cb_1);
    set(total + 1, QStringLiteral("未保存"));
    click(w->cb_5);
    // Carries out pending deferred deletions now, without waiting for the event loop, so that
    // w_bmwh can be checked. After this w points to a destroyed window, and the rest of the test
    // goes through w_bmwh.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w_bmwh, nullptr);
    EXPECT_TRUE(scripted->messages.isEmpty());
    EXPECT_EQ(departments(), total);
    choose(QStringLiteral("m_部门信息管理"));
    ASSERT_NE(w_bmwh, nullptr);
    EXPECT_EQ(w_bmwh->dw_1->rowcount(), total);
    EXPECT_EQ(stateOf(*w_bmwh), kBrowse);
}

TEST_F(RecordMaint, FailedCommitKeepsTheInputAndTheNextSaveWritesItOnce)
{
    click(w->cb_1);
    set(total + 1, QStringLiteral("新部门"));
    // Set after the row is filled in, so that only the COMMIT of the next save is hit.
    failCommitsAfterWritesTo(QStringLiteral("部门信息"));
    click(w->cb_4, { 1 });
    EXPECT_EQ(lastMessage(), QStringLiteral("保存失败"));
    EXPECT_EQ(named(QStringLiteral("新部门")), 0);
    // The table has no such row, but the window keeps the typed text and the adding state, so the
    // user can simply press 确定 again.
    EXPECT_EQ(item(total + 1), QStringLiteral("新部门"));
    EXPECT_EQ(stateOf(*w), kAdding);

    allowCommits();
    click(w->cb_4, { 1 });
    EXPECT_EQ(lastMessage(), QStringLiteral("保存成功"));
    EXPECT_EQ(named(QStringLiteral("新部门")), 1);
    EXPECT_EQ(departments(), total + 1);
}

TEST_F(RecordMaint, DeleteWithNoRowsSaysSo)
{
    // Empties the table without the window knowing, so the window still shows its old rows until
    // it reads again.
    ASSERT_EQ(sqlca->execute(QStringLiteral("DELETE FROM \"部门信息\""), {}), 0);
    ASSERT_EQ(sqlca->commit(), 0);
    click(w->cb_3);
    click(w->cb_3); // 取消 reads the now empty table
    ASSERT_EQ(w->dw_1->rowcount(), 0);
    click(w->cb_2);
    // Exactly one message: with no row to delete, the confirmation question is not asked first.
    ASSERT_EQ(scripted->messages.size(), 1);
    EXPECT_EQ(scripted->messages[0].text, QStringLiteral("当前无记录可删除"));
    EXPECT_EQ(scripted->messages[0].buttons, Buttons::OK);
}

TEST_F(RecordMaint, DeleteAnsweredNoChangesNothing)
{
    click(w->cb_2, { 2 });
    EXPECT_EQ(w->dw_1->rowcount(), total);
    EXPECT_EQ(departments(), total);
}

TEST_F(RecordMaint, DeleteRemovesTheCurrentRow)
{
    // Row 3 and not the first, so a delete that ignored the cursor would be noticed.
    w->dw_1->setrow(3);
    const QString gone = item(3);
    click(w->cb_2, { 1 });
    EXPECT_EQ(takeMessages(), (QStringList { "您确定要删除所选记录?", "删除成功" }));
    EXPECT_EQ(w->dw_1->rowcount(), total - 1);
    EXPECT_EQ(named(gone), 0);
    EXPECT_EQ(departments(), total - 1);
    EXPECT_EQ(stateOf(*w), kBrowse);
}

TEST_F(RecordMaint, FailedDeleteLeavesTheRowOutOfTheViewUntilTheNextRetrieve)
{
    w->dw_1->setrow(2);
    const QString kept = item(2);
    failCommitsAfterWritesTo(QStringLiteral("部门信息"));
    click(w->cb_2, { 1 });
    EXPECT_EQ(lastMessage(), QStringLiteral("删除失败"));
    // The view and the table differ here: the row is gone from the window, yet its name is still
    // stored because the COMMIT failed. 修改 followed by 取消 reads the table again and brings it
    // back.
    EXPECT_EQ(w->dw_1->rowcount(), total - 1);
    EXPECT_EQ(named(kept), 1);
    EXPECT_EQ(stateOf(*w), kBrowse);
    allowCommits();
    click(w->cb_3);
    click(w->cb_3);
    EXPECT_EQ(w->dw_1->rowcount(), total);
}

TEST_F(RecordMaint, ChoosingTheMenuItemAgainBringsTheOpenWindowForward)
{
    // The unsaved row serves as a marker: a window opened or read anew would show total rows,
    // while total + 1 at the end proves that it is the same one, untouched.
    click(w->cb_1);
    choose(QStringLiteral("m_职务信息管理"));
    ASSERT_NE(w_zwwh, nullptr);
    choose(QStringLiteral("m_部门信息管理"));
    EXPECT_EQ(w_bmwh, w);
    EXPECT_EQ(Application::instance().activeWindow(), w);
    EXPECT_EQ(w->dw_1->rowcount(), total + 1);
}

} // namespace
} // namespace kelo::test
