// Number kinds, exact arithmetic with overflow fallbacks, comparison and Like.
#include "values.h"

#include <cmath>
#include <limits>

namespace kelo {

namespace {

// Units of `d` at a scale at least its own; false when they no longer fit.
bool unitsAtScale(const Decimal& d, int scale, std::int64_t* out)
{
    // unitsAt yields nothing when the rescaled units do not fit, and then `out` keeps its old
    // value, so test the result first.
    const std::optional<std::int64_t> u = d.unitsAt(scale);
    if (u)
        *out = *u;
    return u.has_value();
}

// Drops trailing fraction zeros down to `minScale` places.
Decimal trimmed(std::int64_t units, int scale, int minScale)
{
    // The value never changes: 3000 at scale 3 with minScale 2 becomes 300 at scale 2, and stops
    // there although more zeros remain.
    while (scale > minScale && units % 10 == 0) {
        units /= 10;
        --scale;
    }
    return Decimal(units, scale);
}

// Works in three tiers: 64-bit integers for two longs, scaled integer units when neither side is
// real, and doubles for everything else. An exact decimal attempt that overflows drops through to
// the doubles. Any `op` other than '+' or '-' multiplies.
Value exactOrReal(const Number& a, const Number& b, char op)
{
    if (a.kind == Number::Long && b.kind == Number::Long) {
        std::int64_t r = 0;
        switch (op) {
        case '+':
            r = a.l + b.l;
            break;
        case '-':
            r = a.l - b.l;
            break;
        default:
            r = a.l * b.l;
            break; // two 32-bit factors fit in 64 bits
        }
        // 2147483647 + 1 gives 2147483648, too big for a long, so it comes back as a decimal with
        // no fraction places.
        return fitsLong(r) ? Value::fromLong(static_cast<std::int32_t>(r)) : Value::fromDecimal(Decimal(r, 0));
    }
    if (a.kind != Number::Real && b.kind != Number::Real) {
        const Decimal x = a.toDecimal();
        const Decimal y = b.toDecimal();
        std::int64_t r = 0;
        if (op == '*') {
            // Scales add up in a product: 1.50 * 2.0 is 150 * 20 = 3000 at scale 3, trimmed to 300
            // at scale 2, the wider of the two operand scales.
            const int scale = x.scale() + y.scale();
            if (!__builtin_mul_overflow(x.units(), y.units(), &r)) {
                const Decimal d = trimmed(r, scale, std::max(x.scale(), y.scale()));
                if (d.scale() <= kMaxDecimalScale)
                    return Value::fromDecimal(d);
            }
        } else {
            // Sums need a common scale: 1.5 + 0.25 becomes 150 + 25 at scale 2, giving 175, or
            // 1.75.
            const int scale = std::max(x.scale(), y.scale());
            std::int64_t ux = 0, uy = 0;
            if (unitsAtScale(x, scale, &ux) && unitsAtScale(y, scale, &uy)) {
                const bool overflow
                    = op == '+' ? __builtin_add_overflow(ux, uy, &r) : __builtin_sub_overflow(ux, uy, &r);
                if (!overflow)
                    return Value::fromDecimal(Decimal(r, scale));
            }
        }
    }
    const double x = a.toDouble();
    const double y = b.toDouble();
    switch (op) {
    case '+':
        return realValue(x + y);
    case '-':
        return realValue(x - y);
    default:
        return realValue(x * y);
    }
}

int sign(double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

// Brings two exact numbers to one scale and compares units, so 1.5 against 1.25 is 150 against
// 125. Doubles decide only when a side is real or the rescaled units do not fit.
int compareNumbers(const Number& a, const Number& b)
{
    if (a.kind == Number::Long && b.kind == Number::Long)
        return a.l < b.l ? -1 : (a.l > b.l ? 1 : 0);
    if (a.kind != Number::Real && b.kind != Number::Real) {
        const Decimal x = a.toDecimal();
        const Decimal y = b.toDecimal();
        const int scale = std::max(x.scale(), y.scale());
        std::int64_t ux = 0, uy = 0;
        if (unitsAtScale(x, scale, &ux) && unitsAtScale(y, scale, &uy))
            return ux < uy ? -1 : (ux > uy ? 1 : 0);
    }
    return sign(a.toDouble() - b.toDouble());
}

int compareTexts(const QString& a, const QString& b)
{
    const int c = QString::compare(a, b, Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Reads a date as midnight of that day, which lets a date and a datetime be ordered against each
// other.
bool asDateTime(const Value& v, QDateTime* out)
{
    if (const QDateTime* dt = v.get<QDateTime>()) {
        *out = *dt;
        return true;
    }
    if (const QDate* d = v.get<QDate>()) {
        *out = QDateTime(*d, QTime(0, 0));
        return true;
    }
    return false;
}

} // namespace

double Number::toDouble() const
{
    switch (kind) {
    case Long:
        return static_cast<double>(l);
    case Dec:
        return static_cast<double>(d.units()) / decimalScaleFactor(d.scale());
    default:
        return r;
    }
}

Decimal Number::toDecimal() const { return kind == Long ? Decimal(l, 0) : d; }

// Only `kind` and the member that goes with it are written, so read the result through `kind`.
// "2.50" becomes units 250 at scale 2, "3." a long 3, and "1e3" a real.
bool parseNumberText(const QString& text, Number* out)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // Exact decimal first: an optional sign, digits and at most one point.
    QString digits;
    // -1 means no point seen yet; afterwards it counts the digits behind the point, and a second
    // point ends the exact reading.
    int scale = -1;
    bool negative = false;
    bool exact = true;
    for (qsizetype i = 0; i < t.size() && exact; ++i) {
        const QChar c = t[i];
        if (i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+')))
            negative = c == QLatin1Char('-');
        else if (c == QLatin1Char('.') && scale < 0)
            scale = 0;
        else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits += c;
            if (scale >= 0)
                ++scale;
        } else
            exact = false;
    }
    if (exact && !digits.isEmpty()) {
        // Leading zeros go before the length test so they do not use up the 18 digits; one digit
        // stays, so "000" is still zero.
        while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
            digits.remove(0, 1);
        bool ok = false;
        // Any 18 digits fit in 64 bits. Longer ones leave `ok` false and are read as a double
        // below.
        const qint64 units = digits.size() <= 18 ? digits.toLongLong(&ok) : 0;
        if (ok) {
            const std::int64_t v = negative ? -units : units;
            if (scale <= 0 && fitsLong(v)) {
                out->kind = Number::Long;
                out->l = v;
            } else {
                out->kind = Number::Dec;
                out->d = Decimal(v, std::max(scale, 0));
            }
            return true;
        }
    }
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return false;
    out->kind = Number::Real;
    out->r = d;
    return true;
}

bool toNumber(const Value& v, Number* out)
{
    if (const std::int32_t* l = v.get<std::int32_t>()) {
        out->kind = Number::Long;
        out->l = *l;
        return true;
    }
    if (const auto d = v.get<Decimal>()) {
        out->kind = Number::Dec;
        out->d = *d;
        return true;
    }
    if (const double* r = v.get<double>()) {
        out->kind = Number::Real;
        out->r = *r;
        return true;
    }
    if (const QString* s = v.get<QString>())
        return parseNumberText(*s, out);
    return false;
}

Value realValue(double d) { return std::isfinite(d) ? Value::real(d) : Value(); }

Value numberValue(const Number& n)
{
    switch (n.kind) {
    case Number::Long:
        return fitsLong(n.l) ? Value::fromLong(static_cast<std::int32_t>(n.l)) : Value::fromDecimal(Decimal(n.l, 0));
    case Number::Dec:
        return Value::fromDecimal(n.d);
    default:
        return realValue(n.r);
    }
}

Value addNumbers(const Number& a, const Number& b) { return exactOrReal(a, b, '+'); }

Value subtractNumbers(const Number& a, const Number& b) { return exactOrReal(a, b, '-'); }

Value multiplyNumbers(const Number& a, const Number& b) { return exactOrReal(a, b, '*'); }

// Subtracts from zero so the overflow rule applies here too: negating -2147483648 gives the
// decimal 2147483648. A text that reads as a number is negated as one; other text gives null.
Value negateValue(const Value& v)
{
    Number n;
    if (v.isNull() || !toNumber(v, &n))
        return Value();
    Number zero;
    return exactOrReal(zero, n, '-');
}

int compareValues(const Value& a, const Value& b)
{
    // The common cases first: column against a literal of its own kind.
    const std::int32_t* la = a.get<std::int32_t>();
    const std::int32_t* lb = b.get<std::int32_t>();
    if (la && lb)
        return *la < *lb ? -1 : (*la > *lb ? 1 : 0);
    const QString* sa = a.get<QString>();
    const QString* sb = b.get<QString>();
    if (sa && sb)
        return compareTexts(*sa, *sb);
    Number x, y;
    const bool an = a.isNumber() && toNumber(a, &x);
    const bool bn = b.isNumber() && toNumber(b, &y);
    if (an && bn)
        return compareNumbers(x, y);
    // 10 against "9" is 1 by number, while 10 against "abc" compares the text of 10 with "abc".
    if (an && b.isString())
        return parseNumberText(*b.get<QString>(), &y) ? compareNumbers(x, y)
                                                      : compareTexts(a.toString(), *b.get<QString>());
    if (bn && a.isString())
        return parseNumberText(*a.get<QString>(), &x) ? compareNumbers(x, y)
                                                      : compareTexts(*a.get<QString>(), b.toString());
    QDateTime da, db;
    if (asDateTime(a, &da) && asDateTime(b, &db))
        return da < db ? -1 : (db < da ? 1 : 0);
    const QTime* ta = a.get<QTime>();
    const QTime* tb = b.get<QTime>();
    if (ta && tb)
        return *ta < *tb ? -1 : (*tb < *ta ? 1 : 0);
    const bool* ba = a.get<bool>();
    const bool* bb = b.get<bool>();
    if (ba && bb)
        return int(*ba) - int(*bb);
    return compareTexts(a.toString(), b.toString());
}

// Greedy scan that remembers only the latest %: `star` is its place in the pattern, `mark` the
// text position where its run currently ends. "abcb" against "%b" first pairs the b at 1, gets
// stuck at c, backs up and finally matches the b at 3.
bool likeMatch(QStringView s, QStringView p)
{
    qsizetype i = 0, j = 0, star = -1, mark = 0;
    while (i < s.size()) {
        // A % in the pattern is excluded here so that a % in the text cannot use it up as an
        // ordinary character.
        if (j < p.size() && p[j] != QLatin1Char('%') && (p[j] == QLatin1Char('_') || p[j] == s[i])) {
            ++i;
            ++j;
        } else if (j < p.size() && p[j] == QLatin1Char('%')) {
            star = j++;
            mark = i;
        } else if (star >= 0) {
            j = star + 1;
            i = ++mark;
        } else {
            return false;
        }
    }
    // With the text used up, trailing % signs match the empty rest; anything else left in the
    // pattern means no match.
    while (j < p.size() && p[j] == QLatin1Char('%'))
        ++j;
    return j == p.size();
}

} // namespace kelo
