// Each shortcut the evaluator takes gives what the plain path gives on the same data.
#include "fixture.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace kelo;

namespace {

// string(col) = 'text' compares a long column as an integer; the same comparison
// written so the shortcut cannot apply (string(col) + '') takes the plain path.
TEST(ExprFastPath, StringOfColumnEqualityMatchesThePlainPath)
{
    test::FakeScope scope({ QStringLiteral("年") });
    // The same number appears as Long, Decimal, Real and text, because only some kinds may be
    // compared as integers; the others have to fall back to their text.
    const std::vector<Value> values
        = { Value::fromLong(2011), Value::fromLong(1), Value::fromLong(-5), Value::fromLong(0),
              Value::fromDecimal(Decimal(201100, 2)), Value::fromDecimal(Decimal(2011, 0)), Value::real(2011.0),
              Value::real(0.5), Value::string(QStringLiteral("2011")), Value::string(QStringLiteral(" 2011")),
              Value::string(QStringLiteral("02011")), Value(), Value::date(QDate(2011, 1, 1)) };
    // Includes spellings that equal a number but differ from its text: for the Long 1, string(年) =
    // '01' must be false, though both read as 1.
    const char* literals[] = { "2011", "1", "01", "-5", "0", "-0", "2011.00", "", " 2011", "+2011", "0.5" };
    int compared = 0;
    for (const char* lit : literals) {
        for (const char* op : { "=", "<>" }) {
            const QString quoted = quoteString(QString::fromLatin1(lit));
            const QString fast1 = QStringLiteral("string(年) %1 %2").arg(QLatin1String(op), quoted);
            // Puts the literal on the left, so the mirrored form is held to the same result.
            const QString fast2 = QStringLiteral("%2 %1 string(年)").arg(QLatin1String(op), quoted);
            const QString plain = QStringLiteral("string(年) + '' %1 %2").arg(QLatin1String(op), quoted);
            const Expression e1 = Expression::parse(fast1, scope), e2 = Expression::parse(fast2, scope),
                             ep = Expression::parse(plain, scope);
            ASSERT_TRUE(e1.ok() && e2.ok() && ep.ok()) << qPrintable(fast1);
            for (const Value& v : values) {
                test::FakeRow row;
                row.values = { v };
                const Value expected = ep.evaluate(row);
                EXPECT_EQ(e1.evaluate(row), expected) << qPrintable(fast1) << " on " << qPrintable(v.toString());
                EXPECT_EQ(e2.evaluate(row), expected) << qPrintable(fast2) << " on " << qPrintable(v.toString());
                // test() is checked as well as evaluate(), so that filters cannot disagree with
                // the value they are based on.
                EXPECT_EQ(e1.test(row), ep.test(row)) << qPrintable(fast1) << " on " << qPrintable(v.toString());
                EXPECT_EQ(e2.test(row), ep.test(row)) << qPrintable(fast2) << " on " << qPrintable(v.toString());
                compared += expected.isNull() ? 0 : 1;
            }
        }
    }
    // Guards against agreement on nulls alone. Eleven literals, two operators and twelve non-null
    // values allow at most 264 counted comparisons.
    EXPECT_GT(compared, 100);
}

} // namespace
