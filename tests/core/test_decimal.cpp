/*
 * Checks the fixed-point number that the wage figures rest on: a 64-bit count of units and a
 * scale, so that Decimal(1250, 2) is 12.50. The tests follow a value from text or double through
 * rounding, arithmetic and comparison back to text. Where a result does not fit, arithmetic and
 * fromDouble stop at the limit, while parse, tryRescaled and unitsAt return an empty optional.
 * Each test builds its own values.
 */
#include "core/decimal.h"

#include <gtest/gtest.h>
#include <limits>

using kelo::Decimal;

// The scale is the number of places written, so "-0.00" keeps two although its value is zero, and
// "7." has none.
TEST(Decimal, ParseAcceptsPlainForms)
{
    struct Case {
        const char* text;
        std::int64_t units;
        int scale;
    } cases[] = {
        { "-12.50", -1250, 2 },
        { "+3", 3, 0 },
        { ".5", 5, 1 },
        { "7.", 7, 0 },
        { "  42  ", 42, 0 },
        { "0", 0, 0 },
        { "-0.00", 0, 2 },
        { "007.10", 710, 2 },
        { "9223372036854775807", std::numeric_limits<std::int64_t>::max(), 0 },
    };
    for (const Case& c : cases) {
        const auto d = Decimal::parse(QString::fromLatin1(c.text));
        ASSERT_TRUE(d.has_value()) << c.text;
        EXPECT_EQ(d->units(), c.units) << c.text;
        EXPECT_EQ(d->scale(), c.scale) << c.text;
    }
}

// A number too long for 64 bits is refused and not cut to the limit. The last text consists of
// full-width digits, which is why the texts are read as UTF-8.
TEST(Decimal, ParseRefusesEverythingElse)
{
    for (const char* text : { "", " ", "+", "-", ".", "1e3", "1,000", "12a", "a12", "1.2.3", "- 5", "1 000", "0x10",
             "99999999999999999999", "１２" }) {
        EXPECT_FALSE(Decimal::parse(QString::fromUtf8(text)).has_value()) << text;
    }
}

TEST(Decimal, ParseRoundsExcessPlaces)
{
    // Nineteen places, one more than maxScale: the last digit 9 rounds the 8 before it up to 9.
    const auto d = Decimal::parse(QStringLiteral("0.1234567890123456789"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->scale(), Decimal::maxScale);
    EXPECT_EQ(d->toString(), QStringLiteral("0.123456789012345679"));
}

// Asking for more places than there are changes nothing, so 1.2 stays 1.2. Negative places round
// to the left of the point: 1250 at -2 is 12.5 hundreds and becomes 1300. A negative value that
// rounds to zero loses its sign.
TEST(Decimal, RoundsHalfAwayFromZero)
{
    struct Case {
        const char* in;
        int places;
        const char* out;
    } cases[] = {
        { "2.345", 2, "2.35" },
        { "-2.345", 2, "-2.35" },
        { "2.344", 2, "2.34" },
        { "0.5", 0, "1" },
        { "-0.5", 0, "-1" },
        { "1234.565", 2, "1234.57" },
        { "1.2", 4, "1.2" },
        { "1250", -2, "1300" },
        { "-0.004", 2, "0.00" },
        { "99.995", 2, "100.00" },
    };
    for (const Case& c : cases) {
        const Decimal r = Decimal::parse(QString::fromLatin1(c.in))->rounded(c.places);
        EXPECT_EQ(r.toString(), QString::fromLatin1(c.out)) << c.in << " @" << c.places;
    }
}

// toString() shows every place of the scale, toGeneralString() drops the trailing zeros and, if
// nothing follows, the point.
TEST(Decimal, GeneralAndPlainText)
{
    struct Case {
        Decimal d;
        const char* plain;
        const char* general;
    } cases[] = {
        { Decimal(1250, 2), "12.50", "12.5" },
        { Decimal(3, 0), "3", "3" },
        { Decimal(0, 2), "0.00", "0" },
        { Decimal(-5, 3), "-0.005", "-0.005" },
        { Decimal(300, 2), "3.00", "3" },
        { Decimal(-1000, 1), "-100.0", "-100" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.d.toString(), QString::fromLatin1(c.plain));
        EXPECT_EQ(c.d.toGeneralString(), QString::fromLatin1(c.general));
    }
    // The units are an integer, so there is no negative zero to print.
    EXPECT_EQ((-Decimal(0, 2)).toGeneralString(), QStringLiteral("0"));
}

// The places are an upper limit: 30.0 at 6 is just 30. A double such as 2.345 is not exact in
// binary, so the halfway case must be judged on its short decimal form to give 2.35. NaN becomes
// 0.
TEST(Decimal, FromDoubleTakesTheNearestShortDecimal)
{
    struct Case {
        double v;
        int places;
        const char* out;
    } cases[] = {
        { 1234.56, 6, "1234.56" },
        { 0.1 + 0.2, 6, "0.3" },
        { 2.345, 2, "2.35" },
        { -2.345, 2, "-2.35" },
        { 30.0, 6, "30" },
        { 1e15, 2, "1000000000000000" },
        { -0.0, 6, "0" },
        { 1e-30, 6, "0" },
        { std::numeric_limits<double>::quiet_NaN(), 2, "0" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Decimal::fromDouble(c.v, c.places).toString(), QString::fromLatin1(c.out)) << c.v;
    const Decimal d = Decimal::fromDouble(1234.56, 2);
    EXPECT_EQ(d.units(), 123456);
    EXPECT_EQ(d.scale(), 2);
    // Far out of range, so the units stay at the largest 64-bit value.
    EXPECT_EQ(Decimal::fromDouble(1e300).units(), std::numeric_limits<std::int64_t>::max());
}

// Adding 0.1 ten times as doubles would miss 1. A product adds the scales: 125 * 4 = 500 units at
// scale 3, printed as 0.500. Sums and differences take the larger scale.
TEST(Decimal, ArithmeticIsExact)
{
    Decimal sum;
    for (int i = 0; i < 10; ++i)
        sum = sum + Decimal(10, 2); // 0.10 ten times
    EXPECT_EQ(sum, Decimal::fromLong(1));
    EXPECT_EQ((Decimal(125, 2) * Decimal(4, 1)).toString(), QStringLiteral("0.500"));
    EXPECT_EQ((Decimal(1, 0) - Decimal(1, 3)).toString(), QStringLiteral("0.999"));
    EXPECT_DOUBLE_EQ(Decimal(1250, 2).toDouble(), 12.5);
}

TEST(Decimal, CompareAcrossScales)
{
    EXPECT_EQ(compare(Decimal(1250, 2), Decimal(125, 1)), 0);
    EXPECT_EQ(compare(Decimal(-1, 0), Decimal(-999, 3)), -1);
    EXPECT_EQ(compare(Decimal(1, 18), Decimal(0, 0)), 1);
    EXPECT_TRUE(Decimal(5, 1) < Decimal(1, 0));
    const Decimal big(std::numeric_limits<std::int64_t>::max(), 0);
    // Bringing the largest value to 18 places would overflow 64 bits, so the comparison must not
    // depend on a plain rescaling.
    EXPECT_EQ(compare(big, Decimal(1, 18)), 1);
}

// The range is symmetric, from -max to max. The smallest 64-bit integer is moved to -max when a
// value is built, so that a negation cannot overflow.
TEST(Decimal, OverflowSaturatesInsteadOfWrapping)
{
    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    const Decimal big(max, 0);
    EXPECT_EQ((big + big).units(), max);
    EXPECT_EQ((-big - big).units(), -max);
    EXPECT_EQ((big * big).units(), max);
    EXPECT_EQ(Decimal(std::numeric_limits<std::int64_t>::min(), 0).units(), -max);
    EXPECT_EQ((-Decimal(std::numeric_limits<std::int64_t>::min(), 0)).units(), max);
    // Products with too many places keep the value and lose only far digits.
    const Decimal p = Decimal(123456789, 9) * Decimal(987654321, 12);
    EXPECT_LE(p.scale(), Decimal::maxScale);
    EXPECT_NEAR(p.toDouble(), 0.123456789 * 0.000987654321, 1e-17);
    // Two more places would need a hundred times the units, which do not fit.
    EXPECT_FALSE(big.tryRescaled(2).has_value());
    EXPECT_EQ(Decimal(5, 0).tryRescaled(2)->toString(), QStringLiteral("5.00"));
}

TEST(Decimal, CentsSurviveTheTripThroughDouble)
{
    // Steps of 7 cents run through all final digits on both sides of zero.
    for (std::int64_t cents = -200000; cents <= 200000; cents += 7) {
        const double d = double(cents) / 100.0;
        // fromDouble may return fewer than two places, so the scale is set to 2 before the units
        // are read as cents.
        const Decimal back = Decimal::fromDouble(d, 2).rescaled(2);
        ASSERT_EQ(back.units(), cents) << d;
        ASSERT_EQ(Decimal::parse(back.toString())->units(), cents);
    }
}

// Whole units at n places: exact or none, never rounded.
TEST(Decimal, UnitsAtPlacesAreExactOrNone)
{
    // Ends in 7, so big / 10 * 10 still fits while (big / 10 + 1) * 10 is just past the limit.
    const std::int64_t big = std::numeric_limits<std::int64_t>::max();
    struct Case {
        Decimal value;
        // Fewer places work only if the dropped digits are zero: 12.50 is 125 units at one place,
        // but has no whole count at none. Zero fits at any tested number of places, even 30, and a
        // negative number of places gives none.
        int places;
        std::optional<std::int64_t> units;
    } cases[] = {
        { Decimal(1250, 2), 2, 1250 },
        { Decimal(1250, 2), 1, 125 },
        { Decimal(1250, 2), 0, std::nullopt },
        { Decimal(1200, 2), 0, 12 },
        { Decimal(-1200, 2), 0, -12 },
        { Decimal(-1250, 2), 1, -125 },
        { Decimal(-1255, 2), 1, std::nullopt },
        { Decimal(12, 0), 3, 12000 },
        { Decimal(0, 3), 0, 0 },
        { Decimal(0, 0), 30, 0 },
        { Decimal(big, 0), 0, big },
        { Decimal(big, 0), 1, std::nullopt },
        { Decimal(big / 10 + 1, 0), 1, std::nullopt },
        { Decimal(big / 10, 0), 1, big / 10 * 10 },
        { Decimal(5, 0), -1, std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value.unitsAt(c.places), c.units) << c.value.toString().toStdString() << " at " << c.places;
}
