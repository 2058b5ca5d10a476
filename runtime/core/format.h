#pragma once
// Display formats of view columns and of string(x, format).
#include "value.h"

#include <QString>

namespace kelo {

// Formats a value for display: "[general]" (or empty) gives the general text;
// number masks such as "0.00", "#,##0.00", "0"; date masks "yyyy-mm-dd", "yyyymmdd",
// "hh:mm:ss", "hhmmss"; a format of asterisks only ("*********") shows exactly that
// text whatever the value (masked passwords). Rounds half away from zero.
// A null value gives "".
QString formatValue(const Value& v, const QString& format);

} // namespace kelo
