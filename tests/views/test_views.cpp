// The view definition files: they load, match the shape the windows rely on, and
// retrieve, compute and look up against a demo database.
#include "core/format.h"
#include "db/transaction.h"
#include "dw/datastore.h"
#include "dw/export.h"
#include "dw/fixture.h"
#include "dw/viewdef.h"
#include "expr/expression.h"
#include "setup.h"
#include "support/testutil.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace kelo {
namespace {

// The expected shape of one view file, used as the parameter of the ViewFile tests. All members
// are plain literals, so the table below needs no QString built before main.
struct ViewShape {
    const char* name;
    const char* style;
    // Compared with view->columns.size(), so hidden columns count too; a column added to a view
    // file needs this number raised.
    int columns;
    const char* updateTable; // "" = not updatable
    bool external;
};

// Drives all the ViewFile tests: a row added here puts one more view through each TEST_P. The
// strings hold UTF-8 Chinese and must pass through q() before they are compared. An empty update
// table is a claim of its own: the view must then have no update section at all.
const ViewShape kViews[] = {
    { "dw_login", "freeform", 2, "", true },
    { "d_user", "tabular", 2, "用户", false },
    { "dw_bmwh", "tabular", 2, "部门信息", false },
    { "dw_zwwh", "tabular", 3, "职务信息", false },
    { "dw_yhwh", "tabular", 4, "用户", false },
    { "dw_yglb", "tabular", 8, "员工信息", false },
    { "d_bm", "tabular", 2, "部门信息", false },
    { "d_zw", "tabular", 2, "职务信息", false },
    { "dw_yg_xg", "freeform", 8, "员工信息", false },
    { "dw_yg_add", "freeform", 8, "员工信息", false },
    { "dw_kqgl", "tabular", 9, "考勤信息", false },
    { "d_yg", "tabular", 3, "员工信息", false },
    { "dw_qkgl_xg", "freeform", 9, "考勤信息", false },
    { "d_kqdj", "freeform", 9, "考勤信息", false },
    { "dw_kqtjt", "graph", 2, "", false },
    { "dw_gz_js", "grid", 8, "考勤信息", false },
    { "dw_gz_pm", "grid", 11, "", false },
    { "dw_gzb", "grid", 9, "", false },
    { "d_filter", "tabular", 8, "", true },
    { "dddw_filterlabelcol", "tabular", 8, "", true },
    { "dddw_filtercoldata", "tabular", 2, "", true },
};

// Decodes the UTF-8 literals of the tables. Reading them as Latin-1 would turn each Chinese
// character into several wrong ones and no name would match.
QString q(const char* s) { return QString::fromUtf8(s); }

// Finds a view definition and records a failure with the loader's message if there is none. It
// uses EXPECT because ASSERT can't be used in a function that returns a value, so it may return
// null: callers must check the result before they dereference it.
std::shared_ptr<const ViewDefinition> load(const QString& name)
{
    QString error;
    auto view = findView(name, &error);
    EXPECT_TRUE(view) << qPrintable(name) << ": " << qPrintable(error);
    return view;
}

// Holds no state and opens no database; these tests work on definitions and on stores that were
// given no transaction.
class ViewFile : public ::testing::TestWithParam<ViewShape> { };

TEST_P(ViewFile, LoadsWithItsShape)
{
    const ViewShape& s = GetParam();
    const auto view = load(q(s.name));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->name, q(s.name));
    EXPECT_EQ(toText(view->style), q(s.style));
    EXPECT_EQ(view->columns.size(), s.columns);
    EXPECT_EQ(view->external(), s.external);
    // Both sides are booleans: "" starts with the terminator, so false is expected, while "用户"
    // gives true. A section that is missing and one that is unwanted both fail here.
    EXPECT_EQ(view->update.has_value(), *s.updateTable != '\0');
    // The check above doesn't stop the test, so the optional is tested again before its table is
    // read.
    if (view->update) {
        EXPECT_EQ(view->update->table, q(s.updateTable));
    }
}

// Names written inside a view file are plain strings, so a misspelt one shows up only when it is
// looked up. This test follows the names of drop-down views, of their columns, of headings and of
// graph columns.
TEST_P(ViewFile, ReferencesResolve)
{
    const auto view = load(q(GetParam().name));
    ASSERT_TRUE(view);
    for (const ColumnDef& c : view->columns) {
        // Other edit styles have no child view to load.
        if (c.edit.style != EditStyle::DropDownDW)
            continue;
        const auto child = load(c.edit.dddwView);
        ASSERT_TRUE(child) << qPrintable(c.name);
        // The display and data columns belong to the child view, not to the view that holds the
        // drop-down. In dw_yglb, 所属职务 shows the child's 职务 and stores its id.
        EXPECT_GE(child->columnIndex(c.edit.displayColumn), 0) << qPrintable(c.name);
        EXPECT_GE(child->columnIndex(c.edit.dataColumn), 0) << qPrintable(c.name);
    }
    // A view with headings or labels has one for every column, shown exactly when it is.
    if (!view->texts.isEmpty()) {
        // A heading is tied to its column by name alone: the column's name with "_t" added, so
        // 员工编号 needs a text called 员工编号_t. Renaming a column means renaming its heading too.
        for (const ColumnDef& c : view->columns) {
            const TextDef* t = view->text(c.name + QStringLiteral("_t"));
            ASSERT_NE(t, nullptr) << qPrintable(c.name);
            EXPECT_EQ(t->visible, c.visible) << qPrintable(c.name);
        }
    }
    // The graph names its category and value columns; both have to be columns of the same view.
    if (view->graph) {
        EXPECT_GE(view->columnIndex(view->graph->category), 0);
        EXPECT_GE(view->columnIndex(view->graph->value), 0);
    }
}

// Views without an update section pass at once. For the rest, id must be the one key column and
// must be missing from the written columns, as the database assigns it.
TEST_P(ViewFile, KeyIsNeverWritten)
{
    const auto view = load(q(GetParam().name));
    ASSERT_TRUE(view);
    if (!view->update)
        return;
    EXPECT_EQ(view->update->key, QStringList { QStringLiteral("id") });
    EXPECT_FALSE(view->update->columns.contains(QStringLiteral("id")));
    // Everything written belongs to the update table.
    for (const QString& name : view->update->columns) {
        // The definition's columnIndex counts from 0, as the result indexes view->columns
        // directly. The DataStore method of the same name is used with columns counted from 1, so
        // the two results can't be exchanged.
        const int i = view->columnIndex(name);
        ASSERT_GE(i, 0) << qPrintable(name);
        // The dot is part of the prefix, so a table whose name merely begins with the update
        // table's name doesn't match.
        EXPECT_TRUE(view->columns[i].dbName.startsWith(view->update->table + QLatin1Char('.'))) << qPrintable(name);
    }
    // The wage calculation writes the wage alone; every other view all it selects but the key.
    if (view->name == QLatin1String("dw_gz_js")) {
        EXPECT_EQ(view->update->columns, QStringList { q("工资") });
    } else {
        // With id known to be absent, the count shows that no other column was left out: the eight
        // columns of dw_yglb must give seven written ones.
        EXPECT_EQ(view->update->columns.size(), view->columns.size() - 1);
    }
}

// Expressions are text in the view file and are parsed by the DataStore, so loading the definition
// alone wouldn't show a syntax error.
TEST_P(ViewFile, ExpressionsParse)
{
    const auto view = load(q(GetParam().name));
    ASSERT_TRUE(view);
    DataStore ds;
    ASSERT_TRUE(ds.setdataobject(view->name));
    for (const ComputeDef& c : view->computes) {
        QString error;
        // The store has no rows and the result is thrown away; what matters is that error stays
        // empty. Row 0 is no real row, as rows count from 1.
        ds.evaluate(c.expression, 0, &error);
        EXPECT_TRUE(error.isEmpty()) << qPrintable(c.name) << ": " << qPrintable(error);
    }
    if (!view->sort.isEmpty()) {
        // A sort expression that is accepted gives 1. Views without a sort skip this, so an empty
        // string is never passed.
        EXPECT_EQ(ds.setsort(view->sort), 1) << qPrintable(view->sort);
    }
}

// A report is read back through the view loader, so an attribute its writer
// forgets is lost without a word: every key the view file gives an object comes
// back, apart from what belongs to the database.
TEST_P(ViewFile, ReportKeepsEveryKeyOfItsObjects)
{
    const QString name = q(GetParam().name);
    // Reads the raw JSON from the Qt resources instead of the loaded definition: a key that the
    // loader itself dropped would be missing from both sides and go unnoticed.
    QFile file(QStringLiteral(":/views/%1.json").arg(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject source = QJsonDocument::fromJson(file.readAll()).object();
    SaveAsWriters::Scope writers;
    // The writers have to be registered before saveas is asked for the "psr" type below.
    registerExportWriters();
    test::TempHome home;
    DataStore ds;
    ASSERT_TRUE(ds.setdataobject(name));
    // Nothing was retrieved, so the report is saved without database rows; the test looks at the
    // view definition inside it, not at the data.
    ASSERT_EQ(ds.saveas(home.file(QStringLiteral("r.psr")), QStringLiteral("psr"), true), 1);
    QFile report(home.file(QStringLiteral("r.psr")));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    // If "view" were missing, toObject() would give an empty object, and the key checks below
    // would then fail by name instead of crashing.
    const QJsonObject written = QJsonDocument::fromJson(report.readAll()).object()[QStringLiteral("view")].toObject();

    // A drop-down view becomes the list of the pairs it showed.
    const QSet<QString> database = { QStringLiteral("select"), QStringLiteral("arguments"), QStringLiteral("update"),
        QStringLiteral("view"), QStringLiteral("displaycolumn"), QStringLiteral("datacolumn"),
        QStringLiteral("percentwidth"), QStringLiteral("lines") };
    // Compares key names, not values, and in one direction: keys that the report adds are fine. It
    // looks at a single level, so nested objects need their own calls. EXPECT lets one run list
    // all the lost keys, with where giving the place, such as "dw_yglb.columns".
    auto keysKept = [&](const QJsonObject& from, const QJsonObject& to, const QString& where) {
        for (auto it = from.begin(); it != from.end(); ++it) {
            const bool kept = database.contains(it.key()) || to.contains(it.key());
            EXPECT_TRUE(kept) << qPrintable(where + QLatin1Char('.') + it.key());
        }
    };
    keysKept(source, written, name);
    // These sections are arrays, whose elements the check of the top level above doesn't reach. A
    // section that the source lacks reads as an empty array and is skipped.
    for (const char* section : { "columns", "computes", "texts" }) {
        const QJsonArray to = written[QLatin1String(section)].toArray();
        for (const QJsonValue& o : source[QLatin1String(section)].toArray()) {
            const QString object = o[QStringLiteral("name")].toString();
            // Objects are matched by name, so the writer may order them as it likes. The search
            // ends the test if an object is gone, since match couldn't be dereferenced.
            auto match = std::find_if(
                to.begin(), to.end(), [&](const QJsonValue& w) { return w[QStringLiteral("name")] == object; });
            ASSERT_NE(match, to.end()) << qPrintable(object);
            keysKept(o.toObject(), match->toObject(), object);
            // The edit object lies one level deeper. If the report kept the key but not its
            // contents, each lost attribute is reported as "column.edit.attribute".
            if (o[QStringLiteral("edit")].isObject())
                keysKept(o[QStringLiteral("edit")].toObject(), (*match)[QStringLiteral("edit")].toObject(),
                    object + QStringLiteral(".edit"));
        }
    }
    // The graph is a single object, not an array, so it needs no search by name.
    if (source[QStringLiteral("graph")].isObject())
        keysKept(source[QStringLiteral("graph")].toObject(), written[QStringLiteral("graph")].toObject(),
            QStringLiteral("graph"));
}

// The view name becomes the last part of the test name, as in
// All/ViewFile.LoadsWithItsShape/dw_login, so one view can be run with a filter. GoogleTest wants
// these names unique, and a Chinese name wouldn't do here.
INSTANTIATE_TEST_SUITE_P(All, ViewFile, ::testing::ValuesIn(kViews),
    [](const ::testing::TestParamInfo<ViewShape>& info) { return std::string(info.param.name); });

// Required items are what the save check looks for: the tag "y".
TEST(ViewForms, RequiredItemsAreTagged)
{
    // The required names must stand in the order of the view's columns, because the lists are
    // compared as wholes.
    const struct {
        const char* view;
        QStringList required;
    } cases[] = {
        { "dw_yg_xg", { q("员工编号"), q("员工姓名"), q("所属职务"), q("工资卡号") } },
        { "dw_yg_add", { q("员工编号"), q("员工姓名"), q("所属职务"), q("工资卡号") } },
        { "dw_qkgl_xg", { q("员工号"), q("上班天数"), q("年"), q("月") } },
        { "d_kqdj", { q("员工号"), q("上班天数"), q("年"), q("月") } },
    };
    for (const auto& c : cases) {
        const auto view = load(q(c.view));
        ASSERT_TRUE(view);
        QStringList tagged;
        // A column without a tag is passed over before the tag is read. The letter may stand
        // anywhere in the tag and in either case, so "Y" counts like "y".
        for (const ColumnDef& col : view->columns)
            if (col.tag && col.tag->contains(QLatin1Char('y'), Qt::CaseInsensitive))
                tagged << col.name;
        EXPECT_EQ(tagged, c.required) << c.view;
    }
}

// Heading and label texts that windows show or quote, character for character.
TEST(ViewForms, HeadingTextsAreExact)
{
    // Line breaks and leading spaces are part of the expected text: "\r\n年" puts the heading on a
    // second line, and " 工龄" keeps its space. Trimming them in a view file fails here.
    const struct {
        const char* view;
        const char* object;
        const char* text;
    } cases[] = {
        { "dw_gz_js", "t_1", "实发工资" },
        { "dw_gz_pm", "t_1", "实发工资" },
        { "dw_gzb", "t_1", "实发工资" },
        { "dw_gz_pm", "员工信息_所属职务_t", "员工信息 所属职务" },
        { "dw_gzb", "考勤信息_年_t", "\r\n年" },
        { "dw_gzb", "员工信息_工龄_t", " 工龄" },
        { "dw_gzb", "员工信息_id_t", "\r\nId" },
        { "dw_yg_add", "员工编号_t", "员工编号:" },
        { "dw_yg_xg", "所属职务_t", "所属职务:" },
        { "d_kqdj", "员工号_t", "员工号:" },
        { "dw_qkgl_xg", "上班天数_t", "上班天数:" },
        { "dw_login", "name_t", "登陆用户" },
        { "dw_login", "pwd_t", "登陆密码" },
        { "dw_kqgl", "id_t", "Id" },
    };
    // Reads the text through describe, not from the definition, so the lookup by object name is
    // tested as well.
    for (const auto& c : cases) {
        DataStore ds;
        ASSERT_TRUE(ds.setdataobject(q(c.view))) << c.view;
        EXPECT_EQ(ds.describe(q(c.object) + QStringLiteral(".text")), q(c.text)) << c.view << " " << c.object;
    }
}

// A new row of an entry form holds the initial values and nothing else.
TEST(ViewForms, NewRowsHoldTheInitialValues)
{
    // Value() stands for null, which is not the same as 0: in d_kqdj 迟到 starts at 0 but 工资 starts
    // empty. The 30 for 上班天数 yields the full position wage under the wage rule, where the days are
    // divided by 30.
    const struct {
        const char* view;
        const char* column;
        Value expected;
    } cases[] = {
        { "dw_yg_add", "性别", Value::string(q("男")) },
        { "dw_yg_add", "工龄", Value::fromLong(0) },
        { "dw_yg_add", "员工编号", Value() },
        { "dw_yg_add", "所属职务", Value() },
        { "d_kqdj", "上班天数", Value::fromLong(30) },
        { "d_kqdj", "迟到", Value::fromLong(0) },
        { "d_kqdj", "请假", Value::fromLong(0) },
        { "d_kqdj", "员工号", Value() },
        { "d_kqdj", "年", Value() },
        { "d_kqdj", "工资", Value() },
        { "dw_qkgl_xg", "年", Value::fromLong(2011) },
        { "dw_qkgl_xg", "月", Value::fromLong(4) },
        { "d_filter", "filter_eq", Value::string(q("等于")) },
        { "d_filter", "filter_logic", Value() },
        { "dw_login", "name", Value() },
        { "dw_login", "pwd", Value() },
    };
    for (const auto& c : cases) {
        DataStore ds;
        ASSERT_TRUE(ds.setdataobject(q(c.view))) << c.view;
        // insertrow returns the number of the new row, 1 in an empty store, and that row is the
        // one read below.
        ASSERT_EQ(ds.insertrow(0), 1) << c.view;
        EXPECT_EQ(ds.getitem(1, q(c.column)), c.expected) << c.view << " " << c.column;
    }
}

// The filter rows' drop-downs are filled in memory and show labels for stored names.
TEST(ViewForms, FilterRowsShowTheirChoices)
{
    DataStore rows;
    ASSERT_TRUE(rows.setdataobject(QStringLiteral("d_filter")));
    ASSERT_EQ(rows.insertrow(0), 1);
    // The child is the store that the drop-down itself reads, not a copy: rows put in through this
    // pointer change what displayText gives for the parent further down. The test doesn't own it
    // and must not delete it.
    DataStore* catalogue = rows.getchild(QStringLiteral("filter_colname"));
    DataStore* values = rows.getchild(QStringLiteral("filter_coldata"));
    ASSERT_NE(catalogue, nullptr);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(catalogue->dataobject(), QStringLiteral("dddw_filterlabelcol"));
    EXPECT_EQ(values->dataobject(), QStringLiteral("dddw_filtercoldata"));
    ASSERT_EQ(catalogue->insertrow(0), 1);
    // The catalogue stores the column's name and shows its label, so a cell that holds 员工姓名 must
    // read 姓名.
    catalogue->setitem(1, QStringLiteral("col_name"), Value::string(q("员工姓名")));
    catalogue->setitem(1, QStringLiteral("col_label"), Value::string(q("姓名")));
    ASSERT_EQ(values->insertrow(0), 1);
    // Here the stored and the shown text are equal, so the cell reads the same either way.
    values->setitem(1, QStringLiteral("col_data"), Value::string(q("张三")));
    values->setitem(1, QStringLiteral("col_filterdata"), Value::string(q("张三")));

    // The logic values carry their padding: " And " has one space in front and "  Or " two, which
    // makes both five characters long. The spaces have to match the list's stored values exactly
    // for 且 or 或 to be shown.
    const struct {
        const char* column;
        Value stored;
        const char* shown;
    } cases[] = {
        { "filter_colname", Value::string(q("员工姓名")), "姓名" },
        { "filter_coldata", Value::string(q("张三")), "张三" },
        { "filter_logic", Value::string(QStringLiteral(" And ")), "且" },
        { "filter_logic", Value::string(QStringLiteral("  Or ")), "或" },
        { "filter_eq", Value::string(q("包含")), "包含" },
    };
    for (const auto& c : cases) {
        const int col = rows.columnIndex(q(c.column));
        // Column numbers of a DataStore start at 1, so 0 is no column.
        ASSERT_GT(col, 0) << c.column;
        ASSERT_EQ(rows.setitem(1, col, c.stored), 1) << c.column;
        // Showing a label must not change the item: getitem still gives the stored value, spaces
        // included, while displayText gives the label.
        EXPECT_EQ(rows.getitem(1, col), c.stored) << c.column;
        EXPECT_EQ(rows.displayText(1, col), q(c.shown)) << c.column;
    }
    // The stored operator list, until the dialog replaces it.
    EXPECT_EQ(rows.describe(QStringLiteral("filter_eq.values")),
        q("等于\t等于/小于\t小于/小于等于\t小于等于/大于\t大于/大于等于\t大于等于/不等于\t不等于/左匹配\t左匹配/"
          "右匹配\t右匹配/包含\t包含/"));
}

// The employee list as the filter dialog reads it: every column has a heading object.
TEST(ViewForms, EmployeeListDescribesItsColumns)
{
    // The order counts, since the columns are read by number below. An empty display marks a
    // column that is no drop-down.
    const struct {
        const char* name;
        const char* label;
        const char* type;
        const char* style;
        const char* display;
    } expected[] = {
        { "id", "Id", "long", "edit", "" },
        { "员工编号", "员工编号", "char(20)", "edit", "" },
        { "员工姓名", "员工姓名", "char(20)", "edit", "" },
        { "性别", "性别", "char(2)", "edit", "" },
        { "工龄", "工龄", "long", "edit", "" },
        { "所属职务", "所属职务", "long", "dddw", "职务" },
        { "部门", "部门", "long", "dddw", "部门" },
        { "工资卡号", "工资卡号", "char(20)", "edit", "" },
    };
    DataStore ds;
    ASSERT_TRUE(ds.setdataobject(QStringLiteral("dw_yglb")));
    // describe answers in text, so the count is compared as a string. It also keeps the loop from
    // missing a column added to the view.
    ASSERT_EQ(ds.describe(QStringLiteral("datawindow.column.count")), QString::number(std::size(expected)));
    int i = 0;
    for (const auto& e : expected) {
        // The increment comes before the use, so the first pass asks for "#1.name" and gets "id".
        // The name found is then used to build the other requests.
        const QString name = ds.describe(QStringLiteral("#%1.name").arg(++i));
        EXPECT_EQ(name, q(e.name));
        // The headings carry no tag, and describe answers "?" for it. The text read next shows
        // that the heading object itself exists.
        EXPECT_EQ(ds.describe(name + QStringLiteral("_t.tag")), QStringLiteral("?"));
        EXPECT_EQ(ds.describe(name + QStringLiteral("_t.text")), q(e.label));
        EXPECT_EQ(ds.describe(name + QStringLiteral(".coltype")), q(e.type));
        EXPECT_EQ(ds.describe(name + QStringLiteral(".edit.style")), q(e.style));
        EXPECT_EQ(ds.describe(name + QStringLiteral(".format")), QStringLiteral("[general]"));
        // Both drop-down columns, 所属职务 and 部门, store the id of the row they point to; only the
        // column shown differs.
        if (*e.display) {
            EXPECT_EQ(ds.describe(name + QStringLiteral(".dddw.displaycolumn")), q(e.display));
            EXPECT_EQ(ds.describe(name + QStringLiteral(".dddw.datacolumn")), QStringLiteral("id"));
        }
    }
}

// ---------------------------------------------------------------------------------------
// Against a database.

class ViewDatabase : public test::DemoDatabase {
protected:
    // Runs a statement on the fixture's transaction and records a failure with the statement and
    // the database's message. The test goes on after a failure, so a caller that depends on the
    // change would have to check the returned code.
    long exec(const QString& sql, const QList<Value>& binds = {})
    {
        const long rc = trans.execute(sql, binds);
        EXPECT_EQ(rc, 0) << qPrintable(sql) << qPrintable(trans.sqlerrtext);
        return rc;
    }
    // Gives a store bound to the fixture's transaction but not yet retrieved, so a test can set a
    // filter first. The caller owns it; as a local of a test body it is gone before the fixture
    // and its trans are.
    std::unique_ptr<DataStore> open(const char* view)
    {
        auto ds = std::make_unique<DataStore>();
        EXPECT_TRUE(ds->setdataobject(q(view))) << view;
        EXPECT_EQ(ds->settransobject(&trans), 1);
        return ds;
    }
};

// Counts the attendance rows that the wage views must return. The joins are inner, so a row drops
// out if its employee or that employee's position is missing. One test appends a WHERE clause that
// uses the alias a, so the aliases must stay.
const char* const kAttendanceJoin
    = "SELECT COUNT(*) FROM \"考勤信息\" a JOIN \"员工信息\" b ON a.\"员工号\" = b.\"id\" "
      "JOIN \"职务信息\" c ON b.\"所属职务\" = c.\"id\"";

TEST_F(ViewDatabase, EveryDatabaseViewRetrieves)
{
    // The views that take an id get the lowest one present, so the test doesn't depend on which
    // ids the demo data was given.
    const long first = count(QStringLiteral("SELECT MIN(\"id\") FROM \"员工信息\""));
    const long firstAttendance = count(QStringLiteral("SELECT MIN(\"id\") FROM \"考勤信息\""));
    // Each expected count comes from SQL run beside the view, not from a fixed number, so the demo
    // data may grow. The id 99999 and the year 2030 must stay unused, as those cases expect no
    // row.
    const struct {
        const char* view;
        QList<Value> args;
        QString expected; // a count of the rows the view must return
    } cases[] = {
        { "d_user", {}, QStringLiteral("SELECT COUNT(*) FROM \"用户\"") },
        { "dw_yhwh", {}, QStringLiteral("SELECT COUNT(*) FROM \"用户\"") },
        { "dw_bmwh", {}, QStringLiteral("SELECT COUNT(*) FROM \"部门信息\"") },
        { "d_bm", {}, QStringLiteral("SELECT COUNT(*) FROM \"部门信息\"") },
        { "dw_zwwh", {}, QStringLiteral("SELECT COUNT(*) FROM \"职务信息\"") },
        { "d_zw", {}, QStringLiteral("SELECT COUNT(*) FROM \"职务信息\"") },
        { "dw_yglb", {}, QStringLiteral("SELECT COUNT(*) FROM \"员工信息\"") },
        { "d_yg", {}, QStringLiteral("SELECT COUNT(*) FROM \"员工信息\"") },
        { "dw_yg_add", {}, QStringLiteral("SELECT COUNT(*) FROM \"员工信息\"") },
        { "dw_yg_xg", { Value::fromLong(first) }, QStringLiteral("SELECT 1") },
        { "dw_yg_xg", { Value::fromLong(99999) }, QStringLiteral("SELECT 0") },
        { "dw_kqgl", {}, QStringLiteral("SELECT COUNT(*) FROM \"考勤信息\"") },
        { "d_kqdj", {}, QStringLiteral("SELECT COUNT(*) FROM \"考勤信息\"") },
        { "dw_qkgl_xg", { Value::fromLong(firstAttendance) }, QStringLiteral("SELECT 1") },
        { "dw_qkgl_xg", { Value::fromLong(99999) }, QStringLiteral("SELECT 0") },
        { "dw_kqtjt", { Value::fromLong(2011), Value::fromLong(10) },
            QStringLiteral("SELECT COUNT(*) FROM \"考勤信息\" WHERE \"年\" = 2011 AND \"月\" = 10") },
        { "dw_kqtjt", { Value::fromLong(2030), Value::fromLong(1) }, QStringLiteral("SELECT 0") },
        { "dw_gz_js", {}, q(kAttendanceJoin) },
        { "dw_gz_pm", {}, q(kAttendanceJoin) },
        { "dw_gzb", {}, q(kAttendanceJoin) },
    };
    for (const auto& c : cases) {
        auto ds = open(c.view);
        const long expected = count(c.expected);
        // retrieve returns the number of rows; on a mismatch the store's own database error is
        // added to the message.
        EXPECT_EQ(ds->retrieve(c.args), expected) << c.view << ": " << qPrintable(ds->dberror());
        // Without this, an empty table would let a view pass with 0 equal to 0. The "SELECT 1" and
        // "SELECT 0" cases are fixed answers and are left out.
        if (c.expected.startsWith(QLatin1String("SELECT COUNT"))) {
            EXPECT_GT(expected, 0) << c.view << ": the demo data should fill it";
        }
    }
}

// Deletes one employee and leaves his attendance rows. The plain list must still show them all,
// while the three joined wage views lose exactly his.
TEST_F(ViewDatabase, JoinedViewsDropRowsWithoutTheirEmployee)
{
    // All counts are taken before the delete, and the expected numbers are worked out from them.
    // The difference joined - his holds as long as his position exists, since otherwise his rows
    // weren't in the join to begin with.
    const long all = count(QStringLiteral("SELECT COUNT(*) FROM \"考勤信息\""));
    const long joined = count(q(kAttendanceJoin));
    const long gone = count(QStringLiteral("SELECT MIN(\"id\") FROM \"员工信息\""));
    const long his
        = count(QStringLiteral("SELECT COUNT(*) FROM \"考勤信息\" WHERE \"员工号\" = ?1"), { Value::fromLong(gone) });
    // With no attendance rows of his, the delete would change nothing and the test would prove
    // nothing.
    ASSERT_GT(his, 0);
    exec(QStringLiteral("DELETE FROM \"员工信息\" WHERE \"id\" = ?1"), { Value::fromLong(gone) });
    const struct {
        const char* view;
        long expected;
    } cases[] = { { "dw_kqgl", all }, { "dw_gz_js", joined - his }, { "dw_gz_pm", joined - his },
        { "dw_gzb", joined - his } };
    for (const auto& c : cases) {
        EXPECT_EQ(open(c.view)->retrieve(), c.expected) << c.view;
    }
}

// The wage rule on every demo row, and the same net pay in the three wage views.
TEST_F(ViewDatabase, NetPayFollowsTheWageRule)
{
    auto js = open("dw_gz_js");
    ASSERT_GT(js->retrieve(), 0);
    // Net pay by attendance id. The views sort their rows differently, so row numbers can't be
    // used to compare them.
    QHash<long, double> byId;
    for (long r = 1; r <= js->rowcount(); ++r) {
        const double years = js->getitemnumber(r, q("工龄")).toReal();
        const double wage = js->getitemdecimal(r, q("职务工资")).toReal();
        const double days = js->getitemnumber(r, q("上班天数")).toReal();
        const Value pay = js->computed(r, q("sfgz"));
        // A null pay means that years, wage or days was missing, and it couldn't be compared as a
        // number.
        ASSERT_FALSE(pay.isNull()) << r;
        // Ten per year of service plus the position wage for the days worked out of 30. Five
        // years, a wage of 3000 and 22 days give 50 + 2200 = 2250. The small tolerance allows for
        // floating-point rounding.
        EXPECT_NEAR(pay.toReal(), years * 10 + wage * days / 30, 1e-9) << r;
        byId.insert(js->getitem(r, q("id")).toLong(), pay.toReal());
    }
    auto pm = open("dw_gz_pm");
    ASSERT_EQ(pm->retrieve(), js->rowcount());
    // An id that byId lacks gives 0.0 from value(), so a stray row shows up as a wrong amount.
    for (long r = 1; r <= pm->rowcount(); ++r)
        EXPECT_NEAR(pm->computed(r, q("sfgz")).toReal(), byId.value(pm->getitem(r, q("id")).toLong()), 1e-9);

    // The wage table has no attendance id: match its rows by employee, year and month.
    QHash<QString, double> byMonth;
    // The key is built like "7/2011/10"; the slashes keep neighbouring numbers from running
    // together. It relies on one attendance row per employee and month, since a second one would
    // overwrite the first.
    for (long r = 1; r <= pm->rowcount(); ++r)
        byMonth.insert(pm->getitemstring(r, q("员工号")).toString() + QLatin1Char('/')
                + pm->getitemstring(r, q("年")).toString() + QLatin1Char('/')
                + pm->getitemstring(r, q("月")).toString(),
            pm->computed(r, q("sfgz")).toReal());
    auto gzb = open("dw_gzb");
    ASSERT_EQ(gzb->retrieve(), js->rowcount());
    for (long r = 1; r <= gzb->rowcount(); ++r) {
        const QString key = gzb->getitemstring(r, q("员工信息_id")).toString() + QLatin1Char('/')
            + gzb->getitemstring(r, q("考勤信息_年")).toString() + QLatin1Char('/')
            + gzb->getitemstring(r, q("考勤信息_月")).toString();
        // Checked before the lookup, as value() would quietly give 0.0 for a missing key.
        ASSERT_TRUE(byMonth.contains(key)) << qPrintable(key);
        EXPECT_NEAR(gzb->computed(r, q("compute_1")).toReal(), byMonth.value(key), 1e-9) << qPrintable(key);
    }
}

// The ranking and the wage table sort the month they are filtered to.
TEST_F(ViewDatabase, RankingAndWageTableSortTheMonth)
{
    const long month = count(q(kAttendanceJoin) + QStringLiteral(" WHERE a.\"年\" = 2011 AND a.\"月\" = 10"));
    // At least two rows are needed for an order to be seen.
    ASSERT_GT(month, 1);
    // The ranking is ordered by the computed net pay and the wage table by the stored position
    // wage. They are read by different calls, which computedKey selects.
    const struct {
        const char* view;
        const char* filter;
        const char* key;
        bool computedKey;
    } cases[] = {
        { "dw_gz_pm", "string(年)='2011' and string(月) ='10'", "sfgz", true },
        { "dw_gzb", "string(考勤信息_年)='2011' and string(考勤信息_月) ='10'", "职务信息_职务工资", false },
    };
    for (const auto& c : cases) {
        auto ds = open(c.view);
        // The filter is set on the empty store, and retrieve then counts just the rows that pass
        // it. The numbers are compared as text, so '10' has to be written without padding.
        ASSERT_EQ(ds->setfilter(q(c.filter)), 1) << c.view;
        ds->filter();
        ASSERT_EQ(ds->retrieve(), month) << c.view;
        // Starts above any possible amount so that the first row always passes; from then on the
        // values must fall or stay equal, which allows ties.
        double previous = INFINITY;
        for (long r = 1; r <= ds->rowcount(); ++r) {
            const double v
                = c.computedKey ? ds->computed(r, q(c.key)).toReal() : ds->getitemdecimal(r, q(c.key)).toReal();
            EXPECT_LE(v, previous) << c.view << " row " << r;
            previous = v;
        }
    }
}

// The attendance query narrows the list by month and by the name the drop-down shows.
TEST_F(ViewDatabase, AttendanceListFiltersByShownName)
{
    Value name;
    ASSERT_EQ(
        trans.selectValue(QStringLiteral("SELECT \"员工姓名\" FROM \"员工信息\" ORDER BY \"id\" LIMIT 1"), {}, &name),
        0);
    // Counts by name, not by id, because the filter compares shown names as well: two employees of
    // the same name would both be included on either side.
    const long expected
        = count(QStringLiteral("SELECT COUNT(*) FROM \"考勤信息\" a JOIN \"员工信息\" b ON a.\"员工号\" = b.\"id\" "
                               "WHERE a.\"年\" = 2011 AND a.\"月\" = 10 AND b.\"员工姓名\" = ?1"),
            { name });
    ASSERT_GT(expected, 0);
    auto kq = open("dw_kqgl");
    // The item holds the employee's id, so the filter has to go through lookupdisplay to compare
    // names. quoteString turns the name into a string literal of the expression.
    ASSERT_EQ(kq->setfilter(q("string(年)='2011' and string(月) ='10' and lookupdisplay(员工号) = ")
                  + quoteString(name.toString())),
        1);
    kq->filter();
    EXPECT_EQ(kq->retrieve(), expected);
    for (long r = 1; r <= kq->rowcount(); ++r)
        EXPECT_EQ(kq->lookupdisplay(r, kq->columnIndex(q("员工号"))), name.toString());
}

// The drop-down views show names for the stored ids.
TEST_F(ViewDatabase, DropDownsShowNames)
{
    const struct {
        const char* view;
        const char* column;
        const char* lookup; // the name for the id in ?1
    } cases[] = {
        { "dw_yglb", "所属职务", "SELECT \"职务\" FROM \"职务信息\" WHERE \"id\" = ?1" },
        { "dw_yglb", "部门", "SELECT \"部门\" FROM \"部门信息\" WHERE \"id\" = ?1" },
        { "dw_kqgl", "员工号", "SELECT \"员工姓名\" FROM \"员工信息\" WHERE \"id\" = ?1" },
        { "dw_gz_js", "员工号", "SELECT \"员工姓名\" FROM \"员工信息\" WHERE \"id\" = ?1" },
    };
    for (const auto& c : cases) {
        auto ds = open(c.view);
        ASSERT_GT(ds->retrieve(), 0) << c.view;
        const int col = ds->columnIndex(q(c.column));
        ASSERT_GT(col, 0);
        for (long r = 1; r <= ds->rowcount(); ++r) {
            Value name;
            // The result is 0 when a row was found and 100 when there was none. A missing row is
            // excused for 所属职务 alone; a department or employee that can't be found fails below.
            const long found = trans.selectValue(q(c.lookup), { ds->getitem(r, col) }, &name);
            // The demo keeps employees whose position was removed.
            if (found == 100 && QLatin1String(c.column) == QLatin1String("所属职务"))
                continue;
            ASSERT_EQ(found, 0) << c.view << " row " << r;
            // lookupdisplay and displayText are separate calls and must agree on the name.
            EXPECT_EQ(ds->lookupdisplay(r, col), name.toString()) << c.view << " row " << r;
            EXPECT_EQ(ds->displayText(r, col), name.toString()) << c.view << " row " << r;
        }
    }
    // The attendance list names the employee of a row this way in its confirmations.
    auto kq = open("dw_kqgl");
    ASSERT_GT(kq->retrieve(), 0);
    // Asks for the same name through an expression in text form, evaluated on row 1, and compares
    // it with the direct call.
    EXPECT_EQ(
        kq->describe(q("Evaluate('LookupDisplay(员工号)',1)")), kq->lookupdisplay(1, kq->columnIndex(q("员工号"))));
}

// Display formats and code tables as the lists show them.
TEST_F(ViewDatabase, ItemsShowInTheirFormats)
{
    auto positions = open("dw_zwwh");
    ASSERT_GT(positions->retrieve(), 0);
    const int wage = positions->columnIndex(q("职务工资"));
    for (long r = 1; r <= positions->rowcount(); ++r) {
        Value shown;
        // SQLite's own printf gives the expected two decimals, so the display format is checked
        // against the stored number and not against a copy of itself.
        ASSERT_EQ(
            trans.selectValue(QStringLiteral("SELECT printf('%.2f', \"职务工资\") FROM \"职务信息\" WHERE \"id\" = ?1"),
                { positions->getitem(r, QStringLiteral("id")) }, &shown),
            0);
        EXPECT_EQ(positions->displayText(r, wage), shown.toString()) << r;
    }

    auto users = open("dw_yhwh");
    ASSERT_EQ(users->retrieve(), 1);
    EXPECT_EQ(users->displayText(1, users->columnIndex(q("权限"))), q("管理员"));
    // The code table is read as a whole: three choices, though the one demo user shows only 管理员.
    EXPECT_EQ(users->codeTable(users->columnIndex(q("权限"))).size(), 3);

    auto login = open("dw_login");
    ASSERT_EQ(login->insertrow(0), 1);
    ASSERT_EQ(login->setitem(1, QStringLiteral("pwd"), Value::string(QStringLiteral("ab"))), 1);
    // Nine stars for a password of two characters: what is shown doesn't give away the length.
    EXPECT_EQ(login->displayText(1, login->columnIndex(QStringLiteral("pwd"))), QStringLiteral("*********"));
}

// A stored password hash is longer than the typed password's limit; the user list keeps it whole.
TEST_F(ViewDatabase, UserListKeepsPasswordHashes)
{
    Value stored;
    ASSERT_EQ(trans.selectValue(QStringLiteral("SELECT \"密码\" FROM \"用户\""), {}, &stored), 0);
    // Makes sure that the stored hash really is a long one; a short value would pass without
    // testing the limit.
    ASSERT_GT(stored.toString().size(), 50);
    auto users = open("dw_yhwh");
    ASSERT_EQ(users->retrieve(), 1);
    EXPECT_EQ(users->getitem(1, q("密码")), stored);
    // Changes the role alone and saves. The count below binds the old hash together with the new
    // role, so it gives 1 only if the row was written and the hash came through uncut.
    ASSERT_EQ(users->setitem(1, q("权限"), Value::string(q("经理"))), 1);
    ASSERT_EQ(users->update(), 1) << qPrintable(users->dberror());
    ASSERT_EQ(trans.commit(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"用户\" WHERE \"密码\" = ?1 AND \"权限\" = ?2"),
                  { stored, Value::string(q("经理")) }),
        1);
}

TEST_F(ViewDatabase, LoginListsTheUsers)
{
    auto login = open("dw_login");
    ASSERT_EQ(login->insertrow(0), 1);
    // The test never retrieves the child itself, yet it must already hold the one demo user once
    // the form has its transaction and a row.
    DataStore* users = login->getchild(QStringLiteral("name"));
    ASSERT_NE(users, nullptr);
    ASSERT_EQ(users->rowcount(), 1);
    const Value id = users->getitem(1, QStringLiteral("id"));
    ASSERT_EQ(login->setitem(1, QStringLiteral("name"), id), 1);
    EXPECT_EQ(login->lookupdisplay(1, login->columnIndex(QStringLiteral("name"))), QStringLiteral("admin"));
    // The form's column holds the user's id although it shows "admin", so code that reads the
    // field gets the key and not the name.
    EXPECT_EQ(login->getitemnumber(1, QStringLiteral("name")), id);
}

// The entry forms insert what the user chose; the database assigns the key.
TEST_F(ViewDatabase, EntryFormsInsertRows)
{
    const long before = count(QStringLiteral("SELECT COUNT(*) FROM \"考勤信息\""));
    const long employee = count(QStringLiteral("SELECT MAX(\"id\") FROM \"员工信息\""));
    auto form = open("d_kqdj");
    ASSERT_EQ(form->insertrow(0), 1);
    form->setitem(1, q("员工号"), Value::fromLong(employee));
    // Year and month are given as text, as from an edit field; the query below finds them as the
    // numbers 2013 and 4.
    form->setitem(1, q("年"), Value::string(QStringLiteral("2013")));
    form->setitem(1, q("月"), Value::string(QStringLiteral("4")));
    ASSERT_EQ(form->update(), 1) << qPrintable(form->dberror());
    ASSERT_EQ(trans.commit(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"考勤信息\"")), before + 1);
    // The key wasn't set in the form, so it is read after the update, when the store must hold the
    // value the database assigned.
    const long id = form->getitem(1, q("id")).toLong();
    EXPECT_GT(id, 0);
    // Also checks the columns the user left alone: the initial 30, 0 and 0 are saved, and the wage
    // stays null until it is calculated.
    EXPECT_EQ(count(QStringLiteral(
                        "SELECT COUNT(*) FROM \"考勤信息\" WHERE \"id\" = ?1 AND \"员工号\" = ?2 AND \"年\" = 2013 "
                        "AND \"月\" = 4 AND \"上班天数\" = 30 AND \"迟到\" = 0 AND \"请假\" = 0 AND \"工资\" IS NULL"),
                  { Value::fromLong(id), Value::fromLong(employee) }),
        1);

    // The editor finds the new row by its key and names the employee.
    auto editor = open("dw_qkgl_xg");
    ASSERT_EQ(editor->retrieve({ Value::fromLong(id) }), 1);
    Value name;
    ASSERT_EQ(trans.selectValue(QStringLiteral("SELECT \"员工姓名\" FROM \"员工信息\" WHERE \"id\" = ?1"),
                  { Value::fromLong(employee) }, &name),
        0);
    EXPECT_EQ(editor->displayText(1, editor->columnIndex(q("员工号"))), name.toString());
}

// The editor's month list holds "01" to "12" for the long column: a stored 4 shows as "04".
TEST_F(ViewDatabase, EditorShowsTheMonthAsItsListItem)
{
    const long id = count(QStringLiteral("SELECT MIN(\"id\") FROM \"考勤信息\""));
    // Gives the row a month below 10, the case where the number and the list item differ. The
    // editor reads through the same transaction and so sees the change.
    exec(
        QStringLiteral("UPDATE \"考勤信息\" SET \"年\" = 2012, \"月\" = 4 WHERE \"id\" = ?1"), { Value::fromLong(id) });
    auto editor = open("dw_qkgl_xg");
    ASSERT_EQ(editor->retrieve({ Value::fromLong(id) }), 1);
    EXPECT_EQ(editor->displayText(1, editor->columnIndex(q("年"))), QStringLiteral("2012"));
    EXPECT_EQ(editor->displayText(1, editor->columnIndex(q("月"))), QStringLiteral("04"));
    auto entry = open("d_kqdj");
    ASSERT_EQ(entry->insertrow(0), 1);
    // The text "04" is converted to the number 4 on the way in. The entry form then shows plain
    // "4", unlike the editor, where the same value reads "04".
    ASSERT_EQ(entry->setitem(1, q("月"), Value::string(QStringLiteral("04"))), 1);
    EXPECT_EQ(entry->getitem(1, q("月")), Value::fromLong(4));
    EXPECT_EQ(entry->displayText(1, entry->columnIndex(q("月"))), QStringLiteral("4"));
}

// Saving the wage writes that one column, located by the key.
TEST_F(ViewDatabase, WageCalculationWritesOnlyTheWage)
{
    // The checks below count stored wages, so none may exist at the start.
    const long other = count(QStringLiteral("SELECT COUNT(*) FROM \"考勤信息\" WHERE \"工资\" IS NOT NULL"));
    ASSERT_EQ(other, 0);
    auto js = open("dw_gz_js");
    ASSERT_EQ(js->setfilter(q("string(年)='2012' and string(月) ='1'")), 1);
    js->filter();
    const long rows = js->retrieve();
    ASSERT_GT(rows, 0);
    for (long r = 1; r <= rows; ++r) {
        // The pay has to be read before the next line changes the days: sfgz depends on 上班天数, and
        // the other order would save the pay for a single day.
        js->setitem(r, q("工资"), js->computed(r, q("sfgz")));
        js->setitem(r, q("上班天数"), Value::fromLong(1)); // typed in the grid, never stored
    }
    ASSERT_EQ(js->update(), 1) << qPrintable(js->dberror());
    ASSERT_EQ(trans.commit(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"考勤信息\" WHERE \"工资\" IS NOT NULL")), rows);
    // No row outside January 2012 may have received a wage, which would happen if the update
    // reached rows beyond those retrieved.
    EXPECT_EQ(
        count(QStringLiteral(
            "SELECT COUNT(*) FROM \"考勤信息\" WHERE \"工资\" IS NOT NULL AND NOT (\"年\" = 2012 AND \"月\" = 1)")),
        0);
    // Looks for the 1 set in the loop. It relies on the demo data having no attendance row of
    // exactly one day.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"考勤信息\" WHERE \"上班天数\" = 1")), 0);
}

// The wage rule's own examples, on an empty database.
class WageRule : public ViewDatabase {
protected:
    // Turns the demo data off, so the ids from 1 are free and the views return just the rows the
    // test inserts.
    bool demo() const override { return false; }
};

TEST_F(WageRule, Examples)
{
    // In order: 5 × 10 + 3000 × 22 / 30 = 2250; 1000 / 30 shown as 33.33; 30 for the years alone;
    // 900 × 31 / 30 = 930, as the days aren't capped at 30. With the years or the wage null the
    // pay is null, not 0, and shows as empty text.
    const struct {
        Value years;
        const char* wage;
        Value days;
        const char* shown;
    } cases[] = {
        { Value::fromLong(5), "3000.00", Value::fromLong(22), "2250.00" },
        { Value::fromLong(0), "1000.00", Value::fromLong(1), "33.33" },
        { Value::fromLong(3), "2000.00", Value::fromLong(0), "30.00" },
        { Value::fromLong(0), "900.00", Value::fromLong(31), "930.00" },
        { Value(), "1000.00", Value::fromLong(30), "" },
        { Value::fromLong(2), nullptr, Value::fromLong(30), "" },
    };
    int n = 0;
    for (const auto& c : cases) {
        ++n;
        // Position, employee and attendance row of a case share the id n, so that id leads back to
        // the case from any view. They are inserted in this order because each refers to the one
        // before. A null wage pointer becomes a null Value.
        exec(QStringLiteral("INSERT INTO \"职务信息\" (\"id\", \"职务\", \"职务工资\") VALUES (?1, 'p', ?2)"),
            { Value::fromLong(n), c.wage ? Value::fromDecimal(*Decimal::parse(q(c.wage))) : Value() });
        exec(QStringLiteral(
                 "INSERT INTO \"员工信息\" (\"id\", \"员工姓名\", \"工龄\", \"所属职务\") VALUES (?1, 'e', ?2, ?1)"),
            { Value::fromLong(n), c.years });
        exec(QStringLiteral("INSERT INTO \"考勤信息\" (\"id\", \"员工号\", \"年\", \"月\", \"上班天数\") VALUES (?1, "
                            "?1, 2011, 1, ?2)"),
            { Value::fromLong(n), c.days });
    }
    ASSERT_EQ(trans.commit(), 0);
    // The wage table has no attendance id, so its rows are known by the employee's id, which is
    // the same number here.
    const struct {
        const char* view;
        const char* id;
        const char* compute;
    } views[]
        = { { "dw_gz_js", "id", "sfgz" }, { "dw_gz_pm", "id", "sfgz" }, { "dw_gzb", "员工信息_id", "compute_1" } };
    for (const auto& v : views) {
        auto ds = open(v.view);
        // The cases with a null wage or null years count too: the pay is empty, but the row must
        // not drop out.
        ASSERT_EQ(ds->retrieve(), long(std::size(cases))) << v.view;
        const ComputeDef* pay = ds->definition()->compute(q(v.compute));
        ASSERT_NE(pay, nullptr) << v.view;
        ASSERT_EQ(pay->format, QStringLiteral("0.00"));
        for (long r = 1; r <= ds->rowcount(); ++r) {
            // The case is found by id because the views sort their rows, so row r needn't be case
            // r.
            const long i = ds->getitem(r, q(v.id)).toLong();
            // Keeps i within the table before cases[i - 1] is read.
            ASSERT_TRUE(i >= 1 && i <= long(std::size(cases))) << v.view;
            // Formats with the view's own "0.00", so rounding and the empty text for null are
            // checked as they are displayed.
            EXPECT_EQ(formatValue(ds->computed(r, pay->name), pay->format), q(cases[i - 1].shown))
                << v.view << " case " << i;
        }
    }
}

} // namespace
} // namespace kelo
