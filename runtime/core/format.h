#pragma once
// Display formats of view columns and of string(x, format).
#include "value.h"

#include <QString>
#include <memory>

namespace kelo {

// Formats a value for display: "[general]" (any letter case, or empty) gives the general text;
// number masks such as "0.00", "#,##0.00", "0", "0.##": places after the point, '0' always
// shown, '#' only when needed, a ',' in the integer part groups thousands, text around the
// digits kept ("0.00元"); an optional second section after ';' is used for negatives
// ("0.00;(0.00)"), else a '-' leads; a value that rounds to zero is never negative.
// Date masks "yyyy-mm-dd", "yyyymmdd", "hh:mm:ss", "hhmmss" (yyyy, yy, mm, m, dd, d, hh, h,
// ss, s; mm after the hour or before the seconds is minutes, else the month).
// A format of asterisks only ("*********") shows exactly that text whatever the value
// (masked passwords). Rounds half away from zero; reals are read as their shortest
// round-trip decimal, so 1234.565 with "0.00" gives "1234.57".
// A text value keeps its text; a mask that does not fit the value's kind, or that is
// not understood, gives the general text. A null value gives "".
QString formatValue(const Value& v, const QString& format);

// A display format read once, for showing many values with it (a column of a list,
// a file of 100,000 rows): text() and appendTo() give exactly what formatValue gives,
// without reading the format again or building a text per number.
class DisplayFormat {
public:
    explicit DisplayFormat(const QString& format = QString());
    QString text(const Value& v) const;
    void appendTo(QString& out, const Value& v) const;
    // The general text: "[general]" in any letter case, or empty.
    bool isGeneral() const;

    struct Compiled;

private:
    std::shared_ptr<const Compiled> c_;
};

} // namespace kelo
