/*
 * Lays out the shared list window from a Design and turns its buttons into actions on the current
 * row of dw_1. onOpen binds dw_1 to sqlca, which has to come before the first retrieve, and locks
 * the columns; onActivate then rereads the rows on each activation. Modify and delete both stop on
 * an empty list and ask with the name from of_rowname. After a yes, modify hands the key to the
 * subclass through of_openeditor, while delete writes through commitUpdate.
 */
#include "w_record_list.h"

#include "design.h"
#include "of_export.h"
#include "of_highlightrow.h"
#include "save.h"

#include "shell/kelo_app.h"
#include "shell/uf_set_protect.h"
#include "ui/controls.h"
#include "ui/datawindow.h"

namespace kelo {

namespace {

CommandButton* rowButton(QWidget* parent, int x, const QString& text, int taborder, std::function<void()> clicked)
{
    return button(parent, QRect(x, 84, 320, 92), text, taborder, std::move(clicked));
}

} // namespace

w_record_list::w_record_list(const Design& design)
    : Window(WindowKind::Main)
{
    setDesign(0, 0, 2779, 2012);
    setCentered(true);
    setTitle(design.title);
    setTitleBar(true);
    setControlMenu(true);
    setMinBox(true);
    setMaxBox(false);
    setResizable(false);
    setBackColor(Colour::ButtonFace);

    // Created in this order; the buttons lie in front of the group box.
    if (design.query)
        cb_6 = rowButton(this, 1339, QStringLiteral("查询"), 40, [this] { cb_6_clicked(); });
    cb_4 = rowButton(this, 704, QStringLiteral("修改"), 30, [this] { of_listmodify(); });
    cb_2 = rowButton(this, 389, QStringLiteral("删除"), 10, [this] { of_listdelete(); });
    cb_1 = rowButton(this, 73, design.addCaption, 10, [this] { of_openentry(); });

    dw_1 = new DataWindow(this);
    dw_1->setdataobject(design.dataobject);
    dw_1->setBorder(true);
    dw_1->setScrollBars(true, true);
    dw_1->setUnitGeometry(27, 264, 2706, 1648);
    setTaborder(dw_1, 10);
    highlightClickedRows(dw_1);

    cb_3 = rowButton(this, 1024, QStringLiteral("导出"), 20, [this] { of_export(*dw_1); });

    gb_1 = new GroupBox(this);
    gb_1->place(18, 4, design.query ? 2464 : 1733, 220);
    gb_1->setFontSpec(songti10());
    gb_1->setTextColor(Colour::WindowText);
    gb_1->setBackColor(Colour::ButtonFace);
    gb_1->setEnabled(false);
    gb_1->setTaborder(10);

    // The exit button closes the row: without the query button it moves into that button's place
    // at x 1339, with it the place is 1655.
    cb_5 = rowButton(this, design.query ? 1655 : 1339, QStringLiteral("退出"), 40, [this] { kelo::close(this); });
    bringToFront(cb_3);
    bringToFront(cb_5);
}

void w_record_list::onOpen()
{
    dw_1->settransobject(sqlca);
    dw_1->retrieve();
    uf_set_protect(*dw_1, 1);
}

void w_record_list::onActivate() { dw_1->retrieve(); }

QString w_record_list::of_rowname(long row) const
{
    return dw_1->getitemstring(row, QStringLiteral("员工姓名")).toString();
}

void w_record_list::of_listmodify()
{
    if (dw_1->rowcount() < 1)
        return;
    const long row = dw_1->getrow();
    const QString name = of_rowname(row);
    // The key is read before the question is asked, so the editor opens on the record that was
    // named even if onActivate rereads the rows meanwhile.
    const double id = dw_1->getitemnumber(row, QStringLiteral("id")).toReal();
    if (confirm(QStringLiteral("您确定要修改员工姓名为“") + name + QStringLiteral("”的记录吗?")) != 1)
        return;
    of_openeditor(id);
}

void w_record_list::of_listdelete()
{
    if (!(dw_1->rowcount() > 0))
        return;
    const long row = dw_1->getrow();
    const QString name = of_rowname(row);
    if (confirm(QStringLiteral("您确定要删除员工姓名为“") + name + QStringLiteral("”的记录吗?")) != 1)
        return;
    // This moves the row into the delete buffer; the table changes in commitUpdate, and a failed
    // COMMIT leaves the delete pending.
    dw_1->deleterow(row);
    commitUpdate(*dw_1, *need(sqlca), deleteNotice());
}

} // namespace kelo
