/*
 * Lays out the window that the wage sheets share and runs its one common action, showing the
 * chosen month. A derived class supplies a Design and then gives cb_3 its caption and handler, or
 * hides it. Opening only connects the grid; rows arrive when the action button sets the month
 * filter and retrieves.
 */
#include "wage_sheet.h"

#include "shell/kelo_app.h"
#include "ui/controls.h"
#include "ui/datawindow.h"

namespace kelo {

CommandButton* wageButton(QWidget* parent, const QRect& place, const QString& text, int taborder)
{
    return commandButton(parent, place, text, songti9(), taborder);
}

WageSheet::WageSheet(const Design& design)
    : Window(WindowKind::Main)
    , yearColumn_(design.yearColumn)
    , monthColumn_(design.monthColumn)
{
    setDesign(0, 0, design.width, design.height);
    setTitle(design.title);
    setCentered(true);
    setTitleBar(true);
    setControlMenu(true);
    setMinBox(false);
    setMaxBox(false);
    setResizable(false);
    setBackColor(Colour::ButtonFace);

    // Created in the designed order: the control created first lies on top.
    cb_3 = wageButton(this, QRect(1536, 56, 347, 84), QString(), 30);
    selector_ = std::make_unique<YearMonthSelector>(this, wageLayout());
    st_1 = selector_->st_1;
    ddlb_1 = selector_->ddlb_1;
    st_2 = selector_->st_2;
    ddlb_2 = selector_->ddlb_2;
    cb_1 = wageButton(this, QRect(1189, 56, 347, 84), design.action, 20);
    cb_1->onClicked = [this] { cb_1_clicked(); };

    dw_1 = new DataWindow(this);
    dw_1->setdataobject(design.dataobject);
    dw_1->setUnitGeometry(design.dw.x(), design.dw.y(), design.dw.width(), design.dw.height());
    dw_1->setBorder(true);
    setTaborder(dw_1, 10);

    gb_1 = new GroupBox(this);
    gb_1->place(18, 0, 2290, 188);
    gb_1->setFontSpec(songti9());
    gb_1->setTextColor(Colour::WindowText);
    gb_1->setBackColor(Colour::ButtonFace);
    gb_1->setEnabled(false);
    gb_1->setTaborder(10);

    cb_2 = wageButton(this, QRect(1879, 56, 347, 84), QStringLiteral("退出"), 20);
    cb_2->onClicked = [this] { kelo::close(this); };
    // Created last, the exit button would otherwise lie beneath the group box that surrounds it.
    bringToFront(cb_2);
}

void WageSheet::onOpen() { dw_1->settransobject(sqlca); }

void WageSheet::cb_1_clicked()
{
    // The filter alone picks the month, since retrieve() gets no arguments. It is set before the
    // rows are read, so it is already in place when they arrive.
    dw_1->setfilter(selector_->filterText(yearColumn_, monthColumn_));
    dw_1->filter();
    dw_1->retrieve();
}

} // namespace kelo
