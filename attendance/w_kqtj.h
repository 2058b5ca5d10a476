#pragma once
// The attendance graph: the days worked of one month, a bar per attendance record, with a
// hover label giving the value of the bar under the pointer.
#include "ui/window.h"

#include <memory>

namespace kelo {

class CommandButton;
class DataWindow;
class GroupBox;
class StaticText;
class YearMonthSelector;

class w_kqtj : public Window {
    Q_OBJECT
public:
    w_kqtj();
    ~w_kqtj() override;

    // The bar the hover label describes (0 and 0 while it is hidden).
    short ii_datapoint = 0;
    short ii_aseries = 0;

    std::unique_ptr<YearMonthSelector> selector;
    StaticText* st_help = nullptr;
    CommandButton* cb_2 = nullptr;
    CommandButton* cb_1 = nullptr;
    DataWindow* dw_1 = nullptr;
    GroupBox* gb_1 = nullptr;

    void onOpen() override;

    // What follows the value in the hover label.
    static QString unitText();

private:
    void cb_1_clicked();
    void dw_1_ue_mousemove();
};

extern class w_kqtj* w_kqtj;

} // namespace kelo
