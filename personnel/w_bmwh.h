#pragma once
// The departments, positions and users, each a record window in table mode.
#include "w_record_maint.h"

#include "sys/password.h"

namespace kelo {

// Departments (table 部门信息); a click highlights nothing.
class w_bmwh : public w_record_maint {
    Q_OBJECT
public:
    w_bmwh();
};

// Positions with their monthly position wage (table 职务信息).
class w_zwwh : public w_record_maint {
    Q_OBJECT
public:
    w_zwwh();
};

// The application's users (table 用户). A password is shown as asterisks and stored as
// its hash the moment the typed text is accepted, so neither the rows nor the table
// ever hold it as typed; a blank password is stored blank, which no login matches.
class w_yhwh : public w_record_maint {
    Q_OBJECT
public:
    w_yhwh();

    // How hard the hash is to compute; tests lower it.
    password::Strength strength = password::Strength::Interactive;

private:
    int dw_1_itemchanged(long row, const QString& column, const QString& data);
};

extern class w_bmwh* w_bmwh;
extern class w_zwwh* w_zwwh;
extern class w_yhwh* w_yhwh;

} // namespace kelo
