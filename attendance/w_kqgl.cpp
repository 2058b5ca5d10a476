/*
 * Fits the shared list and record windows to attendance by giving them titles, data objects and
 * the windows to open. The list hands the chosen record's id to the editor, while the entry window
 * opens without one.
 */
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
    // Evaluated for the given row, LookupDisplay yields the text shown for the employee number,
    // not the number itself; row 3 sends Evaluate('LookupDisplay(员工号)',3).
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
