// Evaluation: precedence, number kinds, null logic, Like, functions, names.
#include "fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kelo;

namespace {

Value L(std::int32_t n) { return Value::fromLong(n); }
// Takes unscaled units and a scale: D(135, 1) is 13.5 and D(3300000, 2) is 33000.00.
Value D(std::int64_t units, int scale) { return Value::fromDecimal(Decimal(units, scale)); }
Value R(double d) { return Value::real(d); }
// Decodes UTF-8, so expected texts can hold Chinese characters; len('张三abc') is then 5, not a byte
// count.
Value S(const char* s) { return Value::string(QString::fromUtf8(s)); }
Value B(bool b) { return Value::boolean(b); }
// A default-constructed Value is null, the expected result wherever an operand is missing or
// cannot be converted.
const Value N;

struct Case {
    const char* text;
    Value expected;
};

// Indexed by the enumerator's number, so the list must follow the order of ValueType and cover it.
// A new type without an entry here would read past the array in a failure message.
const char* typeName(ValueType t)
{
    static const char* names[] = { "null", "boolean", "long", "decimal", "real", "string", "date", "datetime", "time" };
    return names[static_cast<int>(t)];
}

// The kinds must match before the contents are looked at. That is what lets the tables tell L(2)
// from R(2): "6 / 3" has to give a Real, even though the quotient is whole.
bool sameValue(const Value& a, const Value& b)
{
    if (a.type() != b.type())
        return false;
    // Reals get a tolerance, since results such as round(100 / 3, 2) need not have the exact bits
    // of the literal 33.33.
    if (a.type() == ValueType::Real)
        return std::fabs(*a.get<double>() - *b.get<double>()) < 1e-9;
    if (a.type() == ValueType::Decimal)
        return compare(*a.get<Decimal>(), *b.get<Decimal>()) == 0;
    // Two nulls count as equal here, unlike the language's own "=", which gives null for them. The
    // remaining kinds are compared by their text, so case and blanks matter.
    return a.isNull() || a.toString() == b.toString();
}

// Evaluates a table of texts against one fresh WageFixture. A text that fails to parse ends this
// call, because ASSERT_TRUE returns from the function, and the later cases of that table are not
// run. The calling test itself goes on. A wrong value is reported and the loop continues.
void checkCases(const std::vector<Case>& cases)
{
    test::WageFixture f;
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const Expression e = Expression::parse(text, f.scope);
        ASSERT_TRUE(e.ok()) << c.text << ": " << e.error().toStdString();
        const Value got = e.evaluate(f.row);
        EXPECT_TRUE(sameValue(got, c.expected))
            << c.text << "\n  got " << typeName(got.type()) << " " << got.toString().toStdString() << "\n  want "
            << typeName(c.expected.type()) << " " << c.expected.toString().toStdString();
    }
}

// Several cases are chosen so that another grouping gives a different answer. 2 ^ 3 ^ 2 is 2 ^ 9 =
// 512, where grouping from the left would give 64; 10 - 4 - 3 is 3, where grouping from the right
// would give 9. The sign binds tighter than the power, so -2 ^ 2 is 4. "true or true and false"
// would be false if read strictly left to right.
TEST(ExprEvaluate, PrecedenceAndAssociativity)
{
    checkCases({
        { "1 + 2 * 3", L(7) },
        { "(1 + 2) * 3", L(9) },
        { "10 - 4 - 3", L(3) },
        { "2 * 3 ^ 2", R(18) },
        { "2 ^ 3 ^ 2", R(512) },
        { "-2 ^ 2", R(4) },
        { "- -5", L(5) },
        { "+5 - -5", L(10) },
        { "12 / 4 * 3", R(9) },
        { "false and true or true", B(true) },
        { "true or true and false", B(true) },
        { "not 1 = 2", B(true) },
        { "not true or true", B(true) },
        { "1 + 1 = 2 and 2 * 2 = 4", B(true) },
        { "((((工龄))))", L(3) },
    });
}

// Pins the kind of a result as well as its size. Division, powers and exponent literals give Real.
// Long arithmetic that leaves the 32-bit range moves to Decimal: 2000000000 + 2000000000 is above
// 2147483647, and -2147483647 - 2 is below -2147483648. A Decimal operand keeps the result
// Decimal, but a Real operand makes it Real, as in 比例 + 1.5.
TEST(ExprEvaluate, NumberKinds)
{
    // Text that reads as a number takes part in arithmetic, so '2' * 3 is the Long 6. Text that
    // does not, and division by zero, give null rather than an error.
    checkCases({
        { "7 / 2", R(3.5) },
        { "6 / 3", R(2) },
        { "1 / 0", N },
        { "12.5 + 1", D(135, 1) },
        { "0.1 + 0.2 = 0.3", B(true) },
        { "1500.00 * 22", D(3300000, 2) },
        { "职务工资 - 0.005", D(149999500, 5) },
        { "大数 + 大数", D(4000000000LL, 0) },
        { "大数 * 大数", D(4000000000000000000LL, 0) },
        { "-2147483647 - 2", D(-2147483649LL, 0) },
        { "比例 * 2", R(1.0) },
        { "比例 + 1.5", R(2.0) },
        { "2147483648", D(2147483648LL, 0) },
        { "1e3", R(1000) },
        { ".5 * 2", D(10, 1) },
        { "'2' * 3", L(6) },
        { "'x' * 3", N },
        { "abs(-3)", L(3) },
        { "abs(-2.5)", D(25, 1) },
        { "abs(-比例)", R(0.5) },
    });
}

TEST(ExprEvaluate, WageRule)
{
    // 3 * 10 + 1500.00 * 22 / 30 = 30 + 1100
    checkCases({
        { " 工龄 *10 + 职务工资  *  上班天数  / 30", R(1130) },
        { "工龄*10+职务工资*上班天数/30", R(1130) },
        { " 工龄 *10 + 备注  *  上班天数  / 30", N },
    });
    test::WageFixture f;
    const Expression e = Expression::parse(QStringLiteral(" 工龄 *10 + 职务工资  *  上班天数  / 30"), f.scope);
    ASSERT_TRUE(e.ok());
    // These are column indexes from the scope, not values: the wage rule reads 工龄, 职务工资 and 上班天数,
    // the first three columns.
    EXPECT_EQ(e.references(), (QList<int> { 0, 1, 2 }));
    struct Row {
        std::int32_t years;
        std::int64_t wageCents;
        std::int32_t days;
        double pay;
    };
    // The expression is parsed once and evaluated on changed values, so nothing from an earlier
    // row may stick to it. The first row gives 5 * 10 + 3000.00 * 22 / 30 = 50 + 2200 = 2250.
    for (const Row r : { Row { 5, 300000, 22, 2250 }, Row { 0, 100000, 1, 1000.0 / 30 }, Row { 0, 100000, 0, 0 },
             Row { 1, 300000, 31, 3110 } }) {
        f.row.values[0] = Value::fromLong(r.years);
        f.row.values[1] = Value::fromDecimal(Decimal(r.wageCents, 2));
        f.row.values[2] = Value::fromLong(r.days);
        const Value v = e.evaluate(f.row);
        ASSERT_EQ(v.type(), ValueType::Real);
        EXPECT_NEAR(*v.get<double>(), r.pay, 1e-9);
    }
    // A missing wage makes the whole sum null; it does not count as zero.
    f.row.values[1] = Value();
    EXPECT_TRUE(e.evaluate(f.row).isNull());
}

TEST(ExprEvaluate, Comparisons)
{
    checkCases({
        { "工龄 >= 3", B(true) },
        { "工龄 > 3", B(false) },
        { "工龄 <= 3", B(true) },
        { "工龄 < 3", B(false) },
        { "工龄 <> 3", B(false) },
        { "工龄 = 3.00", B(true) },
        { "职务工资 = 1500", B(true) },
        { "职务工资 > 1499.999", B(true) },
        { "比例 < 1", B(true) },
        { "比例 = 0.5", B(true) },
        { "'abc' < 'abd'", B(true) },
        { "'B' < 'a'", B(true) },
        { "'abc' = 'ABC'", B(false) },
        { "'10' < '9'", B(true) },
        { "工龄 = '3'", B(true) },
        { "工龄 = ' 3.0 '", B(true) },
        { "工龄 < '10'", B(true) },
        { "工龄 = 'x'", B(false) },
        { "'3' = 工龄", B(true) },
        { "入职 = '2010-05-06'", B(true) },
        { "入职 < today()", B(true) },
        { "true = true", B(true) },
        { "true > false", B(true) },
    });
}

// Null means unknown: a comparison with null is null, even 备注 = 备注, and "not" leaves it null.
// And/Or still decide when the other side settles the answer, whichever side the null is on: null
// and false is false, null or true is true. A null condition sends if() to its last argument, so
// if(备注 = 'x', 1, 2) is 2.
TEST(ExprEvaluate, ThreeValuedNulls)
{
    checkCases({
        { "备注 = 'x'", N },
        { "备注 <> 'x'", N },
        { "备注 = 备注", N },
        { "备注 like '%'", N },
        { "not (备注 = 'x')", N },
        { "备注 = 'x' and 1 = 2", B(false) },
        { "1 = 2 and 备注 = 'x'", B(false) },
        { "备注 = 'x' and 1 = 1", N },
        { "备注 = 'x' or 1 = 1", B(true) },
        { "1 = 1 or 备注 = 'x'", B(true) },
        { "备注 = 'x' or 1 = 2", N },
        { "isnull(备注)", B(true) },
        { "isnull(工龄)", B(false) },
        { "not isnull(备注 + 'a')", B(false) },
        { "员工姓名 + 备注", N },
        { "'a' + 'b' + \"c\"", S("abc") },
        { "string(备注)", N },
        { "len(备注)", N },
        { "if(备注 = 'x', 1, 2)", L(2) },
        { "if(工龄 > 2, 'old', 'new')", S("old") },
    });
}

// The pattern must cover the whole text: % takes any run, even an empty one, and _ takes exactly
// one character, so 张三 fails against both '_' and '___'. 'abcbc' like '%bc' needs a retry, because
// the first "bc" does not end the text. Letter case matters. Quote escapes are resolved before
// matching, so '%~~ok' reaches the matcher as %~ok.
TEST(ExprEvaluate, Like)
{
    checkCases({
        { "员工姓名 like '%张%'", B(true) },
        { "员工姓名 LIKE '张_'", B(true) },
        { "员工姓名 Like '张%'", B(true) },
        { "员工姓名 like '%三'", B(true) },
        { "员工姓名 like '张'", B(false) },
        { "员工姓名 like '_'", B(false) },
        { "员工姓名 like '___'", B(false) },
        { "员工姓名 like '%李%'", B(false) },
        { "'abc' like 'A%'", B(false) },
        { "'abc' like 'a%c'", B(true) },
        { "'abcbc' like '%bc'", B(true) },
        { "'abcbd' like '%bc'", B(false) },
        { "'a_c' like 'a_c'", B(true) },
        { "'' like '%'", B(true) },
        { "'' like '_'", B(false) },
        { "'x' like '%%'", B(true) },
        { "引号 like 'it~'s%'", B(true) },
        { "引号 like '%~~ok'", B(true) },
        { "工龄 like '3'", B(true) },
        { "not 员工姓名 like '李%'", B(true) },
    });
}

// The result of string() is text and compares as text: string(年) = '02011' is false, although the
// bare column would be compared as a number. The optional second argument is a format, in which mm
// stands for the month in a date.
TEST(ExprEvaluate, StringConversions)
{
    checkCases({
        { "string(年)", S("2011") },
        { "string(工龄 * 10)", S("30") },
        { "string(员工姓名)", S("张三") },
        { "string(入职)", S("2010-05-06") },
        { "string(true)", S("true") },
        { "string(职务工资, '#,##0.00')", S("1,500.00") },
        { "String(职务工资, '0.00')", S("1500.00") },
        { "string(入职, 'yyyy-mm-dd')", S("2010-05-06") },
        { "string(入职, 'yyyymmdd')", S("20100506") },
        { "string(年)='2011' and string(月) ='1'", B(true) },
        { "string(年)='2012' and string(月) ='1'", B(false) },
        { "string(年) = '02011'", B(false) },
        { "string(年) <> '2011'", B(false) },
        { "string(年) <> '2011.0'", B(true) },
        { "'2011' = string(年)", B(true) },
        { "string(员工姓名) = '张三'", B(true) },
        { "string(考勤信息_年)='2011' and string(考勤信息_年) ='2011'", B(true) },
    });
}

// A tilde is dropped only before a quote or another tilde: ~' gives ' and ~~ gives ~, while 'a~b'
// keeps its tilde. The other kind of quote needs no escape inside a literal.
TEST(ExprEvaluate, QuotedLiterals)
{
    checkCases({
        { "'it~'s'", S("it's") },
        { "\"say ~\"hi~\"\"", S("say \"hi\"") },
        { "'a~~b'", S("a~b") },
        { "'a~b'", S("a~b") },
        { "'单\"双'", S("单\"双") },
        { "\"单'双\"", S("单'双") },
        { "''", S("") },
        { "引号 = 'it~'s ~~ok'", B(true) },
    });
}

// Positions count from 1: mid('abcdef', 2, 3) is bcd. pos() with a start still counts from the
// beginning of the text, so the second c of abcabc is found at 6, and 0 means not found. Counts
// past the end are cut to the text, and a negative count in left() gives empty text.
TEST(ExprEvaluate, Functions)
{
    // Halves round away from zero, and negative digits round left of the point: 1250 to -2 digits
    // is 1300. 2.675e0 and 2.3e0 are stored slightly below their written values, yet must give
    // 2.68 and 2.3. integer(1e12) is null because it does not fit a Long.
    checkCases({
        { "len('张三abc')", L(5) },
        { "len(工龄 * 100)", L(3) },
        { "trim('  a b  ')", S("a b") },
        { "lefttrim('  a ')", S("a ") },
        { "righttrim('  a ')", S("  a") },
        { "upper('abC')", S("ABC") },
        { "LOWER('AbC')", S("abc") },
        { "left('张三丰', 2)", S("张三") },
        { "left('abc', 9)", S("abc") },
        { "left('abc', -1)", S("") },
        { "right('张三丰', 1)", S("丰") },
        { "mid('abcdef', 2, 3)", S("bcd") },
        { "mid('abcdef', 4)", S("def") },
        { "mid('abc', 5)", S("") },
        { "pos('abcabc', 'c')", L(3) },
        { "pos('abcabc', 'c', 4)", L(6) },
        { "pos('abc', 'z')", L(0) },
        { "round(2.345, 2)", D(235, 2) },
        { "round(-2.345, 2)", D(-235, 2) },
        { "round(2.344, 2)", D(234, 2) },
        { "round(2.675e0, 2)", R(2.68) },
        { "round(比例 * 5, 0)", R(3) },
        { "round(-比例 * 5, 0)", R(-3) },
        { "round(1250, -2)", L(1300) },
        { "round(1249, -2)", L(1200) },
        { "round(职务工资 * 上班天数 / 30, 2)", R(1100) },
        { "round(100 / 3, 2)", R(33.33) },
        { "truncate(2.379, 2)", D(237, 2) },
        { "truncate(-2.379, 2)", D(-237, 2) },
        { "truncate(2.3e0, 1)", R(2.3) },
        { "truncate(7, 0)", L(7) },
        { "integer(12.9)", L(12) },
        { "integer(-12.9)", L(-12) },
        { "long('42')", L(42) },
        { "integer('x')", N },
        { "integer(1e12)", N },
        { "real(3)", R(3) },
        { "number('2.5')", R(2.5) },
        { "dec('1.25')", D(125, 2) },
        { "dec(比例)", D(5, 1) },
        { "year(入职)", L(2010) },
        { "month(入职)", L(5) },
        { "day(入职)", L(6) },
        { "year('2001-02-03')", L(2001) },
        { "year(工龄)", N },
        { "year(today()) >= 2024", B(true) },
        { "getrow()", L(7) },
        { "lookupdisplay(部门)", S("财务部") },
        { "lookupdisplay(部门) = '财务部'", B(true) },
        { "LookUpDisplay(员工姓名)", S("张三") },
    });
}

// Names go through FakeScope, so they ignore case and #6 is the sixth column, 员工姓名.
TEST(ExprEvaluate, Names)
{
    checkCases({
        { "工龄", L(3) },
        { "name", S("abc") },
        { "NAME = 'abc'", B(true) },
        { "考勤信息_年 = 2011", B(true) },
        { "#1 = 3", B(true) },
        { "#6 = '张三'", B(true) },
    });
}

// test() passes a row only when the result is the boolean true. Null fails, so both 备注 = 'x' and
// its negation reject the row. Other kinds are not converted: the number 3 and the text 'true'
// fail too.
TEST(ExprTest, FilterTruth)
{
    test::WageFixture f;
    struct Filter {
        const char* text;
        bool passes;
    };
    const Filter filters[] = {
        { "员工姓名 like '%张%'", true },
        { "工龄 >= 3 and (性别 = '男' or 部门 = 2)", true },
        { "工龄 >= 3 and (性别 = '女' and 部门 = 2)", false },
        { "not (工龄 = 0)", true },
        { "isnull(部门)", false },
        { "isnull(备注)", true },
        { "备注 = 'x'", false },
        { "not (备注 = 'x')", false },
        { "工龄", false },
        { "'true'", false },
        { "true", true },
        { "(员工姓名 Like '%张%') And (工龄    > 2)", true },
        { "(String(职务工资,'0.00')    = '1500.00')  Or (工龄 = 9)", true },
        { "(String(入职,'yyyy-mm-dd')   >= '2010-01-01')", true },
    };
    for (const Filter& c : filters) {
        const Expression e = Expression::parse(QString::fromUtf8(c.text), f.scope);
        ASSERT_TRUE(e.ok()) << c.text << ": " << e.error().toStdString();
        EXPECT_EQ(e.test(f.row), c.passes) << c.text;
    }
}

} // namespace
