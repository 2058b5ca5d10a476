/*
 * Checks how a column type is read from its declaration and how text or values of another kind are
 * converted to it. ColumnType::parse gives the kind and size that fromEditText and coerce then
 * work by. All three return an optional that is empty when the input is refused; for the two
 * conversions an optional holding a null Value means that the input was accepted as null. The
 * tests share no state and can run in any order.
 */
#include "core/coltype.h"

#include <gtest/gtest.h>

using kelo::ColumnType;
using kelo::Decimal;
using kelo::Value;
using kelo::ValueType;

// Upper case and blanks around the parts are accepted, and text() returns the normal form: " CHAR
// ( 8 ) " becomes "char(8)".
TEST(ColumnType, ParsesTheElevenTypes)
{
    struct Case {
        const char* text;
        ColumnType::Kind kind;
        // The length of a char, the places of a decimal, and 0 for kinds that take no size.
        int size;
        const char* canonical;
        // Several kinds share one value type: int, long and ulong are all held as Long, and a
        // timestamp as DateTime.
        ValueType valueType;
    } cases[] = {
        { "char(20)", ColumnType::Char, 20, "char(20)", ValueType::String },
        { " CHAR ( 8 ) ", ColumnType::Char, 8, "char(8)", ValueType::String },
        { "decimal(2)", ColumnType::Decimal, 2, "decimal(2)", ValueType::Decimal },
        { "Decimal(0)", ColumnType::Decimal, 0, "decimal(0)", ValueType::Decimal },
        { "long", ColumnType::Long, 0, "long", ValueType::Long },
        { "int", ColumnType::Int, 0, "int", ValueType::Long },
        { "ulong", ColumnType::ULong, 0, "ulong", ValueType::Long },
        { "number", ColumnType::Number, 0, "number", ValueType::Real },
        { "REAL", ColumnType::Real, 0, "real", ValueType::Real },
        { "date", ColumnType::Date, 0, "date", ValueType::Date },
        { "datetime", ColumnType::DateTime, 0, "datetime", ValueType::DateTime },
        { "time", ColumnType::Time, 0, "time", ValueType::Time },
        { " timestamp", ColumnType::Timestamp, 0, "timestamp", ValueType::DateTime },
    };
    for (const Case& c : cases) {
        const auto t = ColumnType::parse(QString::fromLatin1(c.text));
        ASSERT_TRUE(t.has_value()) << c.text;
        EXPECT_EQ(t->kind, c.kind) << c.text;
        EXPECT_EQ(t->size, c.size) << c.text;
        EXPECT_EQ(t->text(), QString::fromLatin1(c.canonical));
        EXPECT_EQ(t->valueType(), c.valueType) << c.text;
    }
    EXPECT_TRUE(ColumnType::parse(QStringLiteral("decimal(2)"))->isNumeric());
    EXPECT_FALSE(ColumnType::parse(QStringLiteral("char(2)"))->isNumeric());
}

// The size must be present and in range: char needs at least 1, while a decimal may have 0 places
// but not 19, one more than Decimal can hold.
TEST(ColumnType, RefusesOtherTexts)
{
    for (const char* text : { "", "char", "char()", "char(0)", "char(-1)", "char(x)", "decimal", "decimal(19)",
             "varchar(10)", "string", "longlong", "date time", "char(2", "char 2)" })
        EXPECT_FALSE(ColumnType::parse(QString::fromLatin1(text)).has_value()) << text;
}

// Empty or blank text is null for a long, but a char keeps its surrounding blanks. Halves round
// away from zero, so 12.5 becomes 13 and -12.5 becomes -13. Figures beyond the type's range are
// refused, not clipped: 3000000000 exceeds 32 bits and 40000 exceeds 16 bits. Thousands separators
// and exponents are refused too.
TEST(ColumnType, FromEditText)
{
    const ColumnType chr { ColumnType::Char, 10 }, lng { ColumnType::Long, 0 }, dec { ColumnType::Decimal, 2 },
        integer { ColumnType::Int, 0 }, ulng { ColumnType::ULong, 0 }, real { ColumnType::Real, 0 },
        date { ColumnType::Date, 0 }, time { ColumnType::Time, 0 }, dt { ColumnType::DateTime, 0 };
    struct Case {
        ColumnType type;
        const char* text;
        bool accepted;
        // Compared only if the text is accepted; in refused rows it is a filler.
        Value expected;
    } cases[] = {
        { lng, "", true, Value() },
        { lng, " 12 ", true, Value::fromLong(12) },
        { lng, "   ", true, Value() },
        { lng, "abc", false, Value() },
        { lng, "12.5", true, Value::fromLong(13) },
        { lng, "-12.5", true, Value::fromLong(-13) },
        { lng, "3000000000", false, Value() },
        { integer, "40000", false, Value() },
        { ulng, "-1", false, Value() },
        { dec, "1234.565", true, Value::fromDecimal(Decimal(123457, 2)) },
        { dec, "-2.345", true, Value::fromDecimal(Decimal(-235, 2)) },
        { dec, "1,000", false, Value() },
        { real, "0.1", true, Value::real(0.1) },
        { real, "1e3", false, Value() },
        { chr, "", true, Value() },
        { chr, " 张三 ", true, Value::string(QStringLiteral(" 张三 ")) },
        { date, "2024-03-05", true, Value::date(QDate(2024, 3, 5)) },
        { date, "2024-13-05", false, Value() },
        { date, "abc", false, Value() },
        { time, "08:30:00", true, Value::time(QTime(8, 30)) },
        { dt, "2024-03-05 08:30:00", true, Value::dateTime(QDateTime(QDate(2024, 3, 5), QTime(8, 30))) },
    };
    for (const Case& c : cases) {
        const auto v = c.type.fromEditText(QString::fromUtf8(c.text));
        ASSERT_EQ(v.has_value(), c.accepted) << c.type.text().toStdString() << " '" << c.text << "'";
        // A refusal that was expected has no value to compare.
        if (!v)
            continue;
        EXPECT_EQ(v->type(), c.expected.type()) << c.text;
        EXPECT_TRUE(*v == c.expected) << c.text << " -> " << v->toString().toStdString();
    }
    // The value prints in its short form, yet the decimal inside keeps the column's two places,
    // 700 units at scale 2.
    EXPECT_EQ(dec.fromEditText(QStringLiteral("7"))->toString(), QStringLiteral("7"));
    EXPECT_EQ(dec.fromEditText(QStringLiteral("7"))->get<Decimal>()->scale(), 2);
}

TEST(ColumnType, CoerceConvertsBetweenKinds)
{
    const ColumnType dec { ColumnType::Decimal, 2 }, lng { ColumnType::Long, 0 }, chr { ColumnType::Char, 20 },
        date { ColumnType::Date, 0 };
    EXPECT_EQ(*dec.coerce(Value::real(2.345))->get<Decimal>(), Decimal(235, 2));
    EXPECT_EQ(dec.coerce(Value::fromLong(5))->get<Decimal>()->toString(), QStringLiteral("5.00"));
    // 25 units at scale 1 are 2.5, which rounds to 3.
    EXPECT_EQ(*lng.coerce(Value::fromDecimal(Decimal(25, 1)))->get<std::int32_t>(), 3);
    EXPECT_EQ(*lng.coerce(Value::string(QStringLiteral("42")))->get<std::int32_t>(), 42);
    EXPECT_FALSE(lng.coerce(Value::string(QStringLiteral("x1"))).has_value());
    EXPECT_FALSE(lng.coerce(Value::date(QDate(2024, 1, 1))).has_value());
    // Too large for a decimal, so it is refused here, although Decimal::fromDouble alone would
    // settle at its limit.
    EXPECT_FALSE(dec.coerce(Value::real(1e300)).has_value());
    // Null is accepted and stays null; it does not count as a failed conversion.
    EXPECT_TRUE(lng.coerce(Value())->isNull());
    EXPECT_EQ(*chr.coerce(Value::fromDecimal(Decimal(1250, 2)))->get<QString>(), QStringLiteral("12.5"));
    // The time of day is dropped.
    EXPECT_EQ(
        *date.coerce(Value::dateTime(QDateTime(QDate(2024, 1, 2), QTime(3, 4))))->get<QDate>(), QDate(2024, 1, 2));
    // A number is not read as a date, even if its digits look like one.
    EXPECT_FALSE(date.coerce(Value::fromLong(20240102)).has_value());
}
