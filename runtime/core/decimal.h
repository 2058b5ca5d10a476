#pragma once
// Exact decimal number: an integer count of units of 10^-scale.
// Money never drifts: sums and products are exact; rounding is half away from zero.
#include <QString>
#include <cstdint>
#include <limits>
#include <optional>

namespace kelo {

class Decimal {
public:
    // Most places a decimal keeps; results with more are rounded.
    static constexpr int maxScale = 18;

    Decimal() = default;
    // A negative scale multiplies the units up; one beyond maxScale is rounded.
    // Magnitudes that do not fit saturate at +/- INT64_MAX.
    Decimal(std::int64_t units, int scale)
        : units_(units)
        , scale_(scale)
    {
        if (scale < 0 || scale > maxScale || units == std::numeric_limits<std::int64_t>::min())
            normalize();
    }
    static Decimal fromLong(std::int64_t v) { return Decimal(v, 0); }
    // Nearest decimal with at most `maxPlaces` places (used for real -> decimal); the
    // double is read as its shortest round-trip text, so 1234.56 gives exactly 1234.56.
    // NaN gives 0, infinities and huge values saturate.
    static Decimal fromDouble(double v, int maxPlaces = 6);
    // Parses "-12.50", "+3", ".5", "7."; blanks at both ends allowed. Nothing else.
    static std::optional<Decimal> parse(const QString& text);

    std::int64_t units() const { return units_; }
    int scale() const { return scale_; }

    // Half away from zero; places at or above the scale change nothing, negative
    // places round to tens, hundreds ...
    Decimal rounded(int places) const;
    Decimal rescaled(int places) const; // exact when growing, rounds when shrinking
    // As rescaled(), but nullopt when the value does not fit with that many places.
    std::optional<Decimal> tryRescaled(int places) const;
    // The value as a whole count of units of 10^-places, exactly: nullopt when it is no
    // whole count of them, when places is negative or the count does not fit. 12.50
    // gives 1250 at 2 places, 125 at 1, none at 0; 12.00 gives 12 at 0 places.
    std::optional<std::int64_t> unitsAt(int places) const;
    bool isZero() const { return units_ == 0; }
    bool isNegative() const { return units_ < 0; }
    double toDouble() const;
    // Plain text: "-12.5" keeps the stored scale ("12.50" for scale 2); no exponent.
    QString toString() const;
    // Shortest text: trailing zeros of the fraction removed ("12.5", "3").
    QString toGeneralString() const;
    // Either text in ASCII at `out`, which has room for textRoom bytes (the shortest
    // with `general`); gives its end.
    static constexpr int textRoom = 24;
    char* writeText(char* out, bool general = false) const;

    Decimal operator-() const { return Decimal(-units_, scale_); } // units never hold INT64_MIN
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    friend int compare(const Decimal& a, const Decimal& b); // -1, 0, 1
    friend bool operator==(const Decimal& a, const Decimal& b) { return compare(a, b) == 0; }
    friend bool operator<(const Decimal& a, const Decimal& b) { return compare(a, b) < 0; }

private:
    void normalize();

    std::int64_t units_ = 0;
    int scale_ = 0;
};

} // namespace kelo
