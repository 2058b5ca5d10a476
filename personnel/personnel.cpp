/*
 * Ties four menu item names to functions that open a sheet in the frame they are given; the
 * employee sheet goes through opensheetRetrieving, the others through opensheet.
 */
#include "personnel.h"

#include "w_bmwh.h"
#include "w_yggl.h"

#include "shell/m_main.h"

namespace kelo {

void registerPersonnelWindows()
{
    registerSheet(QStringLiteral("m_部门信息管理"), [](Window* frame) { opensheet(w_bmwh, frame); });
    registerSheet(QStringLiteral("m_职务信息管理"), [](Window* frame) { opensheet(w_zwwh, frame); });
    registerSheet(QStringLiteral("m_员工信息管理"), [](Window* frame) { opensheetRetrieving(w_yggl, frame); });
    registerSheet(QStringLiteral("m_用户管理"), [](Window* frame) { opensheet(w_yhwh, frame); });
}

} // namespace kelo
