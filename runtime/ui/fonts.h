#pragma once
// The designs name Windows' Chinese faces (宋体, 黑体, ...). Without a substitution Qt
// would resolve them to a Latin-only family and Chinese would show as boxes.
#include <QString>

namespace kelo {

// The installed family used for the Chinese faces: "WenQuanYi Micro Hei" when present,
// else the first family that supports Simplified Chinese, else "" (none installed).
QString chineseFamily();

// Maps 宋体, SimSun, 黑体, SimHei, 新宋体 and NSimSun to chineseFamily(). Safe to call twice.
// Application::start calls it.
void installFontSubstitutions();

} // namespace kelo
