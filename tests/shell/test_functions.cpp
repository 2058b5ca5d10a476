// uf_set_protect and f_checkcolumns over small inline views.
#include "shell/f_checkcolumns.h"
#include "shell/uf_set_protect.h"

#include "dw/datastore.h"
#include "ui/datawindow.h"
#include "ui/dialogs.h"

#include <QDate>
#include <functional>
#include <gtest/gtest.h>

using namespace kelo;

namespace {

// The tests expect the columns tagged y, Yes, Y and key to be required, and those tagged n or not
// at all to be optional. 工资 has no matching 工资_t text on purpose of the "missing heading" case.
// The raw string needs the delimiter j because the JSON contains )" in types such as "char(20)",
// which would end a plain raw string.
const char* const kFormView = R"j({
  "name": "t_form", "style": "freeform",
  "columns": [
    { "name": "id", "type": "long", "visible": false },
    { "name": "员工编号", "type": "char(20)", "tag": "y" },
    { "name": "所属职务", "type": "long", "tag": "Yes",
      "edit": { "style": "dddw", "view": "t_none", "displaycolumn": "职务", "datacolumn": "id" } },
    { "name": "工龄", "type": "long", "tag": "Y" },
    { "name": "工资", "type": "decimal(2)", "tag": "key" },
    { "name": "生日", "type": "date", "tag": "y" },
    { "name": "备注", "type": "char(50)", "tag": "n" }
  ],
  "texts": [ { "name": "员工编号_t", "text": "员工编号:" }, { "name": "所属职务_t", "text": "所属职务:" },
             { "name": "工龄_t", "text": "工龄:" }, { "name": "生日_t", "text": "生日:" } ]
})j";

// Parses a view from memory; the name with .json added takes the place of a file name. A parse
// error is recorded with EXPECT because GoogleTest's ASSERT macros cannot be used in a function
// that returns a value.
std::shared_ptr<const ViewDefinition> view(const char* json, const char* name)
{
    const ViewLoadResult r = parseView(QByteArray(json), QString::fromUtf8(name) + QStringLiteral(".json"));
    EXPECT_TRUE(r.view) << r.error.toStdString();
    return r.view;
}

// Builds the whole message so that the comparison covers spacing and line breaks too. The heading
// is passed with its colon, as it stands in the view's texts: notice(2, "工龄:") names row 2 and
// “工龄:”.
QString notice(int row, const QString& heading)
{
    return QStringLiteral("第%1行,   项目“%2”  \r\n\r\n没有输入数据,不能保存!").arg(row).arg(heading);
}

class Functions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // setDialogs hands back the dialogs used so far; TearDown must put them back, or later
        // tests would keep talking to this script.
        previous = setDialogs(scripted);
        dw.setDefinition(view(kFormView, "t_form"));
    }
    void TearDown() override { setDialogs(previous); }

    // A row with every required item filled.
    long fullRow()
    {
        // Row 0 means append, so two calls on an empty DataWindow give rows 1 and 2, the numbers
        // the cases rely on. The optional id and 备注 stay unset.
        const long r = dw.insertrow(0);
        dw.setitem(r, QStringLiteral("员工编号"), Value::string(QStringLiteral("YG001")));
        dw.setitem(r, QStringLiteral("所属职务"), Value::fromLong(2));
        dw.setitem(r, QStringLiteral("工龄"), Value::fromLong(5));
        dw.setitem(r, QStringLiteral("工资"), Value::string(QStringLiteral("10.5")));
        dw.setitem(r, QStringLiteral("生日"), Value::date(QDate(1980, 2, 29)));
        return r;
    }

    std::shared_ptr<ScriptedDialogs> scripted = std::make_shared<ScriptedDialogs>();
    std::shared_ptr<Dialogs> previous;
    DataWindow dw;
};

} // namespace

TEST_F(Functions, CheckColumnsReportsTheFirstEmptyItemColumnsBeforeRows)
{
    struct Case {
        const char* what;
        std::function<void(DataWindow&)> change; // on two full rows
        QString text; // expected notice, empty = passes
    };
    // Blanks, empty text and null count as missing, while a zero, a tab and a full-width blank
    // count as input. An empty expected text means that the check must pass without a message.
    const Case cases[] = {
        { "all filled", [](DataWindow&) {}, QString() },
        { "blanks only",
            [](DataWindow& d) { d.setitem(2, QStringLiteral("员工编号"), Value::string(QStringLiteral("   "))); },
            notice(2, QStringLiteral("员工编号:")) },
        { "empty text", [](DataWindow& d) { d.setitem(1, QStringLiteral("员工编号"), Value::string(QString())); },
            notice(1, QStringLiteral("员工编号:")) },
        { "full-width blank passes",
            [](DataWindow& d) { d.setitem(1, QStringLiteral("员工编号"), Value::string(QStringLiteral("　"))); },
            QString() },
        { "tab passes",
            [](DataWindow& d) { d.setitem(1, QStringLiteral("员工编号"), Value::string(QStringLiteral("\t"))); },
            QString() },
        { "zero passes", [](DataWindow& d) { d.setitem(1, QStringLiteral("工龄"), Value::fromLong(0)); }, QString() },
        { "null number", [](DataWindow& d) { d.setitem(2, QStringLiteral("工龄"), Value()); },
            notice(2, QStringLiteral("工龄:")) },
        { "null drop-down", [](DataWindow& d) { d.setitem(1, QStringLiteral("所属职务"), Value()); },
            notice(1, QStringLiteral("所属职务:")) },
        { "null date", [](DataWindow& d) { d.setitem(2, QStringLiteral("生日"), Value()); },
            notice(2, QStringLiteral("生日:")) },
        { "missing heading", [](DataWindow& d) { d.setitem(1, QStringLiteral("工资"), Value()); },
            notice(1, QStringLiteral("!")) },
        { "untagged and 'n' columns are not required",
            [](DataWindow& d) {
                d.setitem(1, QStringLiteral("id"), Value());
                d.setitem(1, QStringLiteral("备注"), Value());
            },
            QString() },
        { "columns come before rows",
            [](DataWindow& d) {
                // Going down column 3 first meets the gap in row 2 before column 4 is looked at. A
                // search row by row would report 工龄 in row 1 instead, so this case fixes the order
                // of the two loops.
                d.setitem(1, QStringLiteral("工龄"), Value()); // column 4, row 1
                d.setitem(2, QStringLiteral("所属职务"), Value()); // column 3, row 2
            },
            notice(2, QStringLiteral("所属职务:")) },
    };
    for (const Case& c : cases) {
        // Each case starts again from two full rows and no messages, so a change made by one case
        // cannot reach the next.
        dw.reset();
        fullRow();
        fullRow();
        c.change(dw);
        scripted->messages.clear();
        const bool ok = f_checkcolumns(dw);
        EXPECT_EQ(ok, c.text.isEmpty()) << c.what;
        if (c.text.isEmpty()) {
            EXPECT_TRUE(scripted->messages.isEmpty()) << c.what;
            continue;
        }
        // One message is wanted even where two items are empty, as in the last case. The assertion
        // also guards the index 0 used below.
        ASSERT_EQ(scripted->messages.size(), 1) << c.what;
        EXPECT_EQ(scripted->messages[0].title, QStringLiteral("提示"));
        EXPECT_EQ(scripted->messages[0].text, c.text) << c.what;
        EXPECT_EQ(scripted->messages[0].icon, Icon::Information);
        EXPECT_EQ(scripted->messages[0].buttons, Buttons::OK);
    }
}

TEST_F(Functions, CheckColumnsPassesWithoutRowsOrTags)
{
    EXPECT_TRUE(f_checkcolumns(dw)); // no rows, whatever the tags
    DataWindow untagged;
    untagged.setDefinition(
        view(R"j({"name":"t_plain","style":"grid","columns":[{"name":"a","type":"char(4)"}]})j", "t_plain"));
    untagged.insertrow(0);
    EXPECT_TRUE(f_checkcolumns(untagged));
    EXPECT_TRUE(scripted->messages.isEmpty());
}

TEST_F(Functions, SetProtectOneProtectsEveryColumnAnyOtherValueUnprotects)
{
    fullRow();
    fullRow();
    dw.setrow(2);
    // The values 0, 2 and -1 each follow a 1, so unprotecting has something to undo. The repeated
    // 1 shows that protecting twice does not toggle.
    for (int lb : { 1, 0, 1, 1, 2, 1, -1 }) {
        uf_set_protect(dw, lb);
        // Columns count from 1, and the hidden id and the untagged columns are included.
        for (int c = 1; c <= dw.store().columnCount(); ++c)
            ASSERT_EQ(dw.store().isprotected(c), lb == 1) << "lb " << lb << " column " << c;
    }
    EXPECT_EQ(dw.rowcount(), 2);
    EXPECT_EQ(dw.getrow(), 2);
    // Column 0 asks for the status of the row as a whole. It is NewModified because fullRow
    // inserted the row and then set items, and protecting must leave it so.
    EXPECT_EQ(dw.store().getitemstatus(1, 0), ItemStatus::NewModified);

    DataWindow empty;
    // With no columns there is nothing to protect, and the call must still return with the view
    // intact.
    empty.setDefinition(view(R"j({"name":"t_empty","style":"grid","columns":[]})j", "t_empty"));
    uf_set_protect(empty, 1);
    EXPECT_EQ(empty.describe(QStringLiteral("datawindow.column.count")), QStringLiteral("0"));
}
