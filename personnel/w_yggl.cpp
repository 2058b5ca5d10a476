/*
 * Ties the employee list to its two record windows and the filter: adding opens the entry window,
 * modifying passes the id to the editor, and querying hands over dw_1 itself.
 */
#include "w_yggl.h"

#include "filter/w_filter.h"
#include "ui/datawindow.h"

namespace kelo {

// The variable hides the class of the same name, so the type needs the word class.
class w_yggl* w_yggl = nullptr;
class w_yggl_xg* w_yggl_xg = nullptr;
class w_yggl_add* w_yggl_add = nullptr;

w_yggl::w_yggl()
    : w_record_list({ QStringLiteral("员工管理"), QStringLiteral("dw_yglb"), QStringLiteral("增加"), true })
{
}

void w_yggl::of_openentry() { open(kelo::w_yggl_add); }

void w_yggl::of_openeditor(double id) { open(kelo::w_yggl_xg, id); }

void w_yggl::cb_6_clicked() { open(kelo::w_filter, static_cast<QObject*>(dw_1)); }

w_yggl_xg::w_yggl_xg()
    : w_record_maint(Mode::Editor, QStringLiteral("员工维护"), QStringLiteral("dw_yg_xg"))
{
}

w_yggl_add::w_yggl_add()
    : w_record_maint(Mode::Entry, QStringLiteral("增加员工"), QStringLiteral("dw_yg_add"))
{
}

} // namespace kelo
