/*
 * Checks the text side of a DataStore: describe reads attributes by path, modify changes them, and
 * displayText turns an item into what a user sees. The Attributes fixture loads one small view
 * definition into a new store for each test, and rows are made with insertrow and setitem, so no
 * test here connects a transaction. Column numbers count from 1, with the computed field after the
 * last column. The saveas tests share a registry of writers, reached through
 * SaveAsWriters::current(), so each opens a Scope before it registers anything.
 */
#include "fixture.h"

#include <QSignalSpy>

using namespace kelo;

namespace {

// The order of the columns is part of the tests: they use the numbers 2 for sex, 4 for pay, 6 for
// grp, 7 for mon and 8 for the computed field. A new column belongs at the end, and even there it
// moves twice to 9 and changes the column count. What is left out matters too: sex has no tag, pay
// has no pay_t text, and there is no select.
const char* const kSmallView = R"j({
  "name": "t_small", "style": "freeform",
  "columns": [
    { "name": "code", "type": "char(20)", "tag": "y", "format": "[general]", "x": 10, "width": 200 },
    { "name": "sex", "type": "char(2)", "edit": { "style": "ddlb", "values": [["男", "M"], ["女", "F"]] } },
    { "name": "dept", "type": "long", "edit": { "style": "dddw", "view": "t_yg", "displaycolumn": "员工姓名", "datacolumn": "id" } },
    { "name": "pay", "type": "decimal(2)", "format": "0.00", "visible": false },
    { "name": "ok", "type": "long", "edit": { "style": "checkbox", "on": "1", "off": "0" } },
    { "name": "grp", "type": "char(1)", "edit": { "style": "radiobuttons", "values": [["A", "a"]] } },
    { "name": "mon", "type": "long", "edit": { "style": "ddlb", "values": [["01", "01"], ["04", "04"]] } }
  ],
  "computes": [ { "name": "twice", "expression": "pay * 2", "format": "0.0" } ],
  "texts": [ { "name": "code_t", "text": "编号:" }, { "name": "sex_t", "text": "性别", "tag": "Sex" } ]
})j";

class Attributes : public ::testing::Test {
protected:
    void SetUp() override { ds.setDefinition(test::makeView(kSmallView, QStringLiteral("t_small"))); }
    DataStore ds;
};

} // namespace

// Two answers stand for "nothing": "!" when the path names no known object or attribute, and "?"
// when the attribute exists but holds no value, such as sex.Tag or a filter that was not set.
TEST_F(Attributes, DescribeAnswersEveryPath)
{
    struct Case {
        const char* attribute;
        QString answer;
    };
    // "#n" reaches columns alone, so "#8.Name" gives "!" although displayText accepts 8 for the
    // computed field. Attribute names match in either case. A code table reads as display, tab,
    // data and a slash after each pair, the last included. Several paths in one call, parted by
    // blanks, give one answer per line.
    const Case cases[] = {
        { "#1.Name", QStringLiteral("code") },
        { "#2.name", QStringLiteral("sex") },
        { "#7.Name", QStringLiteral("mon") },
        { "#8.Name", QStringLiteral("!") },
        { "datawindow.column.count", QStringLiteral("7") },
        { "code.Tag", QStringLiteral("y") },
        { "sex.Tag", QStringLiteral("?") },
        { "code.Coltype", QStringLiteral("char(20)") },
        { "dept.coltype", QStringLiteral("long") },
        { "pay.coltype", QStringLiteral("decimal(2)") },
        { "code_t.text", QStringLiteral("编号:") },
        { "code_t.tag", QStringLiteral("?") },
        { "sex_t.tag", QStringLiteral("Sex") },
        { "pay_t.text", QStringLiteral("!") },
        { "code.edit.style", QStringLiteral("edit") },
        { "sex.edit.style", QStringLiteral("ddlb") },
        { "dept.edit.style", QStringLiteral("dddw") },
        { "ok.edit.style", QStringLiteral("checkbox") },
        { "grp.edit.style", QStringLiteral("radiobuttons") },
        { "code.format", QStringLiteral("[general]") },
        { "pay.format", QStringLiteral("0.00") },
        { "dept.dddw.displaycolumn", QStringLiteral("员工姓名") },
        { "dept.dddw.datacolumn", QStringLiteral("id") },
        { "dept.dddw.name", QStringLiteral("t_yg") },
        { "sex.values", QStringLiteral("男\tM/女\tF/") },
        { "code.protect", QStringLiteral("0") },
        { "pay.visible", QStringLiteral("0") },
        { "code.id", QStringLiteral("1") },
        { "code.x", QStringLiteral("10") },
        { "code.width", QStringLiteral("200") },
        { "code.nosuch", QStringLiteral("!") },
        { "nosuch.name", QStringLiteral("!") },
        { "datawindow.table.filter", QStringLiteral("?") },
        { "datawindow.table.select", QStringLiteral("?") },
        { "twice.format", QStringLiteral("0.0") },
        { "#1.Name #2.Name code_t.text", QStringLiteral("code\nsex\n编号:") },
    };
    // EXPECT lets the loop go on after a wrong answer, and the path in the message tells which
    // case failed.
    for (const Case& c : cases)
        EXPECT_EQ(ds.describe(QString::fromUtf8(c.attribute)), c.answer) << c.attribute;
}

// modify returns an empty string on success and a message on failure. The steps share one store,
// so later checks build on earlier changes.
TEST_F(Attributes, ModifyChangesAttributesAndSignals)
{
    QSignalSpy changed(&ds, &DataStore::attributesChanged);
    // One call can carry several settings. Columns 1 and 4 are code and pay; column 2 is asked as
    // well, to show that a neighbour stays open.
    EXPECT_EQ(ds.modify(QStringLiteral("code.protect=1 pay.protect=1")), QString());
    EXPECT_TRUE(ds.isprotected(1));
    EXPECT_TRUE(ds.isprotected(4));
    EXPECT_FALSE(ds.isprotected(2));
    EXPECT_EQ(ds.describe(QStringLiteral("code.protect")), QStringLiteral("1"));
    EXPECT_EQ(ds.modify(QStringLiteral("code.protect=0")), QString());
    EXPECT_FALSE(ds.isprotected(1));

    // In a value "~t" stands for a tab. The slash parts the pairs and may be missing after the
    // last one, yet describe writes it there. The next call shows that a real tab works as well.
    EXPECT_EQ(ds.modify(QStringLiteral("sex.Values='甲~t1/乙~t2'")), QString());
    EXPECT_EQ(ds.describe(QStringLiteral("sex.values")), QStringLiteral("甲\t1/乙\t2/"));
    EXPECT_EQ(ds.modify(QStringLiteral("sex.Values='丙\t3/丁\t4'")), QString());
    // The size is asserted because the lines below index the list. The column number counts from 1
    // but the list from 0, so [1] is the second pair.
    ASSERT_EQ(ds.codeTable(2).size(), 2);
    EXPECT_EQ(ds.codeTable(2)[1].display, QStringLiteral("丁"));
    EXPECT_EQ(ds.codeTable(2)[1].data, QStringLiteral("4"));

    // "~'" puts a quote into the value without ending it, so the last quote of the setting is the
    // one that closes it. Blanks inside the quotes do not start a new setting.
    EXPECT_EQ(ds.modify(QStringLiteral("code_t.text='代 码 ~'x~''")), QString());
    EXPECT_EQ(ds.describe(QStringLiteral("code_t.text")), QStringLiteral("代 码 'x'"));
    // The change must reach the definition the store hands out, not only the answer of describe.
    // The columns list there counts from 0, so columns[0] is code.
    EXPECT_EQ(ds.definition()->text(QStringLiteral("code_t"))->text, QStringLiteral("代 码 'x'"));
    EXPECT_EQ(ds.modify(QStringLiteral("code.visible=0")), QString());
    EXPECT_FALSE(ds.definition()->columns[0].visible);

    // An unknown object and an unknown attribute of a known object are both refused.
    EXPECT_FALSE(ds.modify(QStringLiteral("nosuch.protect=1")).isEmpty());
    EXPECT_FALSE(ds.modify(QStringLiteral("code.nosuch=1")).isEmpty());
    // A lower bound, so the test does not fix how many signals one call sends. Six calls above
    // succeed.
    EXPECT_GE(changed.count(), 5);

    // A new definition starts from the file again.
    ds.setDefinition(test::makeView(kSmallView, QStringLiteral("t_small")));
    // Only visible proves the reset, going from 0 back to 1; protect was already put back to 0
    // above.
    EXPECT_EQ(ds.describe(QStringLiteral("code.visible code.protect")), QStringLiteral("1\n0"));
}

// A tilde escapes t, n, r, either quote and itself. Each expected text differs from the one
// before, so a setting that did nothing would show.
TEST_F(Attributes, ModifyValuesTakeEveryEscape)
{
    const struct {
        const char* setting;
        // In the last case the value runs past "乙~'" and ends at the quote after it; only then
        // does the sex_t setting begin. The check after the loop proves that this second setting
        // was applied too.
        const char* text;
    } cases[] = {
        { "code_t.text='a~tb'", "a\tb" },
        { "code_t.text='a~nb~rc'", "a\nb\rc" },
        { "code_t.text='~'x y~' z'", "'x y' z" },
        { "code_t.text=\"say ~\"hi there~\"\"", "say \"hi there\"" },
        { "code_t.text='a~~ b'", "a~ b" },
        { "code_t.text='甲 ~'乙~'' sex_t.text='丙'", "甲 '乙'" },
    };
    for (const auto& c : cases) {
        const QString setting = QString::fromUtf8(c.setting);
        EXPECT_EQ(ds.modify(setting), QString()) << c.setting;
        EXPECT_EQ(ds.describe(QStringLiteral("code_t.text")), QString::fromUtf8(c.text)) << c.setting;
    }
    EXPECT_EQ(ds.describe(QStringLiteral("sex_t.text")), QStringLiteral("丙"));
}

TEST_F(Attributes, ModifyStaysWithItsStore)
{
    // Two stores over one loaded definition: a change to one must not reach the other.
    const auto shared = test::makeView(kSmallView, QStringLiteral("t_small"));
    // Both stores get the same pointer to a const definition, so modify has to work on a copy that
    // belongs to its store.
    DataStore a, b;
    a.setDefinition(shared);
    b.setDefinition(shared);
    // Touches a text, a computed field and a column, since a copy that left out one of these kinds
    // would leak the change into b.
    EXPECT_EQ(a.modify(QStringLiteral("code_t.text='新' twice.visible=0 code.format='0'")), QString());
    EXPECT_EQ(a.describe(QStringLiteral("code_t.text")), QStringLiteral("新"));
    // The view says nothing about the visibility of twice, so the 1 here is the default.
    EXPECT_EQ(
        b.describe(QStringLiteral("code_t.text twice.visible code.format")), QStringLiteral("编号:\n1\n[general]"));
    // The loaded definition itself must stay as parsed, or a store given it later would start with
    // the new text.
    EXPECT_EQ(shared->text(QStringLiteral("code_t"))->text, QStringLiteral("编号:"));
}

TEST_F(Attributes, ModifyTableFilterAndSortApplyThem)
{
    // Inserted in the order a1, b2, a3, which is neither ascending nor descending, so the sort
    // below has work to do.
    for (const char* code : { "a1", "b2", "a3" }) {
        const long r = ds.insertrow(0);
        ds.setitem(r, QStringLiteral("code"), Value::string(QString::fromUtf8(code)));
    }
    // modify applies the filter at once, with no call to filter(): 'a%' keeps a1 and a3. Inside
    // the quoted value the expression's own quotes need the tilde, and describe gives them back
    // bare.
    EXPECT_EQ(ds.modify(QStringLiteral("datawindow.table.filter='code like ~'a%~''")), QString());
    EXPECT_EQ(ds.rowcount(), 2);
    EXPECT_EQ(ds.describe(QStringLiteral("datawindow.table.filter")), QStringLiteral("code like 'a%'"));
    // Clearing the filter also takes effect at once and brings b2 back.
    EXPECT_EQ(ds.modify(QStringLiteral("datawindow.table.filter=''")), QString());
    EXPECT_EQ(ds.rowcount(), 3);

    // Descending gives b2, a3, a1, so row 1 is b2 and row 3 is a1.
    EXPECT_EQ(ds.modify(QStringLiteral("datawindow.table.sort='code D'")), QString());
    EXPECT_EQ(ds.describe(QStringLiteral("datawindow.table.sort")), QStringLiteral("code D"));
    EXPECT_EQ(ds.getitemstring(1, QStringLiteral("code")), Value::string(QStringLiteral("b2")));
    EXPECT_EQ(ds.getitemstring(3, QStringLiteral("code")), Value::string(QStringLiteral("a1")));
    // A sort that cannot be understood is refused and the earlier one stays in force.
    EXPECT_FALSE(ds.modify(QStringLiteral("datawindow.table.sort='nosuch A'")).isEmpty());
    EXPECT_EQ(ds.describe(QStringLiteral("datawindow.table.sort")), QStringLiteral("code D"));
}

// A code table turns data into its display text, a format shapes numbers, and a value found in no
// table shows as it is.
TEST_F(Attributes, DisplayTextUsesCodeTablesAndFormats)
{
    const long r = ds.insertrow(0);
    ds.setitem(r, QStringLiteral("sex"), Value::string(QStringLiteral("F")));
    // The text is converted to the column's decimal type. Format "0.00" then shows 12.50, and
    // twice is 12.5 * 2 = 25, shown by "0.0" as 25.0.
    ds.setitem(r, QStringLiteral("pay"), Value::string(QStringLiteral("12.5")));
    ds.setitem(r, QStringLiteral("grp"), Value::string(QStringLiteral("a")));
    EXPECT_EQ(ds.displayText(r, 2), QStringLiteral("女"));
    EXPECT_EQ(ds.lookupdisplay(r, 2), QStringLiteral("女"));
    EXPECT_EQ(ds.displayText(r, 4), QStringLiteral("12.50"));
    EXPECT_EQ(ds.displayText(r, 6), QStringLiteral("A"));
    EXPECT_EQ(ds.displayText(r, 8), QStringLiteral("25.0")); // the computed field
    ds.setitem(r, QStringLiteral("mon"), Value::fromLong(4)); // a number's data "04" is 4
    EXPECT_EQ(ds.displayText(r, 7), QStringLiteral("04"));
    // No pair has the data X, so the value itself is shown instead of an empty text.
    ds.setitem(r, QStringLiteral("sex"), Value::string(QStringLiteral("X")));
    EXPECT_EQ(ds.displayText(r, 2), QStringLiteral("X"));
    // Evaluate takes an expression and a row number. An expression that does not parse answers
    // "!", like an unknown path.
    EXPECT_EQ(ds.describe(QStringLiteral("Evaluate('lookupdisplay(grp)', 1)")), QStringLiteral("A"));
    EXPECT_EQ(ds.describe(QStringLiteral("Evaluate('nosuch(', 1)")), QStringLiteral("!"));
}

TEST(PasswordDisplay, NeverShowsTheText)
{
    DataStore ds;
    ds.setDefinition(test::makeView(R"j({ "name": "t_pw", "style": "freeform", "columns": [
        { "name": "masked", "type": "char(50)", "format": "*********", "edit": { "style": "edit", "password": true } },
        { "name": "plain", "type": "char(50)", "format": "[general]", "edit": { "style": "edit", "password": true } } ] })j",
        QStringLiteral("t_pw")));
    const long r = ds.insertrow(0);
    // A null password shows nothing, not even the mask, so an unset one can be told from a set
    // one.
    EXPECT_EQ(ds.displayText(r, 1), QString());
    EXPECT_EQ(ds.displayText(r, 2), QString());
    ds.setitem(r, QStringLiteral("masked"), Value::string(QStringLiteral("ab")));
    ds.setitem(r, QStringLiteral("plain"), Value::string(QStringLiteral("密码1")));
    // The format is shown as it stands, nine stars for a text of two characters, so the length is
    // hidden too. With "[general]" there is one star per character, three for the value in plain.
    EXPECT_EQ(ds.displayText(r, 1), QStringLiteral("*********"));
    EXPECT_EQ(ds.displayText(r, 2), QStringLiteral("***"));
    // A password that happens to read like the format is masked all the same.
    ds.setitem(r, QStringLiteral("plain"), Value::string(QStringLiteral("[general]")));
    // The text has nine characters, hence nine stars.
    EXPECT_EQ(ds.displayText(r, 2), QStringLiteral("*********"));
}

TEST_F(Attributes, SaveAsGoesThroughRegisteredWriters)
{
    // Opened before the writer is added, because that writer holds a reference to a local variable
    // and must not stay registered after the test.
    SaveAsWriters::Scope scope;
    // A kind without a writer fails with -1.
    EXPECT_EQ(ds.saveas(QStringLiteral("/tmp/x.none"), QStringLiteral("none"), true), -1);
    QString seenPath;
    SaveAsWriters::current().add(
        QStringLiteral("t_kind"), [&](const DataStore&, const QString& path, bool, QString* error, QString*) {
            // The writer only notes the path and creates no file. It sets the error text in both
            // outcomes, so the checks below show that its return value alone decides between 1 and
            // -1.
            seenPath = path;
            *error = QStringLiteral("disk full");
            return path.endsWith(QLatin1String(".ok"));
        });
    // Registered as "t_kind" and asked for as "T_KIND": the kind is found in either case.
    EXPECT_EQ(ds.saveas(QStringLiteral("/tmp/a.ok"), QStringLiteral("T_KIND"), true), 1);
    EXPECT_EQ(seenPath, QStringLiteral("/tmp/a.ok"));
    EXPECT_EQ(ds.saveas(QStringLiteral("/tmp/a.bad"), QStringLiteral("t_kind"), true), -1);
    // After a failure the writer's error text can be read from dberror.
    EXPECT_EQ(ds.dberror(), QStringLiteral("disk full"));
}

TEST_F(Attributes, WritersScopeLeavesNoRegistrationBehind)
{
    // Keeps the registration of "before" inside this test; the inner scope is the one being
    // checked.
    SaveAsWriters::Scope outer;
    SaveAsWriters::current().add(
        QStringLiteral("before"), [](const DataStore&, const QString&, bool, QString*, QString*) { return true; });
    {
        SaveAsWriters::Scope inner;
        // Inside, the earlier writers are set aside.
        EXPECT_EQ(ds.saveas(QStringLiteral("/tmp/a.x"), QStringLiteral("before"), true), -1);
        SaveAsWriters::current().add(
            QStringLiteral("inside"), [](const DataStore&, const QString&, bool, QString*, QString*) { return true; });
        EXPECT_EQ(ds.saveas(QStringLiteral("/tmp/a.x"), QStringLiteral("inside"), true), 1);
    }
    // Closing the inner scope drops its own writer and brings the earlier one back, so the two
    // results swap.
    EXPECT_EQ(ds.saveas(QStringLiteral("/tmp/a.x"), QStringLiteral("inside"), true), -1);
    EXPECT_EQ(ds.saveas(QStringLiteral("/tmp/a.x"), QStringLiteral("before"), true), 1);
}

TEST_F(Attributes, AModifiedFormatShowsAtOnce)
{
    const long r = ds.insertrow(0);
    // Decimal takes the digits and the number of decimal places: 123456 with 2 is 1234.56.
    ds.setitem(r, QStringLiteral("pay"), Value::fromDecimal(Decimal(123456, 2)));
    // Computed fields are numbered after the columns, so the first is the column count plus 1.
    const int pay = ds.columnIndex(QStringLiteral("pay")), twice = ds.columnCount() + 1;
    // Both texts are shown once under the old formats, so a format remembered from here would be
    // caught after modify. Twice 1234.56 is 2469.12, which "0.0" cuts to 2469.1.
    EXPECT_EQ(ds.displayText(r, pay), QStringLiteral("1234.56"));
    EXPECT_EQ(ds.displayText(r, twice), QStringLiteral("2469.1"));
    EXPECT_EQ(ds.modify(QStringLiteral("pay.format='#,##0.000' twice.format='0'")), QString());
    EXPECT_EQ(ds.displayText(r, pay), QStringLiteral("1,234.560"));
    EXPECT_EQ(ds.displayText(r, twice), QStringLiteral("2469"));
    ds.setDefinition(test::makeView(kSmallView, QStringLiteral("t_small")));
    ds.setitem(ds.insertrow(0), QStringLiteral("pay"), Value::fromDecimal(Decimal(5, 0)));
    // Reading row 1 also shows that setDefinition dropped the old row, which would otherwise still
    // be first. The format is the view's "0.00" again.
    EXPECT_EQ(ds.displayText(1, pay), QStringLiteral("5.00"));
}
