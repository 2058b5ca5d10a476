// Long runs of And and Or: a filter of many conditions is flat, not nested.
#include "fixture.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(ExprConnectives, LongFlatChainsParseAndEvaluate)
{
    test::WageFixture f; // 工龄 = 3, 年 = 2011
    const int n = 20000; // a nesting limit of a few hundred would refuse these
    struct Case {
        QString text;
        bool expected;
    };
    const Case cases[] = {
        { QStringLiteral("(工龄 = 3) And ").repeated(n) + QStringLiteral("(年 = 2011)"), true },
        { QStringLiteral("(工龄 = 3) And ").repeated(n) + QStringLiteral("(年 = 2012)"), false },
        { QStringLiteral("(工龄 = 4)  Or ").repeated(n) + QStringLiteral("(年 = 2011)"), true },
        { QStringLiteral("(工龄 = 4)  Or ").repeated(n) + QStringLiteral("(年 = 2012)"), false },
        // And binds tighter than Or, whatever the length of the runs.
        { QStringLiteral("(工龄 = 4) And (年 = 2011)  Or ").repeated(n) + QStringLiteral("(工龄 = 3)"), true },
        { QStringLiteral("(工龄 = 3)  Or (年 = 2011) And ").repeated(n) + QStringLiteral("(工龄 = 4)"), true },
        { QStringLiteral("(工龄 = 4)  Or (年 = 2011) And ").repeated(n) + QStringLiteral("(工龄 = 4)"), false },
    };
    for (const Case& c : cases) {
        const Expression e = Expression::parse(c.text, f.scope);
        ASSERT_TRUE(e.ok()) << e.error().toStdString();
        EXPECT_EQ(e.test(f.row), c.expected) << c.text.left(40).toStdString();
    }
}

TEST(ExprConnectives, OperandsKeepTheirOrderAndNullLogic)
{
    test::FakeScope scope({ QStringLiteral("n") });
    test::FakeRow row;
    row.values = { Value() };
    // Null And false is false, null Or true is true, wherever the null stands in the run.
    struct Case {
        const char16_t* text;
        int expected; // 1 true, 0 false, -1 null
    };
    const Case cases[] = {
        { u"1 = 1 and n = 1 and 1 = 2", 0 },
        { u"n = 1 and 1 = 1 and 1 = 1", -1 },
        { u"1 = 2 or n = 1 or 1 = 1", 1 },
        { u"1 = 2 or 1 = 2 or n = 1", -1 },
        { u"1 = 1 and 2 = 2 and 3 = 3 and 4 = 4 and 5 = 5", 1 },
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const Expression e = Expression::parse(text, scope);
        ASSERT_TRUE(e.ok()) << e.error().toStdString();
        const Value v = e.evaluate(row);
        const int got = v.isNull() ? -1 : (v.toBool() ? 1 : 0);
        EXPECT_EQ(got, c.expected) << text.toStdString();
    }
}

} // namespace
} // namespace kelo
