/*
 * Translates column type texts into ColumnType and brings values into the form a column holds.
 * parse and text share the table kPlain for the types without a size, while char and decimal carry
 * theirs in parentheses. Edit text passes through fromEditText into coerce, which picks the
 * conversion by kind: numbers go through numberOf and Decimal, dates and times through temporal.
 * Two outcomes must be kept apart throughout: a null Value is a valid result, nullopt means the
 * value was refused.
 */
#include "coltype.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <utility>

namespace kelo {

namespace {

struct Named {
    const char* name;
    ColumnType::Kind kind;
};

// The types written without a size. text() searches the same table backwards, so a new plain kind
// needs its entry here to survive a round trip.
constexpr Named kPlain[] = {
    { "long", ColumnType::Long },
    { "int", ColumnType::Int },
    { "ulong", ColumnType::ULong },
    { "number", ColumnType::Number },
    { "real", ColumnType::Real },
    { "date", ColumnType::Date },
    { "datetime", ColumnType::DateTime },
    { "time", ColumnType::Time },
    { "timestamp", ColumnType::Timestamp },
};

// Values an integer column can hold; ulong is bounded by the long items hold.
std::pair<std::int64_t, std::int64_t> integerRange(ColumnType::Kind k)
{
    switch (k) {
    case ColumnType::Int:
        return { std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max() };
    case ColumnType::ULong:
        return { 0, std::numeric_limits<std::int32_t>::max() };
    default:
        return { std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max() };
    }
}

// A number in any form (or a numeric text) as an exact decimal; nullopt for anything else.
std::optional<Decimal> numberOf(const Value& v)
{
    switch (v.type()) {
    case ValueType::Boolean:
    case ValueType::Long:
    case ValueType::Decimal:
        return v.toDecimal();
    case ValueType::Real:
        // NaN and the infinities are refused here; Decimal::fromDouble would turn them into 0 and
        // the largest value, which would look like real data.
        if (!std::isfinite(*v.get<double>()))
            return std::nullopt;
        return v.toDecimal();
    case ValueType::String:
        return Decimal::parse(*v.get<QString>());
    default:
        return std::nullopt;
    }
}

// A date, datetime or time column takes its own kind, a datetime, or a text in
// the general form; `own` is the other kind besides datetime it accepts.
template <class T>
std::optional<Value> temporal(const Value& v, ValueType own, T (Value::*read)() const, Value (*make)(const T&))
{
    // A value of any other type is refused before reading: a long in a date column, or a date in a
    // time column, gives nullopt.
    if (v.type() != own && v.type() != ValueType::DateTime && !v.isString())
        return std::nullopt;
    // The member function passed as `read` reports an unusable value by an invalid result, and
    // that becomes nullopt.
    const T t = (v.*read)();
    if (!t.isValid())
        return std::nullopt;
    return make(t);
}

} // namespace

std::optional<ColumnType> ColumnType::parse(const QString& text)
{
    // The size is optional, but parentheses must contain digits: "long" and "char(20)" match,
    // "char()" does not.
    static const QRegularExpression form(
        QStringLiteral("^\\s*([a-z]+)\\s*(?:\\(\\s*([0-9]+)\\s*\\)\\s*)?$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QString name = m.captured(1).toLower();
    // Without a size just the plain names count, so "char" alone is refused. With one, "long(4)"
    // falls through to the last return and is refused too.
    if (m.capturedLength(2) == 0) {
        for (const Named& n : kPlain)
            if (name == QLatin1String(n.name))
                return ColumnType { n.kind, 0 };
        return std::nullopt;
    }
    bool ok = false;
    const int n = m.captured(2).toInt(&ok);
    // The pattern allows any number of digits, so the size can still be too big for an int.
    if (!ok)
        return std::nullopt;
    if (name == QLatin1String("char") && n > 0)
        return ColumnType { Char, n };
    // Zero places are allowed here, unlike a zero length for char. Inside ColumnType the bare name
    // Decimal is the enumerator, hence kelo:: for the class.
    if (name == QLatin1String("decimal") && n <= kelo::Decimal::maxScale)
        return ColumnType { Decimal, n };
    return std::nullopt;
}

QString ColumnType::text() const
{
    switch (kind) {
    case Char:
        return QStringLiteral("char(%1)").arg(size);
    case Decimal:
        return QStringLiteral("decimal(%1)").arg(size);
    default:
        break;
    }
    for (const Named& n : kPlain)
        if (n.kind == kind)
            return QLatin1String(n.name);
    return QString();
}

bool ColumnType::isNumeric() const
{
    switch (kind) {
    case Long:
    case Int:
    case ULong:
    case Decimal:
    case Number:
    case Real:
        return true;
    default:
        return false;
    }
}

ValueType ColumnType::valueType() const
{
    switch (kind) {
    case Char:
        return ValueType::String;
    case Long:
    case Int:
    case ULong:
        return ValueType::Long;
    case Decimal:
        return ValueType::Decimal;
    case Number:
    case Real:
        return ValueType::Real;
    case Date:
        return ValueType::Date;
    case DateTime:
    case Timestamp:
        return ValueType::DateTime;
    case Time:
        return ValueType::Time;
    }
    return ValueType::String;
}

std::optional<Value> ColumnType::coerce(const Value& v) const
{
    if (v.isNull())
        return Value();
    // A blank text means "no value" for numbers and dates, while a char column keeps its blanks as
    // text.
    if (v.isString() && kind != Char && v.get<QString>()->trimmed().isEmpty())
        return Value();
    switch (kind) {
    case Char:
        return Value::string(v.toString());
    case Long:
    case Int:
    case ULong: {
        const auto d = numberOf(v);
        if (!d)
            return std::nullopt;
        const auto [lo, hi] = integerRange(kind);
        // Rounding comes before the range check: for an int column 32767.4 becomes 32767 and is
        // taken, 32767.5 becomes 32768 and is refused. For ulong, -0.4 becomes 0 and passes.
        const std::int64_t n = d->rescaled(0).units();
        if (n < lo || n > hi)
            return std::nullopt;
        return Value::fromLong(static_cast<std::int32_t>(n));
    }
    case Decimal: {
        const auto d = numberOf(v);
        if (!d)
            return std::nullopt;
        // tryRescaled refuses a number that has no room for the column's places, where rescaled
        // would return fewer places. In decimal(2) the text "12.345" becomes 12.35.
        const auto r = d->tryRescaled(size);
        if (!r)
            return std::nullopt;
        return Value::fromDecimal(*r);
    }
    case Number:
    case Real: {
        // A double is handed back unchanged, without a detour through Decimal and its limited
        // places.
        if (v.type() == ValueType::Real)
            return v;
        const auto d = numberOf(v);
        if (!d)
            return std::nullopt;
        return Value::real(d->toDouble());
    }
    case Date:
        return temporal(v, ValueType::Date, &Value::toDate, &Value::date);
    case DateTime:
    case Timestamp:
        // A plain date is accepted as the other kind, for timestamp columns as well as datetime.
        return temporal(v, ValueType::Date, &Value::toDateTime, &Value::dateTime);
    case Time:
        return temporal(v, ValueType::Time, &Value::toTime, &Value::time);
    }
    return std::nullopt;
}

std::optional<Value> ColumnType::fromEditText(const QString& text) const
{
    // This test covers char columns too: an emptied field gives null, whereas two typed blanks
    // stay a text of two blanks.
    if (text.isEmpty())
        return Value();
    if (kind == Char)
        return Value::string(text);
    return coerce(Value::string(text.trimmed()));
}

} // namespace kelo
