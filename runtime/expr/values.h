#pragma once
// Value arithmetic, comparison and matching rules of the expression language.
#include "core/value.h"
#include "node.h"

#include <QStringView>
#include <cmath>
#include <cstdint>
#include <limits>

namespace kelo {

// Decimal places an exact result may carry before it falls back to real.
constexpr int kMaxDecimalScale = 18;

inline bool fitsLong(std::int64_t v)
{
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

inline std::int64_t powerOfTen(int k) // 0 <= k <= 18
{
    std::int64_t p = 1;
    for (int i = 0; i < k; ++i)
        p *= 10;
    return p;
}

// 10^scale as a real, exact for the scales a decimal carries.
inline double decimalScaleFactor(int scale)
{
    static const double factors[]
        = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18 };
    return scale >= 0 && scale <= kMaxDecimalScale ? factors[scale] : std::pow(10.0, scale);
}

// A number operand: exact long, exact decimal or real.
struct Number {
    enum Kind { Long, Dec, Real } kind = Long;
    std::int64_t l = 0;
    Decimal d;
    double r = 0;
    double toDouble() const;
    Decimal toDecimal() const; // Long or Dec only
};

// Numbers convert as they are; a text converts when it reads as a number.
bool toNumber(const Value& v, Number* out);
// Reads a text as a number: exact decimal when it is one, else a real ("1e3").
bool parseNumberText(const QString& text, Number* out);

// Long with long stays exact (a result beyond long becomes decimal); decimal with
// long or decimal stays exact while it fits; anything with a real is real.
Value addNumbers(const Number& a, const Number& b);
Value subtractNumbers(const Number& a, const Number& b);
Value multiplyNumbers(const Number& a, const Number& b);
Value negateValue(const Value& v);
Value numberValue(const Number& n);
// A real result; infinities and NaN (overflow, bad domain) give null.
Value realValue(double d);

// Ordering of two non-null values, -1/0/1. Numbers by value; texts as texts
// (case-sensitive); a number against a text compares numerically when the text reads
// as a number, else as the number's general text against the text; dates, datetimes
// and times by time; anything else by general text.
int compareValues(const Value& a, const Value& b);

// SQL-like match, case-sensitive: % any run of characters, _ exactly one.
bool likeMatch(QStringView text, QStringView pattern);

// Applies a function to evaluated arguments (not if, getrow, lookupdisplay).
Value applyFunction(ExprFn fn, const Value* args, int count);

} // namespace kelo
