#pragma once
// The attendance query: the read-only attendance list narrowed by "查询" to one year and
// month, and when the box is ticked to the employees of one name.
#include "ui/window.h"

#include <memory>

namespace kelo {

class CheckBox;
class CommandButton;
class DataWindow;
class DropDownListBox;
class GroupBox;
class SingleLineEdit;
class StaticText;
class YearMonthSelector;

class w_kqgl_cx : public Window {
    Q_OBJECT
public:
    w_kqgl_cx();
    ~w_kqgl_cx() override;

    void onOpen() override;
    void onActivate() override;

    // "查询".
    void cb_3_clicked();

    StaticText* st_3 = nullptr;
    SingleLineEdit* sle_1 = nullptr;
    CheckBox* cbx_1 = nullptr;
    StaticText* st_2 = nullptr;
    DropDownListBox* ddlb_2 = nullptr;
    DropDownListBox* ddlb_1 = nullptr;
    StaticText* st_1 = nullptr;
    DataWindow* dw_1 = nullptr;
    CommandButton* cb_3 = nullptr;
    GroupBox* gb_1 = nullptr;
    CommandButton* cb_5 = nullptr;

private:
    std::unique_ptr<YearMonthSelector> selector_;
};

extern class w_kqgl_cx* w_kqgl_cx;

} // namespace kelo
