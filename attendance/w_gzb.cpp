/*
 * Sets up the wage sheet for a view whose year and month columns carry a prefix, and makes the
 * third button export whatever rows the grid holds.
 */
#include "w_gzb.h"

#include "personnel/of_export.h"
#include "ui/controls.h"

namespace kelo {

class w_gzb* w_gzb = nullptr;

w_gzb::w_gzb()
    : WageSheet(Design { QStringLiteral("工资表"), 2930, 1936, QStringLiteral("生成"), QStringLiteral("dw_gzb"),
        QRect(18, 208, 2848, 1616), QStringLiteral("考勤信息_年"), QStringLiteral("考勤信息_月") })
{
    cb_3->setText(QStringLiteral("导出"));
    cb_3->onClicked = [this] { of_export(*dw_1); };
}

} // namespace kelo
