// The save helper: a write stands only once COMMIT succeeded, else every row keeps its
// unsaved changes for the next try.
#include "personnel_fixture.h"

#include "dw/datastore.h"
#include "personnel/save.h"

namespace kelo::test {
namespace {

class Save : public PersonnelTest {
protected:
    void SetUp() override
    {
        PersonnelTest::SetUp();
        ASSERT_TRUE(ds.setdataobject(QStringLiteral("dw_bmwh")));
        ds.settransobject(sqlca);
        // The tests change row 1 and delete row 2, so at least two rows are needed.
        ASSERT_GT(ds.retrieve(), 1);
        total = ds.rowcount();
    }
    long departments() { return count(QStringLiteral("SELECT count(*) FROM \"部门信息\"")); }
    long named(const QString& name)
    {
        return count(QStringLiteral("SELECT count(*) FROM \"部门信息\" WHERE \"部门\" = ?1"), { Value::string(name) });
    }
    DataStore ds;
    long total = 0;
};

TEST_F(Save, SuccessCommitsClearsStatusesAndTellsTheUser)
{
    // Row 0 means append at the end; the returned number is that of the new row.
    const long r = ds.insertrow(0);
    ds.setitem(r, QStringLiteral("部门"), Value::string(QStringLiteral("新部门")));
    EXPECT_EQ(commitUpdate(ds, *sqlca, saveNotice()), 1);
    ASSERT_EQ(scripted->messages.size(), 1);
    EXPECT_EQ(scripted->messages[0].title, QStringLiteral("提示"));
    EXPECT_EQ(scripted->messages[0].buttons, Buttons::OK);
    EXPECT_EQ(takeMessages(), QStringList { "保存成功" });
    // Column 0 asks for the status of the row as a whole.
    EXPECT_EQ(ds.getitemstatus(r, 0), ItemStatus::NotModified);
    EXPECT_EQ(named(QStringLiteral("新部门")), 1);
    // Committed: a second connection sees it.
    Transaction other;
    // A separate connection does not see uncommitted writes, so this tells a real COMMIT from rows
    // merely visible on sqlca.
    ASSERT_EQ(other.connectFile(home.file(QStringLiteral("kelo.db"))), 0);
    Value v;
    EXPECT_EQ(other.selectValue(QStringLiteral("SELECT count(*) FROM \"部门信息\""), {}, &v), 0);
    EXPECT_EQ(v.toLong(), total + 1);
}

TEST_F(Save, FailedCommitRollsBackKeepsTheRowsAndTheRetryWritesOnce)
{
    failCommitsAfterWritesTo(QStringLiteral("部门信息"));
    const long r = ds.insertrow(0);
    ds.setitem(r, QStringLiteral("部门"), Value::string(QStringLiteral("新部门")));
    ds.setitem(1, QStringLiteral("部门"), Value::string(QStringLiteral("改名")));
    // Read before the delete, since row 2 is a different row afterwards. The id later proves that
    // this very record left the table.
    const Value gone = ds.getitem(2, QStringLiteral("id"));
    ds.deleterow(2);

    // The notice only chooses the wording: the same call writes the insert, the change and the
    // delete together.
    EXPECT_EQ(commitUpdate(ds, *sqlca, deleteNotice()), -1);
    EXPECT_EQ(takeMessages(), QStringList { "删除失败" });
    EXPECT_EQ(departments(), total);
    EXPECT_EQ(named(QStringLiteral("新部门")), 0);
    EXPECT_EQ(named(QStringLiteral("改名")), 0);
    // All three kinds of pending change must survive the rollback: a changed row, a new row and a
    // deleted one. Were any marked as saved, the retry would skip it and the change would be lost.
    EXPECT_EQ(ds.getitemstatus(1, 0), ItemStatus::DataModified);
    EXPECT_EQ(ds.getitemstatus(ds.rowcount(), 0), ItemStatus::NewModified);
    EXPECT_EQ(ds.deletedcount(), 1);

    allowCommits();
    EXPECT_EQ(commitUpdate(ds, *sqlca, saveNotice()), 1);
    EXPECT_EQ(takeMessages(), QStringList { "保存成功" });
    EXPECT_EQ(named(QStringLiteral("新部门")), 1);
    EXPECT_EQ(named(QStringLiteral("改名")), 1);
    // One row added and one deleted, so the total is the same as before.
    EXPECT_EQ(departments(), total);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM \"部门信息\" WHERE id = ?1"), { gone }), 0);
    EXPECT_EQ(ds.deletedcount(), 0);
    EXPECT_EQ(ds.getitemstatus(1, 0), ItemStatus::NotModified);
    // Nothing left to write: a third save changes nothing.
    EXPECT_EQ(commitUpdate(ds, *sqlca, saveNotice()), 1);
    EXPECT_EQ(named(QStringLiteral("新部门")), 1);
}

TEST_F(Save, FailedUpdateRollsBackAndSaysSo)
{
    // Refuses inserts but not updates, so the change to row 1 is acceptable on its own. It must
    // still be undone when the new row fails, as both belong to one save.
    ASSERT_EQ(sqlca->execute(QStringLiteral("CREATE TRIGGER t_refuse BEFORE INSERT ON \"部门信息\" BEGIN "
                                            "SELECT RAISE(ABORT, 'refused'); END"),
                  {}),
        0);
    // The trigger has to be committed first, or the rollback of the failed save would remove it as
    // well.
    ASSERT_EQ(sqlca->commit(), 0);
    ds.setitem(1, QStringLiteral("部门"), Value::string(QStringLiteral("改名")));
    ds.insertrow(0);
    EXPECT_EQ(commitUpdate(ds, *sqlca, saveNotice()), -1);
    EXPECT_EQ(takeMessages(), QStringList { "保存失败" });
    EXPECT_EQ(named(QStringLiteral("改名")), 0);
    // The rolled back change stays marked as modified, so a later save would write it again.
    EXPECT_EQ(ds.getitemstatus(1, 0), ItemStatus::DataModified);
}

TEST_F(Save, TheControlAcceptsItsPendingEditAndKeepsTheRowsAfterAFailedCommit)
{
    // The same helper is used here with the window control in place of a DataStore; row statuses
    // are then read through its store().
    DataWindow dw;
    ASSERT_TRUE(dw.setdataobject(QStringLiteral("dw_bmwh")));
    dw.settransobject(sqlca);
    dw.retrieve();
    failCommitsAfterWritesTo(QStringLiteral("部门信息"));
    const long r = dw.insertrow(0);
    dw.setitem(r, QStringLiteral("部门"), Value::string(QStringLiteral("新部门")));
    EXPECT_EQ(commitUpdate(dw, *sqlca, saveNotice()), -1);
    EXPECT_EQ(takeMessages(), QStringList { "保存失败" });
    // Still NewModified, so the retry inserts the row. The count of 1 after it shows that the
    // failed try left no copy behind.
    EXPECT_EQ(dw.store().getitemstatus(r, 0), ItemStatus::NewModified);
    allowCommits();
    EXPECT_EQ(commitUpdate(dw, *sqlca, saveNotice()), 1);
    EXPECT_EQ(named(QStringLiteral("新部门")), 1);
    EXPECT_EQ(dw.store().getitemstatus(r, 0), ItemStatus::NotModified);
}

} // namespace
} // namespace kelo::test
