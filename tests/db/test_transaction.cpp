/*
 * Tests a Transaction from connecting to disconnecting against a real SQLite file in a temporary
 * home. The fixture registers that file as a data source, and most tests then connect through the
 * registry, run statements and check return codes: 0 for success, 100 for no row, -1 for failure
 * with a text in sqlerrtext. A write opens a unit of work that lasts until commit, rollback or
 * disconnect. Second connections to the same file show what has really been committed.
 */
#include "db/statement.h"
#include "db/transaction.h"
#include "fixture.h"
#include "setup.h"
#include "sys/registry.h"

#include "support/testutil.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using kelo::Transaction;
using kelo::Value;

const QString kDsnKey = kelo::dataSourceKey(QStringLiteral("kelo"));
// Handed to connect as the tables that must exist; a database lacking one of them is refused, and
// the text names the missing table.
const QStringList kTables = { "部门信息", "职务信息", "员工信息", "考勤信息", "用户" };

// A temporary home with a fresh kelo.db registered as data source "kelo".
class TransactionTest : public ::testing::Test {
protected:
    // Only prepares the data source and the connection fields; each test connects for itself, so
    // the failing connects can be tested too.
    void SetUp() override
    {
        dbFile = kelo::test::createDatabaseIn(home);
        ASSERT_FALSE(dbFile.isEmpty());
        registry.registrySet(kDsnKey, QStringLiteral("DatabaseFile"), dbFile);
        sqlca.dbms = QStringLiteral("ODBC");
        sqlca.dbparm = QStringLiteral("ConnectString='DSN=kelo'");
    }

    long countDepartments(Transaction& t)
    {
        Value n;
        EXPECT_EQ(t.selectValue(QStringLiteral("SELECT count(*) FROM \"部门信息\""), {}, &n), 0)
            << qPrintable(t.sqlerrtext);
        // A count that does not come back as a 32-bit integer gives -1, which no expected count
        // can match.
        return n.get<std::int32_t>() ? *n.get<std::int32_t>() : -1;
    }

    kelo::test::TempHome home;
    kelo::RegistryStore registry;
    QString dbFile;
    Transaction sqlca;
};

TEST_F(TransactionTest, ConnectsThroughTheDataSource)
{
    EXPECT_EQ(sqlca.connect(registry), 0) << qPrintable(sqlca.sqlerrtext);
    EXPECT_TRUE(sqlca.connected());
    EXPECT_TRUE(sqlca.sqlerrtext.isEmpty());
    Value name;
    EXPECT_EQ(sqlca.selectValue(
                  QStringLiteral("SELECT \"用户名\" FROM \"用户\" WHERE \"id\" = ?1"), { Value::fromLong(1) }, &name),
        0);
    // Reading a known user shows that the registered file was opened, not some new empty database.
    EXPECT_EQ(name, Value::string("admin"));
}

// The cases cover a missing file, a file of another kind, an incomplete schema, an unknown source
// and connect strings without a usable DSN. None may create a file or folder, or change the one
// that is not a database.
TEST_F(TransactionTest, ConnectFailuresGiveATextAndCreateNothing)
{
    // The folder is absent as well, so the checks at the end can tell whether connecting created
    // either of them.
    const QString missing = home.file("absent/kelo.db");
    const QString notDb = home.file("text.db");
    QFile f(notDb);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Long enough to be read as a database header but without SQLite's signature, so the failure
    // comes from the content and not from an empty file, which SQLite would accept as a new
    // database.
    f.write(QByteArray(4096, 'x'));
    f.close();
    // A real database that lacks one of the tables.
    const QString partial = home.file("partial.db");
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(partial.toUtf8().constData(), &raw), SQLITE_OK);
    // createSchema returns an error text, so an empty string means success.
    ASSERT_EQ(kelo::setup::createSchema(raw), QString());
    ASSERT_EQ(sqlite3_exec(raw, "DROP TABLE \"考勤信息\"", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);

    const struct {
        QString dbparm;
        std::optional<QString> file; // registered DatabaseFile; none = value absent
        const char* textPart;
    } cases[] = {
        { "ConnectString='DSN=kelo'", missing, "unable to open database file" },
        { "ConnectString='DSN=kelo'", notDb, "file is not a database" },
        { "ConnectString='DSN=kelo'", partial, "考勤信息" },
        { "ConnectString='DSN=other'", missing, "data source name not found" },
        { "ConnectString='UID=dba'", missing, "data source" },
        { "DSN=kelo", missing, "data source" },
        { "", missing, "data source" },
        { "ConnectString='DSN=kelo'", std::nullopt, "data source name not found" },
    };
    for (const auto& c : cases) {
        kelo::test::TempHome other; // a registry of its own per case
        kelo::RegistryStore reg;
        // With no file given, the key still exists but holds just a Driver value. A source without
        // DatabaseFile must be reported like one that is not registered.
        if (c.file)
            ASSERT_EQ(reg.registrySet(kDsnKey, "DatabaseFile", *c.file), 1);
        else
            ASSERT_EQ(reg.registrySet(kDsnKey, "Driver", "x"), 1);
        Transaction t;
        t.dbparm = c.dbparm;
        EXPECT_EQ(t.connect(reg, kTables), -1) << qPrintable(c.dbparm);
        EXPECT_EQ(t.sqlcode, -1);
        EXPECT_FALSE(t.connected());
        EXPECT_TRUE(t.sqlerrtext.contains(QString::fromUtf8(c.textPart), Qt::CaseInsensitive))
            << qPrintable(c.dbparm) << " -> " << qPrintable(t.sqlerrtext);
        // The text reaches the user's notice: it names no folder.
        EXPECT_FALSE(t.sqlerrtext.contains(home.path())) << qPrintable(t.sqlerrtext);
    }
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_FALSE(QFileInfo::exists(home.file("absent")));
    EXPECT_EQ(QFileInfo(notDb).size(), 4096);
}

// A failed connect must not leave the earlier connection in use, or later statements would go to a
// database the caller believes it has left.
TEST_F(TransactionTest, FailedConnectDropsAnEarlierConnection)
{
    ASSERT_EQ(sqlca.connect(registry), 0);
    EXPECT_EQ(sqlca.connectFile(home.file("nothing.db")), -1);
    EXPECT_FALSE(sqlca.connected());
    EXPECT_EQ(sqlca.execute("SELECT 1", {}), -1);
}

// The writer sees its own row at once, the second connection not before the commit. A rollback
// leaves neither with the row.
TEST_F(TransactionTest, CommitAndRollbackAsSeenFromASecondConnection)
{
    ASSERT_EQ(sqlca.connect(registry), 0);
    Transaction other;
    ASSERT_EQ(other.connectFile(dbFile), 0) << qPrintable(other.sqlerrtext);
    const QString insert = QStringLiteral("INSERT INTO \"部门信息\" (\"部门\") VALUES (?1)");

    ASSERT_EQ(sqlca.execute(insert, { Value::string("甲") }), 0) << qPrintable(sqlca.sqlerrtext);
    EXPECT_EQ(countDepartments(sqlca), 1); // our own write, seen by us
    EXPECT_EQ(countDepartments(other), 0); // still inside our open transaction
    ASSERT_EQ(sqlca.rollback(), 0);
    EXPECT_EQ(countDepartments(other), 0);
    EXPECT_EQ(countDepartments(sqlca), 0);

    ASSERT_EQ(sqlca.execute(insert, { Value::string("乙") }), 0);
    ASSERT_EQ(sqlca.commit(), 0) << qPrintable(sqlca.sqlerrtext);
    EXPECT_EQ(countDepartments(other), 1); // the reader ended nothing in between

    // With nothing open both are harmless.
    EXPECT_EQ(sqlca.commit(), 0);
    EXPECT_EQ(sqlca.rollback(), 0);
}

TEST_F(TransactionTest, UncommittedWorkIsDiscardedOnDisconnect)
{
    ASSERT_EQ(sqlca.connect(registry), 0);
    ASSERT_EQ(sqlca.execute(QStringLiteral("INSERT INTO \"部门信息\" (\"部门\") VALUES ('x')"), {}), 0);
    sqlca.disconnect();
    // A new connection does the counting, so the result comes from the file and not from anything
    // the closed one still held.
    Transaction other;
    ASSERT_EQ(other.connectFile(dbFile), 0);
    EXPECT_EQ(countDepartments(other), 0);
}

// What comes back is the stored form, not always the kind that went in. A decimal with a fraction
// is stored as text, which keeps all digits: -12345678901234567.89 has more than a double can
// hold. One without a fraction becomes an integer, so 5.00 returns as 5. Booleans become 1 and 0,
// dates become text, and an invalid date becomes null.
TEST_F(TransactionTest, BoundValuesRoundTrip)
{
    ASSERT_EQ(sqlca.connect(registry), 0);
    // The column has no declared type, so SQLite converts nothing on the way in and the test sees
    // exactly what was bound.
    ASSERT_EQ(sqlca.execute("CREATE TEMP TABLE t (v)", {}), 0);
    const struct {
        Value in;
        Value out;
    } cases[] = {
        { Value(), Value() },
        { Value::fromLong(-7), Value::fromLong(-7) },
        { Value::fromLong(2147483647), Value::fromLong(2147483647) },
        { Value::fromDecimal(kelo::Decimal(12345, 2)), Value::string("123.45") },
        { Value::fromDecimal(kelo::Decimal(-5, 3)), Value::string("-0.005") },
        { Value::fromDecimal(kelo::Decimal(3000000000LL, 0)), Value::fromDecimal(kelo::Decimal(3000000000LL, 0)) },
        { Value::real(2.5), Value::real(2.5) },
        { Value::string("它's \"引号\""), Value::string("它's \"引号\"") },
        { Value::string(""), Value::string("") },
        { Value::fromDecimal(kelo::Decimal(500, 2)), Value::fromLong(5) }, // no fraction: a whole number
        { Value::fromDecimal(kelo::Decimal(-1234567890123456789LL, 2)), Value::string("-12345678901234567.89") },
        { Value::boolean(true), Value::fromLong(1) },
        { Value::boolean(false), Value::fromLong(0) },
        { Value::date(QDate()), Value() },
        { Value::date(QDate(2012, 3, 4)), Value::string("2012-03-04") },
        { Value::dateTime(QDateTime(QDate(2012, 3, 4), QTime(5, 6, 7))), Value::string("2012-03-04 05:06:07") },
        { Value::time(QTime(23, 59, 1)), Value::string("23:59:01") },
    };
    for (const auto& c : cases) {
        ASSERT_EQ(sqlca.execute("DELETE FROM t", {}), 0);
        ASSERT_EQ(sqlca.execute("INSERT INTO t VALUES (?1)", { c.in }), 0) << qPrintable(sqlca.sqlerrtext);
        // Preset to a string, so that a call which left it untouched could not pass for a null
        // result.
        Value got = Value::string("unset");
        ASSERT_EQ(sqlca.selectValue("SELECT v FROM t", {}, &got), 0);
        // The kind is checked apart, because equality alone would accept the decimal 5.00 for the
        // integer 5.
        EXPECT_EQ(got.type(), c.out.type()) << qPrintable(c.out.toString());
        EXPECT_EQ(got, c.out) << qPrintable(c.out.toString());
    }
}

// Unlike the untyped column above, this one returns a fraction as a real: 1234.56 goes in as a
// decimal and comes out as a double, while 5000.00 comes back as the integer 5000.
TEST_F(TransactionTest, DecimalColumnsKeepTheirValue)
{
    ASSERT_EQ(sqlca.connect(registry), 0);
    const QString insert = QStringLiteral("INSERT INTO \"职务信息\" (\"职务\", \"职务工资\") VALUES (?1, ?2)");
    ASSERT_EQ(sqlca.execute(insert, { Value::string("a"), Value::fromDecimal(kelo::Decimal(500000, 2)) }), 0);
    ASSERT_EQ(sqlca.execute(insert, { Value::string("b"), Value::fromDecimal(kelo::Decimal(123456, 2)) }), 0);
    QList<QList<Value>> rows;
    ASSERT_EQ(sqlca.execute(QStringLiteral("SELECT \"职务工资\" FROM \"职务信息\" ORDER BY \"id\""), {}, &rows), 0);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][0], Value::fromLong(5000));
    EXPECT_EQ(rows[1][0].type(), kelo::ValueType::Real);
    EXPECT_DOUBLE_EQ(*rows[1][0].get<double>(), 1234.56);
}

TEST_F(TransactionTest, SelectValueOutcomes)
{
    ASSERT_EQ(sqlca.connect(registry), 0);
    const QString byName = QStringLiteral("SELECT \"密码\" FROM \"用户\" WHERE \"用户名\" = ?1");
    Value out = Value::string("kept");
    // The quotes in the bound text are plain data, so it matches no user. No row gives 100, which
    // is not an error, and leaves the output as it was.
    EXPECT_EQ(sqlca.selectValue(byName, { Value::string("x' OR '1'='1") }, &out), 100);
    EXPECT_EQ(sqlca.sqlcode, 100);
    EXPECT_EQ(out, Value::string("kept"));

    EXPECT_EQ(sqlca.selectValue(byName, { Value::string("admin") }, &out), 0);
    EXPECT_TRUE(out.isString());
    // The stored password is not compared as text; matches checks the typed one against it.
    EXPECT_TRUE(kelo::password::matches(QString("pw"), *out.get<QString>()));

    EXPECT_EQ(sqlca.selectValue(QStringLiteral("SELECT nope FROM \"用户\""), {}, &out), -1);
    EXPECT_FALSE(sqlca.sqlerrtext.isEmpty());
    // A parameter without a value is an error and is not taken as null, which would look like an
    // ordinary miss with 100.
    EXPECT_EQ(sqlca.selectValue(byName, {}, &out), -1); // missing bound value
    // A single value is asked for, so a second row is a failure instead of being dropped silently.
    EXPECT_EQ(sqlca.selectValue("SELECT 1 UNION ALL SELECT 2", {}, &out), -1);
    // A text with a second statement is refused. The count of users further down shows that the
    // table is still there.
    EXPECT_EQ(sqlca.execute("DELETE FROM \"部门信息\"; DROP TABLE \"用户\"", {}), -1);
    EXPECT_EQ(sqlca.selectValue("SELECT 1; garbage", {}, &out), -1);
    // A comment after the semicolon is no second statement, so this one is accepted.
    EXPECT_EQ(sqlca.selectValue("SELECT count(*) FROM \"用户\"; -- one user", {}, &out), 0);
    EXPECT_EQ(out, Value::fromLong(1));

    // A failed statement leaves the connection usable.
    EXPECT_EQ(sqlca.selectValue("SELECT 42", {}, &out), 0);
    EXPECT_EQ(out, Value::fromLong(42));
}

TEST_F(TransactionTest, RowsAndInsertIdComeBack)
{
    ASSERT_EQ(sqlca.connect(registry), 0);
    // The parameter has a name here, yet the value is still given by position in the list.
    const QString insert = QStringLiteral("INSERT INTO \"部门信息\" (\"部门\") VALUES (:name)");
    ASSERT_EQ(sqlca.execute(insert, { Value::string("一") }), 0);
    const std::int64_t first = sqlca.lastInsertRowId();
    // A null department is stored as null and takes the next id like any other row.
    ASSERT_EQ(sqlca.execute(insert, { Value() }), 0);
    EXPECT_EQ(sqlca.lastInsertRowId(), first + 1);
    QList<QList<Value>> rows;
    ASSERT_EQ(sqlca.execute(QStringLiteral("SELECT \"id\", \"部门\" FROM \"部门信息\" ORDER BY \"id\""), {}, &rows), 0);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], QList<Value>({ Value::fromLong(std::int32_t(first)), Value::string("一") }));
    EXPECT_TRUE(rows[1][1].isNull());
}

// A commit can fail after every statement in it has succeeded. The unit then stays open until the
// caller rolls back, and the rollback discards the valid row along with the bad one.
TEST_F(TransactionTest, AFailedCommitIsAFailureAndRollbackDiscardsTheUnit)
{
    ASSERT_EQ(sqlca.connect(registry), 0);
    // A deferred reference that cannot be met is checked only at COMMIT.
    ASSERT_EQ(sqlca.execute("CREATE TABLE p (id INTEGER PRIMARY KEY)", {}), 0);
    ASSERT_EQ(sqlca.execute("CREATE TABLE c (ref INTEGER REFERENCES p(id) DEFERRABLE INITIALLY DEFERRED)", {}), 0);
    ASSERT_EQ(sqlca.commit(), 0);
    ASSERT_EQ(sqlca.execute("PRAGMA foreign_keys=ON", {}), 0);
    ASSERT_EQ(sqlca.execute(QStringLiteral("INSERT INTO \"部门信息\" (\"部门\") VALUES ('x')"), {}), 0);
    // Table p is empty, so 7 refers to nothing; being deferred, the reference is accepted here and
    // fails at commit.
    ASSERT_EQ(sqlca.execute("INSERT INTO c VALUES (7)", {}), 0);
    EXPECT_EQ(sqlca.commit(), -1);
    EXPECT_EQ(sqlca.sqlcode, -1);
    EXPECT_FALSE(sqlca.sqlerrtext.isEmpty());
    EXPECT_EQ(sqlca.rollback(), 0);
    EXPECT_FALSE(sqlca.inUnitOfWork());
    EXPECT_EQ(countDepartments(sqlca), 0);
}

TEST_F(TransactionTest, AStatementThatFailsMidwayGivesNoRowsAndBindsAreChecked)
{
    ASSERT_EQ(sqlca.connect(registry), 0);
    QList<QList<Value>> rows;
    // The first row is delivered before the second overflows, because the smallest 64-bit integer
    // has no positive counterpart. The caller must still get an empty list and not half a result.
    EXPECT_EQ(sqlca.execute("SELECT 1 UNION ALL SELECT abs(-9223372036854775807 - 1)", {}, &rows), -1);
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_TRUE(sqlca.sqlerrtext.contains("overflow")) << qPrintable(sqlca.sqlerrtext);

    kelo::Statement st(sqlca, QStringLiteral("SELECT ?1"));
    ASSERT_TRUE(st.ok());
    EXPECT_EQ(st.parameterIndex("?1"), 1);
    // The statement has one parameter, so index 2 is refused and the failure is recorded on the
    // connection. The statement stays usable: the next bind and the steps succeed, and sqlcode is
    // back at 0 at the end.
    EXPECT_FALSE(st.bind(2, Value::fromLong(1)));
    EXPECT_EQ(sqlca.sqlcode, -1);
    EXPECT_TRUE(st.bind(1, Value::string("x")));
    ASSERT_EQ(st.step(), kelo::Statement::Step::Row);
    EXPECT_EQ(st.value(0), Value::string("x"));
    EXPECT_EQ(st.step(), kelo::Statement::Step::Done);
    EXPECT_EQ(sqlca.sqlcode, 0);
}

TEST(DataSourceKey, IsTheKeyOfTheDataSourceUnderTheCurrentUser)
{
    // The key is in lower case throughout, and the source name is its last part.
    EXPECT_EQ(kelo::dataSourceKey("kelo"), QStringLiteral("hkey_current_user\\software\\odbc\\odbc.ini\\kelo"));
}

// Without a connection even commit and rollback fail, although both succeed on an open connection
// with nothing to end.
TEST(TransactionUnconnected, EveryOperationFailsWithAText)
{
    Transaction t;
    Value out;
    EXPECT_EQ(t.execute("SELECT 1", {}), -1);
    EXPECT_EQ(t.selectValue("SELECT 1", {}, &out), -1);
    EXPECT_EQ(t.commit(), -1);
    EXPECT_EQ(t.rollback(), -1);
    EXPECT_FALSE(t.sqlerrtext.isEmpty());
    // Returns 0 and not -1 when there is no connection, so this result alone does not signal an
    // error.
    EXPECT_EQ(t.lastInsertRowId(), 0);
}

} // namespace
