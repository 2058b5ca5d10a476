#pragma once
// The type of a view column, as its type text gives it: "char(20)", "long",
// "decimal(2)", "number", "real", "ulong", "int", "date", "datetime", "time", "timestamp".
// Letter case and blanks around the parts do not matter: " Char ( 20 ) ".
#include "value.h"

#include <QString>
#include <optional>

namespace kelo {

struct ColumnType {
    enum Kind { Char, Long, Int, ULong, Decimal, Number, Real, Date, DateTime, Time, Timestamp };
    Kind kind = Char;
    int size = 0; // char length in bytes, or decimal places

    static std::optional<ColumnType> parse(const QString& text);
    QString text() const; // back to "char(20)", "decimal(2)", "long" ...
    bool isNumeric() const;
    // The value kind items of this column hold (Char -> String, Decimal -> Decimal, Long/Int/ULong -> Long,
    // Number/Real -> Real, Date -> Date, DateTime/Timestamp -> DateTime, Time -> Time).
    ValueType valueType() const;
    // Converts a value into this column's kind: decimals are rounded half away from
    // zero to the column's places, numbers in text form are parsed ("12.5", no exponent),
    // integer columns round half away from zero. Null, and a blank text for a column
    // that is not char, give null. Returns nullopt when the value cannot be converted:
    // a text that is not a number or date, a number beyond the column's range
    // (int 16-bit, long 32-bit, ulong 0 and up), a date into a number column.
    std::optional<Value> coerce(const Value& v) const;
    // Edit text -> value: "" gives null; blanks around a number or date are ignored,
    // a char column takes the text as is; a text that does not fit the type gives nullopt.
    std::optional<Value> fromEditText(const QString& text) const;
};

} // namespace kelo
