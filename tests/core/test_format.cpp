/*
 * Checks how display formats turn values into text, along two paths that must agree. The first
 * test pins exact output of formatValue for a table of values and formats. The second builds a
 * DisplayFormat once per format, runs a large mix of values through text() and appendTo(), and
 * compares both with formatValue. It holds no expected texts of its own, so a mistake shared by
 * both paths shows up only in the table.
 */
#include "core/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using kelo::Decimal;
using kelo::DisplayFormat;
using kelo::formatValue;
using kelo::Value;

// Halves round away from zero on the decimal reading of a number: 2.5 gives 3 and -2.5 gives -3.
// The double nearest 2.675 lies slightly below it, so plain binary rounding to two places would
// give 2.67, yet 2.68 is required. A result that rounds to zero loses its sign, as -0.004 does. A
// format that does not suit the kind of value falls back to the general text, and null stays empty
// even under a mask.
TEST(Format, Table)
{
    // One-digit month, day and time parts make padding visible: yyyymmdd hhmmss needs the zeros in
    // 20240305 070809, while yy/m/d on the same day gives 24/3/5.
    const QDateTime dt(QDate(2024, 3, 5), QTime(7, 8, 9));
    struct Case {
        Value v;
        // The meaning of mm depends on its neighbours: in yyyymmdd hhmmss the first is the month
        // and the second the minutes, and mm:ss on 23:04:05 gives 04:05.
        const char* format;
        const char* out;
    } cases[] = {
        { Value::real(1234.565), "0.00", "1234.57" },
        { Value::real(2.675), "0.00", "2.68" },
        { Value::real(5 * 10 + 1000.0 * 22 / 30), "0.00", "783.33" },
        { Value::real(3000.0), "0.00", "3000.00" },
        { Value::fromDecimal(Decimal(-1234565, 3)), "0.00", "-1234.57" },
        { Value::fromDecimal(Decimal(-4, 3)), "0.00", "0.00" },
        { Value::fromDecimal(Decimal(1234567891, 2)), "#,##0.00", "12,345,678.91" },
        { Value::fromLong(-1234567), "#,##0", "-1,234,567" },
        { Value::fromLong(999), "#,##0", "999" },
        { Value::fromLong(0), "0", "0" },
        { Value::fromLong(0), "#,##0.00", "0.00" },
        { Value::real(2.5), "0", "3" },
        { Value::real(-2.5), "0", "-3" },
        { Value::real(12.25), "0.0", "12.3" },
        { Value::fromDecimal(Decimal(5, 1)), ".00", ".50" },
        { Value::fromLong(-5), "0.00;(0.00)", "(5.00)" },
        { Value::fromLong(5), "0.00;(0.00)", "5.00" },
        { Value::fromLong(7), "0.00元", "7.00元" },
        { Value::real(1.5), "0.##", "1.5" },
        { Value::fromDecimal(Decimal(1250, 2)), "[general]", "12.5" },
        { Value::fromDecimal(Decimal(1250, 2)), "[General]", "12.5" },
        { Value::fromDecimal(Decimal(1250, 2)), "", "12.5" },
        { Value::string(QStringLiteral("秘密")), "*********", "*********" },
        { Value::fromLong(3), "***", "***" },
        { Value::string(QStringLiteral("12.345")), "0.00", "12.345" },
        { Value::string(QStringLiteral("张三")), "[general]", "张三" },
        { Value::date(QDate(2024, 3, 5)), "yyyy-mm-dd", "2024-03-05" },
        { Value::date(QDate(2024, 3, 5)), "yyyymmdd", "20240305" },
        { Value::date(QDate(2024, 3, 5)), "yy/m/d", "24/3/5" },
        { Value::date(QDate(2024, 3, 5)), "yyyy年mm月dd日", "2024年03月05日" },
        { Value::dateTime(dt), "yyyymmdd hhmmss", "20240305 070809" },
        { Value::dateTime(dt), "yyyy-mm-dd hh:mm:ss", "2024-03-05 07:08:09" },
        { Value::dateTime(dt), "[general]", "2024-03-05 07:08:09" },
        { Value::time(QTime(23, 4, 5)), "hhmmss", "230405" },
        { Value::time(QTime(23, 4, 5)), "hh:mm:ss", "23:04:05" },
        { Value::time(QTime(23, 4, 5)), "mm:ss", "04:05" },
        { Value::date(QDate(2024, 3, 5)), "0.00", "2024-03-05" },
        { Value::fromLong(12), "yyyy", "12" },
        { Value::fromLong(12), "abc", "12" },
        { Value(), "0.00", "" },
        { Value(), "*********", "" },
        { Value(), "yyyy-mm-dd", "" },
    };
    // A failing row does not stop the loop, so the message carries the format and the value to
    // tell rows apart.
    for (const Case& c : cases)
        EXPECT_EQ(formatValue(c.v, QString::fromUtf8(c.format)), QString::fromUtf8(c.out))
            << c.format << " <- " << c.v.toString().toStdString();
}

// A format read once shows every value exactly as formatValue does, appended after
// text already there.
TEST(Format, ReadOnceGivesWhatFormatValueGives)
{
    // Infinities and NaN have no row in the table above; here the two paths need only treat them
    // alike.
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<Value> values = { Value(), Value::boolean(true), Value::fromLong(0), Value::fromLong(1),
        Value::fromLong(-1), Value::fromLong(7), Value::fromLong(999), Value::fromLong(1000), Value::fromLong(-1234567),
        Value::fromLong(std::numeric_limits<std::int32_t>::max()),
        Value::fromLong(std::numeric_limits<std::int32_t>::min()), Value::fromDecimal(Decimal(0, 2)),
        Value::fromDecimal(Decimal(1250, 2)), Value::fromDecimal(Decimal(-1234565, 3)),
        Value::fromDecimal(Decimal(-4, 3)), Value::fromDecimal(Decimal(5, 1)), Value::fromDecimal(Decimal(7, 5)),
        Value::fromDecimal(Decimal(-7, 18)), Value::fromDecimal(Decimal(1234567891, 2)),
        Value::fromDecimal(Decimal(999999999999999999, 0)), Value::fromDecimal(Decimal(-999999999999999999, 9)),
        Value::fromDecimal(Decimal(300000, 2)), Value::real(1234.565), Value::real(2.675), Value::real(-2.5),
        Value::real(0.1), Value::real(-0.0), Value::real(783.3333333333334), Value::real(1e17), Value::real(1e18),
        Value::real(-1e-10), Value::real(std::nan("")), Value::real(inf), Value::real(-inf), Value::string(QString()),
        Value::string(QStringLiteral("张三")), Value::string(QStringLiteral("12.345")), Value::date(QDate(2024, 3, 5)),
        Value::date(QDate(987, 12, 31)), Value::date(QDate()),
        Value::dateTime(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))), Value::time(QTime(23, 4, 5)),
        Value::time(QTime()) };
    // Reals on and near the halves that rounding meets.
    for (double r : { 4.999999999999e-7, 5e-7, 4.9999999999999e-7, 0.0005, 1.0005, 2.675, 1.005, 0.125, -0.125, 0.015,
             -0.045, 1e14 + 0.5, 123456.785, 0.0000004999999999999 })
        values.push_back(Value::real(r));
    // Random money and reals with many places, of both signs.
    std::mt19937 gen(11);
    // The fixed seed makes the same 900 values on each run, so a failure can be repeated.
    for (int i = 0; i < 300; ++i) {
        // The remainder is taken unsigned and then shifted, giving -1000000000 for a draw of 0 and
        // 999999999 for the largest.
        const std::int64_t units = static_cast<std::int64_t>(gen() % 2000000000u) - 1000000000;
        values.push_back(Value::fromDecimal(Decimal(units, static_cast<int>(gen() % 7))));
        values.push_back(Value::real(static_cast<double>(units) / 997.0));
        // The remainder keeps the sign of units. Adding 0.0005 puts the value on a half at the
        // third place: 12345 gives 12.3455, and -12345 gives -12.3445.
        values.push_back(Value::real(static_cast<double>(units % 100000) / 1000.0 + 0.0005));
    }
    const char* const formats[] = { "", "[general]", "[General]", "0.00", "#,##0.00", "0", "#,##0", "0.##", ".00",
        "0.0", "0.00;(0.00)", "0.00;负", "0.00;", "0.00元", "¥#,##0.00", "0,000.00", "000000", "#", "##.##", "#,###",
        "0.000", "0.000000", "0.0000000", "0.000000000000000000", "0.0000000000000000000", "0.0.0", "*********", "***",
        "yyyy-mm-dd", "yyyymmdd", "yy/m/d", "yyyy年mm月dd日", "hh:mm:ss", "hhmmss", "mm:ss", "h:m:s", "yyyymmdd hhmmss",
        "abc" };
    for (const char* f : formats) {
        const QString format = QString::fromUtf8(f);
        // One object serves the whole value list, so anything it kept from one value would spoil
        // the text of a later one.
        const DisplayFormat once(format);
        // Just the empty format and [general] in whatever letter case count as general; for other
        // formats isGeneral must be false.
        EXPECT_EQ(
            once.isGeneral(), format.isEmpty() || format.compare(QLatin1String("[general]"), Qt::CaseInsensitive) == 0);
        for (const Value& v : values) {
            const QString plain = formatValue(v, format);
            // Starting from a non-empty text shows that appendTo neither clears nor overwrites
            // what is there.
            QString appended = QStringLiteral("前");
            once.appendTo(appended, v);
            ASSERT_EQ(once.text(v), plain) << f << " <- " << v.toString().toStdString();
            ASSERT_EQ(appended, QStringLiteral("前") + plain) << f << " <- " << v.toString().toStdString();
        }
    }
}
