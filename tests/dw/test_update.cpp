/*
 * Checks that update writes a store's pending deletes, changes and inserts to a real database,
 * completely or not at all, and that the item states follow the outcome. The fixture retrieves the
 * attendance rows over trans; a test edits a store, calls update, ends the unit of work with
 * commit or rollback, and reads the tables back with SQL. Other running copies are played by a
 * second connection, or by this test program started again as a child process. TwoCopiesChild and
 * KilledCopy are those child bodies: they get the database path through environment variables and
 * skip without it.
 */
#include "fixture.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <cstdio>

using namespace kelo;

namespace {

// Retrieves the table once for each test and keeps the row count of that moment in total, against
// which later counts are measured.
class Update : public test::DemoDatabase {
protected:
    void SetUp() override
    {
        test::DemoDatabase::SetUp();
        ds.setDefinition(test::makeView(test::kAttendanceView, QStringLiteral("t_kq")));
        ds.settransobject(&trans);
        // Tests change row 1 and delete row 2, so more than two rows are required; a failure here
        // keeps the test body from running.
        ASSERT_GT(ds.retrieve({ Value::fromLong(0) }), 2);
        total = ds.rowcount();
    }
    // Reads over trans, so it also sees what trans has written but not yet committed.
    long rowsWith(const QString& remark)
    {
        Value v;
        trans.selectValue(
            QStringLiteral("SELECT count(*) FROM \"考勤信息\" WHERE \"备注\" = ?1"), { Value::string(remark) }, &v);
        return v.toLong();
    }
    // A second running copy: its own connection to the same database.
    Transaction& otherCopy()
    {
        // Connects on first use and hands out the same connection afterwards.
        if (!other.connected()) {
            EXPECT_EQ(other.connectFile(home.file(QStringLiteral("kelo.db"))), 0) << other.sqlerrtext.toStdString();
        }
        return other;
    }
    void otherCopyCommits(const QString& sql, const QList<Value>& binds)
    {
        ASSERT_EQ(otherCopy().execute(sql, binds), 0) << other.sqlerrtext.toStdString();
        ASSERT_EQ(other.commit(), 0);
    }
    long total = 0;
    DataStore ds;
    Transaction other;
};

} // namespace

TEST_F(Update, InsertReadsKeyBackAndLaterChangesFindTheRow)
{
    // Taken before the delete, after which row 2 is another row.
    const Value goneId = ds.getitem(2, QStringLiteral("id"));
    ds.setitem(1, QStringLiteral("备注"), Value::string(QStringLiteral("改过")));
    ds.deleterow(2);
    const long added = ds.insertrow(0);
    ds.setitem(added, QStringLiteral("员工号"), Value::fromLong(1));
    ds.setitem(added, QStringLiteral("备注"), Value::string(QStringLiteral("新增")));
    const long untouched = ds.insertrow(0); // appended rows are written even when untouched
    ASSERT_EQ(ds.update(), 1) << ds.dberror().toStdString();
    ASSERT_EQ(trans.commit(), 0);

    // One row deleted and two inserted: total - 1 + 2.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM \"考勤信息\"")), total + 1);
    EXPECT_EQ(rowsWith(QStringLiteral("改过")), 1);
    Value v;
    EXPECT_EQ(trans.selectValue(QStringLiteral("SELECT id FROM \"考勤信息\" WHERE id = ?1"), { goneId }, &v), 100);
    const Value id = ds.getitem(added, QStringLiteral("id"));
    // The database assigned this key during the insert; without it the second update below could
    // not find the row.
    ASSERT_FALSE(id.isNull());
    EXPECT_EQ(id.type(), ValueType::Decimal);
    EXPECT_FALSE(ds.getitem(untouched, QStringLiteral("id")).isNull());
    // The test never sets this column. Its 30 is a default, which an insert that wrote null for
    // the empty item would have overridden.
    trans.selectValue(QStringLiteral("SELECT \"上班天数\" FROM \"考勤信息\" WHERE id = ?1"),
        { ds.getitem(untouched, QStringLiteral("id")) }, &v);
    EXPECT_EQ(v.toLong(), 30);
    EXPECT_EQ(ds.getitemstatus(added, 0), ItemStatus::NotModified);
    EXPECT_EQ(ds.deletedcount(), 0);

    // The second update writes the change of the new row by its key, and nothing
    // else.
    ds.setitem(added, QStringLiteral("备注"), Value::string(QStringLiteral("再改")));
    ASSERT_EQ(ds.update(), 1) << ds.dberror().toStdString();
    trans.commit();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM \"考勤信息\"")), total + 1);
    trans.selectValue(QStringLiteral("SELECT \"备注\" FROM \"考勤信息\" WHERE id = ?1"), { id }, &v);
    EXPECT_EQ(v.toString(), QStringLiteral("再改"));
    EXPECT_EQ(ds.update(), 1); // nothing pending
}

TEST_F(Update, FailureKeepsEveryStatusAndRetryWritesOnce)
{
    // ABORT undoes only the refused statement, so the delete, the change and the first insert
    // before it are left for update to take back.
    ASSERT_EQ(trans.execute(QStringLiteral("CREATE TRIGGER t_refuse BEFORE INSERT ON \"考勤信息\" "
                                           "WHEN NEW.\"备注\" = '拒绝' BEGIN SELECT RAISE(ABORT, "
                                           "'refused'); END"),
                  {}),
        0);
    ASSERT_EQ(trans.commit(), 0);

    ds.setitem(1, QStringLiteral("备注"), Value::string(QStringLiteral("改过")));
    ds.deleterow(2);
    const long first = ds.insertrow(0);
    ds.setitem(first, QStringLiteral("备注"), Value::string(QStringLiteral("先写")));
    const long second = ds.insertrow(0);
    ds.setitem(second, QStringLiteral("备注"), Value::string(QStringLiteral("拒绝")));

    EXPECT_EQ(ds.update(), -1);
    EXPECT_TRUE(ds.dberror().contains(QStringLiteral("refused"))) << ds.dberror().toStdString();
    EXPECT_TRUE(ds.getitem(first, QStringLiteral("id")).isNull()); // the key read back is undone
    EXPECT_EQ(ds.getitemstatus(1, 0), ItemStatus::DataModified);
    EXPECT_EQ(ds.getitemstatus(first, 0), ItemStatus::NewModified);
    EXPECT_EQ(ds.deletedcount(), 1);
    // Read before the rollback: update has already removed its own writes.
    EXPECT_EQ(rowsWith(QStringLiteral("先写")), 0);
    ASSERT_EQ(trans.rollback(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM \"考勤信息\"")), total);
    EXPECT_EQ(rowsWith(QStringLiteral("改过")), 0);

    // The drop is not committed by itself; it goes into the same unit of work as the retry.
    ASSERT_EQ(trans.execute(QStringLiteral("DROP TRIGGER t_refuse"), {}), 0);
    // No row is edited again: the states kept by the failure are enough to write each change once.
    ASSERT_EQ(ds.update(), 1) << ds.dberror().toStdString();
    ASSERT_EQ(trans.commit(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM \"考勤信息\"")), total + 1);
    EXPECT_EQ(rowsWith(QStringLiteral("先写")), 1);
    EXPECT_EQ(rowsWith(QStringLiteral("拒绝")), 1);
    EXPECT_EQ(rowsWith(QStringLiteral("改过")), 1);
}

TEST_F(Update, WritesOnlyUpdatableColumnsOfTheTable)
{
    // Three edits, three cases: 备注 is in the update list and in the table, and is written; 迟到 is
    // in the table but not in the list; 员工姓名 is in the list but belongs to the joined table. The
    // last two are left out without failing the update.
    DataStore narrow;
    narrow.setDefinition(test::makeView(R"j({"name":"t_narrow","style":"grid",
        "select":"SELECT a.\"id\", a.\"备注\", a.\"迟到\", b.\"员工姓名\" FROM \"考勤信息\" a, \"员工信息\" b WHERE a.\"员工号\" = b.\"id\"",
        "update":{"table":"考勤信息","key":["id"],"columns":["备注","员工姓名"]},
        "columns":[{"name":"id","dbname":"考勤信息.id","type":"long"},
                   {"name":"备注","dbname":"考勤信息.备注","type":"char(50)"},
                   {"name":"迟到","dbname":"考勤信息.迟到","type":"long"},
                   {"name":"员工姓名","dbname":"员工信息.员工姓名","type":"char(20)"}]})j",
        QStringLiteral("t_narrow")));
    narrow.settransobject(&trans);
    ASSERT_GT(narrow.retrieve(), 0);
    const Value id = narrow.getitem(1, QStringLiteral("id"));
    const Value late = narrow.getitem(1, QStringLiteral("迟到"));
    // Guards the check below, which would prove nothing if the row already held 99.
    ASSERT_NE(late.toLong(), 99);
    narrow.setitem(1, QStringLiteral("备注"), Value::string(QStringLiteral("只写这个")));
    narrow.setitem(1, QStringLiteral("迟到"), Value::fromLong(99));
    narrow.setitem(1, QStringLiteral("员工姓名"), Value::string(QStringLiteral("别处")));
    ASSERT_EQ(narrow.update(), 1) << narrow.dberror().toStdString();
    Value v;
    trans.selectValue(QStringLiteral("SELECT \"迟到\" FROM \"考勤信息\" WHERE id = ?1"), { id }, &v);
    EXPECT_EQ(v, late); // the column outside the update list is as it was
    EXPECT_EQ(rowsWith(QStringLiteral("只写这个")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM \"员工信息\" WHERE \"员工姓名\" = '别处'")), 0);
}

namespace {

const char* const kDepartmentView = R"j({"name":"t_bm","style":"grid",
    "select":"SELECT \"id\", \"部门\" FROM \"部门信息\"",
    "update":{"table":"部门信息","key":["id"],"columns":["id","部门"]},
    "columns":[{"name":"id","dbname":"部门信息.id","type":"long"},
               {"name":"部门","dbname":"部门信息.部门","type":"char(50)"}]})j";

// Retrieves, appends one row named `name`, updates and commits, as a save does.
::testing::AssertionResult saveOne(Transaction& trans, const QString& name)
{
    // A new store each time, so the list is read afresh before the row is added. The result
    // carries the reason of a failure, which a plain bool could not.
    DataStore ds;
    ds.setDefinition(test::makeView(kDepartmentView, QStringLiteral("t_bm")));
    ds.settransobject(&trans);
    if (ds.retrieve() < 0)
        return ::testing::AssertionFailure() << "retrieve: " << ds.dberror().toStdString();
    const long row = ds.insertrow(0);
    ds.setitem(row, QStringLiteral("部门"), Value::string(name));
    if (ds.update() != 1) {
        // Kept before the rollback, which ends the unit of work so that trans can be used again.
        const QString why = ds.dberror();
        trans.rollback();
        return ::testing::AssertionFailure() << "update: " << why.toStdString();
    }
    if (trans.commit() != 0)
        return ::testing::AssertionFailure() << "commit: " << trans.sqlerrtext.toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace

TEST_F(Update, SavesAfterASecondCopyCommitted)
{
    Transaction second;
    ASSERT_EQ(second.connectFile(home.file(QStringLiteral("kelo.db"))), 0) << second.sqlerrtext.toStdString();
    // Our rows are on screen; the other copy saves; then we change a row and save.
    ASSERT_TRUE(saveOne(second, QStringLiteral("别处")));
    // ds still holds the rows read before the other commit. The write goes through because the
    // retrieve left no read transaction open on an older state.
    ds.setitem(1, QStringLiteral("备注"), Value::string(QStringLiteral("我们的")));
    ASSERT_EQ(ds.update(), 1) << ds.dberror().toStdString();
    ASSERT_EQ(trans.commit(), 0) << trans.sqlerrtext.toStdString();
    // And the other way round, with the other copy's list read before our commit.
    DataStore theirs;
    theirs.setDefinition(test::makeView(test::kAttendanceView, QStringLiteral("t_kq")));
    theirs.settransobject(&second);
    ASSERT_GT(theirs.retrieve({ Value::fromLong(0) }), 0);
    EXPECT_EQ(theirs.getitem(1, QStringLiteral("备注")), Value::string(QStringLiteral("我们的")));
    ASSERT_TRUE(saveOne(trans, QStringLiteral("这里")));
    theirs.setitem(2, QStringLiteral("备注"), Value::string(QStringLiteral("他们的")));
    ASSERT_EQ(theirs.update(), 1) << theirs.dberror().toStdString();
    ASSERT_EQ(second.commit(), 0);
    EXPECT_EQ(rowsWith(QStringLiteral("他们的")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM \"部门信息\" WHERE \"部门\" IN ('别处', '这里')")), 2);
}

// Run by TwoCopiesSaving below as a separate process; skipped in a normal run.
TEST(TwoCopiesChild, SavesItsRows)
{
    const QString db = qEnvironmentVariable("KELO_COPY_DB");
    if (db.isEmpty())
        GTEST_SKIP() << "started by TwoCopiesSaving only";
    // The name differs for each process and the loop adds the number of the save, so 甲0 and 乙0 are
    // distinct rows the parent can count.
    const QString name = qEnvironmentVariable("KELO_COPY_NAME");
    const int saves = qEnvironmentVariableIntValue("KELO_COPY_SAVES");
    Transaction trans;
    ASSERT_EQ(trans.connectFile(db), 0) << trans.sqlerrtext.toStdString();
    for (int i = 0; i < saves; ++i)
        ASSERT_TRUE(saveOne(trans, name + QString::number(i))) << "save " << i;
}

TEST_F(Update, TwoCopiesSavingAtOnceLoseNothing)
{
    constexpr int kSaves = 60;
    QList<QProcess*> copies;
    for (const char* name : { "甲", "乙" }) {
        auto* p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KELO_COPY_DB"), home.file(QStringLiteral("kelo.db")));
        env.insert(QStringLiteral("KELO_COPY_NAME"), QString::fromUtf8(name));
        env.insert(QStringLiteral("KELO_COPY_SAVES"), QString::number(kSaves));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        copies.append(p);
    }
    // A loop of its own: waiting inside it would run the copies one after the other, and they have
    // to save at the same time.
    for (QProcess* p : copies)
        p->start(
            QCoreApplication::applicationFilePath(), { QStringLiteral("--gtest_filter=TwoCopiesChild.SavesItsRows") });
    for (QProcess* p : copies) {
        ASSERT_TRUE(p->waitForFinished(120000));
        const QByteArray out = p->readAll();
        EXPECT_EQ(p->exitCode(), 0) << out.toStdString();
        // A child that skipped its test would also exit with 0, so the line counting one passed
        // test is required too.
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
    }
    qDeleteAll(copies);
    // Each of the 2 * 60 names must stand exactly once: 0 would be a lost save, 2 a repeated one.
    for (const char* name : { "甲", "乙" })
        for (int i = 0; i < kSaves; ++i)
            EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM \"部门信息\" WHERE \"部门\" = '%1%2'")
                                .arg(QString::fromUtf8(name))
                                .arg(i)),
                1)
                << name << i;
}

TEST_F(Update, DeletesThenChangesThenInserts)
{
    // Table and triggers are temporary, so they exist on this connection only; main. points the
    // triggers at the real table. Each trigger logs its own kind of statement.
    ASSERT_EQ(trans.execute(QStringLiteral("CREATE TEMP TABLE t_log (op TEXT)"), {}), 0);
    for (const char* op : { "DELETE", "UPDATE", "INSERT" })
        ASSERT_EQ(trans.execute(QStringLiteral("CREATE TEMP TRIGGER \"t_log_%1\" AFTER %1 ON main.\"考勤信息\" "
                                               "BEGIN INSERT INTO t_log VALUES ('%1'); END")
                                    .arg(QLatin1String(op)),
                      {}),
            0);
    // Committed here so that the rollback at the end takes back only the update and its log rows.
    ASSERT_EQ(trans.commit(), 0);
    // Made in the other order on screen.
    ds.setitem(ds.insertrow(0), QStringLiteral("备注"), Value::string(QStringLiteral("新")));
    ds.setitem(1, QStringLiteral("备注"), Value::string(QStringLiteral("改")));
    ds.deleterow(2);
    ASSERT_EQ(ds.update(), 1) << ds.dberror().toStdString();
    QList<QList<Value>> log;
    // rowid grows with each insert here, so it gives the order in which the statements ran.
    ASSERT_EQ(trans.execute(QStringLiteral("SELECT op FROM t_log ORDER BY rowid"), {}, &log), 0);
    ASSERT_EQ(log.size(), 3);
    // With the deletes first, a new row can take over a unique value of a deleted one.
    EXPECT_EQ(log[0][0], Value::string(QStringLiteral("DELETE")));
    EXPECT_EQ(log[1][0], Value::string(QStringLiteral("UPDATE")));
    EXPECT_EQ(log[2][0], Value::string(QStringLiteral("INSERT")));
    trans.rollback();
}

TEST_F(Update, OnlyTheChangedColumnsAreWritten)
{
    // Another copy changes 迟到 of our first row after we read it; we change 备注.
    otherCopyCommits(
        QStringLiteral("UPDATE \"考勤信息\" SET \"迟到\" = 77 WHERE id = ?1"), { ds.getitem(1, QStringLiteral("id")) });
    // Our copy of the row still holds the 迟到 read earlier. Writing the whole row would put it back
    // over the 77.
    ds.setitem(1, QStringLiteral("备注"), Value::string(QStringLiteral("我们的")));
    ASSERT_EQ(ds.update(), 1) << ds.dberror().toStdString();
    ASSERT_EQ(trans.commit(), 0);
    // count returns the first value of a query; here that is 迟到 itself, not a number of rows.
    EXPECT_EQ(count(QStringLiteral("SELECT \"迟到\" FROM \"考勤信息\" WHERE \"备注\" = '我们的'")), 77);
}

TEST_F(Update, ARowGoneByItsKeyFailsTheWholeUpdate)
{
    otherCopyCommits(QStringLiteral("DELETE FROM \"考勤信息\" WHERE id = ?1"), { ds.getitem(2, QStringLiteral("id")) });

    // Row 1 could be written, but row 2 no longer matches by its key. The success of the first
    // must not outlive the failure of the second.
    ds.setitem(1, QStringLiteral("备注"), Value::string(QStringLiteral("先改")));
    ds.setitem(2, QStringLiteral("备注"), Value::string(QStringLiteral("已不在")));
    EXPECT_EQ(ds.update(), -1);
    EXPECT_TRUE(ds.dberror().contains(QStringLiteral("no longer there"))) << ds.dberror().toStdString();
    EXPECT_EQ(ds.getitemstatus(1, 0), ItemStatus::DataModified);
    EXPECT_EQ(ds.getitemstatus(2, 0), ItemStatus::DataModified);
    // The update began the unit of work and ended it with its failure: nothing of it
    // stays, and the other copy can write at once.
    EXPECT_FALSE(trans.inUnitOfWork());
    EXPECT_EQ(rowsWith(QStringLiteral("先改")), 0);
    // The other copy can write only if our failed update left no lock behind; its rollback then
    // frees the database for the next update.
    ASSERT_EQ(other.execute(QStringLiteral("UPDATE \"考勤信息\" SET \"迟到\" = 1"), {}), 0)
        << other.sqlerrtext.toStdString();
    ASSERT_EQ(other.rollback(), 0);

    // A deleted row that is gone fails the same way.
    ds.setitem(2, QStringLiteral("备注"), ds.getitem(2, QStringLiteral("备注"), Buffer::Primary, true));
    // Clears the pending change of row 1 and the state of row 2, whose original value was just put
    // back, so that the delete is the one thing to write.
    ASSERT_EQ(ds.resetupdate(), 1);
    ds.deleterow(2);
    EXPECT_EQ(ds.update(), -1);
    EXPECT_EQ(ds.deletedcount(), 1);
}

TEST_F(Update, ARowAddedAndDeletedBeforeTheSaveIsNeverWritten)
{
    const long added = ds.insertrow(0);
    ds.setitem(added, QStringLiteral("备注"), Value::string(QStringLiteral("加了又删")));
    // The row never had a key. A delete sent for it would match nothing and fail the update, as
    // for a row that is gone.
    ASSERT_EQ(ds.deleterow(added), 1);
    ds.setitem(1, QStringLiteral("备注"), Value::string(QStringLiteral("同时改的")));
    ASSERT_EQ(ds.update(), 1) << ds.dberror().toStdString();
    ASSERT_EQ(trans.commit(), 0);
    EXPECT_EQ(rowsWith(QStringLiteral("同时改的")), 1);
    EXPECT_EQ(rowsWith(QStringLiteral("加了又删")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM \"考勤信息\"")), total);
    EXPECT_EQ(ds.deletedcount(), 0);
}

TEST_F(Update, RowsTheFilterHidesAreWrittenToo)
{
    ds.setitem(1, QStringLiteral("备注"), Value::string(QStringLiteral("改后藏起")));
    ds.setitem(ds.insertrow(0), QStringLiteral("备注"), Value::string(QStringLiteral("新增藏起")));
    // No id is below 0, and the new row has none yet, so the filter hides all rows.
    ASSERT_EQ(ds.setfilter(QStringLiteral("id < 0")), 1);
    ASSERT_EQ(ds.filter(), 1);
    ASSERT_EQ(ds.rowcount(), 0);
    ASSERT_EQ(ds.update(), 1) << ds.dberror().toStdString();
    ASSERT_EQ(trans.commit(), 0);
    EXPECT_EQ(rowsWith(QStringLiteral("改后藏起")), 1);
    EXPECT_EQ(rowsWith(QStringLiteral("新增藏起")), 1);
    EXPECT_FALSE(ds.modifiedcount());
}

TEST_F(Update, WithoutResetTheStatusesStayForAnotherUpdate)
{
    ds.setitem(1, QStringLiteral("备注"), Value::string(QStringLiteral("改过")));
    ds.deleterow(2);
    const long added = ds.insertrow(0);
    // The second argument, false, leaves the states as they are after a successful write.
    ASSERT_EQ(ds.update(true, false), 1) << ds.dberror().toStdString();
    EXPECT_EQ(ds.getitemstatus(1, 0), ItemStatus::DataModified);
    EXPECT_EQ(ds.getitemstatus(added, 0), ItemStatus::New);
    EXPECT_EQ(ds.deletedcount(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM \"考勤信息\"")), total);
    // Without this the next update would insert the row again and look for the deleted one in
    // vain.
    ASSERT_EQ(ds.resetupdate(), 1);
    EXPECT_EQ(ds.getitemstatus(1, 0), ItemStatus::NotModified);
    EXPECT_EQ(ds.getitemstatus(added, 0), ItemStatus::NotModified);
    EXPECT_EQ(ds.deletedcount(), 0);
    ASSERT_EQ(ds.update(), 1);
    ASSERT_EQ(trans.commit(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM \"考勤信息\"")), total);
    EXPECT_EQ(rowsWith(QStringLiteral("改过")), 1);
}

TEST_F(Update, MoneyIsWrittenExactlyAsTheNumberItIs)
{
    // 5000.00 is stored as an integer because a column with numeric affinity keeps a whole number
    // that way. The last case is 99999999999 / 100 = 999999999.99.
    const struct {
        Decimal wage;
        const char* stored; // printf('%.2f') of what the database holds
        const char* kind; // typeof
    } cases[] = {
        { Decimal(123456, 2), "1234.56", "real" },
        { Decimal(500000, 2), "5000.00", "integer" },
        { Decimal(-1, 2), "-0.01", "real" },
        { Decimal(99999999999, 2), "999999999.99", "real" },
    };
    for (const auto& c : cases) {
        ASSERT_EQ(ds.setitem(1, QStringLiteral("工资"), Value::fromDecimal(c.wage)), 1);
        ASSERT_EQ(ds.update(), 1) << ds.dberror().toStdString();
        QList<QList<Value>> rows;
        ASSERT_EQ(trans.execute(QStringLiteral("SELECT printf('%.2f', \"工资\"), typeof(\"工资\") FROM \"考勤信息\" "
                                               "WHERE id = ?1"),
                      { ds.getitem(1, QStringLiteral("id")) }, &rows),
            0);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0][0].toString(), QString::fromUtf8(c.stored));
        EXPECT_EQ(rows[0][1].toString(), QString::fromUtf8(c.kind)) << c.stored;
        // Read back, the same number.
        ASSERT_GT(ds.retrieve({ Value::fromLong(0) }), 0);
        // The retrieve sees the uncommitted write of its own connection, and the next round starts
        // from the stored row.
        EXPECT_EQ(ds.getitem(1, QStringLiteral("工资")), Value::fromDecimal(c.wage)) << c.stored;
    }
    trans.rollback();
}

// Run by AKillDuringSavesLeavesNoHalfWrite as a separate process; skipped in a normal run.
TEST(KilledCopy, SavesUntilKilled)
{
    const QString db = qEnvironmentVariable("KELO_KILL_DB");
    if (db.isEmpty())
        GTEST_SKIP() << "started by AKillDuringSavesLeavesNoHalfWrite only";
    Transaction trans;
    ASSERT_EQ(trans.connectFile(db), 0) << trans.sqlerrtext.toStdString();
    DataStore ds;
    ds.setDefinition(test::makeView(kDepartmentView, QStringLiteral("t_bm")));
    ds.settransobject(&trans);
    // No end is set: the process runs until it is killed or an assertion fails. After each commit
    // all rows bear the same name, which the parent relies on.
    for (int round = 1;; ++round) {
        // Every row takes this round's name, and one row is added: a save either
        // stands whole or not at all.
        ASSERT_GE(ds.retrieve(), 0);
        const Value name = Value::string(QStringLiteral("第%1轮").arg(round));
        for (long row = 1; row <= ds.rowcount(); ++row)
            ds.setitem(row, QStringLiteral("部门"), name);
        ds.setitem(ds.insertrow(0), QStringLiteral("部门"), name);
        ASSERT_EQ(ds.update(), 1) << ds.dberror().toStdString();
        ASSERT_EQ(trans.commit(), 0) << trans.sqlerrtext.toStdString();
        // Printed only after the commit, so a number the parent reads stands in the database.
        std::printf("saved %d\n", round);
        // Output to a pipe is buffered; without the flush the parent would wait for lines that
        // have not left the process.
        std::fflush(stdout);
    }
}

TEST_F(Update, AKillDuringSavesLeavesNoHalfWrite)
{
    const QString db = home.file(QStringLiteral("kelo.db"));
    // The delays let the kill fall at different moments of a save. All rounds use one database, so
    // each child starts from what the last kill left.
    for (int delayMs : { 0, 3, 11, 29 }) {
        QProcess copy;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KELO_KILL_DB"), db);
        copy.setProcessEnvironment(env);
        copy.start(
            QCoreApplication::applicationFilePath(), { QStringLiteral("--gtest_filter=KilledCopy.SavesUntilKilled") });
        QByteArray out;
        // Three saves done means the demo names are overwritten, so one name for all rows is the
        // state to expect. Each wait for output is limited to 30 seconds.
        while (!out.contains("saved 3") && copy.waitForReadyRead(30000))
            out += copy.readAllStandardOutput();
        ASSERT_TRUE(out.contains("saved 3")) << out.toStdString();
        QThread::msleep(static_cast<unsigned long>(delayMs));
        copy.kill(); // SIGKILL: no chance to finish anything
        ASSERT_TRUE(copy.waitForFinished(30000));

        // A new connection reads what SQLite recovers: a save not committed at the kill is
        // dropped.
        Transaction after;
        ASSERT_EQ(after.connectFile(db), 0) << after.sqlerrtext.toStdString();
        Value check;
        ASSERT_EQ(after.selectValue(QStringLiteral("PRAGMA integrity_check"), {}, &check), 0);
        EXPECT_EQ(check, Value::string(QStringLiteral("ok")));
        QList<QList<Value>> names;
        // A save written in part would leave old and new names side by side, for example 第7轮 in
        // some rows and 第6轮 in the others.
        ASSERT_EQ(after.execute(QStringLiteral("SELECT DISTINCT \"部门\" FROM \"部门信息\""), {}, &names), 0);
        EXPECT_EQ(names.size(), 1) << "after " << delayMs << " ms: a save stood in part";
    }
}
