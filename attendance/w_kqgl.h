#pragma once
// The attendance records: the list w_kqgl, the editor w_kqgl_xg (modal, one record by
// message().number_parm) and the entry window w_kqgl_add (a plain window), on the shared
// list and record windows.
#include "personnel/w_record_list.h"
#include "personnel/w_record_maint.h"

namespace kelo {

class w_kqgl : public w_record_list {
    Q_OBJECT
public:
    w_kqgl();

protected:
    // The employee's name as the list shows it in the 员工号 column.
    QString of_rowname(long row) const override;
    void of_openentry() override;
    void of_openeditor(double id) override;
};

class w_kqgl_xg : public w_record_maint {
    Q_OBJECT
public:
    w_kqgl_xg();
};

class w_kqgl_add : public w_record_maint {
    Q_OBJECT
public:
    w_kqgl_add();
};

extern class w_kqgl* w_kqgl;
extern class w_kqgl_xg* w_kqgl_xg;
extern class w_kqgl_add* w_kqgl_add;

} // namespace kelo
