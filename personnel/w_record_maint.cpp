/*
 * Runs one record window in three variants, chosen once by the mode given to the constructor. The
 * constructor creates all five buttons in every mode and hides those a mode does not offer, so the
 * handlers can set them without null checks. onOpen then brings dw_1 into the mode's starting
 * state: rows read and locked, one record read and editable, or a blank row. From there appendRow,
 * of_togglemodify and of_save move the window between browsing, adding and modifying by changing
 * protection, enabled flags and the caption of cb_3 together.
 */
#include "w_record_maint.h"

#include "design.h"
#include "save.h"

#include "core/decimal.h"

#include "shell/f_checkcolumns.h"
#include "shell/kelo_app.h"
#include "shell/uf_set_protect.h"
#include "ui/controls.h"
#include "ui/datawindow.h"
#include "ui/dialogs.h"
#include "ui/message.h"

#include <cmath>

namespace kelo {

namespace {

// The five buttons stand in one row at y 52.
CommandButton* rowButton(QWidget* parent, int x, const QString& text, int taborder, std::function<void()> clicked)
{
    return button(parent, QRect(x, 52, 315, 92), text, taborder, std::move(clicked));
}

} // namespace

w_record_maint::w_record_maint(Mode mode, const QString& title, const QString& dataobject)
    : Window(mode == Mode::Editor ? WindowKind::Response : WindowKind::Main)
    , mode_(mode)
{
    const bool table = mode == Mode::Table;
    const bool entry = mode == Mode::Entry;
    if (table)
        setDesign(0, 0, 1751, 1852);
    else if (entry)
        setDesign(0, 0, 1477, 1400);
    else
        setDesign(0, 0, 1449, 1376);
    setCentered(true);
    setTitle(title);
    setTitleBar(true);
    setControlMenu(true);
    setMinBox(entry);
    setMaxBox(entry);
    setResizable(entry);
    setBackColor(Colour::ButtonFace);

    // Created in this order, which is also the stacking: the group box lies behind.
    cb_5 = rowButton(this, table ? 1349 : entry ? 699 : 379, QStringLiteral("关闭"), 20, [this] { kelo::close(this); });
    // The visible buttons close up to the left: table mode uses x 69, 389, 709, 1029 and 1349,
    // while the editor, with two buttons left, uses 59 and 379.
    cb_4 = rowButton(this, table ? 1029 : entry ? 379 : 59, QStringLiteral("确定"), 20, [this] { of_save(); });
    cb_3 = rowButton(this, 709, QStringLiteral("修改"), 20, [this] { of_togglemodify(); });
    cb_2 = rowButton(this, 389, QStringLiteral("删除"), 20, [this] { of_delete(); });
    cb_1 = rowButton(this, 69, QStringLiteral("增加"), 10, [this] { of_addrow(); });
    // Table mode starts in browsing, with nothing to save. Entry mode gets the button enabled by
    // appendRow during onOpen.
    cb_4->setEnabled(mode == Mode::Editor);
    if (!table) {
        cb_3->hide();
        cb_2->hide();
        if (!entry) {
            cb_1->hide();
            cb_1->setEnabled(false);
        }
    }

    dw_1 = new DataWindow(this);
    dw_1->setdataobject(dataobject);
    dw_1->setBorder(true);
    if (table)
        dw_1->setUnitGeometry(32, 188, 1669, 1548);
    else
        dw_1->setUnitGeometry(27, 216, 1367, 1040);
    dw_1->setScrollBars(table, table);
    setTaborder(dw_1, 10);

    gb_1 = new GroupBox(this);
    gb_1->place(32, 0, table ? 1678 : entry ? 1033 : 736, 180);
    gb_1->setFontSpec(songti10());
    gb_1->setTextColor(Colour::WindowText);
    gb_1->setBackColor(Colour::ButtonFace);
    gb_1->setEnabled(false);
    gb_1->setTaborder(30);
}

void w_record_maint::onOpen()
{
    dw_1->settransobject(sqlca);
    switch (mode_) {
    case Mode::Table:
        dw_1->retrieve();
        uf_set_protect(*dw_1, 1);
        break;
    // number_parm is rounded to a whole number and passed as a decimal without places, so 17.0
    // selects the record with key 17.
    case Mode::Editor:
        // The form is editable at once: nothing is locked.
        dw_1->retrieve({ Value::fromDecimal(Decimal(std::llround(message().number_parm), 0)) });
        break;
    case Mode::Entry:
        uf_set_protect(*dw_1, 0);
        appendRow();
        dw_1->setfocus();
        dw_1->setcolumn(2);
        break;
    }
}

// Row 0 tells insertrow to append at the end; the returned number is then used to scroll there and
// make the row current. Both onOpen and of_addrow rely on this for the switch to the adding state,
// but unlock the columns themselves beforehand.
void w_record_maint::appendRow()
{
    const long row = dw_1->insertrow(0);
    dw_1->scrolltorow(row);
    dw_1->setrow(row);
    cb_2->setEnabled(false);
    cb_3->setEnabled(false);
    cb_4->setEnabled(true);
    // Entry mode: "增加" comes back with the next successful save.
    if (mode_ != Mode::Table)
        cb_1->setEnabled(false);
}

void w_record_maint::of_addrow()
{
    const bool table = mode_ == Mode::Table;
    // In a table another row may still hold typed text, which has to be accepted before the new
    // row becomes current.
    if (table)
        dw_1->accepttext();
    uf_set_protect(*dw_1, 0);
    appendRow();
    dw_1->setfocus();
    // The table goes on in the first column typed into; the entry form leaves the cursor.
    if (table)
        dw_1->setcolumn(2);
}

void w_record_maint::of_togglemodify()
{
    // The caption of cb_3 is the state itself: "修改" means browsing, so this click starts
    // modifying; with any other caption the click cancels. Changing the caption text means
    // changing this test and of_save as well.
    if (cb_3->text() == QStringLiteral("修改")) {
        uf_set_protect(*dw_1, 0);
        cb_1->setEnabled(false);
        cb_2->setEnabled(false);
        cb_4->setEnabled(true);
        cb_3->setText(QStringLiteral("取消"));
        return;
    }
    cb_1->setEnabled(true);
    cb_2->setEnabled(true);
    cb_4->setEnabled(false);
    // Cancelling reads the table again, which replaces the unsaved edits with the stored rows.
    dw_1->retrieve();
    uf_set_protect(*dw_1, 1);
    cb_3->setText(QStringLiteral("修改"));
}

void w_record_maint::of_save()
{
    // The text still in the edit field must reach the row first, or the column check and the
    // update would work on the old value.
    dw_1->accepttext();
    if (!f_checkcolumns(*dw_1))
        return;
    const int cho = confirm(QStringLiteral("您确定要保存当前信息吗?"));
    if (cho != 1)
        return;
    if (commitUpdate(*dw_1, *need(sqlca), saveNotice()) != 1)
        return; // the input, the protection and the buttons stay for another try
    // Back to browsing after adding and modifying alike. The same lines serve the editor and entry
    // modes, where enabling a hidden button shows nothing.
    cb_2->setEnabled(true);
    cb_3->setEnabled(true);
    cb_3->setText(QStringLiteral("修改"));
    uf_set_protect(*dw_1, 1);
    cb_4->setEnabled(false);
    cb_1->setEnabled(true);
}

void w_record_maint::of_delete()
{
    if (!(dw_1->rowcount() > 0)) {
        dialogs().messagebox(QStringLiteral("提示"), QStringLiteral("当前无记录可删除"));
        return;
    }
    const long row = dw_1->getrow();
    const int cho = confirm(QStringLiteral("您确定要删除所选记录?"));
    if (cho != 1)
        return;
    // The buttons need no change afterwards, since deleting starts and ends in the browsing state.
    dw_1->deleterow(row);
    commitUpdate(*dw_1, *need(sqlca), deleteNotice());
}

} // namespace kelo
