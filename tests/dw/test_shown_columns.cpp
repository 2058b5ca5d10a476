/*
 * Checks how a store's view definition and rows turn into what a reader sees: which columns are
 * shown and in which order, their headings, and each cell as text and as a number. Most tests use
 * the fixture's wage row and take their columns from shownColumns, whose entries then go to
 * shownText and shownNumber. A test that changes the view asks for the entries again, as they
 * reflect the definition at the time of the call. ShownCells is held against the two cell
 * functions over random rows, and reading ahead must change neither items nor row states.
 */
#include "dw/shown_columns.h"
#include "fixture.h"

#include <random>

using namespace kelo;

namespace {

// A wage line: headings with leading line breaks, a hidden key at the right, a
// computed net pay headed by "t_1", a code table, a password and a text heading
// another column that overlaps the computed field too.
const char* const kWageView = R"j({
  "name": "t_wage", "style": "grid",
  "columns": [
    { "name": "id", "type": "long", "x": 900, "width": 100, "visible": false },
    { "name": "name", "type": "char(20)", "x": 100, "width": 200 },
    { "name": "year", "type": "long", "x": 9, "width": 80 },
    { "name": "wage", "type": "decimal(2)", "format": "#,##0.00", "x": 310, "width": 200 },
    { "name": "sex", "type": "char(2)", "x": 520, "width": 60,
      "edit": { "style": "ddlb", "values": [["男", "M"], ["女", "F"]] } },
    { "name": "pin", "type": "long", "x": 590, "width": 60, "edit": { "style": "edit", "password": true } }
  ],
  "computes": [ { "name": "net", "expression": "wage / 3", "format": "0.00", "x": 660, "width": 200 },
                { "name": "total", "expression": "wage", "band": "summary", "x": 660, "width": 200 } ],
  "texts": [ { "name": "year_t", "text": "\r\n年", "x": 9, "width": 80 },
             { "name": "name_t", "text": "\r\n\r\n姓名", "x": 100, "width": 200 },
             { "name": "wage_t", "text": " 工资", "x": 310, "width": 200 },
             { "name": "sex_t", "text": "性别", "x": 520, "width": 200 },
             { "name": "t_1", "text": "实发工资", "x": 700, "width": 190 },
             { "name": "id_t", "text": "Id", "x": 900, "width": 100 } ]
})j";

// Holds one row of kWageView with every column but id filled; its number is kept in row, as rows
// count from 1.
class ShownColumns : public ::testing::Test {
protected:
    void SetUp() override
    {
        ds.setDefinition(test::makeView(kWageView, QStringLiteral("t_wage")));
        row = ds.insertrow(0);
        ds.setitem(row, QStringLiteral("year"), Value::fromLong(2011));
        ds.setitem(row, QStringLiteral("name"), Value::string(QStringLiteral("张三")));
        ds.setitem(row, QStringLiteral("wage"), Value::fromDecimal(Decimal::parse(QStringLiteral("1000")).value()));
        // The stored code is F; the code table turns it into 女 when shown.
        ds.setitem(row, QStringLiteral("sex"), Value::string(QStringLiteral("F")));
        ds.setitem(row, QStringLiteral("pin"), Value::fromLong(42));
    }
    QStringList names() const
    {
        QStringList out;
        for (const ShownColumn& c : shownColumns(ds))
            out << c.name;
        return out;
    }
    DataStore ds;
    long row = 0;
};

} // namespace

TEST_F(ShownColumns, VisibleColumnsAndDetailComputedFieldsInOrderOfX)
{
    // Sorted by x from 9 to 660, not by declaration, where year comes third. id is out because it
    // is hidden, and total because its band is the summary, though it has the x of net.
    EXPECT_EQ(names(), QStringList({ "year", "name", "wage", "sex", "pin", "net" }));
    // At x 1000 year moves past net at 660 and so becomes the last.
    ASSERT_EQ(ds.modify(QStringLiteral("name.visible=0 year.x=1000")), QString());
    EXPECT_EQ(names(), QStringList({ "wage", "sex", "pin", "net", "year" }));
}

TEST_F(ShownColumns, HeadingsKeepTheirLineBreaksAndTheNetPayTakesTheTextAboveIt)
{
    // The net pay reaches from 660 to 860. It shares 60 units with sex_t (520 to 720) and 160 with
    // t_1 (700 to 890).
    const QList<ShownColumn> shown = shownColumns(ds);
    ASSERT_EQ(shown.size(), 6);
    EXPECT_EQ(shown[0].heading, QStringLiteral("\r\n年"));
    EXPECT_EQ(shown[1].heading, QStringLiteral("\r\n\r\n姓名"));
    // The net pay overlaps sex_t too, but that text heads its own column.
    EXPECT_EQ(shown[5].heading, QStringLiteral("实发工资"));
    // Columns count from 1, so 0 means the entry is not a column; compute counts from 0, so 0 is
    // the first computed field, net.
    EXPECT_EQ(shown[5].column, 0);
    EXPECT_EQ(shown[5].compute, 0);
    // name is the second column declared, after the hidden id, which still takes a number.
    EXPECT_EQ(shown[1].column, 2);
    // In a modify string ~r~n stands for a carriage return and a line feed.
    ASSERT_EQ(ds.modify(QStringLiteral("year_t.text='~r~n年份'")), QString());
    EXPECT_EQ(shownColumns(ds)[0].heading, QStringLiteral("\r\n年份"));
}

// The heading object is the column's own "_t" text, for a hidden column too; the text a
// computed field takes its heading from is no column's heading object.
TEST_F(ShownColumns, HeadingObjectsAreTheColumnsOwnTexts)
{
    const ViewDefinition& def = *ds.definition();
    // id stands for the hidden columns, and sex for a text that also lies over a computed field.
    for (const char* name : { "id", "year", "sex" }) {
        const TextDef* t = headingObject(def, QString::fromUtf8(name));
        ASSERT_TRUE(t) << name;
        EXPECT_EQ(t->name, QString::fromUtf8(name) + QStringLiteral("_t"));
    }
    // No text is called pin_t, and net takes its heading from t_1 by position, not by name.
    EXPECT_FALSE(headingObject(def, QStringLiteral("pin")));
    EXPECT_FALSE(headingObject(def, QStringLiteral("net")));
}

TEST_F(ShownColumns, PlainHeadingDropsOnlyLeadingLineBreaks)
{
    EXPECT_EQ(plainHeading(QStringLiteral("\r\n\r\n姓名")), QStringLiteral("姓名"));
    EXPECT_EQ(plainHeading(QStringLiteral("\n年\r\n")), QStringLiteral("年\r\n"));
    // A space is not a line break, so the indent stays.
    EXPECT_EQ(plainHeading(QStringLiteral(" 工龄")), QStringLiteral(" 工龄"));
    EXPECT_EQ(plainHeading(QString()), QString());
}

TEST_F(ShownColumns, CellsShowTheirDisplayTextAndNumbersTheNumberSeen)
{
    struct Case {
        const char* column;
        QString text;
        std::optional<double> number;
    };
    // pin holds 42 but gives no number, or the masked value would come out that way. net is 1000 /
    // 3 = 333.333..., shown as 333.33, and its number agrees with that text, not with the
    // unrounded value.
    const Case cases[] = {
        { "year", QStringLiteral("2011"), 2011 },
        { "name", QStringLiteral("张三"), std::nullopt },
        // Grouping makes the text unreadable as a number: the value stands.
        { "wage", QStringLiteral("1,000.00"), 1000 },
        { "sex", QStringLiteral("女"), std::nullopt },
        { "pin", QStringLiteral("**"), std::nullopt },
        // The number as shown, rounded by the format.
        { "net", QStringLiteral("333.33"), 333.33 },
    };
    const QList<ShownColumn> shown = shownColumns(ds);
    for (const Case& c : cases) {
        const auto it
            = std::find_if(shown.begin(), shown.end(), [&](const ShownColumn& s) { return s.name == c.column; });
        ASSERT_NE(it, shown.end()) << c.column;
        const QString text = shownText(ds, row, *it);
        EXPECT_EQ(text, c.text) << c.column;
        EXPECT_EQ(shownNumber(ds, row, *it), c.number) << c.column;
    }
    // shown[0] is year, the leftmost column; a null item gives no number, not 0.
    ds.setitem(row, QStringLiteral("year"), Value::null());
    EXPECT_EQ(shownNumber(ds, row, shown[0]), std::nullopt);
}

// Cells read many rows at a time give what shownText and shownNumber give, for
// every kind of item, format and edit style, nulls included.
TEST(ShownCells, GiveWhatTheCellFunctionsGive)
{
    // x runs from 1 to 14 in the order of declaration, so index i in shown is the same place in
    // the view, columns first and then the two computed fields.
    const char* const view = R"j({
      "name": "t_cells", "style": "grid",
      "columns": [
        { "name": "n", "type": "long", "x": 1 },
        { "name": "d", "type": "decimal(2)", "x": 2 },
        { "name": "m", "type": "decimal(2)", "format": "0.00", "x": 3 },
        { "name": "g", "type": "decimal(2)", "format": "#,##0.00", "x": 4 },
        { "name": "r", "type": "number", "format": "0.0", "x": 5 },
        { "name": "s", "type": "char(10)", "format": "[General]", "x": 6 },
        { "name": "c", "type": "long", "x": 7, "edit": { "style": "ddlb", "values": [["一", "1"], ["二", "2"]] } },
        { "name": "p", "type": "char(10)", "x": 8, "edit": { "style": "edit", "password": true } },
        { "name": "q", "type": "char(10)", "format": "***", "x": 9, "edit": { "style": "edit", "password": true } },
        { "name": "t", "type": "date", "format": "yyyy年mm月dd日", "x": 10 },
        { "name": "u", "type": "date", "x": 11 },
        { "name": "x", "type": "number", "x": 12 }
      ],
      "computes": [ { "name": "half", "expression": "n / 2", "x": 13 },
                    { "name": "third", "expression": "d / 3", "format": "0.00", "x": 14 } ]
    })j";
    DataStore ds;
    ds.setDefinition(test::makeView(view, QStringLiteral("t_cells")));
    // The seed makes the rows repeatable; the comparison holds for whatever values come up.
    std::mt19937 gen(5);
    auto pick = [&](int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); };
    // The c values run from 0 to 3 while its code table knows only 1 and 2, so codes without an
    // entry are covered too.
    for (int i = 0; i < 200; ++i) {
        const long r = ds.insertrow(0);
        // Leaves about one item in six unset, which is where the nulls come from.
        auto set = [&](const char* column, const Value& v) {
            if (pick(6) != 0)
                ds.setitem(r, QLatin1String(column), v);
        };
        set("n", Value::fromLong(pick(20001) - 10000));
        for (const char* money : { "d", "m", "g" })
            set(money, Value::fromDecimal(Decimal(pick(2000001) - 1000000, 2)));
        set("r", Value::real((pick(20001) - 10000) / 7.0));
        set("s", Value::string(pick(2) ? QStringLiteral("张三") : QStringLiteral("a\tb")));
        set("c", Value::fromLong(pick(4)));
        set("p", Value::string(QStringLiteral("secret")));
        set("q", Value::string(QStringLiteral("secret")));
        set("t", Value::date(QDate(2000 + pick(30), 1 + pick(12), 1 + pick(28))));
        set("u", Value::date(QDate(2000 + pick(30), 1 + pick(12), 1 + pick(28))));
        set("x", Value::real((pick(20001) - 10000) / 3.0));
    }
    const QList<ShownColumn> shown = shownColumns(ds);
    ASSERT_EQ(shown.size(), 14);
    ShownCells cells(ds, shown);
    for (long row = 1; row <= ds.rowcount(); ++row) {
        for (int i = 0; i < shown.size(); ++i) {
            // Both orders, as the writers ask.
            if (row % 2) {
                ASSERT_EQ(cells.text(row, i).toString(), shownText(ds, row, shown[i])) << row << " " << i;
                ASSERT_EQ(cells.number(row, i), shownNumber(ds, row, shown[i])) << row << " " << i;
            } else {
                // Asking for the number first shows whether number depends on an earlier call of
                // text for the same cell.
                ASSERT_EQ(cells.number(row, i), shownNumber(ds, row, shown[i])) << row << " " << i;
                ASSERT_EQ(cells.text(row, i).toString(), shownText(ds, row, shown[i])) << row << " " << i;
            }
        }
    }
}

// Reading ahead is a hint: any row number, on an empty store or past the ends, leaves
// every item and the row states as they were.
TEST_F(ShownColumns, ReadingAheadChangesNothing)
{
    // A store without definition or rows has nothing to read ahead, whatever the number.
    DataStore empty;
    empty.readAhead(1);
    // A second row left untouched: its state has to stay New, while the filled first row is
    // NewModified.
    ds.insertrow(0);
    const QList<ShownColumn> shown = shownColumns(ds);
    QStringList before;
    for (long r = 1; r <= ds.rowcount(); ++r)
        for (const ShownColumn& c : shown)
            before << shownText(ds, r, c);
    // Only 1 and 2 are rows here; the others lie before the first or past the last.
    for (long r : { -20L, -1L, 0L, 1L, 2L, 3L, 17L, 100L })
        ds.readAhead(r);
    QStringList after;
    for (long r = 1; r <= ds.rowcount(); ++r)
        for (const ShownColumn& c : shown)
            after << shownText(ds, r, c);
    EXPECT_EQ(after, before);
    EXPECT_EQ(ds.getitemstatus(1, 0, Buffer::Primary), ItemStatus::NewModified);
    EXPECT_EQ(ds.getitemstatus(2, 0, Buffer::Primary), ItemStatus::New);
}
