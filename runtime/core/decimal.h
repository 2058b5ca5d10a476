#pragma once
// Exact decimal number: an integer count of units of 10^-scale.
// Money never drifts: sums and products are exact; rounding is half away from zero.
#include <QString>
#include <cstdint>
#include <optional>

namespace kelo {

class Decimal {
public:
    Decimal() = default;
    Decimal(std::int64_t units, int scale) : units_(units), scale_(scale) {}
    static Decimal fromLong(std::int64_t v) { return Decimal(v, 0); }
    // Nearest decimal with at most `maxScale` places (used for real -> decimal).
    static Decimal fromDouble(double v, int maxScale = 6);
    // Parses "-12.50", "+3", ".5", "7."; blanks at both ends allowed. Nothing else.
    static std::optional<Decimal> parse(const QString& text);

    std::int64_t units() const { return units_; }
    int scale() const { return scale_; }

    Decimal rounded(int places) const;  // half away from zero
    Decimal rescaled(int places) const; // exact when growing, rounds when shrinking
    double toDouble() const;
    // Plain text: "-12.5" keeps the stored scale ("12.50" for scale 2); no exponent.
    QString toString() const;
    // Shortest text: trailing zeros of the fraction removed ("12.5", "3").
    QString toGeneralString() const;

    Decimal operator-() const { return Decimal(-units_, scale_); }
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    friend int compare(const Decimal& a, const Decimal& b); // -1, 0, 1
    friend bool operator==(const Decimal& a, const Decimal& b) { return compare(a, b) == 0; }
    friend bool operator<(const Decimal& a, const Decimal& b) { return compare(a, b) < 0; }

private:
    std::int64_t units_ = 0;
    int scale_ = 0;
};

} // namespace kelo
