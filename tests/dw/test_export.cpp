/*
 * Saves lists through DataStore::saveas as text, HTML, Excel and report files, then reads them
 * back and compares them with the stored or displayed values. Excel and HTML files go through
 * Python readers that print JSON, reports through readReport, and text files are compared as
 * strings. The Export fixture gives each test a store with a small view, filled by add, while
 * ExportDemo works on the demo database, where drop-down names have to be looked up. Both register
 * the writers in SetUp, before a test can save. The last parts compare the low-level JSON and
 * UTF-8 writers with Qt's own output.
 */
#include "dw/export.h"
#include "dw/export_p.h"
#include "dw/shown_columns.h"
#include "fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <csignal>

#include <sys/resource.h>

using namespace kelo;

namespace {

// Columns out of x order, a hidden key, a code table, a line-broken heading and
// a computed field headed by a text of its own.
const char* const kListView = R"j({
  "name": "t_list", "style": "grid", "background": "windowbackground", "bands": { "header": 76, "detail": 88 },
  "columns": [
    { "name": "id", "type": "long", "x": 900, "width": 100, "visible": false },
    { "name": "name", "type": "char(50)", "x": 100, "width": 200, "background": "#102030" },
    { "name": "code", "type": "char(20)", "x": 9, "width": 80 },
    { "name": "pay", "type": "decimal(2)", "x": 310, "width": 200 },
    { "name": "sex", "type": "char(2)", "x": 520, "width": 60,
      "edit": { "style": "ddlb", "values": [["男", "M"], ["女", "F"]] } }
  ],
  "computes": [ { "name": "net", "expression": "pay / 3", "format": "0.00", "x": 660, "width": 200 } ],
  "texts": [ { "name": "code_t", "text": "\r\n编号", "x": 9, "width": 80, "background": "buttonface" },
             { "name": "name_t", "text": "姓名", "x": 100, "width": 200 },
             { "name": "pay_t", "text": "\r\n工资", "x": 310, "width": 200 },
             { "name": "sex_t", "text": "性别", "x": 520, "width": 60 },
             { "name": "t_1", "text": "实发工资", "x": 660, "width": 200 },
             { "name": "id_t", "text": "Id", "x": 900, "width": 100 } ]
})j";

// The headings follow the x of the visible columns: code 9, name 100, pay 310, sex 520, net 660.
// The line breaks in front of two texts are gone, id is hidden, and net, which has no net_t, is
// headed by t_1, the text at the same x and width.
const QStringList kHeadings = { "编号", "姓名", "工资", "性别", "实发工资" };

// Runs /usr/bin/python3 on `script` with `file`; its standard output as JSON.
QJsonDocument runPython(const char* script, const QString& file)
{
    // The checks here are EXPECT because gtest's ASSERT macros return without a value and so
    // cannot stand in a function that returns one. After a failure the caller gets an empty
    // document and stops at its own check of the row or sheet count.
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), { QStringLiteral("-c"), QString::fromUtf8(script), file });
    // Waits up to two minutes, as the Excel test has Python read and print 20000 rows.
    EXPECT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QJsonParseError e;
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput(), &e);
    EXPECT_EQ(e.error, QJsonParseError::NoError) << e.errorString().toStdString();
    return doc;
}

// An independent reader: every sheet's name and cells as [type, value] (xlrd's
// types: 0 empty, 1 text, 2 number).
const char* const kReadXls = R"py(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
sheets = [{"name": s.name, "rows": [[[c.ctype, c.value] for c in s.row(r)] for r in range(s.nrows)]}
          for s in book.sheets()]
json.dump({"biff": book.biff_version, "codepage": book.codepage, "sheets": sheets}, sys.stdout)
)py";

// Python's own HTML parser: the text of each cell, row by row, and the tags seen.
const char* const kReadHtml = R"py(
import json, sys
from html.parser import HTMLParser
class Table(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows, self.cell, self.tags = [], None, []
    def handle_starttag(self, tag, attrs):
        self.tags.append(tag)
        if tag == "tr": self.rows.append([])
        if tag in ("td", "th"): self.cell = ""
    def handle_endtag(self, tag):
        if tag in ("td", "th"):
            self.rows[-1].append(self.cell)
            self.cell = None
    def handle_data(self, data):
        if self.cell is not None: self.cell += data
t = Table()
t.feed(open(sys.argv[1], encoding="utf-8").read())
json.dump({"rows": t.rows, "tags": t.tags}, sys.stdout)
)py";

// gtest builds a new fixture object for each test, so no test sees rows, files or a changed
// definition left by another one.
class Export : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Members are constructed before SetUp runs, so the scope already exists when the writers
        // are registered.
        registerExportWriters();
        ds.setDefinition(test::makeView(kListView, QStringLiteral("t_list")));
    }
    // Appends one row and returns its number, which counts from 1. pay is passed as text and
    // parsed as a decimal, so "1000.5" or "0.05" is never rounded by way of a double. sex takes
    // the stored code, such as "M", and the exports are expected to show its label 男.
    long add(int id, const QString& code, const QString& name, const char* pay, const char* sex)
    {
        const long r = ds.insertrow(0);
        ds.setitem(r, QStringLiteral("id"), Value::fromLong(id));
        ds.setitem(r, QStringLiteral("code"), Value::string(code));
        ds.setitem(r, QStringLiteral("name"), Value::string(name));
        ds.setitem(r, QStringLiteral("pay"), Value::fromDecimal(Decimal::parse(QString::fromUtf8(pay)).value()));
        ds.setitem(r, QStringLiteral("sex"), Value::string(QString::fromUtf8(sex)));
        return r;
    }
    QString path(const QString& name) const { return home.file(name); }
    QString readText(const QString& file) const
    {
        // Opened without QIODevice::Text, which would turn \r\n into \n and hide the line ends the
        // tests compare.
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        return QString::fromUtf8(f.readAll());
    }

    // The order of these members matters on the way out: ds is destroyed first, then the folder,
    // and the scope last.
    SaveAsWriters::Scope scope;
    test::TempHome home;
    DataStore ds;
};

} // namespace

TEST_F(Export, TextIsOneTabSeparatedLinePerRowUnderOneHeadingLine)
{
    // Each row tries one thing: a plain value, a tab, a line break, and quotes both at the start
    // and inside.
    add(1, QStringLiteral("A1"), QStringLiteral("张三"), "3000", "M");
    add(2, QStringLiteral("A2"), QStringLiteral("李\t四"), "1000.5", "F");
    add(3, QStringLiteral("A3"), QStringLiteral("王\r\n五"), "0", "F");
    add(4, QStringLiteral("A4"), QStringLiteral("\"引号\"\"内\""), "1", "M");
    ASSERT_EQ(ds.saveas(path("list.TXT"), QStringLiteral("txt"), true), 1) << ds.dberror().toStdString();
    const QString text = readText(path("list.TXT"));
    // The last field is pay / 3 in the format 0.00, so 1000.5 gives 333.50 and 1 gives 0.33. In
    // the last row the value's runs of 1, 2 and 1 quotes are doubled to 2, 4 and 2, and the
    // enclosing pair makes them 3, 4 and 3.
    const QStringList expected = {
        "编号\t姓名\t工资\t性别\t实发工资",
        "A1\t张三\t3000\t男\t1000.00",
        // A value holding a tab, a line break or a leading quote is quoted, so its
        // row keeps its fields.
        "A2\t\"李\t四\"\t1000.5\t女\t333.50",
        "A3\t\"王\r\n五\"\t0\t女\t0.00",
        "A4\t\"\"\"引号\"\"\"\"内\"\"\"\t1\t男\t0.33",
    };
    // The last line ends in \r\n too, so the file is the joined lines plus one more line end.
    EXPECT_EQ(text, expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // With the third argument false there is no heading line, and the first row opens the file.
    ASSERT_EQ(ds.saveas(path("bare.txt"), QStringLiteral("txt"), false), 1);
    EXPECT_TRUE(readText(path("bare.txt")).startsWith(QStringLiteral("A1\t张三\t")));
}

TEST_F(Export, HtmlParsesBackToTheShownTextsWithEveryValueEscaped)
{
    // A value with </td> would end its cell early if written raw, and one that already reads &amp;
    // must have its ampersand escaped again, or the parser would give back a bare &.
    add(1, QStringLiteral("<b>&\""), QStringLiteral("张'三</td>"), "3000", "M");
    add(2, QStringLiteral("A2"), QStringLiteral("&amp;"), "12.25", "F");
    // Headings can be changed at run time, so they need the same escaping as values. modify
    // returns an empty string on success.
    ASSERT_EQ(ds.modify(QStringLiteral("name_t.text='<i>姓名</i>'")), QString());
    ASSERT_EQ(ds.saveas(path("list.htm"), QStringLiteral("HTM"), true), 1) << ds.dberror().toStdString();
    const QString html = readText(path("list.htm"));
    EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    const QJsonObject parsed = runPython(kReadHtml, path("list.htm")).object();
    const QJsonArray rows = parsed.value("rows").toArray();
    // One heading row and two data rows. This has to be an ASSERT, since the lines below index
    // into the array.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].toVariant().toStringList(), QStringList({ "编号", "<i>姓名</i>", "工资", "性别", "实发工资" }));
    EXPECT_EQ(rows[1].toVariant().toStringList(), QStringList({ "<b>&\"", "张'三</td>", "3000", "男", "1000.00" }));
    EXPECT_EQ(rows[2].toVariant().toStringList(), QStringList({ "A2", "&amp;", "12.25", "女", "4.08" }));
    // One table, and no tag but the document's own: every value came out as text.
    const QStringList tags = parsed.value("tags").toVariant().toStringList();
    EXPECT_EQ(tags.count(QStringLiteral("table")), 1);
    EXPECT_FALSE(tags.contains(QStringLiteral("b")));
    EXPECT_FALSE(tags.contains(QStringLiteral("i")));
}

TEST_F(Export, ExcelReadsBackWithTextsAndNumbersOnSheetsOfAtMost16384Lines)
{
    // Odd numbers get 1234.5 and even ones 99, and multiples of 3 get F. A row's content thus
    // follows from its number alone, which lets expectRow check any row without a stored copy.
    for (int i = 1; i <= 20000; ++i)
        add(i, QStringLiteral("E%1").arg(i), QStringLiteral("员工%1").arg(i), i % 2 ? "1234.5" : "99",
            i % 3 ? "M" : "F");
    ASSERT_EQ(ds.saveas(path("list.xls"), QStringLiteral("xls"), true), 1) << ds.dberror().toStdString();
    EXPECT_EQ(ds.saveaswarning(), QString());
    const QJsonObject book = runPython(kReadXls, path("list.xls")).object();
    // xlrd reports BIFF5 as 50. That version keeps text in the code page named in the book, here
    // 936, the GBK page, so both values have to be right for the Chinese texts to read back.
    EXPECT_EQ(book.value("biff").toInt(), 50);
    EXPECT_EQ(book.value("codepage").toInt(), 936);
    const QJsonArray sheets = book.value("sheets").toArray();
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(sheets[0]["name"].toString(), QStringLiteral("Sheet1"));
    EXPECT_EQ(sheets[1]["name"].toString(), QStringLiteral("Sheet2"));
    const QJsonArray first = sheets[0]["rows"].toArray();
    const QJsonArray second = sheets[1]["rows"].toArray();
    ASSERT_EQ(first.size(), 16384);
    // The heading takes one of the 16384 lines, which leaves 16383 rows for the first sheet. The
    // other 20000 - 16383 = 3617 rows and a repeated heading make 3618 lines on the second.
    ASSERT_EQ(second.size(), 20000 - 16383 + 1);
    for (const QJsonArray& rows : { first, second }) {
        QStringList headings;
        for (const QJsonValue& cell : rows[0].toArray())
            headings << cell[1].toString();
        EXPECT_EQ(headings, kHeadings);
    }
    // Takes a sheet row and the number add was given for it. In each cell index 0 is xlrd's type
    // and index 1 the value. The computed field must arrive as a number as well: 1234.5 / 3 is
    // 411.5 and 99 / 3 is 33. A failed ASSERT in here leaves the lambda, not the test.
    auto expectRow = [](const QJsonArray& row, int i) {
        ASSERT_EQ(row.size(), 5);
        EXPECT_EQ(row[0][1].toString(), QStringLiteral("E%1").arg(i));
        EXPECT_EQ(row[1][0].toInt(), 1);
        EXPECT_EQ(row[1][1].toString(), QStringLiteral("员工%1").arg(i));
        EXPECT_EQ(row[2][0].toInt(), 2) << "a number cell";
        EXPECT_EQ(row[2][1].toDouble(), i % 2 ? 1234.5 : 99);
        EXPECT_EQ(row[3][1].toString(), i % 3 ? QStringLiteral("男") : QStringLiteral("女"));
        EXPECT_EQ(row[4][0].toInt(), 2);
        EXPECT_EQ(row[4][1].toDouble(), i % 2 ? 411.5 : 33);
    };
    // Checks both sides of the sheet break: row 16383 is the last line of the first sheet, and row
    // 16384 follows the heading of the second, so no row is lost or written twice there.
    expectRow(first[1].toArray(), 1);
    expectRow(first[16383].toArray(), 16383);
    expectRow(second[1].toArray(), 16384);
    expectRow(second.last().toArray(), 20000);
}

// Numbers side by side: each comes back as the number shown, whether it fits the
// short forms of the format (whole numbers and hundredths within 30 bits) or not.
TEST_F(Export, ExcelNumbersReadBackAsShownWhateverTheirSize)
{
    // Replaces the fixture's view, so add, which sets columns such as name and sex, does not fit
    // this test and the rows are filled by hand.
    ds.setDefinition(test::makeView(R"j({
      "name": "t_numbers", "style": "grid", "background": "windowbackground", "bands": { "header": 76, "detail": 88 },
      "columns": [ { "name": "n", "type": "long", "x": 0, "width": 100 },
                   { "name": "pay", "type": "decimal(2)", "x": 110, "width": 100 },
                   { "name": "rate", "type": "real", "x": 220, "width": 100 },
                   { "name": "code", "type": "char(9)", "x": 330, "width": 100 } ],
      "computes": [ { "name": "net", "expression": "pay / 3", "format": "0.00", "x": 440, "width": 100 } ] })j",
        QStringLiteral("t_numbers")));
    // A signed 30-bit number runs from -536870912 to 536870911, so the middle cases lie on and
    // just past both ends. The pay values do the same in hundredths: 5368709.11 is 536870911 of
    // them and still fits, while 5368709.12 does not. The rates add fractions that binary cannot
    // hold exactly and very large and very small sizes.
    const struct {
        int n;
        const char* pay;
        double rate;
    } cases[] = { { 0, "0", 0.0 }, { -1, "-0.01", -0.0 }, { 536870911, "5368709.11", 0.125 },
        { 536870912, "5368709.12", 0.1 }, { -536870912, "-5368709.12", -1e300 }, { -536870913, "-5368709.13", 1e-300 },
        { 2147483647, "4973.33", 12345.678 }, { -2147483647, "0.07", -3.5 } };
    for (const auto& c : cases) {
        const long r = ds.insertrow(0);
        ds.setitem(r, QStringLiteral("n"), Value::fromLong(c.n));
        ds.setitem(r, QStringLiteral("pay"), Value::fromDecimal(Decimal::parse(QString::fromUtf8(c.pay)).value()));
        ds.setitem(r, QStringLiteral("rate"), Value::real(c.rate));
        ds.setitem(r, QStringLiteral("code"), Value::string(QStringLiteral("x")));
    }
    ds.insertrow(0); // a row of nulls writes no cell
    ASSERT_EQ(ds.saveas(path("numbers.xls"), QStringLiteral("xls"), false), 1) << ds.dberror().toStdString();
    const QJsonArray rows = runPython(kReadXls, path("numbers.xls")).object()["sheets"][0]["rows"].toArray();
    // The store has nine rows but eight are expected, because xlrd counts rows up to the last one
    // that holds a cell.
    ASSERT_EQ(rows.size(), std::size(cases));
    const QList<ShownColumn> shown = shownColumns(ds);
    // Store rows count from 1 and the rows of the JSON from 0, hence row - 1 below.
    for (long row = 1; row <= static_cast<long>(std::size(cases)); ++row) {
        const QJsonArray cells = rows[row - 1].toArray();
        // Index 3 is the text column code, which has no number to compare. The columns were
        // defined in x order, so an index means the same column in cells and in shown.
        for (int i : { 0, 1, 2, 4 }) {
            EXPECT_EQ(cells[i][0].toInt(), 2) << row << " " << i;
            const double expected = shownNumber(ds, row, shown[i]).value();
            // The doubles are compared exactly, without a tolerance: a rate of 0.1 has to come
            // back as the very same double.
            EXPECT_EQ(cells[i][1].toDouble(), expected) << row << " " << i;
        }
    }
}

TEST_F(Export, ExcelWritesWhatGbkCannotHoldAsQuestionMarksAndCountsTheCells)
{
    // Three cells cannot be kept whole: the emoji, the Korean name and the text of 300 characters.
    // The warning counts cells, not characters, so it says 3 although more characters than that
    // are lost.
    add(1, QStringLiteral("😀1"), QStringLiteral("김철수"), "1", "M");
    add(2, QStringLiteral("A2"), QStringLiteral("正常"), "2", "M");
    add(3, QStringLiteral("A3"), QString(300, QChar(0x4E2D)), "3", "M");
    ASSERT_EQ(ds.saveas(path("odd.xls"), QStringLiteral("xls"), true), 1) << ds.dberror().toStdString();
    EXPECT_TRUE(ds.saveaswarning().contains(QStringLiteral("3个单元格"))) << ds.saveaswarning().toStdString();
    const QJsonArray rows = runPython(kReadXls, path("odd.xls")).object()["sheets"][0]["rows"].toArray();
    ASSERT_EQ(rows.size(), 4);
    // The emoji is two UTF-16 units in a QString but one character, so it becomes one question
    // mark, while the three Korean syllables become three.
    EXPECT_EQ(rows[1][0][1].toString(), QStringLiteral("?1"));
    EXPECT_EQ(rows[1][1][1].toString(), QStringLiteral("???"));
    EXPECT_EQ(rows[2][1][1].toString(), QStringLiteral("正常"));
    // A cell holds at most 255 bytes: 127 two-byte characters.
    EXPECT_EQ(rows[3][1][1].toString(), QString(127, QChar(0x4E2D)));
    // A later save without such cells warns of nothing.
    ds.deleterow(1);
    // The rows below move up after a delete, so removing row 1 again takes the next one. After the
    // third delete the list is empty.
    ds.deleterow(1);
    ds.deleterow(1);
    ASSERT_EQ(ds.saveas(path("odd.xls"), QStringLiteral("xls"), true), 1);
    EXPECT_EQ(ds.saveaswarning(), QString());
}

TEST_F(Export, EmptyListsStillWriteTheirHeadings)
{
    ASSERT_EQ(ds.saveas(path("empty.xls"), QStringLiteral("xls"), true), 1);
    const QJsonArray sheets = runPython(kReadXls, path("empty.xls")).object()["sheets"].toArray();
    // A list without rows still gets one sheet, which holds the heading line alone.
    ASSERT_EQ(sheets.size(), 1);
    ASSERT_EQ(sheets[0]["rows"].toArray().size(), 1);
    ASSERT_EQ(ds.saveas(path("empty.txt"), QStringLiteral("txt"), true), 1);
    EXPECT_EQ(readText(path("empty.txt")), kHeadings.join(QLatin1Char('\t')) + QStringLiteral("\r\n"));
}

TEST_F(Export, ReportReadsBackIntoAReadOnlyStoreEqualToWhatWasSaved)
{
    add(1, QStringLiteral("A1"), QStringLiteral("张\t三"), "3000.10", "M");
    add(2, QStringLiteral("A2"), QString(), "0.05", "F");
    // Turns the empty string that add stored into a null, so the report must bring back a null and
    // not an empty text.
    ds.setitem(2, QStringLiteral("name"), Value::null());
    // The heading is changed after the view was loaded, so the report has to carry the view as it
    // stands now and not its first definition.
    ASSERT_EQ(ds.modify(QStringLiteral("name_t.text='名字'")), QString());
    ASSERT_EQ(ds.saveas(path("list.psr"), QStringLiteral("psr"), true), 1) << ds.dberror().toStdString();

    DataStore back;
    QString error;
    ASSERT_TRUE(readReport(path("list.psr"), back, &error)) << error.toStdString();
    ASSERT_EQ(back.rowcount(), ds.rowcount());
    ASSERT_EQ(back.columnCount(), ds.columnCount());
    const QList<ShownColumn> shown = shownColumns(ds);
    const QList<ShownColumn> shownBack = shownColumns(back);
    ASSERT_EQ(shownBack.size(), shown.size());
    for (int i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shownBack[i].name, shown[i].name);
        EXPECT_EQ(shownBack[i].heading, shown[i].heading);
    }
    // Columns are walked by number here, which takes in the hidden id. The loop over shown columns
    // further down skips it.
    for (long row = 1; row <= ds.rowcount(); ++row) {
        for (int c = 1; c <= ds.columnCount(); ++c) {
            const Value a = ds.getitem(row, c), b = back.getitem(row, c);
            // Types are compared as well as texts, so a number that came back as a string of the
            // same digits would be noticed.
            EXPECT_EQ(a.type(), b.type()) << row << "," << c;
            EXPECT_EQ(a.toString(), b.toString()) << row << "," << c;
            EXPECT_TRUE(back.isprotected(c));
        }
        for (const ShownColumn& c : shown)
            EXPECT_EQ(shownText(back, row, c), shownText(ds, row, c));
        // The rows were newly inserted in ds, yet once read from a report they count as
        // unmodified.
        EXPECT_EQ(back.getitemstatus(row, 0), ItemStatus::NotModified);
    }
    // The view comes back as it was: every column's attributes, the texts, the colours.
    for (int c = 1; c <= ds.columnCount(); ++c)
        for (const char* a :
            { "name", "coltype", "x", "y", "width", "alignment", "visible", "format", "taborder", "tag", "initial" }) {
            // Builds names like "#2.width", which address a column by its number from 1.
            const QString attr = QStringLiteral("#%1.%2").arg(c).arg(QLatin1String(a));
            EXPECT_EQ(back.describe(attr), ds.describe(attr)) << attr.toStdString();
        }
    for (const char* a : { "name_t.text", "code_t.x", "t_1.width", "net.expression", "net.format" })
        EXPECT_EQ(back.describe(QLatin1String(a)), ds.describe(QLatin1String(a))) << a;
    EXPECT_EQ(back.definition()->style, ds.definition()->style);
    EXPECT_EQ(back.definition()->background, ds.definition()->background);
    // columns and texts count from 0 in definition order: columns[1] is name with its #102030, and
    // texts[0] is code_t with buttonface.
    EXPECT_EQ(back.definition()->columns[1].background, ds.definition()->columns[1].background);
    EXPECT_EQ(back.definition()->texts[0].background, ds.definition()->texts[0].background);
    EXPECT_EQ(back.getitem(2, QStringLiteral("name")).type(), ValueType::Null);
    // The trailing zero must survive, so the decimal has to keep its scale: 3000.10 may not come
    // back as 3000.1.
    EXPECT_EQ(back.getitemdecimal(1, QStringLiteral("pay")).toDecimal().toString(), QStringLiteral("3000.10"));
    // Nothing can be written back: the report has no database behind it.
    EXPECT_EQ(back.update(), -1);

    QFile junk(path("junk.psr"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a report");
    junk.close();
    // A file that is not a report makes readReport return false and leave a message in error.
    EXPECT_FALSE(readReport(path("junk.psr"), back, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(Export, AFailedSaveSaysWhyAndLeavesNoFileBehind)
{
    add(1, QStringLiteral("A1"), QStringLiteral("张三"), "1", "M");
    // A folder nobody may write into: here a file stands where the folder should
    // be, which refuses every user, root too.
    QFile plain(path("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // A path that is a folder cannot be replaced by a file: the write succeeds
    // and the final rename fails.
    ASSERT_TRUE(QDir().mkpath(path("taken")));
    // Four formats times three targets: a path below a plain file, one in a folder that does not
    // exist, and one that is itself a folder. The first two cannot be created at all, while the
    // third fails at the end, when the finished file should take its name.
    for (const char* kind : { "psr", "txt", "htm", "xls" }) {
        for (const QString& file :
            { path("plain/list.") + QLatin1String(kind), path("no/such/list.") + QLatin1String(kind), path("taken") }) {
            EXPECT_EQ(ds.saveas(file, QLatin1String(kind), true), -1) << kind << " " << file.toStdString();
            EXPECT_FALSE(ds.dberror().isEmpty()) << kind;
            EXPECT_FALSE(QFileInfo(file).isFile()) << kind;
        }
    }
    // No temporary file stays behind.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden), QStringList({ "plain" }));
    EXPECT_TRUE(QDir(path("taken")).isEmpty());
}

// A list of many pieces, built on several threads: every row in its place, each
// computed field and code table shown as the cell shows it.
TEST_F(Export, ABigListWritesEveryRowInOrderAsItsCellsShowIt)
{
    // i % 997 gives the same pay to about ten rows each, so the sort has ties to settle. The
    // number's temporary QByteArray lives until the whole call to add ends, which keeps the
    // constData pointer valid.
    for (int i = 1; i <= 10000; ++i)
        add(i, QStringLiteral("E%1").arg(i), QStringLiteral("员工%1").arg(i), QByteArray::number(i % 997).constData(),
            i % 3 ? "M" : "F");
    // id breaks the ties, so there is one definite order: the highest pay is 996, and its rows
    // come first with the ids 996, 1993 and so on. This differs from the order of insertion, so a
    // writer that ignored the sort would fail.
    ds.setsort(QStringLiteral("pay D, id A"));
    ds.sort();
    ASSERT_EQ(ds.saveas(path("big.txt"), QStringLiteral("txt"), false), 1);
    ASSERT_EQ(ds.saveas(path("big.psr"), QStringLiteral("psr"), false), 1);
    const QList<ShownColumn> shown = shownColumns(ds);
    QString expected;
    for (long row = 1; row <= ds.rowcount(); ++row) {
        QStringList cells;
        for (const ShownColumn& c : shown)
            cells << shownText(ds, row, c);
        expected += cells.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    }
    // EXPECT_EQ would print both texts on a mismatch, ten thousand lines each. This reports just
    // that they differ.
    EXPECT_TRUE(readText(path("big.txt")) == expected);
    DataStore back;
    QString error;
    ASSERT_TRUE(readReport(path("big.psr"), back, &error)) << error.toStdString();
    ASSERT_EQ(back.rowcount(), ds.rowcount());
    // The report must keep the sorted order too, and hold id, which the text file leaves out.
    // ASSERT ends the test at the first difference instead of listing thousands.
    for (long row = 1; row <= ds.rowcount(); ++row)
        for (int c = 1; c <= ds.columnCount(); ++c)
            ASSERT_EQ(back.getitem(row, c), ds.getitem(row, c)) << row << " " << c;
}

// A disk that fills up while a big list is written: the error says so and no file
// stays behind. A limit on the size of files stands in for the full disk.
TEST_F(Export, AWriteThatStopsHalfwaySaysWhyAndLeavesNoFile)
{
    // The shortest text line, that of row 1, takes 30 bytes in UTF-8, so 20000 rows need at least
    // 600000 bytes, twice the limit set below. With far fewer rows a save could fit and succeed.
    for (int i = 1; i <= 20000; ++i)
        add(i, QStringLiteral("E%1").arg(i), QStringLiteral("员工%1").arg(i), "1234.5", "M");
    // A write past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write fails with EFBIG instead, and the writer can report it.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit before {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    for (const char* kind : { "psr", "txt", "htm", "xls" }) {
        rlimit small = before;
        // Only the soft limit is lowered. A process without privileges may raise it again up to
        // the hard limit, but could not undo a lowered hard limit.
        small.rlim_cur = 300000;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const int result = ds.saveas(path("big.") + QLatin1String(kind), QLatin1String(kind), true);
        // The limit holds for each file the process writes, so it is lifted before the checks,
        // whose own output may go to a file.
        setrlimit(RLIMIT_FSIZE, &before);
        EXPECT_EQ(result, -1) << kind;
        // The message must be the system's text for EFBIG, so the cause of the failed write has to
        // reach dberror unchanged.
        EXPECT_EQ(ds.dberror().toStdString(), qt_error_string(EFBIG).toStdString()) << kind;
    }
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(Export, ASaveReplacesAnEarlierFileWhole)
{
    add(1, QStringLiteral("A1"), QStringLiteral("张三"), "1", "M");
    QFile before(path("kept.txt"));
    ASSERT_TRUE(before.open(QIODevice::WriteOnly));
    // The old file is much longer than the new one, so writing over its start would leave a tail
    // of x behind, which the comparison of the whole text would show.
    before.write(QByteArray(10000, 'x'));
    before.close();
    ASSERT_EQ(ds.saveas(path("kept.txt"), QStringLiteral("txt"), false), 1);
    EXPECT_EQ(readText(path("kept.txt")), QStringLiteral("A1\t张三\t1\t男\t0.33\r\n"));
}

namespace {

// Adds the export writers to the demo database fixture, from which the tests also take home, trans
// and count.
class ExportDemo : public test::DemoDatabase {
protected:
    void SetUp() override
    {
        // This override hides the base version, so the base has to be called by name or its
        // preparation would be skipped.
        DemoDatabase::SetUp();
        registerExportWriters();
    }
    SaveAsWriters::Scope scope;
};

} // namespace

TEST_F(ExportDemo, AFilteredListWritesItsShownRowsWithDropDownsAsNames)
{
    DataStore ds;
    ds.setDefinition(test::makeView(test::kAttendanceView, QStringLiteral("t_kq")));
    ds.settransobject(&trans);
    // The filter is set before the rows are read. The comparison with the table's full count
    // proves that it really held rows back, without which the test would say nothing about
    // filtered lists.
    ASSERT_EQ(ds.setfilter(QStringLiteral("月 = 1")), 1);
    ASSERT_GT(ds.retrieve({ Value::fromLong(0) }), 1);
    ASSERT_LT(ds.rowcount(), count(QStringLiteral("SELECT count(*) FROM \"考勤信息\"")));
    ASSERT_EQ(ds.saveas(home.file(QStringLiteral("kq.txt")), QStringLiteral("txt"), true), 1);
    QFile f(home.file(QStringLiteral("kq.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    // The text ends in \r\n, so split yields an empty last item. Taking it off checks that line
    // end and leaves the heading and the rows.
    ASSERT_EQ(lines.takeLast(), QString());
    ASSERT_EQ(lines.size(), ds.rowcount() + 1);
    // Columns without a heading text get an empty heading.
    EXPECT_EQ(lines[0], QStringLiteral("员工号\t上班天数\t\t\t\t\t\t"));
    // The heading is lines[0], so the line of row 1 is lines[1] and no offset is needed.
    for (long row = 1; row <= ds.rowcount(); ++row) {
        const QStringList fields = lines[static_cast<int>(row)].split(QLatin1Char('\t'));
        ASSERT_EQ(fields.size(), 8);
        Value name;
        // The employee's name is read with a query of its own, so the expected text does not come
        // from the drop-down lookup under test.
        trans.selectValue(QStringLiteral("SELECT \"员工姓名\" FROM \"员工信息\" WHERE id = ?"),
            { ds.getitem(row, QStringLiteral("员工号")) }, &name);
        EXPECT_EQ(fields[0], name.toString());
        EXPECT_FALSE(fields[0].isEmpty());
        EXPECT_EQ(fields[5], QStringLiteral("1"));
    }

    // The report shows the same names with no database behind it.
    ASSERT_EQ(ds.saveas(home.file(QStringLiteral("kq.psr")), QStringLiteral("psr"), true), 1);
    // back is given no transaction, so the names it shows have to come out of the report itself.
    DataStore back;
    QString error;
    ASSERT_TRUE(readReport(home.file(QStringLiteral("kq.psr")), back, &error)) << error.toStdString();
    ASSERT_EQ(back.rowcount(), ds.rowcount());
    const QList<ShownColumn> shown = shownColumns(ds);
    for (long row = 1; row <= ds.rowcount(); ++row)
        for (const ShownColumn& c : shown)
            EXPECT_EQ(shownText(back, row, c), shownText(ds, row, c)) << row << " " << c.name.toStdString();
}

// Report items written in place read exactly as Qt's writer gives them, whatever
// their kind or the characters of a text.
TEST(ReportItems, AreWrittenAsQtsJsonWriterWritesThem)
{
    // Covers the edges of each kind: the smallest and largest 32-bit numbers, decimals with a
    // scale, an infinite real, control characters and half a surrogate pair. The smallest number
    // is written as -2147483647 - 1 because 2147483648 does not fit an int.
    const Value values[] = { Value(), Value::boolean(false), Value::fromLong(0), Value::fromLong(-2147483647 - 1),
        Value::fromLong(2147483647), Value::fromDecimal(Decimal(-123450, 4)), Value::fromDecimal(Decimal(0, 2)),
        Value::real(0.1), Value::real(-1e21), Value::real(1.0 / 0.0), Value::string(QString()),
        Value::string(QStringLiteral("张三 <b>&'")), Value::string(QStringLiteral("a\"b\\c/d")),
        Value::string(QStringLiteral("\t\n\r\b\f\x01\x1f\x7f")), Value::string(QStringLiteral("😀")),
        Value::string(QString(QChar(0xD800)) + QStringLiteral("x")), Value::date(QDate(2024, 3, 5)),
        Value::dateTime(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 10))), Value::time(QTime(23, 4, 5)) };
    for (const Value& v : values) {
        // Qt writes whole documents, so the item is wrapped in an array, and the same brackets are
        // put around ours before the bytes are compared.
        const QByteArray qt = QJsonDocument(QJsonArray { itemJson(v) }).toJson(QJsonDocument::Compact);
        ByteRun ours;
        ours.put('[');
        appendItemJson(ours, v);
        ours.put(']');
        EXPECT_EQ(ours.view(), qt) << v.toString().toStdString();
    }
}

// A file written piece by piece holds each text as QString::toUtf8 gives it.
TEST(PieceFiles, HoldTheirTextsAsUtf8)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pieces.txt"));
    // Among the texts are an empty one, both halves of a surrogate pair on their own, and one of
    // 300000 characters that takes 900000 bytes in UTF-8.
    const QString texts[] = { QString(), QStringLiteral("abc"), QStringLiteral("张三"), QStringLiteral("a😀b"),
        QString(QChar(0xD800)) + QStringLiteral("x"), QStringLiteral("y") + QChar(0xDC00), QString(300000, u'工'),
        QStringLiteral("\t\r\n\x7f\x80ÿ") };
    QByteArray expected;
    {
        // The block ends the life of the PieceFile before the file is opened for reading.
        PieceFile file(path);
        for (const QString& t : texts) {
            file.appendUtf8(t);
            // The bar marks where each text ends, so the empty text leaves a trace and characters
            // moved from one text to the next would show.
            file.put('|');
            file.write();
            expected += t.toUtf8() + '|';
        }
        QString error;
        ASSERT_TRUE(file.finish(&error)) << error.toStdString();
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), expected);
}

// Drop-down names looked up on several threads at once: a list of many pieces shows
// each employee's name in every row, as the cell does.
TEST_F(ExportDemo, ManyRowsShowTheirDropDownNamesAsTheCellsDo)
{
    DataStore ds;
    ds.setDefinition(test::makeView(test::kAttendanceView, QStringLiteral("t_kq")));
    ds.settransobject(&trans);
    const long read = ds.retrieve({ Value::fromLong(0) });
    ASSERT_GT(read, 1);
    for (long i = 0; i < 9000; ++i) {
        const long r = ds.insertrow(0);
        // Goes round the retrieved rows: with 3 of them, i = 0, 1, 2, 3 takes rows 1, 2, 3, 1. New
        // rows are appended, so the source rows keep their numbers.
        ds.setitem(r, QStringLiteral("员工号"), ds.getitem(1 + i % read, QStringLiteral("员工号")));
        ds.setitem(r, QStringLiteral("迟到"), Value::fromLong(static_cast<std::int32_t>(i % 5)));
    }
    ASSERT_EQ(ds.saveas(home.file(QStringLiteral("many.txt")), QStringLiteral("txt"), false), 1);
    QFile f(home.file(QStringLiteral("many.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.takeLast(), QString());
    // Saved without headings, so there are as many lines as rows and row 1 is lines[0].
    ASSERT_EQ(lines.size(), ds.rowcount());
    const QList<ShownColumn> shown = shownColumns(ds);
    for (long row = 1; row <= ds.rowcount(); ++row) {
        QStringList cells;
        for (const ShownColumn& c : shown)
            cells << shownText(ds, row, c);
        ASSERT_EQ(lines[static_cast<int>(row - 1)], cells.join(QLatin1Char('\t'))) << row;
        // The line and the cells would also agree if both lookups gave nothing, so the name itself
        // must not be empty.
        ASSERT_FALSE(cells[0].isEmpty()) << row;
    }
}
