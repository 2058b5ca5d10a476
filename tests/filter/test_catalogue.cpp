// The column catalogue and value lists read from any control, and the expressions the
// builder writes for each kind of column, applied to real rows.
#include "filter_fixture.h"

#include "filter/filter_catalogue.h"
#include "filter/filter_text.h"

#include "dw/viewdef.h"

#include <algorithm>

namespace kelo::test {
namespace {

// Flattens the given columns of each row into text, so that a whole table can be compared by one
// EXPECT_EQ that prints both sides on a mismatch.
QList<QStringList> rowsOf(const DataStore& s, const QStringList& columns)
{
    QList<QStringList> out;
    // Rows count from 1, so the loop runs up to and including rowcount(); an empty store gives an
    // empty list.
    for (long r = 1; r <= s.rowcount(); ++r) {
        QStringList row;
        for (const QString& c : columns) {
            const Value v = s.getitemstring(r, c);
            // A null is spelled out because the tests tell it apart from an empty text:
            // col_editformat is expected empty where a column has no format, while the lookup
            // fields are expected null.
            row << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        out << row;
    }
    return out;
}

// The order here is the order of the eight fields in the expected rows of both catalogue tests, so
// a change has to be made in all three places.
const QStringList kCatalogueColumns { "col_name", "col_label", "col_type", "col_editstyle", "col_editformat",
    "col_dddwdispcol", "col_dddwdatacol", "col_ddlbvalues" };

TEST_F(FilterTest, CatalogueOfTheEmployeeList)
{
    DataStore catalogue;
    ASSERT_TRUE(catalogue.setdataobject(QStringLiteral("dddw_filterlabelcol")));
    of_getcol(dw->store(), catalogue);
    const QString n = QStringLiteral("<null>");
    // One row for each column, in the order of the view. The two lookup columns name the field to
    // show and the field to store (职务 and id, for example), and the plain ones leave both null.
    const QList<QStringList> expected = {
        { "id", "Id", "long", "edit", "", n, n, n },
        { "员工编号", "员工编号", "char(20)", "edit", "", n, n, n },
        { "员工姓名", "员工姓名", "char(20)", "edit", "", n, n, n },
        { "性别", "性别", "char(2)", "edit", "", n, n, n },
        { "工龄", "工龄", "long", "edit", "", n, n, n },
        { "所属职务", "所属职务", "long", "dddw", "", "职务", "id", n },
        { "部门", "部门", "long", "dddw", "", "部门", "id", n },
        { "工资卡号", "工资卡号", "char(20)", "edit", "", n, n, n },
    };
    EXPECT_EQ(rowsOf(catalogue, kCatalogueColumns), expected);
}

TEST_F(FilterTest, ValueListsInOrderOfFirstOccurrence)
{
    DataStore catalogue, values;
    ASSERT_TRUE(catalogue.setdataobject(QStringLiteral("dddw_filterlabelcol")));
    ASSERT_TRUE(values.setdataobject(QStringLiteral("dddw_filtercoldata")));
    of_getcol(dw->store(), catalogue);
    struct Case {
        const char* column;
        QList<QStringList> list;
    };
    // Each pair is the text shown and the value stored. E001 and E003 are both 张三, so five
    // employees give four names; the positions 1, 2, 1, 3, 2 give three entries. 工龄 stays in row
    // order, 5, 12, 3, 25, 0, and is not sorted.
    const QList<Case> cases = {
        { "员工姓名", { { "张三", "张三" }, { "李四", "李四" }, { "O'Neil", "O'Neil" }, { "王五", "王五" } } },
        { "所属职务", { { "经理", "1" }, { "会计", "2" }, { "工程师", "3" } } },
        { "部门", { { "办公室", "1" }, { "财务部", "2" }, { "技术部", "3" } } },
        { "工龄", { { "5", "5" }, { "12", "12" }, { "3", "3" }, { "25", "25" }, { "0", "0" } } },
    };
    // The same `values` store serves all the cases, so each call has to replace the list that the
    // one before left there.
    for (const Case& c : cases) {
        ASSERT_TRUE(of_getdata(dw->store(), catalogue, values, QString::fromUtf8(c.column)));
        EXPECT_EQ(rowsOf(values, { "col_data", "col_filterdata" }), c.list) << c.column;
        // Besides filling the list, of_getdata leaves the catalogue's current row on the column it
        // was asked for.
        EXPECT_EQ(catalogue.getitemstring(catalogue.getrow(), QStringLiteral("col_name")).toString(),
            QString::fromUtf8(c.column));
    }
    // A column that is not offered changes nothing.
    EXPECT_FALSE(of_getdata(dw->store(), catalogue, values, QStringLiteral("nosuch")));
    // Still the five lengths of service from the last case above, so the refused call neither
    // emptied nor refilled the list.
    EXPECT_EQ(values.rowcount(), 5);
}

// A control of its own: a heading with a tag, a column without a heading, a code table,
// a date, a formatted number, empty and null cells.
const char* const kOwnView = R"json({
  "name": "t_own", "style": "tabular",
  "columns": [
    { "name": "code", "type": "char(4)", "edit": { "style": "ddlb", "values": [["男", "M"], ["女", "F"]] } },
    { "name": "hidden", "type": "char(10)" },
    { "name": "入职", "type": "date" },
    { "name": "工资", "type": "decimal(2)", "format": "0.00" },
    { "name": "备注", "type": "char(20)" }
  ],
  "texts": [ { "name": "code_t", "text": "代码", "tag": "性别代码" }, { "name": "入职_t", "text": "入职" },
             { "name": "工资_t", "text": "工资" }, { "name": "备注_t", "text": "" } ]
})json";

// Adds a control built from the JSON view above, with rows put in by hand instead of retrieved. It
// can therefore hold nulls, dates, decimals and codes that the employee list lacks.
class OwnControl : public FilterTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the test database is already in sqlca when the views are
        // loaded below.
        FilterTest::SetUp();
        ViewLoadResult r = parseView(QByteArray(kOwnView), QStringLiteral("t_own.json"));
        // The parser hands back either a view or an error text; checking here keeps a null view
        // from reaching setDefinition.
        ASSERT_TRUE(r.view) << r.error.toStdString();
        own.setDefinition(r.view);
        ASSERT_TRUE(catalogue.setdataobject(QStringLiteral("dddw_filterlabelcol")));
        ASSERT_TRUE(values.setdataobject(QStringLiteral("dddw_filtercoldata")));
    }
    // Appends one row. A null `code` pointer and an invalid date become null values; wage and
    // remark are passed as Value so that a test can choose between a null and an empty text.
    void add(const char* code, const QDate& date, const Value& wage, const Value& remark)
    {
        // Row 0 means after the last row. The value lists follow first occurrence, so the order of
        // the add calls decides the expected order.
        const long r = own.insertrow(0);
        own.setitem(r, QStringLiteral("code"), code ? Value::string(QString::fromUtf8(code)) : Value());
        own.setitem(r, QStringLiteral("入职"), date.isValid() ? Value::date(date) : Value());
        own.setitem(r, QStringLiteral("工资"), wage);
        own.setitem(r, QStringLiteral("备注"), remark);
    }
    // Rows of `own` that pass a filter built from one condition.
    QList<long> passing(const ConditionRow& row)
    {
        // The condition goes through the real builder, so a failure can lie either in the text it
        // writes or in how the filter is evaluated.
        const QString text = buildFilterTexts({ row }).filter;
        EXPECT_EQ(own.setfilter(text), 1) << text.toStdString();
        own.filter();
        QList<long> out;
        // A row is identified by its wage cut to a whole number: 12.50 is reported as 12. Wages
        // within one test must therefore differ before the decimal point.
        for (long r = 1; r <= own.rowcount(); ++r)
            out << long(own.getitemdecimal(r, QStringLiteral("工资")).toDecimal().toDouble());
        // Filtering may reorder rows, so the result is sorted and the expected lists are written
        // in ascending order.
        std::sort(out.begin(), out.end());
        // Clearing the filter and applying that brings every row back, which lets the next call
        // start from the full set.
        own.setfilter(QString());
        own.filter();
        return out;
    }
    DataStore own, catalogue, values;
};

TEST_F(OwnControl, CatalogueLabelsAndCodeTable)
{
    of_getcol(own, catalogue);
    const QString n = QStringLiteral("<null>");
    // The tag of a heading wins over its text, so `code` is labelled 性别代码 and not 代码. `hidden` has
    // no heading and is left out, whereas 备注 has an empty one and stays with an empty label.
    const QList<QStringList> expected = {
        { "code", "性别代码", "char(4)", "ddlb", "", n, n, "男\tM/女\tF/" },
        { "入职", "入职", "date", "edit", "", n, n, n },
        { "工资", "工资", "decimal(2)", "edit", "0.00", n, n, n },
        { "备注", "", "char(20)", "edit", "", n, n, n },
    };
    EXPECT_EQ(rowsOf(catalogue, kCatalogueColumns), expected);
}

TEST_F(OwnControl, ValueListsThroughCodeTableDateAndFormat)
{
    // Decimal takes the unscaled digits and the number of decimals, so (1250, 2) is 12.50. The
    // remark is an empty text here and null in the next row; neither may appear in the value list.
    add("F", QDate(2012, 1, 5), Value::fromDecimal(Decimal(1250, 2)), Value::string(QString()));
    add("M", QDate(2011, 12, 31), Value::fromDecimal(Decimal(100, 0)), Value());
    add("X", QDate(), Value(), Value::string(QStringLiteral("病假")));
    add("F", QDate(2012, 1, 5), Value::fromDecimal(Decimal(1250, 2)), Value::string(QStringLiteral("病假")));
    add(nullptr, QDate(), Value(), Value());
    of_getcol(own, catalogue);
    struct Case {
        const char* column;
        QList<QStringList> list;
    };
    // Five rows shrink to these lists because repeats, nulls and empty texts are dropped. X is
    // missing from the code table and shows as itself, and the wage 100 is written 100.00 by the
    // format 0.00.
    const QList<Case> cases = {
        { "code", { { "女", "F" }, { "男", "M" }, { "X", "X" } } },
        { "入职", { { "2012-01-05", "2012-01-05" }, { "2011-12-31", "2011-12-31" } } },
        { "工资", { { "12.50", "12.50" }, { "100.00", "100.00" } } },
        { "备注", { { "病假", "病假" } } },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(of_getdata(own, catalogue, values, QString::fromUtf8(c.column)));
        EXPECT_EQ(rowsOf(values, { "col_data", "col_filterdata" }), c.list) << c.column;
    }
}

TEST(FilterCodeTable, TranslationByTheFirstOccurrence)
{
    struct Case {
        const char* table;
        const char* value;
        const char* shown;
    };
    // A table is a run of items, each a display text, a tab, the stored value and a slash. The
    // value is looked for as plain text across the whole table, which explains the odd results
    // below.
    const Case cases[] = {
        { "男\tM/女\tF/", "F", "女" },
        { "男\tM/女\tF/", "M", "男" },
        { "男\tM/女\tF/", "X", "X" },
        // The beginning of an earlier item's stored value takes that item's text.
        { "十\t10/一\t1/", "1", "十" },
        // First met inside a display text: not translated, even though it is stored later.
        { "A1\tB/C\t1/", "1", "1" },
        { "1\tone/", "1", "1" },
        { "男\tM/女\tF/", "", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            translateByCodeTable(QString::fromUtf8(c.table), QString::fromUtf8(c.value)), QString::fromUtf8(c.shown))
            << c.table << " " << c.value;
}

// Each condition form the builder chooses compares what the value list offers.
TEST_F(OwnControl, EveryConditionFormSelectsTheRightRows)
{
    // The wages are 12.50, 300 and 7, so `passing` names these rows 12, 300 and 7.
    add("F", QDate(2012, 1, 5), Value::fromDecimal(Decimal(1250, 2)), Value::string(QStringLiteral("it's")));
    add("M", QDate(2011, 12, 31), Value::fromDecimal(Decimal(300, 0)), Value::string(QStringLiteral("病假")));
    add("F", QDate(2012, 2, 1), Value::fromDecimal(Decimal(7, 0)), Value::string(QStringLiteral("事假")));
    const auto row
        = [](const char* name, const char* type, const char* eq, const char* value, const char* format = "") {
              // The braces fill ConditionRow by position, with name and value each given twice, so
              // a change in the order of its fields has to be followed here.
              return ConditionRow { QString::fromUtf8(name), QString::fromUtf8(name), QString::fromUtf8(type),
                  QString::fromUtf8(eq), QString::fromUtf8(value), QString::fromUtf8(value), std::nullopt,
                  QString::fromUtf8(format) };
          };
    struct Case {
        ConditionRow row;
        QList<long> wages;
    };
    // The format decides what a pattern sees: under 0.00 the wages read 12.50, 300.00 and 7.00,
    // and 0.0 occurs in 300.00 alone. The text abc against a number still has to give a filter
    // that is accepted, but one that selects no row.
    const QList<Case> cases = {
        { row("code", "char(4)", "等于", "F"), { 7, 12 } },
        { row("备注", "char(20)", "等于", "it's"), { 12 } },
        { row("备注", "char(20)", "右匹配", "假"), { 7, 300 } },
        { row("入职", "date", "大于", "2012-01-05"), { 7 } },
        { row("入职", "date", "左匹配", "2012-"), { 7, 12 } },
        { row("工资", "decimal(2)", "等于", "12.50", "0.00"), { 12 } },
        { row("工资", "decimal(2)", "包含", "0.0", "0.00"), { 300 } },
        { row("工资", "decimal(2)", "大于", "7"), { 12, 300 } },
        { row("工资", "decimal(2)", "包含", "30"), { 300 } },
        { row("工资", "decimal(2)", "等于", "abc"), {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(passing(c.row), c.wages) << buildFilterTexts({ c.row }).filter.toStdString();
}

} // namespace
} // namespace kelo::test
