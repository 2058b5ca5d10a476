/*
 * Runs a DataStore against a demo database made anew for each Store test: retrieve, filter, sort,
 * find, row status and drop-down lookups. The fixture gives the store a view and a connected
 * transaction, and many expected values are read with plain SQL over that same transaction. Since
 * the view selects years from its argument upward, many tests retrieve with 0 to get all the rows.
 * Rows count from 1 and sit in a primary, a filtered or a deleted buffer, so a row that leaves the
 * first can still be counted in another.
 */
#include "fixture.h"

#include "expr/expression.h"

#include <QSignalSpy>

using namespace kelo;

namespace {

class Store : public test::DemoDatabase {
protected:
    void SetUp() override
    {
        // Has to come first, as it creates the database and connects trans, which the store is
        // given below.
        test::DemoDatabase::SetUp();
        ds.setDefinition(test::makeView(test::kAttendanceView, QStringLiteral("t_kq")));
        ASSERT_TRUE(ds.dberror().isEmpty()) << ds.dberror().toStdString();
        ASSERT_EQ(ds.settransobject(&trans), 1);
    }
    // Declared in the derived class, so it is destroyed before trans in the base, whose address it
    // was given.
    DataStore ds;
};

} // namespace

TEST_F(Store, RetrieveBindsArgumentsAndConvertsTypes)
{
    // Created before the retrieve, to show that a whole retrieve sends one reset however many rows
    // it reads.
    QSignalSpy reset(&ds, &DataStore::rowsReset);
    const long all = count(QStringLiteral("SELECT count(*) FROM \"考勤信息\""));
    const long from2012 = count(QStringLiteral("SELECT count(*) FROM \"考勤信息\" WHERE \"年\" >= 2012"));
    // Without rows from before 2012 the test could not tell a bound argument from an ignored one.
    ASSERT_GT(all, from2012);
    EXPECT_EQ(ds.retrieve({ Value::fromLong(2012) }), from2012);
    EXPECT_EQ(ds.rowcount(), from2012);
    EXPECT_EQ(reset.count(), 1);
    // The value type follows the view and not the database: id is declared decimal(0) and 年 long,
    // though both hold whole numbers.
    EXPECT_EQ(ds.getitem(1, QStringLiteral("id")).type(), ValueType::Decimal);
    EXPECT_EQ(ds.getitem(1, QStringLiteral("年")).type(), ValueType::Long);
    EXPECT_EQ(ds.getitem(1, QStringLiteral("年")).toLong(), 2012);
    EXPECT_TRUE(ds.getitem(1, QStringLiteral("工资")).isNull());
    // Column 0 asks for the status of the row as a whole. Fresh rows count as unmodified, and the
    // first becomes the current row.
    EXPECT_EQ(ds.getitemstatus(1, 0), ItemStatus::NotModified);
    EXPECT_EQ(ds.getrow(), 1);
    EXPECT_EQ(ds.retrieve({ Value::fromLong(0) }), all);

    // The view parses, but its select names a table that does not exist, so the failure comes only
    // with retrieve: -1, with the reason in dberror.
    DataStore broken;
    broken.setDefinition(test::makeView(
        R"j({"name":"t_bad","style":"grid","select":"SELECT nope FROM nowhere",
        "columns":[{"name":"a","type":"long"}]})j",
        QStringLiteral("t_bad")));
    broken.settransobject(&trans);
    EXPECT_EQ(broken.retrieve(), -1);
    EXPECT_FALSE(broken.dberror().isEmpty());
}

TEST_F(Store, FilterHoldsAcrossRetrieveAndBadFilterKeepsOld)
{
    // Set while the store is empty; the retrieve that follows applies it to the rows it reads.
    ASSERT_EQ(ds.setfilter(QStringLiteral("月 = 1 and 年 = 2012")), 1);
    ASSERT_GT(ds.retrieve({ Value::fromLong(0) }), 0);
    const long january = count(QStringLiteral("SELECT count(*) FROM \"考勤信息\" WHERE \"年\" = 2012 AND \"月\" = 1"));
    EXPECT_EQ(ds.rowcount(), january);
    // Rows that fail the filter are kept in the filtered buffer, so the two counts together make
    // the whole table.
    EXPECT_EQ(ds.filteredcount(), count(QStringLiteral("SELECT count(*) FROM \"考勤信息\"")) - january);
    for (long r = 1; r <= ds.rowcount(); ++r)
        ASSERT_EQ(ds.getitem(r, QStringLiteral("月")).toLong(), 1);

    // A filter that does not parse is refused before it replaces the old one.
    EXPECT_EQ(ds.setfilter(QStringLiteral("月 = = (")), -1);
    EXPECT_EQ(ds.filterText(), QStringLiteral("月 = 1 and 年 = 2012"));
    // With a filter set, retrieve returns the number of rows that pass, not the number read.
    EXPECT_EQ(ds.retrieve({ Value::fromLong(0) }), january);
    EXPECT_EQ(ds.describe(QStringLiteral("datawindow.table.filter")), QStringLiteral("月 = 1 and 年 = 2012"));

    // A null condition does not pass.
    ASSERT_EQ(ds.setfilter(QStringLiteral("备注 = '病假' or 备注 <> '病假'")), 1);
    // setfilter only stores the text; filter() moves the rows. For a null 备注 both comparisons are
    // null, and so is their "or", which leaves exactly the rows where 备注 is not null.
    ds.filter();
    EXPECT_EQ(ds.rowcount(), count(QStringLiteral("SELECT count(*) FROM \"考勤信息\" WHERE \"备注\" IS NOT NULL")));

    ASSERT_EQ(ds.setfilter(QString()), 1);
    // Without a filter the rows held back return from the filtered buffer, with no new retrieve.
    ds.filter();
    EXPECT_EQ(ds.rowcount(), count(QStringLiteral("SELECT count(*) FROM \"考勤信息\"")));
    EXPECT_EQ(ds.filteredcount(), 0);
    EXPECT_EQ(ds.describe(QStringLiteral("datawindow.table.filter")), QStringLiteral("?"));
}

// Each case pairs a sort text with a check on neighbouring rows; if every pair is in order, the
// whole list is.
TEST_F(Store, SortsByColumnsComputedFieldsAndNumbersNullsFirst)
{
    ASSERT_GT(ds.retrieve({ Value::fromLong(0) }), 0);
    struct Case {
        QString sort;
        std::function<bool(long)> ordered; // row r against r + 1
    };
    auto item = [&](long r, const char* c) { return ds.getitem(r, QString::fromUtf8(c)); };
    const Case cases[] = {
        { QStringLiteral("备注 A, id A"),
            [&](long r) {
                // compare must rank null below any value, as the ascending sort does. Where the
                // remarks are equal, ids must strictly rise.
                const int c = compare(item(r, "备注"), item(r + 1, "备注"));
                return c < 0 || (c == 0 && compare(item(r, "id"), item(r + 1, "id")) < 0);
            } },
        { QStringLiteral("score D, #1 A"),
            [&](long r) {
                // Sorts by a computed field, then by "#1", the first column of the view, which is
                // id.
                const int c
                    = compare(ds.computed(r, QStringLiteral("score")), ds.computed(r + 1, QStringLiteral("score")));
                return c > 0 || (c == 0 && compare(item(r, "id"), item(r + 1, "id")) < 0);
            } },
        { QStringLiteral("年 d, 月 a"),
            [&](long r) {
                // Direction letters work in lower case too. Rows may tie on year and month here,
                // so equal months are allowed.
                const int c = compare(item(r, "年"), item(r + 1, "年"));
                return c > 0 || (c == 0 && compare(item(r, "月"), item(r + 1, "月")) <= 0);
            } },
    };
    for (const Case& c : cases) {
        // setsort checks and stores the text, while sort() puts the rows in order.
        ASSERT_EQ(ds.setsort(c.sort), 1) << c.sort.toStdString();
        ASSERT_EQ(ds.sort(), 1);
        // Stops one short of the last row, because the check reads r + 1.
        for (long r = 1; r < ds.rowcount(); ++r)
            ASSERT_TRUE(c.ordered(r)) << c.sort.toStdString() << " row " << r;
    }
    ASSERT_EQ(ds.setsort(QStringLiteral("备注 A")), 1);
    ds.sort();
    // Ascending puts nulls at the top. This needs both empty and filled remarks in the demo data.
    EXPECT_TRUE(item(1, "备注").isNull());
    EXPECT_FALSE(item(ds.rowcount(), "备注").isNull());
    // An unknown column is refused and the stored sort text stays.
    EXPECT_EQ(ds.setsort(QStringLiteral("nosuch A")), -1);
    EXPECT_EQ(ds.describe(QStringLiteral("datawindow.table.sort")), QStringLiteral("备注 A"));
}

// score is 上班天数 * 2 - 迟到, so 20 and 3 give 37, and "score + 1" gives 38.
TEST_F(Store, ComputedFieldFollowsSetItem)
{
    ASSERT_GT(ds.retrieve({ Value::fromLong(0) }), 0);
    ASSERT_EQ(ds.setitem(1, QStringLiteral("上班天数"), Value::fromLong(20)), 1);
    // Text that reads as a number is converted to the column's long type; "many" below cannot be,
    // so that call returns -1 and the 3 stays.
    ASSERT_EQ(ds.setitem(1, QStringLiteral("迟到"), Value::string(QStringLiteral("3"))), 1);
    EXPECT_EQ(ds.computed(1, QStringLiteral("score")).toLong(), 37);
    EXPECT_EQ(ds.describe(QStringLiteral("Evaluate('score + 1', 1)")), QStringLiteral("38"));
    EXPECT_EQ(ds.setitem(1, QStringLiteral("迟到"), Value::string(QStringLiteral("many"))), -1);
    EXPECT_EQ(ds.getitem(1, QStringLiteral("迟到")).toLong(), 3);
    // Rounded to the column's two decimals: 1234.565 becomes 1234.57, which is 123457 with 2
    // places.
    EXPECT_EQ(ds.setitem(1, QStringLiteral("工资"), Value::real(1234.565)), 1);
    EXPECT_EQ(ds.getitem(1, QStringLiteral("工资")).toDecimal(), Decimal(123457, 2));
    EXPECT_EQ(ds.setitem(ds.rowcount() + 1, QStringLiteral("迟到"), Value::fromLong(1)), -1);
}

TEST_F(Store, InsertRowTakesInitialValuesAndStatus)
{
    QSignalSpy inserted(&ds, &DataStore::rowInserted);
    // Row 0 means "append". insertrow(1) puts the new row before row 1, so the row checked below
    // as row 2 is the first one inserted. The result is the number of the new row.
    EXPECT_EQ(ds.insertrow(0), 1);
    EXPECT_EQ(ds.insertrow(0), 2);
    EXPECT_EQ(ds.insertrow(1), 1);
    EXPECT_EQ(inserted.count(), 3);
    EXPECT_EQ(ds.rowcount(), 3);
    // The view gives the initial value as the text "30"; the item holds it as a long.
    EXPECT_EQ(ds.getitem(2, QStringLiteral("上班天数")).type(), ValueType::Long);
    EXPECT_EQ(ds.getitem(2, QStringLiteral("上班天数")).toLong(), 30);
    EXPECT_EQ(ds.getitem(2, QStringLiteral("迟到")).toLong(), 0);
    EXPECT_TRUE(ds.getitem(2, QStringLiteral("id")).isNull());
    // Initial values do not count as changes. The first setitem turns New into NewModified, and
    // only the column that was set becomes DataModified.
    EXPECT_EQ(ds.getitemstatus(2, 0), ItemStatus::New);
    ds.setitem(2, QStringLiteral("年"), Value::fromLong(2013));
    EXPECT_EQ(ds.getitemstatus(2, 0), ItemStatus::NewModified);
    EXPECT_EQ(ds.getitemstatus(2, ds.columnIndex(QStringLiteral("年"))), ItemStatus::DataModified);
    EXPECT_EQ(ds.getitemstatus(2, ds.columnIndex(QStringLiteral("月"))), ItemStatus::NotModified);
    EXPECT_EQ(ds.deleterow(2), 1);
    EXPECT_EQ(ds.rowcount(), 2);
    // Even a row that was never saved moves to the deleted buffer.
    EXPECT_EQ(ds.deletedcount(), 1);
}

TEST_F(Store, DropDownChildGivesDisplayValues)
{
    ASSERT_GT(ds.retrieve({ Value::fromLong(0) }), 0);
    // The child was filled along with the parent, without a retrieve of its own. A column with
    // another edit style has no child and gives a null pointer.
    DataStore* child = ds.getchild(QStringLiteral("员工号"));
    ASSERT_TRUE(child);
    EXPECT_EQ(child->rowcount(), count(QStringLiteral("SELECT count(*) FROM \"员工信息\"")));
    EXPECT_EQ(ds.getchild(QStringLiteral("备注")), nullptr);
    Value name;
    trans.selectValue(QStringLiteral("SELECT \"员工姓名\" FROM \"员工信息\" WHERE id = ?1"),
        { ds.getitem(1, QStringLiteral("员工号")) }, &name);
    const int col = ds.columnIndex(QStringLiteral("员工号"));
    EXPECT_EQ(ds.lookupdisplay(1, col), name.toString());
    EXPECT_EQ(ds.displayText(1, col), name.toString());
    EXPECT_EQ(ds.describe(QStringLiteral("Evaluate('LookupDisplay(员工号)',1)")), name.toString());
    // quoteString makes the name a literal of the expression, whatever characters it holds. The
    // search starts at row 1, which matches at once.
    EXPECT_EQ(ds.find(QStringLiteral("lookupdisplay(员工号) = ") + quoteString(name.toString()), 1, ds.rowcount()), 1);
    // An id no employee has shows nothing, like a null: the list cell and the
    // confirmation naming the row agree.
    ds.setitem(1, col, Value::fromLong(999999));
    EXPECT_EQ(ds.lookupdisplay(1, col), QString());
    EXPECT_EQ(ds.displayText(1, col), QString());
    EXPECT_EQ(ds.describe(QStringLiteral("Evaluate('LookupDisplay(员工号)',1)")), QString());
    ds.setitem(1, col, Value());
    EXPECT_EQ(ds.lookupdisplay(1, col), QString());
    // The child's own changes reach the lookup.
    child->setitem(1, QStringLiteral("员工姓名"), Value::string(QStringLiteral("新名")));
    ds.setitem(1, col, child->getitem(1, QStringLiteral("id")));
    EXPECT_EQ(ds.lookupdisplay(1, col), QStringLiteral("新名"));
}

TEST_F(Store, DropDownChildFilledByTheParentIsReadAgainAfterItsRetrieve)
{
    ASSERT_GT(ds.retrieve({ Value::fromLong(0) }), 0);
    const int col = ds.columnIndex(QStringLiteral("员工号"));
    // Makes sure the child is filled before the employee is added; the new name can then come only
    // from a second reading.
    ASSERT_FALSE(ds.lookupdisplay(1, col).isEmpty());
    ASSERT_EQ(trans.execute(QStringLiteral("INSERT INTO \"员工信息\" (\"员工姓名\") VALUES ('后来者')"), {}), 0);
    const Value id = Value::fromLong(static_cast<std::int32_t>(trans.lastInsertRowId()));
    // The view orders by id and the argument 0 takes every year, so the row with the smallest id
    // is row 1 after the next retrieve.
    ASSERT_EQ(
        trans.execute(
            QStringLiteral("UPDATE \"考勤信息\" SET \"员工号\" = ?1 WHERE id = (SELECT min(id) FROM \"考勤信息\")"),
            { id }),
        0);
    ASSERT_GT(ds.retrieve({ Value::fromLong(0) }), 0);
    EXPECT_EQ(ds.lookupdisplay(1, col), QStringLiteral("后来者"));
    // A filter on the shown text works through the same child.
    ASSERT_EQ(ds.setfilter(QStringLiteral("lookupdisplay(员工号) = '后来者'")), 1);
    ds.filter();
    EXPECT_EQ(ds.rowcount(), 1);
}

TEST_F(Store, FindSearchesBothWaysAndRefusesBadText)
{
    ASSERT_GT(ds.retrieve({ Value::fromLong(0) }), 0);
    const long n = ds.rowcount();
    // The direction follows from the two rows: 1 to n searches down, n to 1 searches up.
    EXPECT_EQ(ds.find(QStringLiteral("年 = 2011"), 1, n), 1);
    const long last2011 = ds.find(QStringLiteral("年 = 2011"), n, 1);
    // The upward search must end at another row than the downward one, or the test would not tell
    // the directions apart.
    ASSERT_GT(last2011, 1);
    EXPECT_EQ(ds.getitem(last2011, QStringLiteral("年")).toLong(), 2011);
    // No match is 0, while an expression that does not parse gives a negative result.
    EXPECT_EQ(ds.find(QStringLiteral("年 = 1999"), 1, n), 0);
    EXPECT_LT(ds.find(QStringLiteral("年 = ("), 1, n), 0);
}

TEST_F(Store, CurrentRowSelectionAndOriginalValues)
{
    ASSERT_GT(ds.retrieve({ Value::fromLong(0) }), 5);
    const long n = ds.rowcount();
    EXPECT_EQ(ds.setrow(3), 1);
    // setrow refuses a row past the end and leaves the current row alone, whereas scrolltorow
    // below stops at the last row and succeeds.
    EXPECT_EQ(ds.setrow(n + 1), -1);
    EXPECT_EQ(ds.getrow(), 3);
    ds.deleterow(1); // rows above the current one move it up
    EXPECT_EQ(ds.getrow(), 2);
    EXPECT_EQ(ds.scrolltorow(n + 10), 1);
    EXPECT_EQ(ds.getrow(), ds.rowcount());

    ds.selectrow(2, true);
    ds.selectrow(4, true);
    // Gives the first selected row after the one named, so 0 searches from the top, and 0 as the
    // answer means none is left. selectrow with row 0 applies to all rows.
    EXPECT_EQ(ds.getselectedrow(0), 2);
    EXPECT_EQ(ds.getselectedrow(2), 4);
    ds.selectrow(0, false);
    EXPECT_EQ(ds.getselectedrow(0), 0);

    const Value before = ds.getitem(1, QStringLiteral("迟到"));
    // Adding 7 guarantees a value that differs from the retrieved one, which the last argument of
    // getitem asks for.
    ds.setitem(1, QStringLiteral("迟到"), Value::fromLong(before.toLong() + 7));
    EXPECT_EQ(ds.getitem(1, QStringLiteral("迟到"), Buffer::Primary, true), before);
    EXPECT_TRUE(ds.modifiedcount());
    // Setting the status of column 0 clears the whole row, the changed column included.
    EXPECT_EQ(ds.setitemstatus(1, 0, Buffer::Primary, ItemStatus::NotModified), 1);
    EXPECT_EQ(ds.getitemstatus(1, ds.columnIndex(QStringLiteral("迟到"))), ItemStatus::NotModified);
    EXPECT_FALSE(ds.modifiedcount());

    EXPECT_EQ(ds.rowsdiscard(1, 2, Buffer::Primary), 1);
    // One row deleted and two discarded: n - 3.
    EXPECT_EQ(ds.rowcount(), n - 3);
    // A range that runs past the end is refused as a whole; the count of n - 4 below shows that it
    // removed nothing.
    EXPECT_EQ(ds.rowsdiscard(1, ds.rowcount() + 1, Buffer::Primary), -1);
    EXPECT_EQ(ds.setrow(2), 1);
    // Once the current row 2 is deleted, the old third row takes its place.
    const Value third = ds.getitem(3, QStringLiteral("id"));
    EXPECT_EQ(ds.deleterow(0), 1); // the current row
    EXPECT_EQ(ds.rowcount(), n - 4);
    EXPECT_EQ(ds.getitem(2, QStringLiteral("id")), third);
    EXPECT_EQ(ds.reset(), 1);
    // reset empties all three buffers, and with no rows the current row is 0.
    EXPECT_EQ(ds.rowcount() + ds.filteredcount() + ds.deletedcount(), 0);
    EXPECT_EQ(ds.getrow(), 0);
}

// Uses a store of its own without a database, so each value and its place in the order is known.
TEST(StoreSort, NegativeNumbersAndNullsInEveryKind)
{
    DataStore ds;
    ds.setDefinition(test::makeView(R"j({ "name": "t_num", "style": "grid", "columns": [
        { "name": "a", "type": "decimal(2)" }, { "name": "b", "type": "long" } ],
        "computes": [ { "name": "r", "expression": "a / 2" } ] })j",
        QStringLiteral("t_num")));
    // The null pointer marks the row whose column a is left unset and so stays null.
    const char* const as[] = { "-1.5", "2", nullptr, "-3.25", "0" };
    // The largest 32-bit number stands beside -7 on purpose: a sort that compared by subtracting
    // in 32 bits would overflow and misplace it.
    const int bs[] = { 3, -7, 0, -1, 2147483647 };
    for (int i = 0; i < 5; ++i) {
        const long r = ds.insertrow(0);
        if (as[i])
            ds.setitem(r, QStringLiteral("a"), Value::string(QString::fromLatin1(as[i])));
        ds.setitem(r, QStringLiteral("b"), Value::fromLong(bs[i]));
    }
    struct Case {
        const char* sort;
        const char* column;
        QStringList shown; // general text, top to bottom; "" for null
    };
    // Descending turns the whole order round, so null comes last. r is a / 2 and keeps more digits
    // than a: -3.25 gives -1.625. It is null where a is null.
    const Case cases[] = {
        { "a A", "a", { "", "-3.25", "-1.5", "0", "2" } },
        { "a D", "a", { "2", "0", "-1.5", "-3.25", "" } },
        { "b A", "b", { "-7", "-1", "0", "3", "2147483647" } },
        { "r D", "r", { "1", "0", "-0.75", "-1.625", "" } },
        { "r A, b D", "r", { "", "-1.625", "-0.75", "0", "1" } },
    };
    for (const Case& c : cases) {
        ASSERT_EQ(ds.setsort(QString::fromUtf8(c.sort)), 1);
        ASSERT_EQ(ds.sort(), 1);
        QStringList got;
        for (long r = 1; r <= ds.rowcount(); ++r)
            got << ds.getitem(r, QString::fromLatin1(c.column)).toString();
        EXPECT_EQ(got, c.shown) << c.sort;
    }
}

// Showing an item never reads the database: retrieve, insertrow and taking a
// transaction while holding rows read the drop-down child before any row is shown.
TEST_F(Store, TheDropDownChildIsReadBeforeAnyItemIsShown)
{
    // This store never retrieves rows of its own; its child has to be filled by the time insertrow
    // is done.
    DataStore entry;
    entry.setDefinition(test::makeView(test::kAttendanceView, QStringLiteral("t_kq")));
    ASSERT_EQ(entry.settransobject(&trans), 1);
    const long row = entry.insertrow(0);
    ASSERT_GT(ds.retrieve({ Value::fromLong(0) }), 0);
    const Value id = ds.getitem(1, QStringLiteral("员工号"));
    entry.setitem(row, QStringLiteral("员工号"), id);
    Value name;
    ASSERT_EQ(
        trans.selectValue(QStringLiteral("SELECT \"员工姓名\" FROM \"员工信息\" WHERE id = ?1"), { id }, &name), 0);
    // An empty name would let the checks at the end pass even if the lookup found nothing.
    ASSERT_FALSE(name.toString().isEmpty());
    DataStore late; // its row comes before its transaction
    late.setDefinition(test::makeView(test::kAttendanceView, QStringLiteral("t_kq")));
    const long lateRow = late.insertrow(0);
    late.setitem(lateRow, QStringLiteral("员工号"), id);
    // The store already holds a row with an employee, so taking the transaction is the last chance
    // to read the child.
    ASSERT_EQ(late.settransobject(&trans), 1);
    trans.disconnect(); // from here on nothing can be read
    // One column number serves all three stores, as they share the same view.
    const int col = ds.columnIndex(QStringLiteral("员工号"));
    EXPECT_EQ(ds.displayText(1, col), name.toString());
    EXPECT_EQ(entry.displayText(row, col), name.toString());
    EXPECT_EQ(entry.lookupdisplay(row, col), name.toString());
    EXPECT_EQ(late.displayText(lateRow, col), name.toString());
}
