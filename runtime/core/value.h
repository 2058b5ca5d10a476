#pragma once
// A DataWindow value: null or one typed item. Null differs from an empty text.
#include "decimal.h"

#include <QAtomicInt>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace kelo {

enum class ValueType { Null, Boolean, Long, Decimal, Real, String, Date, DateTime, Time };

// A text held behind one shared, counted box: a pointer wide, so a Value stays
// 16 bytes (a QString alone is 24). Copies share the box; it is never changed.
class SharedText {
public:
    explicit SharedText(const QString& s)
        : box_(new Box { 1, s })
    {
    }
    SharedText(const SharedText& o) noexcept
        : box_(o.box_)
    {
        box_->ref.ref();
    }
    SharedText(SharedText&& o) noexcept
        : box_(std::exchange(o.box_, nullptr))
    {
    }
    SharedText& operator=(SharedText o) noexcept
    {
        std::swap(box_, o.box_);
        return *this;
    }
    ~SharedText()
    {
        if (box_ && !box_->ref.deref())
            delete box_;
    }
    const QString& text() const { return box_->text; }
    // Asks the cache for the box, or (once the box is near) for the characters.
    void prefetch(bool characters) const
    {
        if (characters)
            __builtin_prefetch(box_->text.constData());
        else
            __builtin_prefetch(box_);
    }

private:
    struct Box {
        QAtomicInt ref;
        QString text;
    };
    Box* box_;
};

// A decimal in one word: units and places inline when the units fit 57 bits (every
// sum of money), else behind a pointer. Keeps a Value at 16 bytes.
class CompactDecimal {
public:
    explicit CompactDecimal(const Decimal& d)
    {
        const std::int64_t u = d.units();
        if (u >= kMinInline && u <= kMaxInline)
            bits_ = (static_cast<std::uint64_t>(u) << kShift) | (static_cast<std::uint64_t>(d.scale()) << 1);
        else
            bits_ = reinterpret_cast<std::uintptr_t>(new Decimal(d)) | 1;
    }
    CompactDecimal(const CompactDecimal& o)
        : CompactDecimal(o.value())
    {
    }
    CompactDecimal(CompactDecimal&& o) noexcept
        : bits_(std::exchange(o.bits_, 0))
    {
    }
    CompactDecimal& operator=(CompactDecimal o) noexcept
    {
        std::swap(bits_, o.bits_);
        return *this;
    }
    ~CompactDecimal()
    {
        if (boxed())
            delete box();
    }
    Decimal value() const
    {
        if (boxed())
            return *box();
        return Decimal(static_cast<std::int64_t>(bits_) >> kShift, static_cast<int>((bits_ >> 1) & 31));
    }

private:
    static constexpr int kShift = 6;
    static constexpr std::int64_t kMaxInline = (std::int64_t(1) << 57) - 1;
    static constexpr std::int64_t kMinInline = -(std::int64_t(1) << 57);
    bool boxed() const { return bits_ & 1; }
    const Decimal* box() const { return reinterpret_cast<const Decimal*>(bits_ & ~std::uint64_t(1)); }
    std::uint64_t bits_;
};

class Value {
public:
    Value() = default; // null
    static Value null() { return Value(); }
    // clang-format off
    static Value boolean(bool b) { Value v; v.data_ = b; return v; }
    static Value fromLong(std::int32_t n) { Value v; v.data_ = n; return v; }
    static Value fromDecimal(const Decimal& d) { Value v; v.data_ = CompactDecimal(d); return v; }
    static Value real(double d) { Value v; v.data_ = d; return v; }
    static Value string(const QString& s) { Value v; v.data_ = SharedText(s); return v; }
    static Value date(const QDate& d) { Value v; v.data_ = d; return v; }
    static Value dateTime(const QDateTime& d) { Value v; v.data_ = d; return v; }
    static Value time(const QTime& t) { Value v; v.data_ = t; return v; }
    // clang-format on

    ValueType type() const { return static_cast<ValueType>(data_.index()); }
    // For a text, asks the cache for its box, or with `characters` (once the box is
    // near) for its characters; nothing for any other kind. A hint only.
    void prefetchText(bool characters) const
    {
        if (const SharedText* t = std::get_if<SharedText>(&data_))
            t->prefetch(characters);
    }
    bool isNull() const { return type() == ValueType::Null; }
    bool isNumber() const; // Long, Decimal or Real
    bool isString() const { return type() == ValueType::String; }

    // Conversions; null gives 0 / "" / invalid. Strings holding numbers convert
    // (a string that is not a number gives 0). Reals and decimals become longs
    // rounded half away from zero, saturating at the long range. Strings convert to
    // dates as "yyyy-mm-dd", datetimes as "yyyy-mm-dd hh:mm:ss", times as "hh:mm:ss".
    bool toBool() const;
    std::int32_t toLong() const;
    double toReal() const;
    Decimal toDecimal() const;
    QDate toDate() const;
    QDateTime toDateTime() const;
    QTime toTime() const;
    // General text form: numbers without a format (0 -> "0", 12.5 -> "12.5",
    // real 30 -> "30"), dates "yyyy-mm-dd", datetimes "yyyy-mm-dd hh:mm:ss",
    // times "hh:mm:ss", booleans "true"/"false". Null gives "". Reals use their
    // shortest round-trip digits, without exponent between 1e-9 and 1e21.
    QString toString() const;

    // Exact comparison for sort and equality; numbers of any kind compare by value
    // (a real is taken at its shortest round-trip decimal, so real 0.1 equals decimal 0.1).
    // Texts compare by code unit, case-sensitive; a date equals a datetime at its midnight.
    // Returns -1/0/1; null compares below everything (callers decide null logic).
    // Values of unrelated kinds order by kind: null < boolean < number < string
    // < date and datetime < time.
    friend int compare(const Value& a, const Value& b);
    friend bool operator==(const Value& a, const Value& b);

private:
    std::variant<std::monostate, bool, std::int32_t, CompactDecimal, double, SharedText, QDate, QDateTime, QTime> data_;

public:
    // A pointer to the item of kind T, null for another kind. A decimal comes back by
    // value (as an optional), since it is kept packed.
    template <class T> auto get() const
    {
        if constexpr (std::is_same_v<T, Decimal>) {
            const CompactDecimal* d = std::get_if<CompactDecimal>(&data_);
            return d ? std::optional<Decimal>(d->value()) : std::nullopt;
        } else if constexpr (std::is_same_v<T, QString>) {
            const SharedText* t = std::get_if<SharedText>(&data_);
            return t ? &t->text() : nullptr;
        } else {
            return std::get_if<T>(&data_);
        }
    }
};

} // namespace kelo

static_assert(sizeof(kelo::Value) <= 16, "rows hold many values: keep them small");
