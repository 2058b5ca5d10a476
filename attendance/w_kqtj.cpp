/*
 * Draws one month's attendance as a graph and labels the bar under the pointer. The button passes
 * the chosen year and month to the query as arguments, so the database does the selecting, unlike
 * the filters of the query and wage windows. Mouse moves over the graph reach a handler that
 * remembers the last bar described and rebuilds the label only when the pointer comes to another
 * one.
 */
#include "w_kqtj.h"

#include "selector.h"

#include "shell/kelo_app.h"

#include "core/gbk.h"
#include "ui/controls.h"
#include "ui/datawindow.h"
#include "ui/dialogs.h"

namespace kelo {

class w_kqtj* w_kqtj = nullptr;

QString w_kqtj::unitText() { return QStringLiteral("天"); }

w_kqtj::w_kqtj()
    : Window(WindowKind::Main)
{
    setDesign(0, 0, 3063, 1792);
    setTitle(QStringLiteral("员工出勤统计"));
    setCentered(true);
    setMinBox(false);
    setMaxBox(false);
    setResizable(false);
    setBackColor(Colour::ButtonFace);

    selector = std::make_unique<YearMonthSelector>(this, graphLayout());

    st_help = new StaticText(this);
    st_help->place(1806, 68, 457, 72);
    st_help->setText(QStringLiteral("none"));
    st_help->setFontSpec(FontSpec { QStringLiteral("Arial"), 11, 400 });
    st_help->setTextColor(Colour::WindowText);
    st_help->setBackColor(Colour::TooltipBackground);
    st_help->setAlignment(Alignment::Right);
    st_help->setBorder(true);
    // One line: a value too wide for its label is cut at the left, never wrapped out of sight.
    st_help->setWordWrap(false);
    // QLabel's own setter replaces the whole alignment, so it comes after the call above and names
    // right alignment again along with vertical centring.
    st_help->QLabel::setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    cb_2 = commandButton(
        this, QRect(1646, 48, 347, 84), QStringLiteral("退出"), songti9(), 20, [this] { kelo::close(this); });
    cb_1 = commandButton(
        this, QRect(1298, 48, 347, 84), QStringLiteral("统计"), songti9(), 20, [this] { cb_1_clicked(); });

    dw_1 = new DataWindow(this);
    dw_1->setdataobject(QStringLiteral("dw_kqtjt"));
    dw_1->setUnitGeometry(18, 208, 2999, 1488);
    dw_1->setScrollBars(true, true);
    setTaborder(dw_1, 10);
    connect(dw_1, &DataWindow::mousemove, this, [this] { runHandler([this] { dw_1_ue_mousemove(); }); });

    gb_1 = new GroupBox(this);
    gb_1->place(18, 0, 2258, 188);
    gb_1->setFontSpec(songti9());
    gb_1->setTextColor(Colour::WindowText);
    gb_1->setBackColor(Colour::ButtonFace);
    gb_1->setEnabled(false);
    gb_1->setTaborder(10);

    // The label is drawn above the graph wherever it is moved.
    bringToFront(st_help);
}

// The selector's type is complete only here, as unique_ptr requires for deleting it.
w_kqtj::~w_kqtj() = default;

void w_kqtj::onOpen()
{
    dw_1->settransobject(sqlca);
    // Keeps the placeholder text "none" out of sight until a bar is first pointed at.
    st_help->hide();
}

void w_kqtj::cb_1_clicked()
{
    if (selector->ddlb_1->text().isEmpty()) {
        dialogs().messagebox(QStringLiteral("提示"), QStringLiteral("请选择要统计的年份"));
        return;
    }
    const short ks = selector->year();
    const short js = selector->month();
    // The arguments go by position, year first and then month. A result of 0 or less leads to the
    // message below.
    if (dw_1->retrieve({ Value::fromLong(ks), Value::fromLong(js) }) > 0)
        return;
    dialogs().messagebox(QStringLiteral("提示"), QStringLiteral("指定年份没有统计数据"));
}

void w_kqtj::dw_1_ue_mousemove()
{
    int li_series = 0, li_datapoint = 0;
    // Both numbers are filled in by reference and count from 1; 0 means the pointer is on no bar.
    dw_1->objectatpointer(QStringLiteral("gr_1"), li_series, li_datapoint);
    const QString ls_category = dw_1->categoryname(QStringLiteral("gr_1"), li_datapoint);
    if (ls_category.isEmpty() || li_datapoint == 0 || li_series == 0) {
        st_help->hide();
        // Clearing the data point alone is enough: a real bar never has number 0, so the next hit
        // cannot equal the remembered pair and the label is built again.
        ii_datapoint = 0;
        return;
    }
    // Still on the same bar: the label stays where it first appeared instead of following the
    // pointer.
    if (li_datapoint == ii_datapoint && li_series == ii_aseries)
        return;
    ii_datapoint = short(li_datapoint);
    ii_aseries = short(li_series);

    const double ld_value = dw_1->getdata(QStringLiteral("gr_1"), li_series, li_datapoint);
    // Up to 15 significant digits without trailing zeros: 22.0 becomes "22天" and 21.5 becomes
    // "21.5天".
    st_help->setText(QString::number(ld_value, 'g', 15) + unitText());
    const int li_len = gbk::byteLength(st_help->text());
    // The width allows 38 units for each GBK byte: "21.5天" has 4 + 2 = 6 bytes and gets 228. This
    // must precede the placing below, which centres the label by its new width.
    st_help->resize(short(li_len * 38), st_help->height());
    // With the pointer at x 1000 and a width of 228 the label starts at 1000 - 114 = 886; its
    // lower edge lies 40 units above the pointer.
    const short li_x = short(int(pointerx() - st_help->width() * 0.5));
    const short li_y = short(pointery() - st_help->height() - 40);
    st_help->move(li_x, li_y);
    st_help->show();
}

} // namespace kelo
