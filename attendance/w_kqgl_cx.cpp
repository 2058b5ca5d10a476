/*
 * Shows the whole attendance list and narrows it in memory. Opening the window connects the grid,
 * reads the rows and protects them; each later activation reads them again. The query button
 * builds a filter from the year/month selector, adds the employee's name when the box is ticked,
 * and applies it to the rows already read without going back to the database.
 */
#include "w_kqgl_cx.h"

#include "selector.h"

#include "expr/expression.h"
#include "personnel/design.h"
#include "personnel/of_highlightrow.h"
#include "shell/kelo_app.h"
#include "shell/uf_set_protect.h"
#include "ui/controls.h"
#include "ui/datawindow.h"
#include "ui/dialogs.h"

namespace kelo {

class w_kqgl_cx* w_kqgl_cx = nullptr;

w_kqgl_cx::w_kqgl_cx()
    : Window(WindowKind::Main)
{
    setDesign(0, 0, 2789, 2012);
    setCentered(true);
    setTitle(QStringLiteral("考勤信息查询"));
    setTitleBar(true);
    setControlMenu(true);
    setMinBox(true);
    setMaxBox(false);
    setResizable(false);
    setBackColor(Colour::ButtonFace);

    // Created in the designed order: the control created first lies on top.
    st_3 = new StaticText(this);
    st_3->place(1234, 92, 233, 68);
    st_3->setText(QStringLiteral("员工姓名"));
    st_3->setFontSpec(songti9());
    st_3->setTextColor(Colour::WindowText);
    st_3->setBackColor(Colour::ButtonFace);

    sle_1 = new SingleLineEdit(this);
    sle_1->place(1463, 72, 421, 84);
    sle_1->setFontSpec(songti9());
    sle_1->setTaborder(30);

    cbx_1 = new CheckBox(this);
    cbx_1->place(1143, 84, 78, 60);
    cbx_1->setFontSpec(songti9());
    cbx_1->setText(QStringLiteral("none")); // hidden by the narrow box, as designed
    cbx_1->setBackColor(Colour::ButtonFace);

    selector_ = std::make_unique<YearMonthSelector>(this, queryLayout());
    // These pointers only give the selector's controls their names in this window; the controls
    // are children of the window.
    st_1 = selector_->st_1;
    ddlb_1 = selector_->ddlb_1;
    st_2 = selector_->st_2;
    ddlb_2 = selector_->ddlb_2;

    dw_1 = new DataWindow(this);
    dw_1->setdataobject(QStringLiteral("dw_kqgl"));
    dw_1->setBorder(true);
    dw_1->setScrollBars(true, true);
    dw_1->setUnitGeometry(27, 264, 2706, 1648);
    setTaborder(dw_1, 10);
    highlightClickedRows(dw_1);

    cb_3 = button(this, QRect(1970, 76, 320, 92), QStringLiteral("查询"), 20, [this] { cb_3_clicked(); });

    gb_1 = new GroupBox(this);
    gb_1->place(14, 16, 2688, 192);
    gb_1->setFontSpec(songti10());
    gb_1->setTextColor(Colour::WindowText);
    gb_1->setBackColor(Colour::ButtonFace);
    gb_1->setEnabled(false);
    gb_1->setTaborder(10);

    cb_5 = button(this, QRect(2286, 76, 320, 92), QStringLiteral("退出"), 40, [this] { kelo::close(this); });
    // Both buttons were created after the grid or the group box and would lie beneath what they
    // overlap. The exit button starts at 2286, four units before the query button ends at 1970 +
    // 320 = 2290, and being raised last it covers that strip.
    bringToFront(cb_3);
    bringToFront(cb_5);
}

// Defined here because the header only declares YearMonthSelector, and unique_ptr needs the
// complete type to delete it.
w_kqgl_cx::~w_kqgl_cx() = default;

void w_kqgl_cx::onOpen()
{
    // The grid needs its transaction before the first retrieve.
    dw_1->settransobject(sqlca);
    dw_1->retrieve();
    uf_set_protect(*dw_1, 1);
}

void w_kqgl_cx::onActivate() { dw_1->retrieve(); }

void w_kqgl_cx::cb_3_clicked()
{
    const QString xm = sle_1->text();
    const QString monthFilter = selector_->filterText(QStringLiteral("年"), QStringLiteral("月"));
    if (!cbx_1->checked()) {
        // With the box unticked a typed name is ignored and the month alone decides.
        dw_1->setfilter(monthFilter);
    } else if (xm.isEmpty()) {
        // No new filter is set on this path, so the filter() call below applies the previous one
        // again and the rows shown keep their selection.
        dialogs().messagebox(QStringLiteral("提示"), QStringLiteral("请输入员工姓名"));
    } else {
        // The name goes in as a quoted literal: whatever is typed is compared, never read as an expression.
        dw_1->setfilter(monthFilter + QStringLiteral(" and lookupdisplay(员工号) = ") + quoteString(xm));
    }
    dw_1->filter();
}

} // namespace kelo
