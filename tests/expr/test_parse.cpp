// Parsing: refused texts, nesting limits, quoting round trips, filters over many rows.
#include "fixture.h"

#include <functional>
#include <gtest/gtest.h>

using namespace kelo;

namespace {

// Besides the message, this pins what callers may rely on after a refusal: a failed expression can
// still be used, evaluates to null and passes no row.
TEST(ExprParse, RefusedTexts)
{
    test::WageFixture f;
    struct Bad {
        const char* text;
        const char* errorPart;
    };
    // Error positions count characters from 1, not bytes: in "工龄 = 1 2" the stray 2 is character
    // 8. In "'abc~'" the tilde escapes the last quote, so the literal never closes.
    // lookupdisplay() takes a bare column, because it needs an index to ask the row for, and a
    // computed value has none.
    const Bad cases[] = {
        { "", "empty" },
        { "   ", "empty" },
        { "(1 + 2", "missing ')'" },
        { "((工龄 = 3)", "missing ')'" },
        { "1 + 2)", "unbalanced ')'" },
        { "未知列 = 1", "unknown column '未知列'" },
        { "foo(1)", "unknown function 'foo'" },
        { "工龄 = 1 2", "unexpected text at 8" },
        { "工龄 3", "unexpected text" },
        { "string()", "takes 1 to 2" },
        { "string(1, 2, 3)", "takes 1 to 2" },
        { "if(1, 2)", "takes 3" },
        { "getrow(1)", "takes 0" },
        { "round(2.5)", "takes 2" },
        { "lookupdisplay('x')", "needs a column" },
        { "lookupdisplay(工龄 + 1)", "needs a column" },
        { "'abc", "unterminated" },
        { "'abc~'", "unterminated" },
        { "1 +", "unexpected end" },
        { "工龄 = = 1", "unexpected text" },
        { "工龄 @ 1", "unexpected character '@'" },
        { "and", "unexpected text" },
        { "string(工龄,)", "unexpected text" },
        { "工龄 like", "unexpected end" },
        { "()", "unexpected text" },
    };
    for (const Bad& c : cases) {
        const Expression e = Expression::parse(QString::fromUtf8(c.text), f.scope);
        EXPECT_FALSE(e.ok()) << c.text;
        EXPECT_TRUE(e.error().contains(QString::fromUtf8(c.errorPart))) << c.text << ": " << e.error().toStdString();
        EXPECT_TRUE(e.evaluate(f.row).isNull()) << c.text;
        EXPECT_FALSE(e.test(f.row)) << c.text;
    }
}

// Builds 100000 levels by six routes: brackets, signs, "not", right-grouping powers, function
// calls and a long sum. The sum has no brackets, but is refused just the same, unlike long runs of
// And and Or. All must end in an error, since recursion that deep could exhaust the stack.
TEST(ExprParse, DeepNestingIsRefusedNotFatal)
{
    test::WageFixture f;
    const int n = 100000;
    const QString deep[] = {
        QString(n, QLatin1Char('(')) + QStringLiteral("1") + QString(n, QLatin1Char(')')),
        QString(n, QLatin1Char('-')) + QStringLiteral("1"),
        QStringLiteral("not ").repeated(n) + QStringLiteral("true"),
        QStringLiteral("2 ^ ").repeated(n) + QStringLiteral("2"),
        QStringLiteral("abs(").repeated(n) + QStringLiteral("1") + QString(n, QLatin1Char(')')),
        QStringLiteral("1 + ").repeated(n) + QStringLiteral("1"),
    };
    for (const QString& text : deep) {
        const Expression e = Expression::parse(text, f.scope);
        EXPECT_FALSE(e.ok()) << text.left(20).toStdString();
        EXPECT_TRUE(e.error().contains(QStringLiteral("too deeply nested"))) << e.error().toStdString();
    }
    // Reasonable nesting still works.
    const Expression ok = Expression::parse(QString(150, QLatin1Char('(')) + QStringLiteral("工龄")
            + QString(150, QLatin1Char(')')) + QStringLiteral(" + 1").repeated(500),
        f.scope);
    ASSERT_TRUE(ok.ok()) << ok.error().toStdString();
    // 3 + 500 ones is 503, so 150 brackets and 500 additions lie within the limit.
    EXPECT_EQ(*ok.evaluate(f.row).get<std::int32_t>(), 503);
}

// Columns are listed by first appearance: 年 is used twice but listed once. 部门 counts although it
// stands in the branch not taken for this row and is read through its display, so the list depends
// on the text and not on the data.
TEST(ExprParse, ReferencesInOrderOnce)
{
    test::WageFixture f;
    const Expression e = Expression::parse(QStringLiteral("if(年 = 2011, 月 + 年, lookupdisplay(部门))"), f.scope);
    ASSERT_TRUE(e.ok()) << e.error().toStdString();
    EXPECT_EQ(e.references(), (QList<int> { 3, 4, 7 }));
    EXPECT_EQ(e.text(), QStringLiteral("if(年 = 2011, 月 + 年, lookupdisplay(部门))"));
}

// Covers move construction and move assignment into an empty expression. Evaluating after each
// move shows that the tree came along, not just the ok state.
TEST(ExprParse, MovedExpressionKeepsItsTree)
{
    test::WageFixture f;
    Expression a = Expression::parse(QStringLiteral("工龄 + 1"), f.scope);
    Expression b(std::move(a));
    ASSERT_TRUE(b.ok());
    EXPECT_EQ(*b.evaluate(f.row).get<std::int32_t>(), 4);
    Expression c;
    EXPECT_FALSE(c.ok());
    c = std::move(b);
    EXPECT_EQ(*c.evaluate(f.row).get<std::int32_t>(), 4);
}

// quoteString() escapes the tilde and the quote character in use, leaving the other quote alone.
// unescapeString() works on the text between the quotes and keeps a tilde that precedes anything
// else, so ~~ becomes ~ while ~x stays ~x.
TEST(ExprQuote, WritesTheEscapeRule)
{
    EXPECT_EQ(quoteString(QStringLiteral("it's")), QStringLiteral("'it~'s'"));
    EXPECT_EQ(quoteString(QStringLiteral("a~b")), QStringLiteral("'a~~b'"));
    EXPECT_EQ(quoteString(QStringLiteral("say \"x\""), QLatin1Char('"')), QStringLiteral("\"say ~\"x~\"\""));
    EXPECT_EQ(quoteString(QStringLiteral("say \"x\"")), QStringLiteral("'say \"x\"'"));
    EXPECT_EQ(quoteString(QString()), QStringLiteral("''"));
    EXPECT_EQ(unescapeString(QStringLiteral("it~'s ~~ ~x")), QStringLiteral("it's ~ ~x"));
}

TEST(ExprQuote, RoundTripsThroughTheParser)
{
    test::WageFixture f;
    const QString samples[] = {
        QStringLiteral("张三"),
        QStringLiteral("it's"),
        QStringLiteral("~"),
        QStringLiteral("~'"),
        QStringLiteral("a~~'\"b"),
        QStringLiteral("%_"),
        QString(),
        QStringLiteral("'"),
        QStringLiteral("~~~"),
        QStringLiteral("x~"),
    };
    // Samples ending in a tilde matter most: x~ must be written 'x~~', or its tilde would escape
    // the closing quote.
    for (const QString& s : samples) {
        for (const QChar q : { QLatin1Char('\''), QLatin1Char('"') }) {
            const QString literal = quoteString(s, q);
            const Expression e = Expression::parse(literal, f.scope);
            ASSERT_TRUE(e.ok()) << literal.toStdString() << ": " << e.error().toStdString();
            EXPECT_EQ(e.evaluate(f.row).toString(), s) << literal.toStdString();
            // Cutting off the first and last character leaves the body, which unescapeString()
            // must turn back into the sample without the parser's help.
            EXPECT_EQ(unescapeString(literal.mid(1, literal.size() - 2)), s) << literal.toStdString();
            // A name compared exactly, as the attendance query writes it.
            f.row.values[5] = Value::string(s);
            // With "=" the sample %_ has to match as plain characters, not as wildcards.
            const Expression cmp = Expression::parse(QStringLiteral("员工姓名 = ") + literal, f.scope);
            EXPECT_TRUE(cmp.test(f.row)) << literal.toStdString();
        }
    }
}

// Many rows of one small table, read by index as the data view does.
class TableRow : public ExprRow {
public:
    std::vector<std::vector<Value>> rows;
    // Selects the row that value() and rowNumber() answer for; changing it moves the same object
    // to another row without copying.
    size_t current = 0;
    // Unchecked access: current and index must both be in range. The rows built below hold eight
    // columns, so filters may use indexes 0 to 7.
    Value value(int index) const override { return rows[current][static_cast<size_t>(index)]; }
    QString lookupDisplay(int) const override { return QString(); }
    long rowNumber() const override { return static_cast<long>(current) + 1; }
};

// Filters over many rows of one table count exactly what a plain loop over the same
// data counts. (How fast they run is kelo-bench's to say.)
TEST(ExprFilter, CountsOneHundredThousandRowsExactly)
{
    test::WageFixture f;
    TableRow table;
    const int count = 100000;
    table.rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        // The eight columns of the wage view's width; the filters read only these.
        std::vector<Value> v(f.row.values.begin(), f.row.values.begin() + 8);
        // The cycles of 7, 10, 12 and 2 mix the conditions. Year 2011 with month 1 needs i % 10 =
        // 6 and i % 12 = 0, first met at i = 36 and then every 60 rows, 1667 times in all. The
        // name and 部门 keep the fixture's values in every row.
        v[0] = Value::fromLong(i % 7);
        v[3] = Value::fromLong(2005 + i % 10);
        v[4] = Value::fromLong(1 + i % 12);
        v[6] = Value::string(i % 2 ? QStringLiteral("男") : QStringLiteral("女"));
        table.rows.push_back(std::move(v));
    }
    struct Counted {
        const char* text;
        std::function<bool(int)> plain; // the same condition on row i
    };
    // The lambdas recompute the condition from the row number alone, so they share neither the
    // parser nor the stored values with the filter under test.
    const Counted filters[] = {
        { "string(年)='2011' and string(月) ='1'", [](int i) { return 2005 + i % 10 == 2011 && 1 + i % 12 == 1; } },
        { "工龄 >= 3 and (性别 = '男' or 部门 = 2)", [](int i) { return i % 7 >= 3; } }, // 部门 is 2 in every row
        { "工龄 >= 3 and 性别 = '男'", [](int i) { return i % 7 >= 3 && i % 2 == 1; } },
        { "员工姓名 like '%张%'", [](int) { return true; } },
        { "员工姓名 like '张_' and not (月 > 6)", [](int i) { return 1 + i % 12 <= 6; } },
    };
    for (const Counted& t : filters) {
        const Expression e = Expression::parse(QString::fromUtf8(t.text), f.scope);
        ASSERT_TRUE(e.ok()) << t.text;
        int passed = 0, expected = 0;
        // The table's own cursor is the loop variable, so test() and the plain condition look at
        // the same row.
        for (table.current = 0; table.current < table.rows.size(); ++table.current) {
            passed += e.test(table);
            expected += t.plain(static_cast<int>(table.current));
        }
        EXPECT_EQ(passed, expected) << t.text;
    }
}

} // namespace

namespace {

// Random soups of the language's pieces: each parses or is refused, and evaluates
// without harm either way.
TEST(ExprParse, RandomTextsNeverHarm)
{
    test::WageFixture f;
    // Some pieces are broken on purpose: an unclosed quote, a stray tilde, an unknown character
    // and calls without their closing bracket. The extreme numbers strain arithmetic: 1e308 *
    // 12.50 is beyond the range of a double.
    const char* pieces[] = { "(", ")", ",", "+", "-", "*", "/", "^", "=", "<>", "<", ">=", " and ", " or ", " not ",
        " like ", "工龄", "职务工资", "备注", "员工姓名", "入职", "比例", "大数", "'张%'", "'it~'s'", "\"x\"", "'~",
        "0", "2147483647", "12.50", "1e308", "0.000000000000000001", "string(", "round(", "mid(", "pos(", "if(",
        "lookupdisplay(", "integer(", "dec(", "abs(", "year(", "truncate(", "#2", "true", "'", "~", "@" };
    // The fixed seed produces the same texts on every run, so a failure can be repeated. The
    // unsigned arithmetic wraps, which is well defined.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so they are shifted out
        // before the remainder is taken.
        return seed >> 8;
    };
    int parsed = 0;
    for (int i = 0; i < 20000; ++i) {
        QString text;
        const int n = 1 + static_cast<int>(next() % 12);
        for (int k = 0; k < n; ++k)
            text += QString::fromUtf8(pieces[next() % std::size(pieces)]);
        const Expression e = Expression::parse(text, f.scope);
        // An expression is ok exactly when its error text is empty; callers may check either one.
        EXPECT_EQ(e.ok(), e.error().isEmpty()) << text.toStdString();
        if (e.ok()) {
            ++parsed;
            (void)e.evaluate(f.row);
            (void)e.test(f.row);
        }
    }
    // Without a minimum of accepted texts, the loop could pass by refusing everything and never
    // evaluating.
    EXPECT_GT(parsed, 100);
}

} // namespace
