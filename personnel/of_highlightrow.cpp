/*
 * Keeps one row highlighted by clearing all rows, addressed as row 0, before selecting the clicked
 * one; the connection ends with the control.
 */
#include "of_highlightrow.h"

#include "ui/datawindow.h"
#include "ui/handler.h"

namespace kelo {

void of_highlightrow(DataWindow& dw_1, long row)
{
    if (row < 1)
        return;
    dw_1.selectrow(0, false);
    dw_1.selectrow(row, true);
}

void highlightClickedRows(DataWindow* dw_1)
{
    QObject::connect(dw_1, &DataWindow::clicked, dw_1,
        guarded([dw_1](int, int, long row, const QString&) { of_highlightrow(*dw_1, row); }));
}

} // namespace kelo
