/*
 * Ties six menu sheet names to callbacks that open the matching window inside the frame they are
 * given. The attendance list and the query go through opensheetRetrieving; the graph and wage
 * windows go through opensheet and read rows only when their action button is pressed.
 */
#include "attendance.h"

#include "w_gz_js.h"
#include "w_gz_pm.h"
#include "w_gzb.h"
#include "w_kqgl.h"
#include "w_kqgl_cx.h"
#include "w_kqtj.h"

#include "shell/m_main.h"

namespace kelo {

void registerAttendanceWindows()
{
    registerSheet(QStringLiteral("m_考勤信息管理"), [](Window* frame) { opensheetRetrieving(w_kqgl, frame); });
    registerSheet(QStringLiteral("m_考勤信息查询"), [](Window* frame) { opensheetRetrieving(w_kqgl_cx, frame); });
    registerSheet(QStringLiteral("m_考勤信息统计"), [](Window* frame) { opensheet(w_kqtj, frame); });
    registerSheet(QStringLiteral("m_工资计算"), [](Window* frame) { opensheet(w_gz_js, frame); });
    registerSheet(QStringLiteral("m_月工资排名"), [](Window* frame) { opensheet(w_gz_pm, frame); });
    registerSheet(QStringLiteral("m_工资表"), [](Window* frame) { opensheet(w_gzb, frame); });
}

} // namespace kelo
