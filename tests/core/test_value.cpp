/*
 * Pins the behaviour of Value in four areas: its general text, its conversions to other types, its
 * ordering, and the exact storage of decimals. The tests lean on one another's rules: comparison
 * treats equal numbers of different kinds as equal, so the storage test has to look at units and
 * scale directly. Conversions do not throw on unreadable input here; they give zero or an invalid
 * date or time.
 */
#include "core/value.h"

#include <gtest/gtest.h>
#include <limits>

using kelo::Decimal;
using kelo::Value;

// The general text is the shortest plain form: 12.50 becomes 12.5, the real 30.0 becomes 30 and
// negative zero loses its sign. 1e15 is still written out in full, while 1e300 takes an exponent.
// Strings keep their outer spaces.
TEST(Value, GeneralText)
{
    struct Case {
        Value v;
        const char* text;
    } cases[] = {
        { Value(), "" },
        { Value::fromLong(0), "0" },
        { Value::fromLong(-42), "-42" },
        { Value::fromDecimal(Decimal(1250, 2)), "12.5" },
        { Value::fromDecimal(Decimal(0, 2)), "0" },
        { Value::real(30.0), "30" },
        { Value::real(0.1), "0.1" },
        { Value::real(-0.0), "0" },
        { Value::real(1234.56), "1234.56" },
        { Value::real(1e15), "1000000000000000" },
        { Value::real(0.000001), "0.000001" },
        { Value::real(1e300), "1e+300" },
        { Value::boolean(true), "true" },
        { Value::string(QStringLiteral(" 张三 ")), " 张三 " },
        { Value::date(QDate(2024, 3, 5)), "2024-03-05" },
        { Value::dateTime(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))), "2024-03-05 07:08:09" },
        { Value::time(QTime(23, 5, 0)), "23:05:00" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.v.toString(), QString::fromUtf8(c.text)) << c.text;
    EXPECT_TRUE(Value::string(QString()).toString().isEmpty());
    // A string value built from a null QString is still a string. It shows the same empty text as
    // a null value, so callers must ask isNull to tell them apart.
    EXPECT_FALSE(Value::string(QString()).isNull());
}

TEST(Value, Conversions)
{
    EXPECT_EQ(Value::string(QStringLiteral("12")).toLong(), 12);
    EXPECT_EQ(Value::string(QStringLiteral(" -7 ")).toLong(), -7);
    EXPECT_EQ(Value::string(QStringLiteral("abc")).toLong(), 0);
    // Text that reads as a number is still not a number; isNumber goes by the kind held, not by
    // what toLong could make of it.
    EXPECT_FALSE(Value::string(QStringLiteral("12")).isNumber());
    EXPECT_TRUE(Value::real(1).isNumber());
    // 12.5 becomes 13 and -2.5 becomes -3: halves go away from zero for decimals and reals alike.
    EXPECT_EQ(Value::fromDecimal(Decimal(125, 1)).toLong(), 13);
    EXPECT_EQ(Value::real(-2.5).toLong(), -3);
    // A real beyond the 32-bit range stops at the limit instead of wrapping round.
    EXPECT_EQ(Value::real(1e12).toLong(), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(Value().toLong(), 0);
    EXPECT_DOUBLE_EQ(Value::string(QStringLiteral("12.25")).toReal(), 12.25);
    EXPECT_EQ(Value::real(1234.56).toDecimal(), Decimal(123456, 2));
    // The decimal keeps the scale as written, so its own toString shows 3.10, where the general
    // text of a Value would drop the zero.
    EXPECT_EQ(Value::string(QStringLiteral("3.10")).toDecimal().toString(), QStringLiteral("3.10"));
    EXPECT_EQ(Value::string(QStringLiteral("2024-02-29")).toDate(), QDate(2024, 2, 29));
    // 2023 is no leap year; the result is an invalid date, not one moved on to 1 March.
    EXPECT_FALSE(Value::string(QStringLiteral("2023-02-29")).toDate().isValid());
    EXPECT_EQ(Value::string(QStringLiteral("2024-02-29 10:11:12")).toDateTime(),
        QDateTime(QDate(2024, 2, 29), QTime(10, 11, 12)));
    EXPECT_EQ(Value::string(QStringLiteral("10:11:12")).toTime(), QTime(10, 11, 12));
    // Stored forms the database may hand back.
    const QDateTime noon(QDate(2024, 2, 29), QTime(12, 0));
    for (const char* text :
        { "2024-02-29 12:00:00", "2024-02-29T12:00:00", "2024-02-29 12:00:00.000", "2024-02-29 12:00" })
        EXPECT_EQ(Value::string(QString::fromLatin1(text)).toDateTime(), noon) << text;
    EXPECT_EQ(Value::string(QStringLiteral("2024-02-29 12:00:00")).toDate(), QDate(2024, 2, 29));
    // Text left over after a readable time makes the whole conversion fail.
    EXPECT_FALSE(Value::string(QStringLiteral("12:00 tomorrow")).toTime().isValid());
    EXPECT_EQ(Value::date(QDate(2024, 1, 2)).toDateTime(), QDateTime(QDate(2024, 1, 2), QTime(0, 0)));
    EXPECT_EQ(Value::dateTime(QDateTime(QDate(2024, 1, 2), QTime(3, 4))).toTime(), QTime(3, 4));
    EXPECT_TRUE(Value::fromLong(2).toBool());
    EXPECT_FALSE(Value::fromDecimal(Decimal(0, 2)).toBool());
}

// Numbers compare by value across kinds, so the real 0.1 equals the decimal 0.1 despite its binary
// error. Null comes before the smallest integer and before an empty string. Strings go by
// character code, not alphabet: "a" follows "B". A date equals the same day at midnight.
TEST(Value, CompareOrders)
{
    const QDate d(2024, 5, 6);
    struct Case {
        Value a, b;
        int expected;
    } cases[] = {
        { Value::fromLong(12), Value::fromDecimal(Decimal(1200, 2)), 0 },
        { Value::fromLong(12), Value::real(12.0), 0 },
        { Value::real(0.1), Value::fromDecimal(Decimal(1, 1)), 0 },
        { Value::real(2.5), Value::fromLong(3), -1 },
        { Value::fromDecimal(Decimal(-1, 2)), Value::fromLong(0), -1 },
        { Value::real(1e20), Value::fromLong(5), 1 },
        { Value::string(QStringLiteral("a")), Value::string(QStringLiteral("B")), 1 },
        { Value::string(QStringLiteral("abc")), Value::string(QStringLiteral("abc")), 0 },
        { Value::string(QStringLiteral("ab")), Value::string(QStringLiteral("abc")), -1 },
        { Value::date(d), Value::date(d.addDays(1)), -1 },
        { Value::date(d), Value::dateTime(QDateTime(d, QTime(0, 0))), 0 },
        { Value::dateTime(QDateTime(d, QTime(9, 0))), Value::date(d), 1 },
        { Value::time(QTime(8, 0)), Value::time(QTime(7, 59, 59)), 1 },
        { Value(), Value(), 0 },
        { Value(), Value::fromLong(std::numeric_limits<std::int32_t>::min()), -1 },
        { Value(), Value::string(QString()), -1 },
        { Value::string(QStringLiteral("12")), Value::fromLong(12), 1 }, // kinds: number < string
        { Value::fromLong(1), Value::date(d), -1 },
        { Value::boolean(true), Value::fromLong(0), -1 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compare(c.a, c.b), c.expected)
            << c.a.toString().toStdString() << " vs " << c.b.toString().toStdString();
        // Swapping the operands must flip the sign, so a pair needs one row for both directions.
        EXPECT_EQ(compare(c.b, c.a), -c.expected)
            << c.b.toString().toStdString() << " vs " << c.a.toString().toStdString();
        EXPECT_EQ(c.a == c.b, c.expected == 0);
    }
}

// The rows sit on both sides of 2^57: a signed 58-bit field holds -2^57 to 2^57 - 1, and 2^57 is
// one past its end.
TEST(Value, DecimalsKeepEveryDigitWhetherPackedOrNot)
{
    // Small units are packed into the value; the largest are held apart. Both must
    // come back exactly, also through copies and moves.
    const Decimal cases[] = {
        Decimal(0, 0),
        Decimal(-1, 2),
        Decimal(123456, 2),
        Decimal((std::int64_t(1) << 57) - 1, 0),
        Decimal(-(std::int64_t(1) << 57), 18),
        Decimal(std::int64_t(1) << 57, 2),
        Decimal(std::numeric_limits<std::int64_t>::max(), 3),
        Decimal(-std::numeric_limits<std::int64_t>::max(), 18),
    };
    for (const Decimal& d : cases) {
        const Value v = Value::fromDecimal(d);
        Value copy = v;
        Value moved = std::move(copy);
        // The cast gives both pointers the type const Value*; without it the braced list would
        // have no single element type.
        for (const Value* x : { &v, static_cast<const Value*>(&moved) }) {
            ASSERT_EQ(x->type(), kelo::ValueType::Decimal);
            // Units and scale are compared apart because equality of values ignores scale: 12
            // equals 12.00.
            EXPECT_EQ(x->get<Decimal>()->units(), d.units()) << d.toString().toStdString();
            EXPECT_EQ(x->get<Decimal>()->scale(), d.scale()) << d.toString().toStdString();
        }
        copy = moved; // assignment over a moved-from value
        EXPECT_EQ(copy, v);
    }
}
