#pragma once
// The employees: the list w_yggl, the editor w_yggl_xg (modal, one record by
// message().number_parm) and the entry window w_yggl_add (a plain window).
#include "w_record_list.h"
#include "w_record_maint.h"

namespace kelo {

class w_yggl : public w_record_list {
    Q_OBJECT
public:
    w_yggl();

protected:
    void of_openentry() override;
    void of_openeditor(double id) override;
    // "查询": the filter dialog works on dw_1 itself and leaves its filter there.
    void cb_6_clicked() override;
};

class w_yggl_xg : public w_record_maint {
    Q_OBJECT
public:
    w_yggl_xg();
};

class w_yggl_add : public w_record_maint {
    Q_OBJECT
public:
    w_yggl_add();
};

extern class w_yggl* w_yggl;
extern class w_yggl_xg* w_yggl_xg;
extern class w_yggl_add* w_yggl_add;

} // namespace kelo
