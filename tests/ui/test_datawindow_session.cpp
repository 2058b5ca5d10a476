// The edit in progress without widgets, and the operations of the control that accept it first.
#include "test_datawindow_views.h"

#include "ui/datawindow_edit.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <functional>

namespace kelo::test {
namespace {

const QString kName = QStringLiteral("name");
const QString kAge = QStringLiteral("age");

// Columns are addressed by number in these tests, counted from 1 in this order: name is 1, age is
// 2. The validationmsg of age is the exact text the wrong-type test expects in the message box.
const char* const kPeople = R"json({
  "name": "t_people", "style": "tabular",
  "columns": [
    { "name": "name", "type": "char(20)" },
    { "name": "age", "type": "long", "validationmsg": "年龄是整数" }
  ]
})json";

// Drives an EditSession straight over a DataStore that holds two rows, 张三 aged 30 and 李四 aged 40.
// The two hooks of the session write to `asked` and `stored`, so a test can tell a value that was
// only asked about from one that reached the store. Scripted dialogs catch the messages, which a
// test would otherwise have to close by hand.
class EditSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = setDialogs(scripted);
        const ViewLoadResult r = parseView(QByteArray(kPeople), QStringLiteral("t_people.json"));
        ASSERT_TRUE(r.view) << r.error.toStdString();
        store.setDefinition(r.view);
        // insertrow(0) appends and returns the number of the new row, so 张三 becomes row 1 and 李四
        // row 2. The tests rely on these numbers.
        for (const auto& [name, age] : { std::pair { "张三", 30 }, std::pair { "李四", 40 } }) {
            const long row = store.insertrow(0);
            store.setitem(row, kName, Value::string(QString::fromUtf8(name)));
            store.setitem(row, kAge, Value::fromLong(age));
        }
        // The question is logged first, then `during` runs, and `answer` is read last. A test can
        // therefore change the store or the session at the point where the value has been asked
        // about but not yet stored.
        session.itemchanged = [this](long row, const QString& column, const QString& data) {
            asked << QStringLiteral("%1:%2=%3").arg(row).arg(column, data);
            if (during)
                during();
            return answer;
        };
        session.stored
            = [this](long row, const QString& column) { stored << QStringLiteral("%1:%2").arg(row).arg(column); };
    }
    // Puts the earlier dialogs back, so that the scripted ones of this test do not answer for the
    // next one.
    void TearDown() override { setDialogs(previous); }

    QString item(long row, const QString& column) const { return store.getitem(row, column).toString(); }

    std::shared_ptr<ScriptedDialogs> scripted = std::make_shared<ScriptedDialogs>();
    std::shared_ptr<Dialogs> previous;
    // Must stay above `session`, which is constructed from it. Members are destroyed in reverse
    // order, so the session also goes before the store.
    DataStore store;
    EditSession session { store };
    int answer = 0;
    // Optional step run inside itemchanged; while it is empty the handler just answers.
    std::function<void()> during;
    QStringList asked, stored;
};

// Runs the three answers on the same item. 0 stores the text, 1 keeps it pending with the old
// value in the store, and 2 drops it, again with the old value in the store.
TEST_F(EditSessionTest, ItemchangedDecidesBeforeTheValueIsStored)
{
    struct Case {
        int answer;
        EditSession::Outcome outcome;
        bool storedValue;
        bool stillPending;
    };
    const Case cases[] = {
        { 0, EditSession::Outcome::Accepted, true, false },
        { 1, EditSession::Outcome::Refused, false, true },
        { 2, EditSession::Outcome::Rejected, false, false },
    };
    for (const Case& c : cases) {
        // The case with answer 0 leaves 王五 in this row. Without the reset the next case would type
        // a text equal to the stored one, and an unchanged text is not asked about.
        store.setitem(2, kName, Value::string(QStringLiteral("李四")));
        asked.clear();
        stored.clear();
        answer = c.answer;
        QString seenBefore;
        // Reads the store from within the handler, which shows that the old value is still there
        // while the question is open.
        during = [&] { seenBefore = item(2, kName); };
        session.setItem(2, 1);
        session.setText(QStringLiteral("王五"));
        EXPECT_EQ(session.accept(), c.outcome) << "answer " << c.answer;
        EXPECT_EQ(asked, QStringList { QStringLiteral("2:name=王五") });
        EXPECT_EQ(seenBefore, QStringLiteral("李四")) << "answer " << c.answer;
        EXPECT_EQ(item(2, kName), c.storedValue ? QStringLiteral("王五") : QStringLiteral("李四"));
        EXPECT_EQ(stored.size(), c.storedValue ? 1 : 0);
        EXPECT_EQ(session.pending(), c.stillPending) << "answer " << c.answer;
        // Row 0, column 0 stands for no item. Moving there drops the text that answer 1 left
        // pending, so the next case starts with a clean session.
        session.setItem(0, 0);
    }
}

TEST_F(EditSessionTest, TextThatDoesNotFitTheTypeIsRefusedWithTheColumnsMessage)
{
    session.setItem(1, 2);
    session.setText(QStringLiteral("abc"));
    // The type is checked before itemchanged is asked. "abc" is no long, so the outcome is
    // WrongType, the store keeps 30 and the text stays pending for correction.
    EXPECT_EQ(session.accept(), EditSession::Outcome::WrongType);
    EXPECT_TRUE(asked.isEmpty()); // itemchanged never sees a wrong text
    EXPECT_EQ(item(1, kAge), QStringLiteral("30"));
    EXPECT_TRUE(session.pending());
    ASSERT_EQ(scripted->messages.size(), 1);
    EXPECT_EQ(scripted->messages[0].text, QStringLiteral("年龄是整数"));
    EXPECT_EQ(scripted->messages[0].icon, Icon::Exclamation);

    // The session is still on the age of row 1 after the refusal, so a new text is enough and the
    // item need not be set again.
    session.setText(QStringLiteral("31"));
    EXPECT_EQ(session.accept(), EditSession::Outcome::Accepted);
    EXPECT_EQ(item(1, kAge), QStringLiteral("31"));
    EXPECT_EQ(asked, QStringList { QStringLiteral("1:age=31") });
}

TEST_F(EditSessionTest, AnUnchangedTextRaisesNothing)
{
    // Turns the 40 into null, which gives the cases below an item whose unchanged text is the
    // empty one.
    store.setitem(2, kAge, Value());
    struct Case {
        long row;
        int column;
        QString text;
        bool asks;
    };
    // The order of the cases matters because they share the store. The empty text has to be tried
    // on the age of row 2 while it is null; the next case stores 0 there, which is a change, since
    // null and 0 differ.
    const Case cases[] = {
        { 1, 1, QStringLiteral("张三"), false }, { 1, 2, QStringLiteral("30"), false },
        { 2, 2, QString(), false }, // a null item left empty stays null
        { 2, 2, QStringLiteral("0"), true }, { 1, 1, QString(), true }, // emptying a text is a change
    };
    for (const Case& c : cases) {
        asked.clear();
        session.setItem(c.row, c.column);
        session.setText(c.text);
        // Accepted is the outcome with and without a change, so the number of questions is what
        // tells the two apart.
        EXPECT_EQ(session.accept(), EditSession::Outcome::Accepted) << c.text.toStdString();
        EXPECT_EQ(asked.size(), c.asks ? 1 : 0) << c.row << ":" << c.column << " " << c.text.toStdString();
        EXPECT_FALSE(session.pending());
        session.setItem(0, 0);
    }
    EXPECT_EQ(item(2, kAge), QStringLiteral("0"));
}

// The handler calls accept() again while the outer accept() waits for its answer. The inner call
// must store the text without asking a second time, and the outer one must then notice that the
// work is done: one question, one change, and the new value readable as soon as the inner call
// returns.
TEST_F(EditSessionTest, AcceptFromInsideItemchangedStoresTheValueOnce)
{
    // Created after SetUp has filled the rows, so it counts just the changes made by this test.
    QSignalSpy changes(&store, &DataStore::itemChanged);
    QString seenInside;
    EditSession::Outcome inner {};
    during = [&] {
        inner = session.accept();
        seenInside = item(1, kName);
    };
    session.setItem(1, 1);
    session.setText(QStringLiteral("王五"));
    EXPECT_EQ(session.accept(), EditSession::Outcome::Accepted);
    EXPECT_EQ(inner, EditSession::Outcome::Accepted);
    EXPECT_EQ(seenInside, QStringLiteral("王五"));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(asked.size(), 1);
}

TEST_F(EditSessionTest, ARowInsertedAtTheItemsRowOrAboveMovesItDown)
{
    // The item starts at row 2 each time. A row inserted at 1 or at 2 pushes it to 3, while one
    // inserted at 3 lies below it and leaves it at 2.
    const struct {
        long insertedAt;
        long itemRow;
        const char* typed;
    } cases[] = { { 1, 3, "王五" }, { 2, 3, "赵六" }, { 3, 2, "钱七" } };
    for (const auto& c : cases) {
        session.setItem(2, 1);
        session.setText(QString::fromUtf8(c.typed));
        // The store changes first and the session is told afterwards, with the same row number.
        // The session then has to write to the row that moved, not to the number it was given at
        // the start.
        store.insertrow(c.insertedAt);
        session.rowInserted(c.insertedAt);
        EXPECT_EQ(session.row(), c.itemRow) << c.insertedAt;
        EXPECT_EQ(session.accept(), EditSession::Outcome::Accepted);
        EXPECT_EQ(item(c.itemRow, kName), QString::fromUtf8(c.typed)) << c.insertedAt;
    }
}

// One edit is carried through several shifts. The item starts at row 2, goes to 3 with the
// insertion before accept() and to 4 with the one made by the handler, so the value has to land in
// row 4 and be reported once, as "4:name".
TEST_F(EditSessionTest, TheItemFollowsRowsInsertedAndRemovedBeforeIt)
{
    session.setItem(2, 1);
    session.setText(QStringLiteral("王五"));
    store.insertrow(1);
    session.rowInserted(1);
    EXPECT_EQ(session.row(), 3);
    // A row inserted by itemchanged itself moves the item being stored.
    during = [&] {
        store.insertrow(1);
        session.rowInserted(1);
    };
    EXPECT_EQ(session.accept(), EditSession::Outcome::Accepted);
    EXPECT_EQ(item(4, kName), QStringLiteral("王五"));
    EXPECT_EQ(stored, QStringList { QStringLiteral("4:name") });

    // Removing the item's row drops the edit, also while it is being accepted.
    during = [&] {
        // Deletes the row that is being accepted. The outcome is still Accepted, but there is no
        // place left for the value.
        store.deleterow(4);
        session.rowRemoved(4);
    };
    session.setItem(4, 2);
    session.setText(QStringLiteral("50"));
    EXPECT_EQ(session.accept(), EditSession::Outcome::Accepted);
    EXPECT_EQ(store.rowcount(), 3);
    // The one entry is that of the earlier accept; the dropped edit adds none.
    EXPECT_EQ(stored.size(), 1);
    // Looks through all remaining rows, since a stale row number could have put the 50 into a
    // neighbour.
    for (long r = 1; r <= store.rowcount(); ++r)
        EXPECT_NE(item(r, kAge), QStringLiteral("50"));

    session.setItem(3, 1);
    session.setText(QStringLiteral("赵六"));
    store.deleterow(3);
    session.rowRemoved(3);
    EXPECT_FALSE(session.pending());
}

TEST_F(EditSessionTest, ClearedOrDestroyedWhileAskingStoresNothing)
{
    // Whatever itemchanged answers, the edit it was asked about has no item any more.
    during = [&] { session.clear(); };
    // With the edit cleared from inside the handler, the answers 1 and 2 lose their meaning too:
    // all three give Accepted, and nothing is pending or stored.
    for (const int a : { 0, 1, 2 }) {
        answer = a;
        session.setItem(1, 1);
        session.setText(QStringLiteral("王五"));
        EXPECT_EQ(session.accept(), EditSession::Outcome::Accepted) << "answer " << a;
        EXPECT_FALSE(session.pending());
        EXPECT_EQ(item(1, kName), QStringLiteral("张三"));
        EXPECT_TRUE(stored.isEmpty());
    }
    answer = 0;

    auto owned = std::make_unique<EditSession>(store);
    // The handler destroys the session whose accept() is still running, and the handler itself is
    // a member of that session. accept() must therefore not touch its members after the call, and
    // the handler does nothing after reset() but return a constant.
    owned->itemchanged = [&](long, const QString&, const QString&) {
        owned.reset(); // the control went away with its handler
        return 0;
    };
    owned->setItem(1, 1);
    owned->setText(QStringLiteral("王五"));
    EXPECT_EQ(owned->accept(), EditSession::Outcome::Accepted);
    // Reads through the fixture's store, as `owned` is null by now.
    EXPECT_EQ(item(1, kName), QStringLiteral("张三"));
}

TEST_F(EditSessionTest, AnotherItemDropsThePendingText)
{
    session.setItem(1, 1);
    session.setText(QStringLiteral("王五"));
    session.setItem(1, 1);
    EXPECT_TRUE(session.pending()); // the same item: kept
    session.setItem(2, 1);
    EXPECT_FALSE(session.pending());
    // With nothing pending, accept() succeeds without asking.
    EXPECT_EQ(session.accept(), EditSession::Outcome::Accepted);
    EXPECT_TRUE(asked.isEmpty());
}

// ---- the control's operations and the pending edit --------------------------------

struct Operation {
    const char* name;
    // Runs the operation and gives its own result as an int; long results such as a row number are
    // converted.
    std::function<int(DataWindow*)> run;
    bool accepts; // false: the pending edit is dropped
};

// GoogleTest finds this function by argument-dependent lookup and uses it to print the parameter.
// Without it a failure would show the struct as raw bytes.
void PrintTo(const Operation& o, std::ostream* os) { *os << o.name; }

class PendingEditBefore : public DataWindowTest, public ::testing::WithParamInterface<Operation> { };

// Works in two passes. The first types a valid name and checks whether the operation accepts or
// drops it. The second, for the accepting operations, types a wrong age and checks that the
// operation gives up before doing its own work.
TEST_P(PendingEditBefore, FollowsTheWrittenRule)
{
    const Operation op = GetParam();
    DataWindow* dw = show(QStringLiteral("t_list"));
    addPeople(dw, { { QStringLiteral("张三"), 30 }, { QStringLiteral("李四"), 40 } });
    record(dw);
    ASSERT_TRUE(typeInto(dw, 1, kName, QStringLiteral("王五")));
    ASSERT_TRUE(dw->isEditing());
    // The result is left unchecked here, because this pass is about what becomes of the edit.
    op.run(dw);
    if (op.accepts) {
        EXPECT_EQ(changed, QStringList { QStringLiteral("name=王五") });
        // Searches all rows for the value, since an operation such as insertrow or sort may change
        // which rows there are or their order.
        EXPECT_EQ(dw->find(QStringLiteral("name = '王五'"), 1, dw->rowcount()) > 0, true);
    } else {
        EXPECT_TRUE(changed.isEmpty());
    }
    EXPECT_FALSE(dw->isEditing());
    if (!op.accepts)
        return;

    // A text the column refuses stops the operation: nothing else happens.
    dw->reset();
    // Builds the two rows again, because the first pass may have added, deleted or changed rows.
    addPeople(dw, { { QStringLiteral("张三"), 30 }, { QStringLiteral("李四"), 40 } });
    ASSERT_TRUE(typeInto(dw, 1, kAge, QStringLiteral("abc")));
    // Starts the counts from zero, so that the single message expected below is the one for "abc".
    scripted->messages.clear();
    changed.clear();
    // From here on the checks cover what the operations would have altered. A deleterow that went
    // on would leave 1 row and an insertrow 3, setrow would move to row 2, setcolumn would leave
    // age, and setitem would put 赵六 in row 2.
    EXPECT_EQ(op.run(dw), -1);
    EXPECT_EQ(scripted->messages.size(), 1);
    EXPECT_EQ(dw->rowcount(), 2);
    EXPECT_EQ(dw->getrow(), 1);
    EXPECT_EQ(dw->getcolumnname(), kAge);
    EXPECT_EQ(dw->getitemstring(1, kName).toString(), QStringLiteral("张三"));
    EXPECT_EQ(dw->getitemstring(2, kName).toString(), QStringLiteral("李四"));
    EXPECT_TRUE(dw->isEditing());
}

// The lambda at the end turns `name` into the last part of the test name, so each name has to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Operations, PendingEditBefore,
    ::testing::Values(Operation { "insertrow", [](DataWindow* dw) { return int(dw->insertrow(0)); }, true },
        Operation { "deleterow", [](DataWindow* dw) { return dw->deleterow(2); }, true },
        Operation { "setitem",
            [](DataWindow* dw) { return dw->setitem(2, kName, Value::string(QStringLiteral("赵六"))); }, true },
        Operation { "setfilter", [](DataWindow* dw) { return dw->setfilter(QStringLiteral("age > 35")); }, true },
        Operation { "filter", [](DataWindow* dw) { return dw->filter(); }, true },
        Operation { "setsort", [](DataWindow* dw) { return dw->setsort(QStringLiteral("name D")); }, true },
        Operation { "sort", [](DataWindow* dw) { return dw->sort(); }, true },
        Operation { "setrow", [](DataWindow* dw) { return dw->setrow(2); }, true },
        Operation { "scrolltorow", [](DataWindow* dw) { return dw->scrolltorow(2); }, true },
        Operation { "setcolumn", [](DataWindow* dw) { return dw->setcolumn(QStringLiteral("sex")); }, true },
        Operation { "update", [](DataWindow* dw) { return dw->update(); }, true },
        Operation { "reset", [](DataWindow* dw) { return dw->reset(); }, false },
        Operation { "retrieve", [](DataWindow* dw) { return int(dw->retrieve()); }, false }),
    [](const ::testing::TestParamInfo<Operation>& info) { return std::string(info.param.name); });

TEST_F(DataWindowTest, UpdateWithoutAcceptLeavesThePendingEdit)
{
    DataWindow* dw = show(QStringLiteral("t_list"));
    addPeople(dw, { { QStringLiteral("张三"), 30 }, { QStringLiteral("李四"), 40 } });
    record(dw);
    ASSERT_TRUE(typeInto(dw, 1, kName, QStringLiteral("王五")));
    // With false the operation runs past the pending text: no itemchanged, the old name still in
    // the row and the editor still open. The accepttext() below then stores the same text, so
    // nothing was lost.
    dw->update(false);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_TRUE(dw->isEditing());
    EXPECT_EQ(dw->getitemstring(1, kName).toString(), QStringLiteral("张三"));
    EXPECT_EQ(dw->accepttext(), 1);
    EXPECT_EQ(changed, QStringList { QStringLiteral("name=王五") });
}

TEST_F(DataWindowTest, ItemchangedAnsweringTwoDropsTheTextAndTheOperationGoesOn)
{
    DataWindow* dw = show(QStringLiteral("t_list"));
    addPeople(dw, { { QStringLiteral("张三"), 30 }, { QStringLiteral("李四"), 40 } });
    // Answer 2 drops the text but does not count as a refusal, so insertrow goes on and returns 3,
    // the number of the appended row.
    dw->itemchanged = [](long, const QString&, const QString&) { return 2; };
    QLineEdit* edit = typeInto(dw, 1, kName, QStringLiteral("王五"));
    ASSERT_TRUE(edit);
    EXPECT_EQ(dw->insertrow(0), 3);
    EXPECT_EQ(dw->getitemstring(1, kName).toString(), QStringLiteral("张三"));
    // The editor goes back to the stored value, so the dropped text does not linger on screen.
    EXPECT_EQ(edit->text(), QStringLiteral("张三"));
    EXPECT_FALSE(dw->isEditing());
}

} // namespace
} // namespace kelo::test
