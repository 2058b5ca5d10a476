#include "w_bmwh.h"

#include "of_highlightrow.h"

#include "ui/datawindow.h"

namespace kelo {

class w_bmwh* w_bmwh = nullptr;
class w_zwwh* w_zwwh = nullptr;
class w_yhwh* w_yhwh = nullptr;

w_bmwh::w_bmwh()
    : w_record_maint(Mode::Table, QStringLiteral("部门信息管理"), QStringLiteral("dw_bmwh"))
{
}

w_zwwh::w_zwwh()
    : w_record_maint(Mode::Table, QStringLiteral("职务信息管理"), QStringLiteral("dw_zwwh"))
{
    highlightClickedRows(dw_1);
}

w_yhwh::w_yhwh()
    : w_record_maint(Mode::Table, QStringLiteral("用户维护"), QStringLiteral("dw_yhwh"))
{
    highlightClickedRows(dw_1);
    dw_1->itemchanged
        = [this](long row, const QString& column, const QString& data) { return dw_1_itemchanged(row, column, data); };
}

int w_yhwh::dw_1_itemchanged(long row, const QString& column, const QString& data)
{
    if (column != QStringLiteral("密码") || data.isEmpty())
        return 0;
    const QString stored = password::hash(data, strength);
    if (stored.isEmpty())
        return 1; // no hash could be made: the typed text is refused, never stored
    // The typed text goes into the row first, then its hash replaces it.
    dw_1->accepttext();
    dw_1->setitem(row, column, Value::string(stored));
    return 0;
}

} // namespace kelo
