// What retrieve promises: arguments by name, each item in its column's type, filter
// and sort after reading, the rows kept on failure, and the latest committed state.
#include "fixture.h"

using namespace kelo;

namespace {

// A fresh store for each test on top of the demo database, whose trans, home and count the tests
// use. view builds a small definition from just the parts a test cares about.
class Retrieve : public test::DemoDatabase {
protected:
    // select is plain SQL and is quoted here; columns and arguments are JSON objects already,
    // joined by commas, and go in as they are. Without arguments the whole property is left out.
    std::shared_ptr<const ViewDefinition> view(
        const QString& select, const QString& columns, const QString& arguments = QString())
    {
        // One arg call with three strings fills the places in a single pass, so a %1 inside the
        // select or the columns would not be taken for a place. The comma after the arguments
        // belongs to %2, which keeps the JSON valid when there are none.
        const QString json
            = QStringLiteral(R"j({"name":"t_r","style":"grid","select":%1,%2"columns":[%3]})j")
                  .arg(quoted(select),
                      arguments.isEmpty() ? QString() : QStringLiteral("\"arguments\":[%1],").arg(arguments), columns);
        return test::makeView(json.toUtf8().constData(), QStringLiteral("t_r"));
    }
    static QString quoted(QString text)
    {
        // Backslashes go first: the other way round, those put before the quotes would be doubled.
        // "年" becomes \"年\".
        text.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
        return QLatin1Char('"') + text + QLatin1Char('"');
    }
    DataStore ds;
};

} // namespace

TEST_F(Retrieve, ArgumentsAreBoundByNameInTheirDeclaredOrder)
{
    // The select names them in the other order than the view declares them.
    ds.setDefinition(view(QStringLiteral("SELECT \"年\", \"月\" FROM \"考勤信息\" WHERE \"年\" = :y AND \"月\" = :m"),
        QStringLiteral(R"j({"name":"年","type":"long"},{"name":"月","type":"long"})j"),
        QStringLiteral(R"j({"name":"m","type":"number"},{"name":"y","type":"number"})j")));
    ds.settransobject(&trans);
    // Counted by SQL with the values written in, so the expected number does not depend on
    // argument binding.
    const long expected = count(QStringLiteral("SELECT count(*) FROM \"考勤信息\" WHERE \"年\" = 2012 AND \"月\" = 3"));
    ASSERT_GT(expected, 0);
    // The values follow the declaration, m then y. Bound in the order of the select they would ask
    // for year 3 and month 2012.
    EXPECT_EQ(ds.retrieve({ Value::fromLong(3), Value::fromLong(2012) }), expected);
    for (long r = 1; r <= ds.rowcount(); ++r) {
        ASSERT_EQ(ds.getitem(r, QStringLiteral("年")).toLong(), 2012);
        ASSERT_EQ(ds.getitem(r, QStringLiteral("月")).toLong(), 3);
    }
    // Only m is given, so y is null; a comparison with null is not true in SQL, hence no rows and
    // no error.
    EXPECT_EQ(ds.retrieve({ Value::fromLong(3) }), 0); // a missing argument is null
}

// Each argument reaches the database in its declared type, or the retrieve fails
// without asking the database and keeps the rows held.
TEST_F(Retrieve, ArgumentsAreConvertedToTheirDeclaredType)
{
    // Three outcomes: with bound and kind set, the value arrives; with kind "null" and bound
    // nullptr, a null arrives; with both nullptr, the retrieve is refused.
    const struct {
        const char* type;
        Value given;
        const char* bound; // what the database got, as text; nullptr: refused
        const char* kind; // its storage class
    } cases[] = {
        { "long", Value::string(QStringLiteral("2011")), "2011", "integer" },
        { "long", Value::string(QStringLiteral(" 2011 ")), "2011", "integer" },
        { "long", Value::real(2011.4), "2011", "integer" },
        { "long", Value::real(2011.5), "2012", "integer" }, // half away from zero
        { "long", Value::fromDecimal(Decimal(-25, 1)), "-3", "integer" },
        { "long", Value::string(QStringLiteral("20x1")), nullptr, nullptr },
        { "long", Value::string(QStringLiteral("1e3")), nullptr, nullptr },
        { "long", Value::real(3e9), nullptr, nullptr }, // beyond a long
        { "long", Value::date(QDate(2011, 1, 1)), nullptr, nullptr },
        { "long", Value(), nullptr, "null" },
        { "long", Value::string(QStringLiteral("  ")), nullptr, "null" },
        { "int", Value::fromLong(40000), nullptr, nullptr }, // beyond 16 bits
        { "number", Value::fromLong(2011), "2011.0", "real" },
        { "number", Value::string(QStringLiteral("12.5")), "12.5", "real" },
        { "number", Value::string(QStringLiteral("abc")), nullptr, nullptr },
        { "decimal(2)", Value::real(2.345), "2.35", "text" },
        { "string", Value::fromLong(7), "7", "text" },
        { "string", Value::real(2.5), "2.5", "text" },
        { "char(10)", Value::string(QStringLiteral("文字")), "文字", "text" },
        { "date", Value::string(QStringLiteral("2011-03-04")), "2011-03-04", "text" },
        { "date", Value::string(QStringLiteral("2011-13-40")), nullptr, nullptr },
        { "date", Value::fromLong(5), nullptr, nullptr },
        { "datetime", Value::date(QDate(2011, 3, 4)), "2011-03-04 00:00:00", "text" },
        { "time", Value::string(QStringLiteral("08:30:00")), "08:30:00", "text" },
    };
    for (const auto& c : cases) {
        DataStore one;
        // The statement sends the argument straight back: as text in v, and as the storage class
        // SQLite saw in k. The name :a stands twice and takes the same value in both places.
        one.setDefinition(view(QStringLiteral("SELECT CAST(:a AS TEXT), typeof(:a)"),
            QStringLiteral(R"j({"name":"v","type":"char(40)"},{"name":"k","type":"char(10)"})j"),
            QStringLiteral(R"j({"name":"a","type":"%1"})j").arg(QString::fromLatin1(c.type))));
        one.settransobject(&trans);
        const QString what = QString::fromLatin1(c.type) + QStringLiteral(" <- ") + c.given.toString();
        if (!c.kind) {
            ASSERT_EQ(one.retrieve(), 1); // a missing argument is null: one row held
            EXPECT_EQ(one.retrieve({ c.given }), -1) << what.toStdString();
            EXPECT_TRUE(one.dberror().contains(QStringLiteral("argument a (%1)").arg(QString::fromLatin1(c.type))))
                << one.dberror().toStdString();
            EXPECT_EQ(one.rowcount(), 1) << what.toStdString();
            // k still holds the "null" of the first retrieve; had the value been bound after all,
            // its own storage class would stand here.
            EXPECT_EQ(one.getitem(1, 2).toString(), QStringLiteral("null")) << what.toStdString();
            continue;
        }
        ASSERT_EQ(one.retrieve({ c.given }), 1) << what.toStdString() << ": " << one.dberror().toStdString();
        EXPECT_EQ(one.getitem(1, 2).toString(), QString::fromLatin1(c.kind)) << what.toStdString();
        if (c.bound)
            EXPECT_EQ(one.getitem(1, 1).toString(), QString::fromUtf8(c.bound)) << what.toStdString();
        else
            EXPECT_TRUE(one.getitem(1, 1).isNull()) << what.toStdString();
    }
}

TEST_F(Retrieve, EachItemTakesItsColumnsType)
{
    // Each literal becomes the one value of a SELECT, so it arrives as SQLite reads it: 2.345 as a
    // real, '1.005' as text, 7 as an integer. Rounding the binary value of 1.005 would give 1.00;
    // the 1.01 expected needs the digits as written.
    const struct {
        const char* sql; // the stored value
        const char* type;
        Value expected;
    } cases[] = {
        { "2.345", "decimal(2)", Value::fromDecimal(Decimal(235, 2)) }, // counts as written, half away from zero
        { "-2.345", "decimal(2)", Value::fromDecimal(Decimal(-235, 2)) },
        { "2.344", "decimal(2)", Value::fromDecimal(Decimal(234, 2)) },
        { "1234.565", "decimal(2)", Value::fromDecimal(Decimal(123457, 2)) },
        { "7", "decimal(2)", Value::fromDecimal(Decimal(700, 2)) },
        { "'1.005'", "decimal(2)", Value::fromDecimal(Decimal(101, 2)) },
        { "1.005", "decimal(2)", Value::fromDecimal(Decimal(101, 2)) }, // held as 1.00499999...
        { "4.015", "decimal(2)", Value::fromDecimal(Decimal(402, 2)) },
        { "-4.015", "decimal(2)", Value::fromDecimal(Decimal(-402, 2)) },
        { "3000000000", "decimal(0)", Value::fromDecimal(Decimal(3000000000LL, 0)) },
        { "42", "long", Value::fromLong(42) },
        { "'42'", "long", Value::fromLong(42) },
        { "12", "char(10)", Value::string(QStringLiteral("12")) },
        { "'文字'", "char(10)", Value::string(QStringLiteral("文字")) },
        { "NULL", "decimal(2)", Value() },
        { "NULL", "char(10)", Value() },
    };
    for (const auto& c : cases) {
        DataStore one;
        one.setDefinition(view(QStringLiteral("SELECT %1").arg(QString::fromUtf8(c.sql)),
            QStringLiteral(R"j({"name":"v","type":"%1"})j").arg(QString::fromUtf8(c.type))));
        one.settransobject(&trans);
        ASSERT_EQ(one.retrieve(), 1) << c.sql << ": " << one.dberror().toStdString();
        const Value got = one.getitem(1, 1);
        // Checked apart from the value, so that a failure tells a wrong type from a wrong number.
        EXPECT_EQ(got.type(), c.expected.type()) << c.sql << " as " << c.type;
        EXPECT_EQ(got, c.expected) << c.sql << " as " << c.type << " gave " << got.toString().toStdString();
    }
}

TEST_F(Retrieve, FilterThenSortAfterReading)
{
    ds.setDefinition(test::makeView(test::kAttendanceView, QStringLiteral("t_kq")));
    ds.settransobject(&trans);
    // Both are set before a row is read; retrieve has to apply them by itself, as neither filter
    // nor sort is called here.
    ASSERT_EQ(ds.setfilter(QStringLiteral("年 = 2012")), 1);
    ASSERT_EQ(ds.setsort(QStringLiteral("id D")), 1);
    const long n = ds.retrieve({ Value::fromLong(0) });
    EXPECT_EQ(n, count(QStringLiteral("SELECT count(*) FROM \"考勤信息\" WHERE \"年\" = 2012")));
    ASSERT_GT(n, 1);
    Value last;
    trans.selectValue(QStringLiteral("SELECT max(\"id\") FROM \"考勤信息\" WHERE \"年\" = 2012"), {}, &last);
    EXPECT_EQ(ds.getitem(1, QStringLiteral("id")).toLong(), last.toLong());
    for (long r = 2; r <= n; ++r)
        ASSERT_GT(ds.getitem(r - 1, QStringLiteral("id")).toLong(), ds.getitem(r, QStringLiteral("id")).toLong());
    // The rows filtered out are still held: with argument 0 the view reads the whole table, so
    // shown and hidden rows add up to its count.
    EXPECT_EQ(ds.filteredcount(), count(QStringLiteral("SELECT count(*) FROM \"考勤信息\"")) - n);
}

TEST_F(Retrieve, AFailureKeepsTheRowsHeld)
{
    // A copy in a temporary table can be dropped to make a retrieve fail, while the demo table
    // stays whole. Only this connection sees it.
    ASSERT_EQ(
        trans.execute(QStringLiteral("CREATE TEMP TABLE t_rows AS SELECT \"id\", \"备注\" FROM \"考勤信息\""), {}), 0);
    ASSERT_EQ(trans.commit(), 0);
    ds.setDefinition(view(QStringLiteral("SELECT \"id\", \"备注\" FROM t_rows ORDER BY \"id\""),
        QStringLiteral(R"j({"name":"id","type":"long"},{"name":"备注","type":"char(50)"
})j")));
    ds.settransobject(&trans);
    const long n = ds.retrieve();
    ASSERT_GT(n, 2);
    const Value first = ds.getitem(1, QStringLiteral("id"));
    // This change and the delete after it are pending edits that the failed retrieve must not
    // lose.
    ds.setitem(2, QStringLiteral("备注"), Value::string(QStringLiteral("改了")));
    ds.deleterow(3);

    ASSERT_EQ(trans.execute(QStringLiteral("DROP TABLE t_rows"), {}), 0);
    ASSERT_EQ(trans.commit(), 0);
    // The select now names a table that is gone. The store and the transaction must report the
    // same error text.
    EXPECT_EQ(ds.retrieve(), -1);
    EXPECT_TRUE(ds.dberror().contains(QStringLiteral("t_rows"))) << ds.dberror().toStdString();
    EXPECT_EQ(trans.sqlcode, -1);
    EXPECT_EQ(trans.sqlerrtext, ds.dberror());
    // One less for the deleted row, which waits in its own buffer.
    EXPECT_EQ(ds.rowcount(), n - 1);
    EXPECT_EQ(ds.deletedcount(), 1);
    EXPECT_EQ(ds.getitem(1, QStringLiteral("id")), first);
    EXPECT_EQ(ds.getitem(2, QStringLiteral("备注")), Value::string(QStringLiteral("改了")));
    // Column 0 asks for the status of the row as a whole.
    EXPECT_EQ(ds.getitemstatus(2, 0), ItemStatus::DataModified);

    DataStore narrow; // the select gives fewer columns than the view declares
    narrow.setDefinition(
        view(QStringLiteral("SELECT 1"), QStringLiteral(R"j({"name":"a","type":"long"},{"name":"b","type":"long"})j")));
    narrow.settransobject(&trans);
    EXPECT_EQ(narrow.retrieve(), -1);
    EXPECT_FALSE(narrow.dberror().isEmpty());
}

TEST_F(Retrieve, ReadsTheLatestCommitAndOurOwnUncommittedWrites)
{
    ds.setDefinition(test::makeView(test::kAttendanceView, QStringLiteral("t_kq")));
    ds.settransobject(&trans);
    const long n = ds.retrieve({ Value::fromLong(0) });
    EXPECT_FALSE(trans.inUnitOfWork()); // a read leaves nothing to end

    // A second connection to the same file, so its writes stay apart until they are committed.
    Transaction other;
    ASSERT_EQ(other.connectFile(home.file(QStringLiteral("kelo.db"))), 0);
    // No id is given, so the database assigns one and the same statement can run on both
    // connections.
    const QString insert = QStringLiteral("INSERT INTO \"考勤信息\" (\"员工号\", \"年\", \"月\") VALUES (1, 2013, 5)");
    ASSERT_EQ(other.execute(insert, {}), 0);
    EXPECT_EQ(ds.retrieve({ Value::fromLong(0) }), n); // not committed yet
    ASSERT_EQ(other.commit(), 0);
    EXPECT_EQ(ds.retrieve({ Value::fromLong(0) }), n + 1);

    ASSERT_EQ(trans.execute(insert, {}), 0);
    // The committed row of the other connection and our own uncommitted one: n + 2. The rollback
    // takes back only ours.
    EXPECT_EQ(ds.retrieve({ Value::fromLong(0) }), n + 2);
    ASSERT_EQ(trans.rollback(), 0);
    EXPECT_EQ(ds.retrieve({ Value::fromLong(0) }), n + 1);
}
