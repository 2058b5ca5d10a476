#pragma once
// The multi-condition query dialog: opened modally with a DataWindow control in
// message().object_parm, it lets the user build condition rows (column, operator, value,
// 且/或) over that control's columns and sets the resulting filter on it when it closes.
// The conditions live on only as the control's filter text; the next opening reads them
// back into rows.
#include "ui/window.h"

#include <QList>
#include <QPointer>

namespace kelo {

class CommandButton;
class DataStore;
class DataWindow;
class GroupBox;
struct ConditionRow;

class w_filter : public Window {
    Q_OBJECT
public:
    w_filter();

    CommandButton* cb_reset = nullptr;
    CommandButton* cb_cancel = nullptr;
    CommandButton* cb_ok = nullptr;
    CommandButton* cb_del = nullptr;
    CommandButton* cb_add = nullptr;
    GroupBox* gb_1 = nullptr;
    DataWindow* dw_filter = nullptr;

    DataStore* idw_collabel = nullptr; // the column catalogue (drop-down of filter_colname)
    DataStore* idw_coldata = nullptr; // the value list (drop-down of filter_coldata)
    QPointer<DataWindow> idw_befilter; // the filtered control
    QString is_filter;
    QString is_filterlabel;

    void onOpen() override;
    void onClose() override;

    void of_buildfilterstr();
    void of_restorefiltertodw();
    void of_insertrow(const QString& as_filter);
    void of_getcol();
    void of_getdata();

    int dw_filter_itemchanged(long row, const QString& column, const QString& data);
    void dw_filter_rowfocuschanged(long currentrow);

private:
    void cb_add_clicked();
    void cb_del_clicked();
    void cb_ok_clicked();
    void cb_reset_clicked();
    void cb_cancel_clicked();
    QList<ConditionRow> conditionRows() const;
    // Sets is_filter on the filtered control, applies it and draws it again; once.
    void applyFilterToControl();

    bool filterApplied_ = false;
};

extern class w_filter* w_filter;

} // namespace kelo
