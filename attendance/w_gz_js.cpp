/*
 * Adds saving to the wage sheet: the third button copies the calculated net pay of each row in the
 * grid into the stored wage column and sends the update to the database. The rows are those the
 * base class's action button read for the chosen month.
 */
#include "w_gz_js.h"

#include "personnel/save.h"
#include "shell/kelo_app.h"
#include "ui/controls.h"
#include "ui/datawindow.h"
#include "ui/dialogs.h"

namespace kelo {

class w_gz_js* w_gz_js = nullptr;

namespace {

WageSheet::Design design()
{
    return { QStringLiteral("工资计算"), 2400, 1792, QStringLiteral("计算"), QStringLiteral("dw_gz_js"),
        QRect(18, 208, 2327, 1488), QStringLiteral("年"), QStringLiteral("月") };
}

} // namespace

w_gz_js::w_gz_js()
    : w_gz_js(design())
{
}

// Derived windows come in here with their own design and inherit the save button as well.
w_gz_js::w_gz_js(const Design& design)
    : WageSheet(design)
{
    cb_3->setText(QStringLiteral("保存结果"));
    cb_3->onClicked = [this] { cb_3_clicked(); };
}

void w_gz_js::cb_3_clicked()
{
    // Takes over an edit still open in a cell first, so that the loop below reads it.
    dw_1->accepttext();
    if (dialogs().messagebox(
            QStringLiteral("提示"), QStringLiteral("您确定要保存当前信息吗?"), Icon::Question, Buttons::YesNo, 2)
        != 1)
        return;
    // The column keeps two places: storing the net pay rounds it half away from zero.
    for (long i = 1; i <= dw_1->rowcount(); ++i)
        dw_1->setitem(i, QStringLiteral("工资"), dw_1->getitemdecimal(i, QStringLiteral("sfgz")));
    commitUpdate(*dw_1, *need(sqlca), saveNotice());
}

} // namespace kelo
