#pragma once
// The login window: choose an application user, type the password, and the frame opens.
#include "ui/window.h"

namespace kelo {

class CommandButton;
class DataWindow;
class GroupBox;
class StaticText;

class w_login : public Window {
    Q_OBJECT
public:
    w_login();

    DataWindow* dw_1 = nullptr;
    StaticText* st_4 = nullptr;
    StaticText* st_1 = nullptr;
    CommandButton* cb_2 = nullptr;
    CommandButton* cb_1 = nullptr;
    GroupBox* gb_1 = nullptr;

    // True while a login runs, so the password field's automatic login cannot start a second.
    bool is_ok = false;

    void onOpen() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int dw_1_itemchanged(long row, const QString& column, const QString& data);
    void cb_1_clicked();
    void cb_2_clicked();

    // The password was accepted by a press on 登陆 that has not ended yet.
    bool loginWhenReleased_ = false;
};

extern class w_login* w_login;

} // namespace kelo
