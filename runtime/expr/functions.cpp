// The built-in functions: names, argument counts and their work on evaluated values.
#include "core/format.h"
#include "node.h"
#include "values.h"

#include <cmath>
#include <limits>

namespace kelo {

namespace {

struct NamedFunction {
    const char* name;
    ExprFunctionInfo info;
};

// Two names may share one ExprFn, as integer and long do. The parser enforces the argument counts,
// and applyFunction relies on them when it reads args[0] and args[1] without checking count.
const NamedFunction kFunctions[] = {
    { "string", { ExprFn::String, 1, 2 } },
    { "lookupdisplay", { ExprFn::LookupDisplay, 1, 1 } },
    { "getrow", { ExprFn::GetRow, 0, 0 } },
    { "if", { ExprFn::If, 3, 3 } },
    { "isnull", { ExprFn::IsNull, 1, 1 } },
    { "len", { ExprFn::Len, 1, 1 } },
    { "trim", { ExprFn::Trim, 1, 1 } },
    { "lefttrim", { ExprFn::LeftTrim, 1, 1 } },
    { "righttrim", { ExprFn::RightTrim, 1, 1 } },
    { "upper", { ExprFn::Upper, 1, 1 } },
    { "lower", { ExprFn::Lower, 1, 1 } },
    { "left", { ExprFn::Left, 2, 2 } },
    { "right", { ExprFn::Right, 2, 2 } },
    { "mid", { ExprFn::Mid, 2, 3 } },
    { "pos", { ExprFn::Pos, 2, 3 } },
    { "abs", { ExprFn::Abs, 1, 1 } },
    { "round", { ExprFn::Round, 2, 2 } },
    { "truncate", { ExprFn::Truncate, 2, 2 } },
    { "integer", { ExprFn::Integer, 1, 1 } },
    { "long", { ExprFn::Integer, 1, 1 } },
    { "real", { ExprFn::Real, 1, 1 } },
    { "number", { ExprFn::Real, 1, 1 } },
    { "dec", { ExprFn::Dec, 1, 1 } },
    { "year", { ExprFn::Year, 1, 1 } },
    { "month", { ExprFn::Month, 1, 1 } },
    { "day", { ExprFn::Day, 1, 1 } },
    { "today", { ExprFn::Today, 0, 0 } },
};

// Fails only for null and then leaves out untouched. Values that are not texts are turned into
// their general text, so the text functions also work on numbers and dates.
bool textOf(const Value& v, QString* out)
{
    if (v.isNull())
        return false;
    *out = v.isString() ? *v.get<QString>() : v.toString();
    return true;
}

// A whole-number argument (counts, places, positions); fractions are cut toward zero.
bool wholeOf(const Value& v, std::int64_t* out)
{
    Number n;
    if (v.isNull() || !toNumber(v, &n))
        return false;
    double d = 0;
    switch (n.kind) {
    case Number::Long:
        *out = n.l;
        return true;
    case Number::Dec:
        d = std::trunc(n.toDouble());
        break;
    default:
        d = std::trunc(n.r);
        break;
    }
    // Written as a negated less-than so that NaN fails as well. The bound lies below the largest
    // 64-bit integer, about 9.22e18, which keeps the cast in range.
    if (!(std::fabs(d) < 9.0e18))
        return false;
    *out = static_cast<std::int64_t>(d);
    return true;
}

// Narrows a count without wrapping. The bound of a billion also leaves room for roundUnits to
// negate the places and subtract them from a scale within int.
int clampInt(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -1000000000, 1000000000)); }

// The decimal a real stands for, to 15 significant digits, so that 2.675 rounds as
// the 2.675 that was written rather than as its binary neighbour 2.67499999...
bool realToDecimal(double r, Decimal* out)
{
    if (!std::isfinite(r))
        return false;
    const double mag = std::fabs(r);
    // From 1e15 on, 15 significant digits leave no decimal places, so the real is taken as a whole
    // number. From 9.0e18 on it is refused, as the units must fit 64 bits.
    if (mag >= 1e15) {
        if (mag >= 9.0e18)
            return false;
        *out = Decimal(static_cast<std::int64_t>(std::llround(r)), 0);
        return true;
    }
    // Splits the 15 digits between the integer part and the places: 2.675 has one integer digit,
    // which leaves 14 places, subject to the cap below kMaxDecimalScale. The zeros this adds at
    // the end are stripped further down.
    const int intDigits = mag < 1 ? 1 : static_cast<int>(std::floor(std::log10(mag))) + 1;
    const int places = std::clamp(15 - intDigits, 0, kMaxDecimalScale - 1);
    const QString text = QString::number(r, 'f', places);
    Number n;
    if (!parseNumberText(text, &n) || n.kind == Number::Real)
        return false;
    Decimal d = n.toDecimal();
    std::int64_t units = d.units();
    int scale = d.scale();
    // Testing the scale first also ends the loop for zero, whose units stay divisible by ten.
    while (scale > 0 && units % 10 == 0) {
        units /= 10;
        --scale;
    }
    *out = Decimal(units, scale);
    return true;
}

// Rounds (half away from zero) or cuts exact units to `places` decimal places.
bool roundUnits(const Decimal& d, int places, bool cut, std::int64_t* units, int* scale)
{
    // The number of digits to remove. With none to remove the value comes back unchanged and is
    // not padded: 1.5 rounded to 3 places keeps scale 1.
    const int drop = d.scale() - places;
    if (drop <= 0) {
        *units = d.units();
        *scale = d.scale();
        return true;
    }
    const int keep = std::max(places, 0);
    if (drop > kMaxDecimalScale) {
        *units = 0;
        *scale = keep;
        return true;
    }
    const std::int64_t p = powerOfTen(drop);
    std::int64_t q = d.units() / p;
    const std::int64_t rest = d.units() % p;
    // True when the remainder is at least half of p. For 2675 with one digit dropped, q is 267 and
    // rest is 5, and 5 >= 10 - 5 makes q 268. Division truncates toward zero, so a negative value
    // steps down instead: -267 becomes -268.
    if (!cut && (rest < 0 ? -rest : rest) >= p - (rest < 0 ? -rest : rest))
        q += d.units() < 0 ? -1 : 1;
    // Negative places round to the left of the point, so the dropped zeros are multiplied back.
    // 1250 to -2 places gives q = 12 with rest 50, which rounds to 13 and then to 1300. Overflow
    // is reported as failure.
    if (places < 0) {
        if (-places > kMaxDecimalScale || __builtin_mul_overflow(q, powerOfTen(-places), &q))
            return false;
    }
    *units = q;
    *scale = keep;
    return true;
}

Value roundValue(const Value& x, const Value& placesArg, bool cut)
{
    Number n;
    std::int64_t places = 0;
    if (x.isNull() || !toNumber(x, &n) || !wholeOf(placesArg, &places))
        return Value();
    const int p = clampInt(places);
    std::int64_t units = 0;
    int scale = 0;
    switch (n.kind) {
    case Number::Long:
    case Number::Dec: {
        if (!roundUnits(n.toDecimal(), p, cut, &units, &scale))
            return Value();
        // A long stays a long only while the result fits. 2147483647 rounded to -1 places is
        // 2147483650, which is returned as a decimal.
        if (n.kind == Number::Long && scale == 0 && fitsLong(units))
            return Value::fromLong(static_cast<std::int32_t>(units));
        return Value::fromDecimal(Decimal(units, scale));
    }
    default: {
        Decimal d;
        // A real with no exact decimal form here, or one whose rounding overflows, is passed on
        // unrounded instead of becoming null.
        if (!realToDecimal(n.r, &d) || !roundUnits(d, p, cut, &units, &scale))
            return realValue(n.r);
        return realValue(static_cast<double>(units) / decimalScaleFactor(scale));
    }
    }
}

Value toWhole(const Value& v)
{
    Number n;
    if (v.isNull() || !toNumber(v, &n))
        return Value();
    std::int64_t w = 0;
    // The converted number is wrapped in a Value again so that wholeOf can cut the fraction: -3.7
    // gives -3. A result outside the 32-bit range gives null.
    if (!wholeOf(numberValue(n), &w) || !fitsLong(w))
        return Value();
    return Value::fromLong(static_cast<std::int32_t>(w));
}

Value toDec(const Value& v)
{
    Number n;
    if (v.isNull() || !toNumber(v, &n))
        return Value();
    if (n.kind != Number::Real)
        return Value::fromDecimal(n.toDecimal());
    Decimal d;
    return realToDecimal(n.r, &d) ? Value::fromDecimal(d) : Value();
}

Value absValue(const Value& v)
{
    Number n;
    if (v.isNull() || !toNumber(v, &n))
        return Value();
    if (n.toDouble() < 0)
        return negateValue(numberValue(n));
    return numberValue(n);
}

QDate dateOf(const Value& v)
{
    if (const QDate* d = v.get<QDate>())
        return *d;
    if (const QDateTime* dt = v.get<QDateTime>())
        return dt->date();
    // Only the first ten characters are read, the length of yyyy-MM-dd, so a text with a time
    // after the date still counts as a date.
    if (const QString* s = v.get<QString>())
        return QDate::fromString(s->trimmed().left(10), Qt::ISODate);
    return QDate();
}

Value datePart(const Value& v, ExprFn fn)
{
    const QDate d = dateOf(v);
    if (!d.isValid())
        return Value();
    return Value::fromLong(fn == ExprFn::Year ? d.year() : (fn == ExprFn::Month ? d.month() : d.day()));
}

QString trimBlanks(const QString& s, bool front, bool back)
{
    qsizetype b = 0, e = s.size();
    if (front)
        while (b < e && s[b] == QLatin1Char(' '))
            ++b;
    // Only the space character is trimmed; tabs and line breaks stay. Testing e > b stops this
    // loop on a text of nothing but blanks, so the length passed to mid is not negative.
    if (back)
        while (e > b && s[e - 1] == QLatin1Char(' '))
            --e;
    return s.mid(b, e - b);
}

Value textFunction(ExprFn fn, const Value* args, int count)
{
    QString s;
    if (!textOf(args[0], &s))
        return Value();
    switch (fn) {
    case ExprFn::Len:
        return Value::fromLong(static_cast<std::int32_t>(s.size()));
    case ExprFn::Trim:
        return Value::string(trimBlanks(s, true, true));
    case ExprFn::LeftTrim:
        return Value::string(trimBlanks(s, true, false));
    case ExprFn::RightTrim:
        return Value::string(trimBlanks(s, false, true));
    case ExprFn::Upper:
        return Value::string(s.toUpper());
    case ExprFn::Lower:
        return Value::string(s.toLower());
    default:
        break;
    }
    std::int64_t n = 0;
    switch (fn) {
    case ExprFn::Left:
    case ExprFn::Right: {
        if (!wholeOf(args[1], &n))
            return Value();
        // A negative count becomes 0 and gives an empty text. Without this, QString::left and
        // right would return the whole string for a negative length.
        const int k = std::max(clampInt(n), 0);
        return Value::string(fn == ExprFn::Left ? s.left(k) : s.right(k));
    }
    case ExprFn::Mid: {
        std::int64_t length = std::numeric_limits<int>::max();
        if (!wholeOf(args[1], &n) || (count > 2 && !wholeOf(args[2], &length)))
            return Value();
        // Positions count from 1: mid('hello', 2, 3) takes three characters from index 1 and gives
        // 'ell'. A start outside the text or a negative length gives an empty text, not null.
        if (n < 1 || length < 0 || n > s.size())
            return Value::string(QString());
        return Value::string(s.mid(n - 1, clampInt(length)));
    }
    case ExprFn::Pos: {
        QString needle;
        std::int64_t start = 1;
        if (!textOf(args[1], &needle) || (count > 2 && !wholeOf(args[2], &start)))
            return Value();
        if (needle.isEmpty() || start < 1 || start > s.size())
            return Value::fromLong(0);
        // The search starts at index start - 1, and adding one turns the found index into a
        // position and a miss (-1) into 0. pos('banana', 'an', 3) searches from index 2, finds
        // index 3 and gives 4.
        return Value::fromLong(static_cast<std::int32_t>(s.indexOf(needle, start - 1) + 1));
    }
    default:
        return Value();
    }
}

} // namespace

// The returned pointer refers to the static table, so callers do not own it and it stays valid.
// Names matter only while parsing; evaluation goes by ExprFn.
const ExprFunctionInfo* findExprFunction(const QString& name)
{
    for (const NamedFunction& f : kFunctions)
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
            return &f.info;
    return nullptr;
}

Value applyFunction(ExprFn fn, const Value* args, int count)
{
    switch (fn) {
    case ExprFn::String:
        // A null format gives null just as a null value does. The count is checked first, because
        // args[1] means something only when it was written.
        if (args[0].isNull() || (count > 1 && args[1].isNull()))
            return Value();
        if (count > 1)
            return Value::string(formatValue(args[0], args[1].toString()));
        return args[0].isString() ? args[0] : Value::string(args[0].toString());
    case ExprFn::IsNull:
        return Value::boolean(args[0].isNull());
    case ExprFn::Abs:
        return absValue(args[0]);
    case ExprFn::Round:
        return roundValue(args[0], args[1], false);
    case ExprFn::Truncate:
        return roundValue(args[0], args[1], true);
    case ExprFn::Integer:
        return toWhole(args[0]);
    case ExprFn::Real: {
        Number n;
        return args[0].isNull() || !toNumber(args[0], &n) ? Value() : realValue(n.toDouble());
    }
    case ExprFn::Dec:
        return toDec(args[0]);
    case ExprFn::Year:
    case ExprFn::Month:
    case ExprFn::Day:
        return datePart(args[0], fn);
    case ExprFn::Today:
        return Value::date(QDate::currentDate());
    default:
        return textFunction(fn, args, count);
    }
}

} // namespace kelo
