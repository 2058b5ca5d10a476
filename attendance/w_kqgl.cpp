#include "w_kqgl.h"

#include "ui/datawindow.h"

namespace kelo {

class w_kqgl* w_kqgl = nullptr;
class w_kqgl_xg* w_kqgl_xg = nullptr;
class w_kqgl_add* w_kqgl_add = nullptr;

w_kqgl::w_kqgl()
    : w_record_list({ QStringLiteral("考勤管理"), QStringLiteral("dw_kqgl"), QStringLiteral("登记"), false })
{
}

QString w_kqgl::of_rowname(long row) const
{
    // A record whose employee was removed has no name to show, only the stored number.
    const Value employee = dw_1->getitemnumber(row, QStringLiteral("员工号"));
    DataStore* employees = dw_1->getchild(QStringLiteral("员工号"));
    if (employee.isNull() || !employees
        || employees->find(QStringLiteral("id = ") + employee.toString(), 1, employees->rowcount()) <= 0)
        return QString();
    return dw_1->describe(
        QStringLiteral("Evaluate('LookupDisplay(员工号)',") + QString::number(row) + QStringLiteral(")"));
}

void w_kqgl::of_openentry() { open(kelo::w_kqgl_add); }

void w_kqgl::of_openeditor(double id) { open(kelo::w_kqgl_xg, id); }

w_kqgl_xg::w_kqgl_xg()
    : w_record_maint(Mode::Editor, QStringLiteral("考勤维护"), QStringLiteral("dw_qkgl_xg"))
{
}

w_kqgl_add::w_kqgl_add()
    : w_record_maint(Mode::Entry, QStringLiteral("考勤登记"), QStringLiteral("d_kqdj"))
{
}

} // namespace kelo
