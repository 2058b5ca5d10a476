#pragma once
// The skeleton of the three wage windows: the year/month selector, an action button that
// shows the chosen month, a third button, "退出" and a grid over a wage view.
#include "selector.h"

#include "ui/window.h"

#include <QRect>
#include <memory>

namespace kelo {

class CommandButton;
class DataWindow;
class GroupBox;

class WageSheet : public Window {
    Q_OBJECT
public:
    // What one wage window is made of.
    struct Design {
        QString title;
        int width, height;
        QString action; // the caption of cb_1
        QString dataobject;
        QRect dw; // dw_1's place
        QString yearColumn, monthColumn; // the columns the month filter reads
    };

    void onOpen() override;

    // The action button: filter the view to the chosen month, then read every row again.
    void cb_1_clicked();

    CommandButton* cb_3 = nullptr;
    StaticText* st_1 = nullptr;
    DropDownListBox* ddlb_1 = nullptr;
    StaticText* st_2 = nullptr;
    DropDownListBox* ddlb_2 = nullptr;
    CommandButton* cb_1 = nullptr;
    DataWindow* dw_1 = nullptr;
    GroupBox* gb_1 = nullptr;
    CommandButton* cb_2 = nullptr;

protected:
    explicit WageSheet(const Design& design);

private:
    std::unique_ptr<YearMonthSelector> selector_;
    QString yearColumn_, monthColumn_;
};

// A command button of the wage windows (宋体 9 point) at its designed place.
CommandButton* wageButton(QWidget* parent, const QRect& place, const QString& text, int taborder);

} // namespace kelo
