/*
 * Converts a Value to other kinds, writes it as text, and orders two values. The conversions
 * branch on type() and read the stored item through get<T>(), falling back to zero, false or an
 * invalid date or time where the kinds do not fit. Number texts go through Decimal::parse, date
 * and time texts through the parse helpers. compare() ranks the kinds with kindRank first and
 * looks at the items only within one group; operator== rests on it, so sorting and equality agree.
 * Nothing here changes a Value or keeps state between calls.
 */
#include "value.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace kelo {

namespace {

// Rounds and tests the limits while still in double, because casting a double outside the 32-bit
// range is undefined. -2.5 gives -3, and 3e9 gives 2147483647.
std::int32_t clampLong(double v)
{
    // NaN fails both limit tests below and would reach the cast, so it becomes 0 here.
    if (std::isnan(v))
        return 0;
    const double r = std::round(v); // half away from zero
    if (r >= double(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (r <= double(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(r);
}

// The limits are tested in 64 bits before narrowing, so 3000000000 saturates at 2147483647 instead
// of wrapping.
std::int32_t clampLong(const Decimal& d)
{
    const std::int64_t u = d.rescaled(0).units();
    if (u > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (u < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(u);
}

QString realText(double v)
{
    if (v == 0)
        return QStringLiteral("0"); // also for -0
    if (std::isnan(v))
        return QStringLiteral("NaN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    const double a = std::fabs(v);
    // Without a precision, to_chars writes the fewest digits that read back to the same double.
    // Fixed form writes 1e20 out in full, while 1e21 is outside the range and comes out as 1e+21.
    const auto fmt = (a >= 1e-9 && a < 1e21) ? std::chars_format::fixed : std::chars_format::general;
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, fmt);
    if (res.ec != std::errc())
        return QString::number(v, 'g', 17);
    // to_chars adds no terminating zero, so the length comes from its end pointer.
    return QString::fromLatin1(buf, res.ptr - buf);
}

// Goes through Decimal so that toReal accepts the same texts as toLong and toDecimal. An empty
// result means "not a number", which a plain 0 could not tell.
std::optional<double> parseReal(const QString& s)
{
    if (const auto d = Decimal::parse(s))
        return d->toDouble();
    return std::nullopt;
}

QDate parseDate(const QString& s) { return QDate::fromString(s.trimmed(), QStringLiteral("yyyy-MM-dd")); }

// Tries the full formats in turn, then a bare date, which becomes midnight: "2024-03-05" gives
// 2024-03-05 00:00:00. A text that fits none gives an invalid datetime, not an error.
QDateTime parseDateTime(const QString& s)
{
    const QString t = s.trimmed();
    static const char* const formats[] = { "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd'T'HH:mm:ss",
        "yyyy-MM-dd'T'HH:mm:ss.zzz", "yyyy-MM-dd HH:mm" };
    for (const char* f : formats) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    const QDate d = parseDate(t);
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

QTime parseTime(const QString& s)
{
    const QString t = s.trimmed();
    for (const char* f : { "HH:mm:ss", "HH:mm:ss.zzz", "HH:mm" }) {
        const QTime tm = QTime::fromString(t, QLatin1String(f));
        if (tm.isValid())
            return tm;
    }
    return QTime();
}

// Groups for ordering values of different kinds.
int kindRank(ValueType t)
{
    // Kinds with the same rank are compared by value, the others by rank alone. compare() relies
    // on this grouping, so a kind moved into another group needs a matching case there.
    switch (t) {
    case ValueType::Null:
        return 0;
    case ValueType::Boolean:
        return 1;
    case ValueType::Long:
    case ValueType::Decimal:
    case ValueType::Real:
        return 2;
    case ValueType::String:
        return 3;
    case ValueType::Date:
    case ValueType::DateTime:
        return 4;
    case ValueType::Time:
        return 5;
    }
    return 6;
}

// Needs only operator<, so it serves numbers, booleans, dates and times alike.
template <class T> int cmp(const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); }

int compareNumbers(const Value& a, const Value& b)
{
    // Two longs or two reals compare directly; any other pair goes on to a common form.
    if (const auto* x = a.get<std::int32_t>())
        if (const auto* y = b.get<std::int32_t>())
            return cmp(*x, *y);
    if (const auto* x = a.get<double>())
        if (const auto* y = b.get<double>())
            return cmp(*x, *y);
    const bool real = a.type() == ValueType::Real || b.type() == ValueType::Real;
    // Doubles serve here to see whether both sides are small enough for the 64-bit units of a
    // decimal. Real 1e19 against long 5 is settled here; real 0.1 against decimal 0.1 goes on to
    // the decimal comparison.
    if (real) {
        const double x = a.toReal(), y = b.toReal();
        // Beyond the decimal range, or not finite: doubles order them well enough.
        if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) >= 1e18 || std::fabs(y) >= 1e18)
            return cmp(x, y);
    }
    return compare(a.toDecimal(), b.toDecimal());
}

} // namespace

bool Value::isNumber() const
{
    const ValueType t = type();
    return t == ValueType::Long || t == ValueType::Decimal || t == ValueType::Real;
}

bool Value::toBool() const
{
    switch (type()) {
    case ValueType::Boolean:
        return *get<bool>();
    case ValueType::Long:
        return *get<std::int32_t>() != 0;
    case ValueType::Decimal:
        return !get<Decimal>()->isZero();
    case ValueType::Real:
        return *get<double>() != 0;
    // The word "true" counts in any letter case; otherwise the text must be a nonzero number.
    // "TRUE" and "2" give true, "0.00" and "yes" give false.
    case ValueType::String: {
        const QString s = get<QString>()->trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        const auto d = Decimal::parse(s);
        return d && !d->isZero();
    }
    default:
        return false;
    }
}

std::int32_t Value::toLong() const
{
    switch (type()) {
    case ValueType::Boolean:
        return *get<bool>() ? 1 : 0;
    case ValueType::Long:
        return *get<std::int32_t>();
    case ValueType::Decimal:
        return clampLong(*get<Decimal>());
    case ValueType::Real:
        return clampLong(*get<double>());
    case ValueType::String: {
        // By way of Decimal a fraction is rounded, not cut off: "12.5" gives 13, and "abc" gives
        // 0.
        const auto d = Decimal::parse(*get<QString>());
        return d ? clampLong(*d) : 0;
    }
    default:
        return 0;
    }
}

double Value::toReal() const
{
    switch (type()) {
    case ValueType::Boolean:
        return *get<bool>() ? 1 : 0;
    case ValueType::Long:
        return *get<std::int32_t>();
    case ValueType::Decimal:
        return get<Decimal>()->toDouble();
    case ValueType::Real:
        return *get<double>();
    case ValueType::String:
        return parseReal(*get<QString>()).value_or(0.0);
    default:
        return 0;
    }
}

Decimal Value::toDecimal() const
{
    switch (type()) {
    case ValueType::Boolean:
        return Decimal::fromLong(*get<bool>() ? 1 : 0);
    case ValueType::Long:
        return Decimal::fromLong(*get<std::int32_t>());
    case ValueType::Decimal:
        return *get<Decimal>();
    case ValueType::Real:
        // Asks for the most places a Decimal can have, since compareNumbers depends on this
        // conversion to match a real with a decimal.
        return Decimal::fromDouble(*get<double>(), Decimal::maxScale);
    case ValueType::String:
        return Decimal::parse(*get<QString>()).value_or(Decimal());
    default:
        return Decimal();
    }
}

QDate Value::toDate() const
{
    switch (type()) {
    case ValueType::Date:
        return *get<QDate>();
    case ValueType::DateTime:
        return get<QDateTime>()->date();
    case ValueType::String: {
        const QString& s = *get<QString>();
        // A text with a time part does not fit the date format, so it is read again as a datetime
        // and only its day is kept.
        const QDate d = parseDate(s);
        return d.isValid() ? d : parseDateTime(s).date();
    }
    default:
        return QDate();
    }
}

QDateTime Value::toDateTime() const
{
    switch (type()) {
    case ValueType::Date:
        return get<QDate>()->isValid() ? QDateTime(*get<QDate>(), QTime(0, 0)) : QDateTime();
    case ValueType::DateTime:
        return *get<QDateTime>();
    case ValueType::String:
        return parseDateTime(*get<QString>());
    default:
        return QDateTime();
    }
}

QTime Value::toTime() const
{
    switch (type()) {
    case ValueType::Time:
        return *get<QTime>();
    case ValueType::DateTime:
        return get<QDateTime>()->time();
    case ValueType::String: {
        const QString& s = *get<QString>();
        const QTime t = parseTime(s);
        // The second attempt takes the time out of a datetime text; a text with only a date
        // therefore gives 00:00:00.
        return t.isValid() ? t : parseDateTime(s).time();
    }
    // A Date value ends here with an invalid time, not midnight.
    default:
        return QTime();
    }
}

QString Value::toString() const
{
    switch (type()) {
    case ValueType::Null:
        return QString();
    case ValueType::Boolean:
        return *get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case ValueType::Long:
        return QString::number(*get<std::int32_t>());
    case ValueType::Decimal:
        return get<Decimal>()->toGeneralString();
    case ValueType::Real:
        return realText(*get<double>());
    case ValueType::String:
        return *get<QString>();
    case ValueType::Date:
        return get<QDate>()->toString(QStringLiteral("yyyy-MM-dd"));
    case ValueType::DateTime:
        // Milliseconds are left out, so two datetimes that compare as different can have the same
        // text.
        return get<QDateTime>()->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case ValueType::Time:
        return get<QTime>()->toString(QStringLiteral("HH:mm:ss"));
    }
    return QString();
}

int compare(const Value& a, const Value& b)
{
    const int ra = kindRank(a.type()), rb = kindRank(b.type());
    // Past this test both values are in one group, so the cases below can switch on the kind of
    // `a` alone and read the item of `b` without testing it.
    if (ra != rb)
        return ra < rb ? -1 : 1;
    switch (a.type()) {
    case ValueType::Null:
        return 0;
    case ValueType::Boolean:
        return cmp(*a.get<bool>(), *b.get<bool>());
    case ValueType::Long:
    case ValueType::Decimal:
    case ValueType::Real:
        return compareNumbers(a, b);
    case ValueType::String: {
        // QString::compare promises only the sign of its result, so it is brought to -1, 0 or 1.
        const int c = QString::compare(*a.get<QString>(), *b.get<QString>(), Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case ValueType::Date:
        if (b.type() == ValueType::Date)
            return cmp(*a.get<QDate>(), *b.get<QDate>());
        return cmp(a.toDateTime(), b.toDateTime());
    case ValueType::DateTime:
        return cmp(a.toDateTime(), b.toDateTime());
    case ValueType::Time:
        return cmp(*a.get<QTime>(), *b.get<QTime>());
    }
    return 0;
}

// Follows compare(): long 1 equals decimal 1.00, two nulls are equal, and the text "1" differs
// from the long 1.
bool operator==(const Value& a, const Value& b) { return compare(a, b) == 0; }

} // namespace kelo
