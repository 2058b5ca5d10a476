// Two connections to one database, as two running copies of the program hold them.
#include "db/statement.h"
#include "db/transaction.h"
#include "fixture.h"
#include "setup.h"

#include "support/testutil.h"

#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>

namespace {

using kelo::Statement;
using kelo::Transaction;
using kelo::Value;

// The connection opens a unit of work by itself when this runs; no test here calls a begin.
const QString kInsert = QStringLiteral("INSERT INTO \"部门信息\" (\"部门\") VALUES (?1)");

class SecondCopy : public ::testing::Test {
protected:
    // A fatal failure in here keeps the test body from running, so the tests can rely on two open
    // connections.
    void SetUp() override
    {
        dbFile = kelo::test::createDatabaseIn(home);
        ASSERT_FALSE(dbFile.isEmpty());
        ASSERT_EQ(mine.connectFile(dbFile), 0) << qPrintable(mine.sqlerrtext);
        ASSERT_EQ(other.connectFile(dbFile), 0) << qPrintable(other.sqlerrtext);
    }

    static long departments(Transaction& t)
    {
        // If the query fails, n stays null and the count reads as 0, but the expectation has by
        // then marked the test as failed.
        Value n;
        EXPECT_EQ(t.selectValue(QStringLiteral("SELECT count(*) FROM \"部门信息\""), {}, &n), 0)
            << qPrintable(t.sqlerrtext);
        return n.toLong();
    }

    // Declared first so that it is destroyed last, after both connections that use files inside
    // it.
    kelo::test::TempHome home;
    QString dbFile;
    Transaction mine, other;
};

TEST_F(SecondCopy, EachReadSeesTheLatestCommit)
{
    EXPECT_EQ(departments(mine), 0);
    // A statement left half-read must not keep a snapshot either.
    {
        // The new database already holds one user, so the first step finds a row; the statement is
        // then destroyed without reaching the end.
        Statement st(mine, QStringLiteral("SELECT \"id\" FROM \"用户\""));
        ASSERT_EQ(st.step(), Statement::Step::Row);
    }
    ASSERT_EQ(other.execute(kInsert, { Value::string("甲") }), 0);
    EXPECT_EQ(departments(mine), 0); // not committed yet
    ASSERT_EQ(other.commit(), 0);
    EXPECT_EQ(departments(mine), 1);
    ASSERT_EQ(other.execute(kInsert, { Value::string("乙") }), 0);
    ASSERT_EQ(other.commit(), 0);
    EXPECT_EQ(departments(mine), 2);
    EXPECT_FALSE(mine.inUnitOfWork()); // reading opened nothing that needs an end
}

// SQLite refuses to turn a read snapshot into a write once another connection has committed. The
// first count must therefore leave no read open, or the insert by mine would fail.
TEST_F(SecondCopy, WritesAfterTheOtherCommittedSucceed)
{
    EXPECT_EQ(departments(mine), 0);
    ASSERT_EQ(other.execute(kInsert, { Value::string("甲") }), 0);
    ASSERT_EQ(other.commit(), 0);
    ASSERT_EQ(mine.execute(kInsert, { Value::string("乙") }), 0) << qPrintable(mine.sqlerrtext);
    EXPECT_TRUE(mine.inUnitOfWork());
    // One row was committed by the other connection and one is our own, not yet committed.
    EXPECT_EQ(departments(mine), 2);
    ASSERT_EQ(mine.commit(), 0) << qPrintable(mine.sqlerrtext);
    EXPECT_FALSE(mine.inUnitOfWork());
    EXPECT_EQ(departments(other), 2);
}

// Passes as long as the busy timeout of the connection is longer than the 300 ms for which the
// lock is held.
TEST_F(SecondCopy, TheFirstWriteWaitsForTheOtherCopysLock)
{
    EXPECT_EQ(departments(mine), 0);
    ASSERT_EQ(other.execute(kInsert, { Value::string("甲") }), 0); // holds the write lock
    // Until the join, only this thread touches the other connection, while the main thread waits
    // inside execute.
    std::thread holder([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.commit();
    });
    const long rc = mine.execute(kInsert, { Value::string("乙") });
    // The join comes before the assertions: a failed one returns at once, and destroying a thread
    // that is still joinable ends the program.
    holder.join();
    ASSERT_EQ(rc, 0) << qPrintable(mine.sqlerrtext);
    // The thread ignores the result of its commit, so it is checked here through sqlcode.
    ASSERT_EQ(other.sqlcode, 0) << qPrintable(other.sqlerrtext);
    ASSERT_EQ(mine.commit(), 0);
    EXPECT_EQ(departments(other), 2);
}

// Both connections live on one thread, so nothing can free the lock during the wait and the call
// lasts the full timeout. The failed write opens no unit, and the same insert works once the lock
// is gone.
TEST_F(SecondCopy, ALockHeldLongerThanTheBusyTimeoutIsAFailureWithAText)
{
    ASSERT_EQ(other.execute(kInsert, { Value::string("甲") }), 0);
    EXPECT_EQ(mine.execute(kInsert, { Value::string("乙") }), -1);
    EXPECT_TRUE(mine.sqlerrtext.contains(QStringLiteral("locked"))) << qPrintable(mine.sqlerrtext);
    EXPECT_FALSE(mine.inUnitOfWork());
    ASSERT_EQ(other.commit(), 0);
    ASSERT_EQ(mine.execute(kInsert, { Value::string("乙") }), 0) << qPrintable(mine.sqlerrtext);
    ASSERT_EQ(mine.commit(), 0);
    EXPECT_EQ(departments(other), 2);
}

TEST_F(SecondCopy, AFailedFirstWriteHoldsNoLock)
{
    // The fixed id makes the later inserts of id 1 collide with this row.
    ASSERT_EQ(mine.execute(QStringLiteral("INSERT INTO \"部门信息\" (\"id\", \"部门\") VALUES (1, 'a')"), {}), 0);
    ASSERT_EQ(mine.commit(), 0);
    // The same key again: refused by the database.
    EXPECT_EQ(mine.execute(QStringLiteral("INSERT INTO \"部门信息\" (\"id\", \"部门\") VALUES (1, 'b')"), {}), -1);
    EXPECT_FALSE(mine.inUnitOfWork());
    // Would meet a locked database if the refused insert had left its unit open.
    ASSERT_EQ(other.execute(kInsert, { Value::string("乙") }), 0) << qPrintable(other.sqlerrtext);
    ASSERT_EQ(other.commit(), 0);

    // A failed write after an earlier one keeps the unit, and the earlier write.
    ASSERT_EQ(mine.execute(kInsert, { Value::string("丙") }), 0);
    EXPECT_EQ(mine.execute(QStringLiteral("INSERT INTO \"部门信息\" (\"id\", \"部门\") VALUES (1, 'b')"), {}), -1);
    EXPECT_TRUE(mine.inUnitOfWork());
    ASSERT_EQ(mine.commit(), 0);
    // The rows are a, 乙 and 丙; neither refused insert added one.
    EXPECT_EQ(departments(other), 3);
}

TEST_F(SecondCopy, ASavepointThatFailsUndoesOnlyItsOwnStep)
{
    // Leaving the scope without release undoes the step. The same lambda runs first with no unit
    // open and then inside one, because the outcome for the unit differs.
    const auto failingStep = [](Transaction& t) {
        kelo::Savepoint step(t);
        EXPECT_TRUE(step.ok()) << qPrintable(t.sqlerrtext);
        EXPECT_EQ(t.execute(kInsert, { Value::string("步") }), 0);
        // not released: undone here
    };
    // Opened by the step: the unit ends with it, and the lock with it.
    failingStep(mine);
    EXPECT_FALSE(mine.inUnitOfWork());
    EXPECT_EQ(departments(mine), 0);

    // Inside a unit with an earlier write: only the step goes.
    ASSERT_EQ(mine.execute(kInsert, { Value::string("先") }), 0);
    failingStep(mine);
    EXPECT_TRUE(mine.inUnitOfWork());
    EXPECT_EQ(departments(mine), 1);

    {
        kelo::Savepoint step(mine);
        ASSERT_TRUE(step.ok());
        ASSERT_EQ(mine.execute(kInsert, { Value::string("后") }), 0);
        // After the release, the destructor at the end of this block must not undo the insert.
        EXPECT_TRUE(step.release());
    }
    EXPECT_EQ(departments(other), 0); // released, but not committed
    ASSERT_EQ(mine.commit(), 0);
    EXPECT_EQ(departments(other), 2);
}

// A database the program cannot write is refused before SQLite opens it, so it never
// leaves read-only write-ahead files behind that would block a later write.
TEST_F(SecondCopy, AReadOnlyDatabaseIsAFailedConnectThatLeavesNothingBehind)
{
    // Closing the last connection lets SQLite fold in and remove its write-ahead files, which the
    // next check depends on.
    mine.disconnect();
    other.disconnect();
    ASSERT_FALSE(QFileInfo::exists(dbFile + "-wal"));
    const QFileDevice::Permissions writable = QFile::permissions(dbFile);
    const QFileDevice::Permissions folderMode = QFile::permissions(home.path());
    const struct {
        const char* name;
        QString path;
        const char* text;
    } cases[] = {
        { "file", dbFile, "database file is read-only" },
        { "folder", home.path(), "folder of the database is read-only" },
    };
    for (const auto& c : cases) {
        // The mode is put back at the end of each round, so a case has one read-only cause: with
        // the file still locked, the folder case could fail for the wrong reason. The checks in
        // between do not stop the test, so the restore is reached.
        const QFileDevice::Permissions before = QFile::permissions(c.path);
        ASSERT_TRUE(QFile::setPermissions(c.path,
            before
                & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup
                    | QFileDevice::WriteOther)));
        Transaction t;
        EXPECT_EQ(t.connectFile(dbFile), -1) << c.name;
        EXPECT_FALSE(t.connected());
        EXPECT_TRUE(t.sqlerrtext.contains(QString::fromUtf8(c.text))) << c.name << ": " << qPrintable(t.sqlerrtext);
        EXPECT_FALSE(t.sqlerrtext.contains(home.path())) << c.name;
        EXPECT_FALSE(QFileInfo::exists(dbFile + "-wal")) << c.name;
        EXPECT_FALSE(QFileInfo::exists(dbFile + "-shm")) << c.name;
        ASSERT_TRUE(QFile::setPermissions(c.path, before));
    }
    ASSERT_EQ(QFile::permissions(dbFile), writable);
    ASSERT_EQ(QFile::permissions(home.path()), folderMode);

    // Once the mode is mended, the same database takes a write.
    ASSERT_EQ(mine.connectFile(dbFile), 0) << qPrintable(mine.sqlerrtext);
    ASSERT_EQ(mine.execute(kInsert, { Value::string("甲") }), 0) << qPrintable(mine.sqlerrtext);
    ASSERT_EQ(mine.commit(), 0);
    EXPECT_EQ(departments(mine), 1);
}

TEST_F(SecondCopy, AReadOnlyWriteAheadFileIsRefusedToo)
{
    // Left behind by an earlier program: a read-only -shm would make every write fail.
    ASSERT_TRUE(QFileInfo::exists(dbFile + "-shm"));
    mine.disconnect();
    other.disconnect();
    QFile shm(dbFile + "-shm");
    // Disconnecting removed the -shm file, so this open creates an empty one to be made read-only.
    ASSERT_TRUE(shm.open(QIODevice::WriteOnly));
    shm.close();
    ASSERT_TRUE(QFile::setPermissions(dbFile + "-shm", QFileDevice::ReadOwner | QFileDevice::ReadUser));
    Transaction t;
    EXPECT_EQ(t.connectFile(dbFile), -1);
    EXPECT_TRUE(t.sqlerrtext.contains(QStringLiteral("read-only"))) << qPrintable(t.sqlerrtext);
    ASSERT_TRUE(QFile::setPermissions(dbFile + "-shm", QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // The same object connects after its failed try, and the leftover empty file does no harm once
    // it can be written.
    EXPECT_EQ(t.connectFile(dbFile), 0) << qPrintable(t.sqlerrtext);
}

} // namespace
