#include "decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace kelo {

namespace {

using i128 = __int128;

// The range is symmetric: INT64_MIN is left out, so negating units cannot overflow.
constexpr std::int64_t kMaxUnits = std::numeric_limits<std::int64_t>::max();

// A 128-bit integer holds powers up to 10^38, so callers have to keep n within that.
i128 pow10(int n)
{
    i128 r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

i128 abs128(i128 v) { return v < 0 ? -v : v; }

bool fits(i128 v) { return v <= kMaxUnits && v >= -kMaxUnits; }

// n / d rounded half away from zero; d > 0.
i128 divRound(i128 n, i128 d)
{
    // Division truncates toward zero, so the remainder decides on one step outward. For -25 / 10
    // the quotient is -2 and the remainder 5, which gives -3. The test r >= d - r means 2r >= d
    // without doubling r.
    i128 q = n / d;
    const i128 r = abs128(n % d);
    if (r >= d - r)
        q += n < 0 ? -1 : 1;
    return q;
}

struct Parts {
    i128 units;
    int scale;
};

// Brings any exact value into range: too many places or too many digits are
// rounded away, negative scales are multiplied out, what still does not fit saturates.
Parts normalized(i128 units, int scale)
{
    // Each pass gives up one place. Units of 10^19 at scale 1 are too many for 64 bits and become
    // 10^18 at scale 0, the same number.
    while (scale > Decimal::maxScale || (scale > 0 && !fits(units))) {
        units = divRound(units, 10);
        --scale;
    }
    // A negative scale stands for trailing zeros: 12 at scale -2 becomes 1200 at scale 0. The loop
    // ends early once the units are out of range, and the clamp below then yields the largest
    // value with that sign.
    while (scale < 0) {
        if (abs128(units) > kMaxUnits) // already too big; more zeros only grow it
            break;
        units *= 10;
        ++scale;
    }
    if (scale < 0)
        scale = 0;
    if (units > kMaxUnits)
        units = kMaxUnits;
    if (units < -kMaxUnits)
        units = -kMaxUnits;
    return { units, scale };
}

Decimal make(i128 units, int scale)
{
    const Parts p = normalized(units, scale);
    return Decimal(static_cast<std::int64_t>(p.units), p.scale);
}

} // namespace

void Decimal::normalize()
{
    const Parts p = normalized(units_, scale_);
    units_ = static_cast<std::int64_t>(p.units);
    scale_ = p.scale;
}

// Works from the decimal digits of the shortest text instead of the binary value, so 0.1 becomes
// exactly 1 unit at scale 1. NaN gives 0 and an infinity the largest value of its sign.
Decimal Decimal::fromDouble(double v, int maxPlaces)
{
    if (std::isnan(v) || v == 0)
        return Decimal();
    if (std::isinf(v))
        return Decimal(v > 0 ? kMaxUnits : -kMaxUnits, 0);
    if (maxPlaces < 0)
        maxPlaces = 0;
    if (maxPlaces > maxScale)
        maxPlaces = maxScale;

    // Shortest text that reads back as v, e.g. "-1.23456e+03".
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    if (res.ec != std::errc())
        return Decimal();
    const char* p = buf;
    const char* end = res.ptr;
    bool negative = false;
    if (p < end && *p == '-') {
        negative = true;
        ++p;
    }
    i128 units = 0;
    int digits = 0;
    for (; p < end && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') {
            units = units * 10 + (*p - '0');
            ++digits;
        }
    }
    int exponent = 0;
    if (p < end && *p == 'e') {
        ++p;
        // from_chars accepts a minus but no plus sign, so the plus is skipped.
        std::from_chars(*p == '+' ? p + 1 : p, end, exponent);
    }
    // The digits were read as one integer, without the point. "1.23456e+03" has 6 digits and
    // exponent 3, so 123456 gets scale 2, which is 1234.56. A large exponent makes the scale
    // negative, and make multiplies it out.
    int scale = (digits - 1) - exponent;
    if (scale > maxPlaces) {
        const int drop = scale - maxPlaces;
        // The shortest text has far fewer than 37 digits, so dropping more than that leaves 0, and
        // pow10 is kept within its range.
        units = drop > 37 ? 0 : divRound(units, pow10(drop));
        scale = maxPlaces;
    }
    // Rounding can leave zeros at the end: 0.1999 at two places is 20 units at scale 2 and shrinks
    // to 2 at scale 1.
    while (scale > 0 && units != 0 && units % 10 == 0) {
        units /= 10;
        --scale;
    }
    if (units == 0)
        return Decimal();
    return make(negative ? -units : units, scale);
}

// Reads an optional sign, digits and an optional point; ".5" and "5." are numbers, while ".",
// "1e3" and an empty text give nullopt. A whole part that is too big is refused, but surplus
// places are rounded away.
std::optional<Decimal> Decimal::parse(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = t.size();
    bool negative = false;
    if (i < n && (t[i] == u'+' || t[i] == u'-')) {
        negative = t[i] == u'-';
        ++i;
    }
    auto isDigit = [&](qsizetype k) { return k < n && t[k] >= u'0' && t[k] <= u'9'; };
    i128 units = 0;
    int scale = 0;
    int digits = 0;
    while (isDigit(i)) {
        units = units * 10 + (t[i].unicode() - u'0');
        if (units > kMaxUnits)
            return std::nullopt;
        ++digits;
        ++i;
    }
    bool roundUp = false;
    bool dropping = false;
    if (i < n && t[i] == u'.') {
        ++i;
        while (isDigit(i)) {
            const int d = t[i].unicode() - u'0';
            // The first place that no longer fits decides the rounding. Later digits are still
            // consumed, so that the check for leftover characters at the end works.
            if (!dropping) {
                const i128 next = units * 10 + d;
                if (scale < maxScale && next <= kMaxUnits) {
                    units = next;
                    ++scale;
                } else {
                    dropping = true;
                    roundUp = d >= 5;
                }
            }
            ++digits;
            ++i;
        }
    }
    if (digits == 0 || i != n)
        return std::nullopt;
    // The sign is applied afterwards, so adding one unit here rounds away from zero for negative
    // numbers too.
    if (roundUp)
        units += 1;
    return make(negative ? -units : units, scale);
}

Decimal Decimal::rounded(int places) const
{
    // Asking for more places changes nothing here: 1.5 stays 1.5, where rescaled(3) gives 1.500.
    if (places >= scale_)
        return *this;
    return rescaled(places);
}

Decimal Decimal::rescaled(int places) const
{
    if (places > maxScale)
        places = maxScale;
    // If the padded units do not fit, make takes places off again, so the result can have fewer
    // than asked for.
    if (places >= scale_)
        return make(i128(units_) * pow10(places - scale_), places);
    if (places >= 0)
        return make(divRound(units_, pow10(scale_ - places)), places);
    // Negative places round to tens, hundreds ...
    const int drop = scale_ - places;
    if (drop > 37)
        return Decimal();
    // For 1234.56 at -2 places, drop is 4: 123456 / 10^4 rounds to 12, and times 100 that is 1200.
    return make(divRound(units_, pow10(drop)) * pow10(-places), 0);
}

std::optional<Decimal> Decimal::tryRescaled(int places) const
{
    if (places > maxScale)
        return std::nullopt;
    // 10^18 at two places would need 10^20 units, beyond 64 bits, so the answer is nullopt.
    // Reducing places always has room.
    if (places > scale_ && !fits(i128(units_) * pow10(places - scale_)))
        return std::nullopt;
    return rescaled(places);
}

// Gives the units at another scale when that is exact, without rounding: 1.50 at one place is 15,
// 1.55 at one place is nullopt, and 1.5 at three places is 1500.
std::optional<std::int64_t> Decimal::unitsAt(int places) const
{
    if (places < 0)
        return std::nullopt;
    if (places >= scale_) {
        if (places - scale_ > 37)
            return units_ == 0 ? std::optional<std::int64_t>(0) : std::nullopt;
        const i128 u = i128(units_) * pow10(places - scale_);
        return fits(u) ? std::optional<std::int64_t>(static_cast<std::int64_t>(u)) : std::nullopt;
    }
    const i128 unit = pow10(scale_ - places);
    if (i128(units_) % unit != 0)
        return std::nullopt;
    return static_cast<std::int64_t>(i128(units_) / unit);
}

// Converts through text because from_chars gives the double nearest to the written number, while
// dividing the units by a power of ten could round twice.
double Decimal::toDouble() const
{
    // The text toString() gives, built in place: many cells are read as numbers.
    char digits[24];
    const std::uint64_t magnitude
        = units_ < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(units_) : static_cast<std::uint64_t>(units_);
    const int n = static_cast<int>(std::to_chars(digits, digits + sizeof digits, magnitude).ptr - digits);
    char text[48];
    int len = 0;
    if (units_ < 0)
        text[len++] = '-';
    // Leading zeros guarantee a digit before the point. For 5 units at scale 2, two zeros make
    // "005", and the point goes in before index 1: "0.05".
    const int zeros = scale_ > 0 && n <= scale_ ? scale_ + 1 - n : 0;
    const int all = zeros + n;
    for (int i = 0; i < all; ++i) {
        if (scale_ > 0 && i == all - scale_)
            text[len++] = '.';
        text[len++] = i < zeros ? '0' : digits[i - zeros];
    }
    double v = 0;
    std::from_chars(text, text + len, v);
    return v;
}

QString Decimal::toString() const
{
    char text[textRoom];
    return QString::fromLatin1(text, writeText(text) - text);
}

QString Decimal::toGeneralString() const
{
    char text[textRoom];
    return QString::fromLatin1(text, writeText(text, true) - text);
}

// Writes the text at `out` and returns its end, with no terminating zero; the caller provides the
// room, as toString does with textRoom. With `general` set, trailing zeros go, and so does a point
// left bare: 1.50 becomes "1.5" and 2.00 becomes "2".
char* Decimal::writeText(char* out, bool general) const
{
    // Units never hold INT64_MIN, so the magnitude fits.
    const std::uint64_t magnitude
        = units_ < 0 ? 0 - static_cast<std::uint64_t>(units_) : static_cast<std::uint64_t>(units_);
    char digits[20];
    const int n = static_cast<int>(std::to_chars(digits, digits + sizeof digits, magnitude).ptr - digits);
    if (units_ < 0)
        *out++ = '-';
    const int whole = std::max(0, n - scale_);
    if (whole == 0)
        *out++ = '0';
    out = std::copy(digits, digits + whole, out);
    if (scale_ > 0) {
        char* point = out;
        *out++ = '.';
        // Fills the gap between the point and the first digit: 5 units at scale 2 need one zero
        // for "0.05".
        out = std::fill_n(out, std::max(0, scale_ - n), '0');
        out = std::copy(digits + whole, digits + n, out);
        if (general) {
            // The loop cannot run into the whole part, since it stops at the point at the latest.
            while (out[-1] == '0')
                --out;
            if (out - 1 == point)
                --out;
        }
    }
    return out;
}

Decimal operator+(const Decimal& a, const Decimal& b)
{
    // Both operands are brought to the larger scale first: 1.5 + 0.25 is 150 + 25 units at scale
    // 2, so 1.75. A sum out of range loses places, or saturates when none are left.
    const int s = std::max(a.scale_, b.scale_);
    return make(i128(a.units_) * pow10(s - a.scale_) + i128(b.units_) * pow10(s - b.scale_), s);
}

Decimal operator-(const Decimal& a, const Decimal& b)
{
    const int s = std::max(a.scale_, b.scale_);
    return make(i128(a.units_) * pow10(s - a.scale_) - i128(b.units_) * pow10(s - b.scale_), s);
}

Decimal operator*(const Decimal& a, const Decimal& b)
{
    // The scales add up: 1.5 * 0.25 is 15 * 25 = 375 at scale 3. Two 64-bit factors fit in 128
    // bits, and make rounds off surplus places.
    return make(i128(a.units_) * i128(b.units_), a.scale_ + b.scale_);
}

int compare(const Decimal& a, const Decimal& b)
{
    // Compares by value, not by form: 1.5 and 1.50 both count 150 units at scale 2 and are equal.
    const int s = std::max(a.scale_, b.scale_);
    const i128 x = i128(a.units_) * pow10(s - a.scale_);
    const i128 y = i128(b.units_) * pow10(s - b.scale_);
    return x < y ? -1 : (x > y ? 1 : 0);
}

} // namespace kelo
