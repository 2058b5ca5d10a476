// Condition rows to filter text and description, and the filter text back to conditions.
#include "filter/filter_text.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace kelo {
namespace {

const QString And = QStringLiteral(" And ");
const QString Or = QStringLiteral("  Or ");

// A complete row: column, label, type, operator, shown value, expression value, logic, format.
ConditionRow row(const QString& name, const QString& type, const QString& eq, const NullableText& value,
    const NullableText& logic = std::nullopt, const QString& format = QString(),
    const NullableText& shown = std::nullopt)
{
    return ConditionRow { name, name, type, eq, shown ? shown : value, value, logic, format };
}

struct BuildCase {
    const char* what;
    QList<ConditionRow> rows;
    QString filter;
    QString label;
};

TEST(FilterBuild, RowsBecomeFilterAndDescription)
{
    const QString 姓名 = QStringLiteral("员工姓名"), 工龄 = QStringLiteral("工龄"), 性别 = QStringLiteral("性别");
    const QString c20 = QStringLiteral("char(20)"), lng = QStringLiteral("long");
    const QList<BuildCase> cases = {
        { "no rows", {}, "", "" },
        { "one row", { row(工龄, lng, "大于", "5") }, "(工龄    > 5)", "工龄 大于 5" },
        { "two rows joined by or", { row(姓名, c20, "等于", "张三", Or), row(工龄, lng, "小于等于", "3") },
            "(员工姓名    = '张三')  Or (工龄   <= 3)", "员工姓名 等于 张三 或 工龄 小于等于 3" },
        { "the example", { row(姓名, c20, "包含", "张", And), row(工龄, lng, "大于", "5") },
            "(员工姓名 Like '%张%') And (工龄    > 5)", "员工姓名 包含 张 且 工龄 大于 5" },
        { "trailing token after the automatic empty row",
            { row(工龄, lng, "大于等于", "5", And), ConditionRow { std::nullopt, {}, {}, "等于", {}, {}, {}, {} } },
            "(工龄   >= 5)", "工龄 大于等于 5" },
        { "trailing or on the last row", { row(工龄, lng, "不等于", "5", Or) }, "(工龄   <> 5)", "工龄 不等于 5" },
        { "a middle row without logic is dropped",
            { row(工龄, lng, "大于", "1", And), row(姓名, c20, "等于", "李四"), row(工龄, lng, "小于", "9") },
            "(工龄    > 1) And (工龄    < 9)", "工龄 大于 1 且 工龄 小于 9" },
        { "a row without a column is skipped",
            { ConditionRow { QString(), {}, {}, "等于", "x", "x", And, {} }, row(工龄, lng, "等于", "2") },
            "(工龄    = 2)", "工龄 等于 2" },
        { "begins with", { row(姓名, c20, "左匹配", "张") }, "(员工姓名 Like '张%')", "员工姓名 左匹配 张" },
        { "ends with", { row(姓名, c20, "右匹配", "张") }, "(员工姓名 Like '%张')", "员工姓名 右匹配 张" },
        { "contains", { row(姓名, c20, "包含", "张") }, "(员工姓名 Like '%张%')", "员工姓名 包含 张" },
        { "a quote and a tilde in a value", { row(姓名, c20, "等于", "O'Brien~1") }, "(员工姓名    = 'O~'Brien~~1')",
            "员工姓名 等于 O'Brien~1" },
        { "code-table column by code, described by text", { row(性别, "char(2)", "等于", "F", {}, {}, "女") },
            "(性别    = 'F')", "性别 等于 女" },
        { "drop-down number column by id", { row("所属职务", lng, "等于", "3", {}, {}, "经理") }, "(所属职务    = 3)",
            "所属职务 等于 经理" },
        { "chosen column without a value empties both",
            { row(工龄, lng, "大于", "5", And), row(姓名, c20, "等于", std::nullopt) }, "", "" },
        { "date without format", { row("入职", "date", "大于", "2012-01-05") },
            "(String(入职,'yyyy-mm-dd')    > '2012-01-05')", "入职 大于 2012-01-05" },
        { "DATE in capitals is a date", { row("入职", "DATETIME", "等于", "2012-01-05") },
            "(String(入职,'yyyy-mm-dd')    = '2012-01-05')", "入职 等于 2012-01-05" },
        { "format on a number", { row("工资", "decimal(2)", "等于", "12.50", {}, "0.00") },
            "(String(工资,'0.00')    = '12.50')", "工资 等于 12.50" },
        { "format on a char", { row("编号", c20, "左匹配", "A", {}, "@@@") }, "(String(编号,'@@@') Like 'A%')",
            "编号 左匹配 A" },
        { "null type takes the number form", { ConditionRow { 工龄, 工龄, {}, "等于", "7", "7", {}, {} } },
            "(工龄    = 7)", "工龄 等于 7" },
        { "negative and decimal numbers stay bare",
            { row(工龄, lng, "大于", "-2", And), row("工资", "decimal(2)", "小于", "12.5") },
            "(工龄    > -2) And (工资    < 12.5)", "工龄 大于 -2 且 工资 小于 12.5" },
        // A pattern on a number column matches the column's general text.
        { "pattern on a number column", { row(工龄, lng, "包含", "5") }, "(String(工龄,'[general]') Like '%5%')",
            "工龄 包含 5" },
        // A typed text that is not a number is compared as a value, never written as code.
        { "typed code for a number column", { row(工龄, lng, "等于", "1 or 1=1") }, "(工龄    = '1 or 1=1')",
            "工龄 等于 1 or 1=1" },
        { "typed quote for a number column", { row(工龄, lng, "等于", "5') or (1=1") }, "(工龄    = '5~') or (1=1')",
            "工龄 等于 5') or (1=1" },
        { "an empty value for a number column", { row(工龄, lng, "等于", "") }, "(工龄    = '')", "工龄 等于 " },
        { "an unknown operator writes nothing", { row(工龄, lng, "像", "5") }, "", "工龄 像 5" },
    };
    for (const BuildCase& c : cases) {
        const FilterTexts t = buildFilterTexts(c.rows);
        EXPECT_EQ(t.filter, c.filter) << c.what;
        EXPECT_EQ(t.label, c.label) << c.what;
    }
}

TEST(FilterBuild, NullLabelOrShownValueEmptiesOnlyTheDescription)
{
    ConditionRow r = row(QStringLiteral("工龄"), QStringLiteral("long"), QStringLiteral("等于"), QStringLiteral("5"));
    r.coldata.reset();
    const FilterTexts t = buildFilterTexts({ r });
    EXPECT_EQ(t.filter, QStringLiteral("(工龄    = 5)"));
    EXPECT_EQ(t.label, QString());
}

TEST(FilterOperators, NamesAndTokens)
{
    const QStringList names { "等于", "大于", "大于等于", "小于", "小于等于", "不等于", "左匹配", "右匹配", "包含" };
    const QStringList tokens { "    = ", "    > ", "   >= ", "    < ", "   <= ", "   <> ", " LLike ", " RLike ",
        " LRLike " };
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_EQ(of_eqdata(names[i]), tokens[i]);
        EXPECT_EQ(of_eqlabel(tokens[i]), names[i]);
        EXPECT_EQ(tokens[i].size(), i < 6 ? 6 : (i < 8 ? 7 : 8));
    }
    EXPECT_EQ(of_eqdata(QStringLiteral(" 等于 ")), QStringLiteral("    = "));
    EXPECT_EQ(of_eqdata(std::nullopt), std::nullopt);
    EXPECT_EQ(of_eqdata(QStringLiteral("等")), std::nullopt);
    EXPECT_EQ(of_eqlabel(QStringLiteral("   =")), QString());
    EXPECT_EQ(of_eqlabel(QStringLiteral(" Like ")), QString());
}

TEST(FilterRestore, FirstLogicTokenByGbkBytes)
{
    EXPECT_EQ(of_getandorfirstpos(QStringLiteral("(a    = 1)")), 0);
    EXPECT_EQ(of_getandorfirstpos(QStringLiteral("(a    = 1) And (b    = 2)")), 11);
    EXPECT_EQ(of_getandorfirstpos(QStringLiteral("(a    = 1)  Or (b    = 2) And (c    = 3)")), 11);
    EXPECT_EQ(of_getandorfirstpos(QStringLiteral("(a    = 1) And (b    = 2)  Or (c    = 3)")), 11);
    // Two bytes per Chinese character: (工龄    > 5) is 13 bytes.
    EXPECT_EQ(of_getandorfirstpos(QStringLiteral("(工龄    > 5)  Or (a    = 1)")), 14);
    EXPECT_EQ(of_getandorfirstpos(QStringLiteral("(员工姓名    = '张 And 三')")), 19);
}

TEST(FilterRestore, ExampleCutsIntoTwoPieces)
{
    const QStringList pieces = filterPieces(QStringLiteral("(员工姓名 Like '%张%') And (工龄    > 5)"));
    ASSERT_EQ(pieces, (QStringList { QStringLiteral("员工姓名 Like '%张%' And "), QStringLiteral("工龄    > 5") }));
    const FilterPiece first = readFilterPiece(pieces[0]);
    EXPECT_EQ(first.colname, QStringLiteral("员工姓名"));
    EXPECT_EQ(first.filtereq, QStringLiteral(" LRLike "));
    EXPECT_EQ(first.eqlabel, QStringLiteral("包含"));
    EXPECT_EQ(first.colfilterdata, QStringLiteral("张"));
    EXPECT_EQ(first.filterlogic, And);
    const FilterPiece second = readFilterPiece(pieces[1]);
    EXPECT_EQ(second.colname, QStringLiteral("工龄"));
    EXPECT_EQ(second.eqlabel, QStringLiteral("大于"));
    EXPECT_EQ(second.colfilterdata, QStringLiteral("5"));
    EXPECT_EQ(second.filterlogic, QString());
}

struct PieceCase {
    const char* piece;
    const char* colname;
    const char* eqlabel;
    const char* value;
};

TEST(FilterRestore, PiecesByPosition)
{
    const PieceCase cases[] = {
        { "员工姓名    = '张三'  Or ", "员工姓名", "等于", "张三" },
        { "String(工资,'0.00')    = '12.50'", "工资", "等于", "12.50" },
        { "String(入职,'yyyy-mm-dd')   >= '2012-01-05' And ", "入职", "大于等于", "2012-01-05" },
        { "员工姓名 Like '张%'", "员工姓名", "左匹配", "张" },
        { "员工姓名 Like '%张'", "员工姓名", "右匹配", "张" },
        { "员工姓名 Like '%张%'", "员工姓名", "包含", "张" },
        { "员工姓名    = 'O~'Brien~~1'", "员工姓名", "等于", "O'Brien~1" },
        // The oddities of reading by position.
        { "员工姓名    = '50%'", "员工姓名", "左匹配", "50" },
        { "员工姓名    = ''", "员工姓名", "等于", "" },
        { "工龄   <> 7", "工龄", "不等于", "7" },
        // The two forms written for number columns read back as the conditions they hold.
        { "String(工龄,'[general]') Like '%5%'", "工龄", "包含", "5" },
        { "工龄    = '1 or 1=1'", "工龄", "等于", "1 or 1=1" },
    };
    for (const PieceCase& c : cases) {
        const FilterPiece p = readFilterPiece(QString::fromUtf8(c.piece));
        EXPECT_EQ(p.colname, QString::fromUtf8(c.colname)) << c.piece;
        EXPECT_EQ(p.eqlabel, QString::fromUtf8(c.eqlabel)) << c.piece;
        EXPECT_EQ(p.colfilterdata, QString::fromUtf8(c.value)) << c.piece;
    }
}

// Whatever the text, the reader ends and hands back pieces it can take apart.
TEST(FilterRestore, TextsOffTheLayoutNeverCrashNorLoop)
{
    QStringList texts = { "", "(", ")", "()", " And ", "  Or ", " And  And ", "(a And b", "'", "%", "'%'", "(String(",
        "(String(a) Like 'x')", "(a    = 1) And ", "x  Or  And  Or y", "((((((((", "(工龄 Like %5%)", ")))) And ((((",
        "(a,b)    = 'c')" };
    // And random texts over the characters the layout relies on.
    const QString alphabet = QStringLiteral("()' %,~AndOr 张=<>Like");
    QRandomGenerator random(20261231u);
    for (int i = 0; i < 3000; ++i) {
        QString t;
        const int length = int(random.bounded(40));
        for (int k = 0; k < length; ++k)
            t += alphabet[int(random.bounded(alphabet.size()))];
        texts << t;
    }
    for (const QString& text : texts) {
        const QStringList pieces = filterPieces(text);
        EXPECT_LE(pieces.size(), text.size() / 5 + 1) << text.toStdString();
        for (const QString& piece : pieces)
            (void)readFilterPiece(piece);
    }
}

// What the builder writes, the reader gives back: column, operator, value and logic.
TEST(FilterRestore, RoundTripOfEveryForm)
{
    const QList<ConditionRow> rows = {
        row("员工姓名", "char(20)", "等于", "张三", And),
        row("员工姓名", "char(20)", "左匹配", "O'Brien", Or),
        row("编号", "char(20)", "右匹配", "~7", And, "@@@@"),
        row("入职", "date", "小于", "2012-01-05", Or),
        row("工资", "decimal(2)", "大于等于", "12.50", And, "0.00"),
        row("工龄", "long", "不等于", "5", And),
        row("工龄", "long", "包含", "1", Or),
        row("工龄", "long", "小于等于", "1 or 1=1", And),
        row("性别", "char(2)", "包含", "男"),
    };
    const FilterTexts t = buildFilterTexts(rows);
    const QStringList pieces = filterPieces(t.filter);
    ASSERT_EQ(pieces.size(), rows.size()) << t.filter.toStdString();
    for (int i = 0; i < rows.size(); ++i) {
        const FilterPiece p = readFilterPiece(pieces[i]);
        EXPECT_EQ(p.colname, *rows[i].colname) << i;
        EXPECT_EQ(p.eqlabel, *rows[i].eq) << i;
        EXPECT_EQ(p.colfilterdata, *rows[i].colfilterdata) << i;
        EXPECT_EQ(p.filterlogic, rows[i].logic.value_or(QString())) << i;
    }
}

TEST(FilterBuild, PlainNumbers)
{
    for (const char* yes : { "0", "5", "-3", "12.50", "007" })
        EXPECT_TRUE(isPlainNumber(QString::fromLatin1(yes))) << yes;
    for (const char* no : { "", "-", "1.", ".5", "1e3", " 5", "5 ", "1 or 1=1", "0x10", "+5", "1,000", "١" })
        EXPECT_FALSE(isPlainNumber(QString::fromUtf8(no))) << no;
}

} // namespace
} // namespace kelo
