/*
 * Runs the wage calculation window over a ranking view and takes its save button out of sight.
 */
#include "w_gz_pm.h"

#include "ui/controls.h"

namespace kelo {

class w_gz_pm* w_gz_pm = nullptr;

w_gz_pm::w_gz_pm()
    : w_gz_js(Design { QStringLiteral("月工资排名"), 2400, 1792, QStringLiteral("排名"), QStringLiteral("dw_gz_pm"),
        QRect(18, 208, 2327, 1488), QStringLiteral("年"), QStringLiteral("月") })
{
    cb_3->setVisible(false);
    // The exit button takes the place WageSheet gave the hidden cb_3, which leaves no gap.
    cb_2->move(1536, 56);
}

} // namespace kelo
