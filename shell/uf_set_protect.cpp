#include "uf_set_protect.h"

#include "ui/datawindow.h"

void uf_set_protect(kelo::DataWindow& in_dw, int lb)
{
    // The count is read again before every pass; the answers are not examined.
    for (int li_index = 1; li_index <= in_dw.object(QStringLiteral("datawindow.column.count")).toLong(); ++li_index) {
        const QString ls_name
            = in_dw.describe(QStringLiteral("#") + QString::number(li_index) + QStringLiteral(".Name"));
        if (lb == 1)
            in_dw.modify(ls_name + QStringLiteral(".protect=1"));
        else
            in_dw.modify(ls_name + QStringLiteral(".protect=0"));
    }
}
