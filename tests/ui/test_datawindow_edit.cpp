// The edit in progress: type checks, itemchanged, byte limits, masking, protection, drop-downs.
#include "test_datawindow_views.h"

#include "core/gbk.h"
#include "ui/units.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

namespace kelo::test {
namespace {

const QString kName = QStringLiteral("name");
const QString kAge = QStringLiteral("age");

// Takes one refused edit through several ways of leaving it, then corrects it. Each refusal must
// leave the stored age at 30, the cursor on row 1 and the typed text in the editor.
TEST_F(DataWindowTest, TextThatIsNotANumberIsRefusedAndStaysInTheEditor)
{
    DataWindow* dw = show(QStringLiteral("t_list"));
    addPeople(dw, { { QStringLiteral("张三"), 30 }, { QStringLiteral("李四"), 40 } });
    QSignalSpy edits(dw, &DataWindow::editchanged);
    QLineEdit* edit = typeInto(dw, 1, kAge, QStringLiteral("abc"));
    ASSERT_TRUE(edit);
    ASSERT_EQ(edits.count(), 4); // the text deleted, then one per key
    EXPECT_EQ(edits.last(), (QVariantList { QVariant::fromValue(1L), kAge, QStringLiteral("abc") }));

    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(scripted->messages.size(), 1);
    EXPECT_EQ(scripted->messages[0].icon, Icon::Exclamation);
    EXPECT_TRUE(scripted->messages[0].text.contains(QStringLiteral("abc")));
    EXPECT_EQ(dw->getitemnumber(1, kAge).toLong(), 30);
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));

    // Neither accepttext nor a move to another row or column gets past it.
    EXPECT_EQ(dw->accepttext(), -1);
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(dw->getrow(), 1);
    EXPECT_EQ(dw->getcolumnname(), kAge);
    // One message for each attempt: Return, accepttext, Down and Tab make four.
    EXPECT_EQ(scripted->messages.size(), 4);
    EXPECT_EQ(lineEditOf(dw, kAge)->text(), QStringLiteral("abc"));

    // A corrected text is stored and lets the cursor move on.
    edit->selectAll();
    // Typing replaces the selected abc, so the editor holds 41 and not abc41, which would be
    // refused again.
    typeText(edit, QStringLiteral("41"));
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(dw->getitemnumber(1, kAge).toLong(), 41);
    EXPECT_EQ(dw->getcolumnname(), QStringLiteral("sex"));
    EXPECT_EQ(scripted->messages.size(), 4);
}

// One return value of itemchanged and what must follow from it. 0 stores the text. 1 refuses it
// and keeps both the text and the cursor in place. 2 refuses it too, but puts the old value back
// in the editor and lets the cursor move on.
struct AnswerCase {
    int answer;
    bool stored;
    // What accepttext returns: 1 when the text was stored, -1 when it was refused.
    int accepted;
    bool editorKeepsText;
    bool focusMoves;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// AnswerCase; without it a failure would print the raw bytes of the struct.
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << "answer " << c.answer; }

class ItemChangedAnswer : public DataWindowTest, public ::testing::WithParamInterface<AnswerCase> { };

TEST_P(ItemChangedAnswer, RunsBeforeTheValueIsStored)
{
    const AnswerCase c = GetParam();
    DataWindow* dw = show(QStringLiteral("t_list"));
    addPeople(dw, { { QStringLiteral("张三"), 30 } });
    QString seenBefore, seenData, seenColumn;
    long seenRow = 0;
    dw->itemchanged = [&](long row, const QString& column, const QString& data) {
        seenRow = row;
        seenColumn = column;
        seenData = data;
        // Read during the call: the store must still hold 张三 while data already carries 王五,
        // whatever the answer will be.
        seenBefore = dw->getitemstring(row, column).toString();
        return c.answer;
    };
    QSignalSpy after(dw, &DataWindow::itemaccepted);
    QLineEdit* edit = typeInto(dw, 1, kName, QStringLiteral("王五"));
    ASSERT_TRUE(edit);

    EXPECT_EQ(dw->accepttext(), c.accepted);
    EXPECT_EQ(seenRow, 1);
    EXPECT_EQ(seenColumn, kName);
    EXPECT_EQ(seenData, QStringLiteral("王五"));
    EXPECT_EQ(seenBefore, QStringLiteral("张三"));
    EXPECT_EQ(dw->getitemstring(1, kName).toString(), c.stored ? QStringLiteral("王五") : QStringLiteral("张三"));
    // itemaccepted follows a successful store only, so a refused text must not emit it.
    EXPECT_EQ(after.count(), c.stored ? 1 : 0);
    EXPECT_EQ(edit->text(), c.editorKeepsText ? QStringLiteral("王五") : QStringLiteral("张三"));

    // With answer 1 the refused text is still pending and holds the cursor on name. With 0 it has
    // been stored and with 2 taken back, so Tab reaches age.
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(dw->getcolumnname(), c.focusMoves ? kAge : kName);
    // A refusal by the handler is silent, unlike a text of the wrong type, which raises a message.
    EXPECT_TRUE(scripted->messages.isEmpty());
}

// The last argument names each instance after its answer, such as Answer2, so that a single one
// can be picked by name.
INSTANTIATE_TEST_SUITE_P(Answers, ItemChangedAnswer,
    ::testing::Values(AnswerCase { 0, true, 1, true, true }, AnswerCase { 1, false, -1, true, false },
        AnswerCase { 2, false, -1, false, true }),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return "Answer" + std::to_string(info.param.answer); });

// The handler calls accepttext while an accept is already in progress. The nested call must store
// the text without raising itemchanged again, and the outer accept must not store it a second time
// or undo the handler's cursor move.
TEST_F(DataWindowTest, AcceptTextInsideItemChangedStoresTheValueOnce)
{
    DataWindow* dw = show(QStringLiteral("t_list"));
    addPeople(dw, { { QStringLiteral("张三"), 30 } });
    QString seen;
    int calls = 0;
    dw->itemchanged = [&](long row, const QString&, const QString&) {
        ++calls;
        dw->accepttext();
        // Read after the nested accepttext, so it must already be the new name, the reverse of the
        // order seen without that call.
        seen = dw->getitemstring(row, kName).toString();
        dw->setitem(row, kAge, Value::fromLong(99)); // the handler fills another column
        dw->setcolumn(kAge);
        return 0;
    };
    QLineEdit* edit = typeInto(dw, 1, kName, QStringLiteral("赵六"));
    ASSERT_TRUE(edit);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, QStringLiteral("赵六"));
    EXPECT_EQ(dw->getitemstring(1, kName).toString(), QStringLiteral("赵六"));
    // The cursor stays where the handler put it; the Return key that started the accept must not
    // carry it elsewhere.
    EXPECT_EQ(dw->getcolumnname(), kAge);
    ASSERT_TRUE(lineEditOf(dw, kAge));
    EXPECT_EQ(lineEditOf(dw, kAge)->text(), QStringLiteral("99"));
}

// The limit of the name column is 20 bytes in GBK, where a Chinese character takes two and an
// ASCII letter one. It applies to each character as it is typed: after 19 letters 中 would make 21
// and is dropped, while a b typed next makes 20 and is kept.
TEST_F(DataWindowTest, EditLimitCountsGbkBytes)
{
    DataWindow* dw = show(QStringLiteral("t_list"));
    addPeople(dw, { { QString(), 1 } });
    struct Case {
        QString typed;
        QString kept;
    };
    const QString ten = QStringLiteral("一二三四五六七八九十");
    const QString nineteen(19, QLatin1Char('a'));
    const QList<Case> cases = {
        { ten, ten }, // 20 bytes fit
        { ten + QStringLiteral("百"), ten }, // the 11th character does not
        { nineteen + QStringLiteral("中"), nineteen }, // a character is refused whole
        { nineteen + QStringLiteral("中b"), nineteen + QStringLiteral("b") },
        { QStringLiteral("ab中文cd"), QStringLiteral("ab中文cd") },
    };
    for (const Case& c : cases) {
        // The cases share row 1; this works because the old text is deleted before the new one is
        // typed.
        QLineEdit* edit = typeInto(dw, 1, kName, c.typed);
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->text(), c.kept) << c.typed.toStdString();
        EXPECT_LE(gbk::byteLength(edit->text()), 20);
        EXPECT_EQ(dw->accepttext(), 1);
        EXPECT_EQ(dw->getitemstring(1, kName).toString(), c.kept);
    }
}

TEST_F(DataWindowTest, PasswordIsMaskedWhileEditingAndShownAsItsFormatOtherwise)
{
    DataWindow* dw = show(QStringLiteral("t_login"), 1143, 272);
    dw->insertrow(0);
    dw->setitem(1, QStringLiteral("pwd"), Value::string(QStringLiteral("abc")));
    QLineEdit* pwd = lineEditOf(dw, QStringLiteral("pwd"));
    ASSERT_TRUE(pwd);
    // Nine asterisks stand for the three letters of abc: the text comes from the display format
    // and does not give away the length. It is shown with the normal echo mode because it is
    // already masked.
    EXPECT_EQ(pwd->text(), QStringLiteral("*********"));
    EXPECT_EQ(pwd->echoMode(), QLineEdit::Normal);

    dw->setfocus();
    dw->setcolumn(QStringLiteral("pwd"));
    EXPECT_EQ(pwd->echoMode(), QLineEdit::Password);
    // The stored password is not offered for editing: what is typed is the whole new one.
    EXPECT_EQ(pwd->text(), QString());
    QTest::keyClick(pwd, Qt::Key_End);
    typeText(pwd, QStringLiteral("de"));
    // displayText is what the user sees, one mask character for each typed letter, while text()
    // would return de itself.
    EXPECT_EQ(pwd->displayText(), QStringLiteral("**"));

    // Leaving the field accepts it and shows the display format again.
    dw->setcolumn(QStringLiteral("name"));
    EXPECT_EQ(dw->getitemstring(1, QStringLiteral("pwd")).toString(), QStringLiteral("de"));
    EXPECT_EQ(pwd->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(pwd->text(), QStringLiteral("*********"));

    // Passing through the field without typing keeps the stored one.
    dw->setcolumn(QStringLiteral("pwd"));
    // The editor is empty here because nothing has been typed yet, so leaving it must not be taken
    // as a request to store an empty password.
    EXPECT_EQ(pwd->text(), QString());
    dw->setcolumn(QStringLiteral("name"));
    EXPECT_EQ(dw->getitemstring(1, QStringLiteral("pwd")).toString(), QStringLiteral("de"));
}

TEST_F(DataWindowTest, EnterOrTabInThePasswordRaisesItemChanged)
{
    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Enter, Qt::Key_Tab }) {
        DataWindow* dw = show(QStringLiteral("t_login"), 1143, 272);
        dw->insertrow(0);
        // The list outlives each round, so it is emptied first; otherwise the entry left by one
        // key would add to the count of the next.
        changed.clear();
        record(dw);
        dw->setcolumn(QStringLiteral("pwd"));
        QLineEdit* pwd = lineEditOf(dw, QStringLiteral("pwd"));
        ASSERT_TRUE(pwd);
        typeText(pwd, QStringLiteral("s3cret"));
        QTest::keyClick(pwd, key);
        EXPECT_EQ(changed, QStringList { QStringLiteral("pwd=s3cret") }) << key;
        // The last field of the only row: the cursor stays; nothing typed since, nothing raised.
        EXPECT_EQ(dw->getcolumnname(), QStringLiteral("pwd"));
        QTest::keyClick(pwd, key);
        EXPECT_EQ(changed.size(), 1) << key;
    }
}

TEST_F(DataWindowTest, LeavingTheControlAcceptsTheEdit)
{
    DataWindow* dw = show(QStringLiteral("t_login"), 1143, 272);
    auto* button = new QPushButton(QStringLiteral("登陆"), window.get());
    button->setGeometry(0, dw->height() + 4, 80, 24);
    button->show();
    dw->insertrow(0);
    QSignalSpy lost(dw, &DataWindow::losefocus);
    record(dw);
    dw->setcolumn(QStringLiteral("pwd"));
    dw->setfocus();
    QLineEdit* pwd = lineEditOf(dw, QStringLiteral("pwd"));
    ASSERT_TRUE(pwd);
    // Losing focus is the whole point of this test, and some platforms, such as headless ones,
    // never give it, so the test is skipped there instead of failing.
    if (!QTest::qWaitFor([&] { return pwd->hasFocus(); }, 1000))
        GTEST_SKIP() << "the platform gives no keyboard focus";
    typeText(pwd, QStringLiteral("pw"));
    // Nothing here calls accepttext or moves the column: the loss of focus alone must accept the
    // text, raise itemchanged and bring back the display format.
    button->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(changed, QStringList { QStringLiteral("pwd=pw") });
    EXPECT_EQ(dw->getitemstring(1, QStringLiteral("pwd")).toString(), QStringLiteral("pw"));
    EXPECT_EQ(lost.count(), 1);
    EXPECT_EQ(pwd->text(), QStringLiteral("*********"));
}

TEST_F(DataWindowTest, ProtectMakesEveryEditorReadOnly)
{
    DataWindow* dw = show(QStringLiteral("t_login"), 1143, 272);
    DataStore* users = dw->getchild(QStringLiteral("name"));
    ASSERT_TRUE(users);
    // The drop-down needs a row to choose; with an empty list the Down key below could not change
    // the value even without protection.
    users->insertrow(0);
    users->setitem(1, QStringLiteral("用户名"), Value::string(QStringLiteral("admin")));
    users->setitem(1, QStringLiteral("id"), Value::fromLong(1));
    dw->insertrow(0);
    // As the protection helper does it: every column by number.
    const long count = dw->object(QStringLiteral("datawindow.column.count")).toLong();
    for (long i = 1; i <= count; ++i)
        dw->modify(dw->describe(QStringLiteral("#%1.Name").arg(i)) + QStringLiteral(".protect=1"));

    QLineEdit* pwd = lineEditOf(dw, QStringLiteral("pwd"));
    ASSERT_TRUE(pwd);
    EXPECT_TRUE(pwd->isReadOnly());
    typeText(pwd, QStringLiteral("typed"));
    auto* combo = qobject_cast<QComboBox*>(dw->editorWidget(QStringLiteral("name")));
    ASSERT_TRUE(combo);
    QTest::keyClick(combo, Qt::Key_Down);
    // The list is asked for directly as well as by key, because protection has to hold on both
    // ways.
    combo->showPopup();
    EXPECT_FALSE(combo->view()->isVisible());
    // With nothing pending accepttext succeeds, so its 1 alone proves little; the null values
    // below show that neither the typing nor the key reached the row.
    EXPECT_EQ(dw->accepttext(), 1);
    EXPECT_TRUE(dw->getitemstring(1, QStringLiteral("pwd")).isNull());
    EXPECT_TRUE(dw->getitemnumber(1, QStringLiteral("name")).isNull());

    // Unprotected again, the password field takes typing.
    dw->modify(QStringLiteral("pwd.protect=0"));
    EXPECT_FALSE(pwd->isReadOnly());
}

TEST_F(DataWindowTest, ProtectedTableOpensNoEditor)
{
    DataWindow* dw = show(QStringLiteral("t_list"));
    addPeople(dw, { { QStringLiteral("张三"), 30 }, { QStringLiteral("李四"), 40 } });
    dw->setcolumn(kName);
    // The editor must exist first, or finding none after the columns are protected would prove
    // nothing. Protecting a column has to take away an editor that is already open.
    ASSERT_TRUE(dw->editorWidget(kName));
    for (const char* column : { "id", "name", "age", "sex" })
        dw->modify(QString::fromLatin1(column) + QStringLiteral(".protect=1"));
    EXPECT_FALSE(dw->editorWidget(kName));
    QWidget* viewport = dw->tableView()->viewport();
    // The model counts from 0 and the control from 1, so index(1, 0) is the first cell of row 2.
    const QRect cell = dw->tableView()->visualRect(dw->tableView()->model()->index(1, 0));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(dw->getrow(), 2); // the row still follows the click
    EXPECT_FALSE(dw->editorWidget(kName));
    typeText(dw->tableView(), QStringLiteral("xyz"));
    EXPECT_EQ(dw->getitemstring(2, kName).toString(), QStringLiteral("李四"));
    dw->tableView()->setFocus();
    QTest::keyClick(dw->tableView(), Qt::Key_Up); // the keyboard moves the row too
    EXPECT_EQ(dw->getrow(), 1);
}

TEST_F(DataWindowTest, DropDownDataWindowShowsDisplayAndStoresData)
{
    DataWindow* dw = show(QStringLiteral("t_login"), 1143, 272);
    DataStore* users = dw->getchild(QStringLiteral("name"));
    ASSERT_TRUE(users);
    // The first value is what the list shows and the second what the field stores, so picking 张三
    // must store 7 and report name=7.
    const QList<std::pair<QString, int>> rows = { { QStringLiteral("admin"), 1 }, { QStringLiteral("张三"), 7 } };
    for (const auto& [user, id] : rows) {
        const long r = users->insertrow(0);
        users->setitem(r, QStringLiteral("用户名"), Value::string(user));
        users->setitem(r, QStringLiteral("id"), Value::fromLong(id));
    }
    dw->insertrow(0);
    record(dw);
    auto* combo = qobject_cast<QComboBox*>(dw->editorWidget(QStringLiteral("name")));
    ASSERT_TRUE(combo);
    combo->showPopup();
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(1), QStringLiteral("张三"));
    // The list is 120 % as wide as the field, its border included.
    const int field = combo->parentWidget()->width();
    // Multiplying before dividing matters with integers: a field 200 wide gives 240, while 120 /
    // 100 taken first would be 1 and leave it at 200.
    EXPECT_EQ(combo->view()->minimumWidth(), field * 120 / 100);
    // The popup window holds the view and may add a frame around it, so its width is only bounded
    // from below.
    EXPECT_GE(combo->view()->window()->width(), field * 120 / 100);

    QAbstractItemView* list = combo->view();
    list->setCurrentIndex(list->model()->index(1, 0));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(changed, QStringList { QStringLiteral("name=7") });
    EXPECT_EQ(dw->getitemnumber(1, QStringLiteral("name")).toLong(), 7);
    EXPECT_EQ(combo->currentText(), QStringLiteral("张三"));
    // The item itself holds 7; the store translates it into the text of the matching drop-down
    // row.
    EXPECT_EQ(dw->store().displayText(1, 1), QStringLiteral("张三"));
}

TEST_F(DataWindowTest, RadioButtonsAndCheckBoxStoreTheirDataAtOnce)
{
    DataWindow* dw = show(QStringLiteral("t_form"), 1000, 400);
    dw->insertrow(0);
    record(dw);
    QWidget* radios = dw->editorWidget(QStringLiteral("sex"));
    ASSERT_TRUE(radios);
    // The tests below depend on the order of this list: buttons[0] stands for M and buttons[1] for
    // F.
    const QList<QRadioButton*> buttons = radios->findChildren<QRadioButton*>();
    ASSERT_EQ(buttons.size(), 2);
    // No accepttext follows the clicks; each one must store its value and raise itemchanged by
    // itself.
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    EXPECT_EQ(dw->getitemstring(1, QStringLiteral("sex")).toString(), QStringLiteral("F"));
    auto* box = qobject_cast<QCheckBox*>(dw->editorWidget(QStringLiteral("flag")));
    ASSERT_TRUE(box);
    // A check box reacts only on its indicator and label, so a click in the middle of a wide one
    // could miss.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); // on the box itself
    EXPECT_EQ(dw->getitemnumber(1, QStringLiteral("flag")).toLong(), 1);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); // on the box itself
    EXPECT_EQ(dw->getitemnumber(1, QStringLiteral("flag")).toLong(), 0);
    EXPECT_EQ(changed, (QStringList { QStringLiteral("sex=F"), QStringLiteral("flag=1"), QStringLiteral("flag=0") }));

    // Protected, a click changes nothing; a value set by the program shows.
    dw->modify(QStringLiteral("sex.protect=1"));
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    EXPECT_EQ(dw->getitemstring(1, QStringLiteral("sex")).toString(), QStringLiteral("F"));
    dw->setitem(1, QStringLiteral("sex"), Value::string(QStringLiteral("M")));
    EXPECT_TRUE(buttons[0]->isChecked());
    // Still three entries: neither the click on the protected field nor the value set by the
    // program raises itemchanged.
    EXPECT_EQ(changed.size(), 3);
}

TEST_F(DataWindowTest, DropDownListStoresTheDataValue)
{
    DataWindow* dw = show(QStringLiteral("t_list"));
    addPeople(dw, { { QStringLiteral("张三"), 30 } });
    dw->setcolumn(QStringLiteral("sex"));
    auto* combo = qobject_cast<QComboBox*>(dw->editorWidget(QStringLiteral("sex")));
    ASSERT_TRUE(combo);
    EXPECT_FALSE(combo->isEditable());
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    list->setCurrentIndex(list->model()->index(1, 0));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(dw->getitemstring(1, QStringLiteral("sex")).toString(), QStringLiteral("F"));
    // The same cell answers by role: the display role gives the label 女 and the edit role the
    // stored code F. Index row 0 is row 1 of the control.
    EXPECT_EQ(dw->tableView()->model()->index(0, 2).data().toString(), QStringLiteral("女"));
    EXPECT_EQ(dw->tableView()->model()->index(0, 2).data(Qt::EditRole).toString(), QStringLiteral("F"));
}

} // namespace
} // namespace kelo::test

namespace kelo::test {
namespace {

// Picks item `index` of a drop-down's list as the user does.
void pick(QComboBox* combo, int index)
{
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    // This only highlights the entry; the Return key that follows makes the choice, which is what
    // raises itemchanged.
    list->setCurrentIndex(list->model()->index(index, 0));
    QTest::keyClick(list, Qt::Key_Return);
}

// A handler that commits the edit itself, fills other columns, changes the operator
// list, moves the cursor and appends rows, all from inside itemchanged.
TEST_F(DataWindowTest, HandlersThatMoveTheCursorFromItemChanged)
{
    DataWindow* dw = show(QStringLiteral("t_cond"), 1961, 648);
    DataStore* cols = dw->getchild(QStringLiteral("colname"));
    ASSERT_TRUE(cols);
    const QList<QStringList> catalogue
        = { { QStringLiteral("姓名"), QStringLiteral("name"), QStringLiteral("char(20)") },
              { QStringLiteral("工龄"), QStringLiteral("age"), QStringLiteral("long") } };
    for (const QStringList& c : catalogue) {
        const long r = cols->insertrow(0);
        // Each entry holds a label, a column name and a type. Columns count from 1, hence i + 1
        // for the list index i.
        for (int i = 0; i < 3; ++i)
            cols->setitem(r, i + 1, Value::string(c[i]));
    }
    QList<long> focusRows;
    QObject::connect(dw, &DataWindow::rowfocuschanged, dw, [&](long row) { focusRows << row; });
    QStringList calls;
    dw->itemchanged = [&](long row, const QString& column, const QString& data) {
        // Logged before anything else, so an event raised again by the calls below would show up
        // as an extra entry.
        calls << column + QLatin1Char('=') + data;
        // Accepting first leaves nothing pending, so the cursor moves further down do not raise
        // itemchanged a second time for the same text.
        dw->accepttext();
        if (column == QStringLiteral("colname")) {
            // Searches from row 1 to the last. For the data age the expression is col_name =
            // 'age', which finds row 2 and its type long.
            const long found = cols->find(QStringLiteral("col_name = '%1'").arg(data), 1, cols->rowcount());
            dw->setitem(row, QStringLiteral("coltype"), cols->getitemstring(found, QStringLiteral("col_type")));
            // A tab separates label from data and a slash separates the entries, so this leaves
            // two operators, 等于 and 大于.
            dw->modify(QStringLiteral("eq.Values='等于\t等于/大于\t大于'"));
            dw->setcolumn(QStringLiteral("eq"));
        } else if (column == QStringLiteral("coldata")) {
            dw->setcolumn(QStringLiteral("logic"));
        } else if (column == QStringLiteral("logic") && row == dw->rowcount()) {
            // Only the last row gets a successor, so choosing the logic of an earlier row appends
            // nothing. insertrow(0) appends and returns the new row's number, which scrolltorow
            // makes current.
            dw->scrolltorow(dw->insertrow(0));
            dw->setcolumn(QStringLiteral("colname"));
        }
        return 0;
    };
    dw->insertrow(0);
    ASSERT_EQ(dw->getcolumnname(), QStringLiteral("colname"));

    auto* colname = qobject_cast<QComboBox*>(dw->editorWidget(QStringLiteral("colname")));
    ASSERT_TRUE(colname);
    // List indexes count from 0, so 1 is the second entry: 工龄 is shown and age is stored.
    pick(colname, 1);
    EXPECT_EQ(dw->getitemstring(1, QStringLiteral("colname")).toString(), QStringLiteral("age"));
    EXPECT_EQ(dw->getitemstring(1, QStringLiteral("coltype")).toString(), QStringLiteral("long"));
    EXPECT_EQ(dw->tableView()->model()->index(0, 0).data().toString(), QStringLiteral("工龄"));
    ASSERT_EQ(dw->getcolumnname(), QStringLiteral("eq"));

    // The operator list is the one just set; the stored operator stays.
    auto* eq = qobject_cast<QComboBox*>(dw->editorWidget(QStringLiteral("eq")));
    ASSERT_TRUE(eq);
    eq->showPopup();
    EXPECT_EQ(eq->itemText(1), QStringLiteral("大于"));
    eq->hidePopup();
    EXPECT_EQ(dw->getitemstring(1, QStringLiteral("eq")).toString(), QStringLiteral("等于"));

    // The handler leaves the cursor on eq and has no branch for that column, so the test itself
    // moves on to coldata.
    dw->setcolumn(QStringLiteral("coldata"));
    QLineEdit* typed = lineEditOf(dw, QStringLiteral("coldata"));
    ASSERT_TRUE(typed);
    typeText(typed, QStringLiteral("30"));
    QTest::keyClick(typed, Qt::Key_Return);
    EXPECT_EQ(dw->getitemstring(1, QStringLiteral("coldata")).toString(), QStringLiteral("30"));
    ASSERT_EQ(dw->getcolumnname(), QStringLiteral("logic"));

    auto* logic = qobject_cast<QComboBox*>(dw->editorWidget(QStringLiteral("logic")));
    ASSERT_TRUE(logic);
    pick(logic, 0);
    // The spaces around And are part of the stored data and must come through untrimmed.
    EXPECT_EQ(dw->getitemstring(1, QStringLiteral("logic")).toString(), QStringLiteral(" And "));
    EXPECT_EQ(dw->rowcount(), 2);
    EXPECT_EQ(dw->getrow(), 2);
    EXPECT_EQ(dw->getcolumnname(), QStringLiteral("colname"));
    // The handler never writes eq, so 等于 in the appended row is the value a new row starts with.
    EXPECT_EQ(dw->getitemstring(2, QStringLiteral("eq")).toString(), QStringLiteral("等于"));
    // One change comes from the first insertrow and one from the row the handler appended; moving
    // between columns of a row adds none.
    EXPECT_EQ(focusRows, (QList<long> { 1, 2 }));
    // Three edits, three entries: the nested accepttext calls and the cursor moves raised nothing
    // more.
    EXPECT_EQ(calls,
        (QStringList { QStringLiteral("colname=age"), QStringLiteral("coldata=30"), QStringLiteral("logic= And ") }));
}

} // namespace
} // namespace kelo::test
