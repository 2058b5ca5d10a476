/*
 * Lets the user edit a control's filter as rows of conditions and puts the result back on that
 * control. Opening saves the control's filter text in is_filter, lifts the filter, loads the
 * column catalogue and turns the text back into rows. Edits run through dw_filter_itemchanged,
 * which fills the hidden columns that conditionRows later reads. OK and reset rebuild is_filter
 * from the rows, then take the cancel route, so every way out ends in applyFilterToControl.
 * Cancelling therefore puts back the text saved at opening.
 */
#include "w_filter.h"

#include "filter_catalogue.h"
#include "filter_text.h"

#include "shell/kelo_app.h"
#include "ui/controls.h"
#include "ui/datawindow.h"
#include "ui/dialogs.h"
#include "ui/units.h"

namespace kelo {

// The variable hides the class of the same name, so the type has to be written with the class
// keyword here and in the header.
class w_filter* w_filter = nullptr;

namespace {

const QString kColname = QStringLiteral("filter_colname");
const QString kColtype = QStringLiteral("filter_coltype");
const QString kEq = QStringLiteral("filter_eq");
const QString kColdata = QStringLiteral("filter_coldata");
const QString kColfilterdata = QStringLiteral("filter_colfilterdata");
const QString kLogic = QStringLiteral("filter_logic");
const QString kFormat = QStringLiteral("filter_format");
const QString kCollabel = QStringLiteral("filter_collabel");

// Each entry is the shown text, a tab and the stored value, with a slash between entries. Both
// halves are the operator name, so the row stores the name that of_eqdata looks up.
const QString kSixOperators = QStringLiteral("filter_eq.Values='等于\t等于/大于\t大于/大于等于\t大于等于/小于\t小于/"
                                             "小于等于\t小于等于/不等于\t不等于'");
// Adds the three pattern operators, which are offered for freely typed text columns.
const QString kNineOperators
    = QStringLiteral("filter_eq.Values='等于\t等于/大于\t大于/大于等于\t大于等于/小于\t小于/"
                     "小于等于\t小于等于/不等于\t不等于/左匹配\t左匹配/右匹配\t右匹配/包含\t包含'");

// Keeps null apart from empty, because buildFilterTexts blanks a whole text when one of its parts
// is null.
NullableText nullable(const Value& v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toString();
}

bool isEmpty(const Value& v) { return v.isNull() || v.toString().isEmpty(); }

CommandButton* button(QWidget* parent, int x, const QString& text, int taborder, std::function<void()> clicked)
{
    // The buttons share one row and one size, so just x varies: they start 320 units apart and are
    // 251 wide, which leaves gaps of 69.
    return commandButton(parent, QRect(x, 748, 251, 96), text, FontSpec { QStringLiteral("宋体"), 10, 400 }, taborder,
        std::move(clicked));
}

} // namespace

w_filter::w_filter()
    : Window(WindowKind::Response)
{
    setDesign(617, 476, 2103, 956);
    setTitle(QStringLiteral("多条件组合查询"));
    setTitleBar(true);
    setControlMenu(true);
    setMinBox(false);
    setMaxBox(false);
    setResizable(false);
    setBackColor(Colour::fromCode(80269524));

    cb_reset = button(this, 1458, QStringLiteral("恢复"), 70, [this] { cb_reset_clicked(); });
    cb_cancel = button(this, 1778, QStringLiteral("取消"), 60, [this] { cb_cancel_clicked(); });
    cb_ok = button(this, 1138, QStringLiteral("确定"), 60, [this] { cb_ok_clicked(); });
    cb_del = button(this, 818, QStringLiteral("删除"), 50, [this] { cb_del_clicked(); });
    cb_add = button(this, 498, QStringLiteral("增加"), 50, [this] { cb_add_clicked(); });

    gb_1 = new GroupBox(this);
    gb_1->place(27, 8, 2030, 724);
    gb_1->setFontSpec(FontSpec { QStringLiteral("宋体"), 9, 400 });
    gb_1->setTextColor(Colour::WindowText);
    gb_1->setBackColor(Colour::ButtonFace);
    gb_1->setTaborder(60);

    dw_filter = new DataWindow(this);
    dw_filter->setdataobject(QStringLiteral("d_filter"));
    dw_filter->setBorder(false);
    dw_filter->setScrollBars(false, true);
    dw_filter->setUnitGeometry(59, 60, 1961, 648);
    setTaborder(dw_filter, 10);
    // The group box covers the same area, so the rows must be raised above it to be seen and
    // clicked.
    bringToFront(dw_filter);
    dw_filter->itemchanged = [this](long row, const QString& column, const QString& data) {
        return dw_filter_itemchanged(row, column, data);
    };
    connect(dw_filter, &DataWindow::rowfocuschanged, this,
        guarded([this](long currentrow) { dw_filter_rowfocuschanged(currentrow); }));
}

void w_filter::onOpen()
{
    // Centred on the screen; a screen smaller than the window gives a negative position.
    const Environment env = getenvironment();
    // The screen size comes in pixels and is converted first, since the window is measured in
    // layout units. A screen 4000 units wide and a window of 2100 give x = 950.
    const int x = (units::fromPixelsX(env.screenwidth) - width()) / 2;
    const int y = (units::fromPixelsY(env.screenheight) - height()) / 2;
    move(x, y);

    idw_befilter = message().object<DataWindow>();
    DataWindow* befilter = need(idw_befilter.data());
    // Must be read before the filter is cleared below, as the control holds the only copy of the
    // conditions.
    is_filter = befilter->describe(QStringLiteral("datawindow.table.filter"));
    if (is_filter == QLatin1String("?"))
        is_filter.clear();

    // While the dialog is open the control shows every row, so the value lists cover them all.
    befilter->setredraw(false);
    befilter->setfilter(QString());
    befilter->filter();

    dw_filter->settransobject(sqlca);
    idw_collabel = dw_filter->getchild(kColname);
    need(idw_collabel)->settransobject(sqlca);
    idw_coldata = dw_filter->getchild(kColdata);
    need(idw_coldata)->settransobject(sqlca);
    dw_filter->retrieve();

    // The catalogue has to be filled before restoring, because of_insertrow drops conditions on
    // columns it cannot find there.
    of_getcol();
    if (!is_filter.isEmpty())
        of_restorefiltertodw();
    else
        dw_filter->insertrow(0);
}

void w_filter::onClose()
{
    // The close box acts as 取消.
    applyFilterToControl();
}

// Gives one entry for every row, incomplete ones included, so entry n is always row n + 1 of the
// control. Text still being typed is not included unless accepttext ran before.
QList<ConditionRow> w_filter::conditionRows() const
{
    QList<ConditionRow> rows;
    for (long r = 1; r <= dw_filter->rowcount(); ++r) {
        const auto item = [&](const QString& column) { return nullable(dw_filter->getitemstring(r, column)); };
        // The values follow the field order of ConditionRow. All eight have the same type, so a
        // swapped pair would compile and mix up the parts.
        rows.append(ConditionRow { item(kColname), item(kCollabel), item(kColtype), item(kEq), item(kColdata),
            item(kColfilterdata), item(kLogic), item(kFormat) });
    }
    return rows;
}

void w_filter::of_buildfilterstr()
{
    is_filter.clear();
    dw_filter->accepttext();
    const FilterTexts texts = buildFilterTexts(conditionRows());
    is_filter = texts.filter;
    // Built at most once per opening, while the description is still "".
    is_filterlabel = texts.label;
}

void w_filter::of_restorefiltertodw()
{
    for (const QString& piece : filterPieces(is_filter))
        of_insertrow(piece);
}

// Replays a stored condition as if the user had entered it: each value is set and then passed to
// dw_filter_itemchanged, which fills the type, format, label and value list. The order column,
// operator, value matters, since the value lookup needs the list loaded for the column.
void w_filter::of_insertrow(const QString& as_filter)
{
    const FilterPiece piece = readFilterPiece(as_filter);
    // A piece that names no offered column or no operator is not a condition of this dialog.
    if (piece.eqlabel.isEmpty())
        return;
    bool offered = false;
    for (long r = 1; r <= need(idw_collabel)->rowcount() && !offered; ++r)
        offered = idw_collabel->getitemstring(r, QStringLiteral("col_name")).toString() == piece.colname;
    // A condition left out here stays in is_filter, so cancelling still restores it, while OK
    // rebuilds the text from the rows alone.
    if (!offered)
        return;

    const long row = dw_filter->insertrow(0);
    // The new row must be current before the item change, because of_getdata takes the column name
    // from the current row.
    dw_filter->scrolltorow(row);
    dw_filter->setitem(row, kColname, Value::string(piece.colname));
    dw_filter_itemchanged(row, kColname, piece.colname);
    dw_filter->setitem(row, kEq, Value::string(piece.eqlabel));
    dw_filter_itemchanged(row, kEq, piece.eqlabel);

    // The expression holds the compared value, but the row shows its display text. A value that is
    // not in the list is shown as it stands.
    QString ls_coldata = piece.colfilterdata;
    for (long r = 1; r <= idw_coldata->rowcount(); ++r)
        if (idw_coldata->getitemstring(r, QStringLiteral("col_filterdata")).toString() == piece.colfilterdata) {
            ls_coldata = idw_coldata->getitemstring(r, QStringLiteral("col_data")).toString();
            break;
        }
    dw_filter->setitem(row, kColdata, Value::string(ls_coldata));
    dw_filter_itemchanged(row, kColdata, ls_coldata);
    // No item change for the connective: restoring adds no empty row after the last condition.
    if (!piece.filterlogic.isEmpty())
        dw_filter->setitem(row, kLogic, Value::string(piece.filterlogic));
}

// The qualified name reaches the free function; unqualified, the member of the same name would be
// found instead.
void w_filter::of_getcol() { kelo::of_getcol(need(idw_befilter.data())->store(), *need(idw_collabel)); }

// Loads the value list for the column named in the current row, whichever row the caller is
// working on.
void w_filter::of_getdata()
{
    const QString colname = dw_filter->getitemstring(dw_filter->getrow(), kColname).toString();
    kelo::of_getdata(need(idw_befilter.data())->store(), *need(idw_collabel), *need(idw_coldata), colname);
}

int w_filter::dw_filter_itemchanged(long row, const QString& column, const QString& data)
{
    dw_filter->accepttext();
    const long li_currow = row;
    if (column == kColname) {
        // The column's values are loaded before the catalogue is read. The reads below use the
        // catalogue's current row, which must be that of the chosen column.
        of_getdata();
        dw_filter->setcolumn(kEq);
        const auto catalogue
            = [this](const QString& name) { return need(idw_collabel)->getitemstring(idw_collabel->getrow(), name); };
        const Value ls_coltype = catalogue(QStringLiteral("col_type"));
        dw_filter->setitem(li_currow, kColtype, ls_coltype);
        const Value ls_format = catalogue(QStringLiteral("col_editformat"));
        dw_filter->setitem(li_currow, kFormat, ls_format);
        const Value ls_collabel = catalogue(QStringLiteral("col_label"));
        dw_filter->setitem(li_currow, kCollabel, ls_collabel);
        const QString ls_editstyle = catalogue(QStringLiteral("col_editstyle")).toString();
        // A char(20) column with a plain edit style gets nine operators; a long column, or a char
        // column with a drop-down, gets six.
        const bool comparisonsOnly = ls_coltype.toString().left(4) != QLatin1String("char")
            || ls_editstyle == QLatin1String("dddw") || ls_editstyle == QLatin1String("ddlb");
        dw_filter->modify(comparisonsOnly ? kSixOperators : kNineOperators);
    } else if (column == kEq) {
        dw_filter->setcolumn(kColdata);
    } else if (column == kColdata) {
        // Turns the shown text into the value to compare, taking the first match. Typed text that
        // is not in the list, such as 5, is compared as typed.
        QString ls_filterdata = data;
        for (long r = 1; r <= need(idw_coldata)->rowcount(); ++r)
            if (idw_coldata->getitemstring(r, QStringLiteral("col_data")).toString() == data) {
                ls_filterdata = idw_coldata->getitemstring(r, QStringLiteral("col_filterdata")).toString();
                break;
            }
        dw_filter->setitem(li_currow, kColfilterdata, Value::string(ls_filterdata));
        dw_filter->setcolumn(kLogic);
    } else if (column == kLogic) {
        // A connective on the last row calls for another condition; changing one further up adds
        // nothing.
        if (li_currow == dw_filter->rowcount())
            cb_add->triggerevent(QStringLiteral("clicked"));
    }
    return 0;
}

void w_filter::dw_filter_rowfocuschanged(long currentrow)
{
    cb_del->setEnabled(currentrow > 0);
    if (currentrow <= 0)
        return;
    // Without a column there is nothing to list, and the reset keeps the previous row's values
    // from being offered.
    if (isEmpty(dw_filter->getitemstring(currentrow, kColname)))
        need(idw_coldata)->reset();
    else
        of_getdata();
}

void w_filter::cb_add_clicked()
{
    if (dw_filter->getrow() > 0) {
        dw_filter->accepttext();
        const long row = dw_filter->getrow();
        // The connective is required because the builder leaves out a row without one as soon as
        // it is no longer the last.
        if (isEmpty(dw_filter->getitemstring(row, kColname)) || isEmpty(dw_filter->getitemstring(row, kLogic))) {
            dialogs().messagebox(QStringLiteral("系统提示"), QStringLiteral("请完全输入当前查询条件的值"));
            dw_filter->setfocus();
            return;
        }
    }
    dw_filter->insertrow(0);
    dw_filter->scrolltorow(dw_filter->rowcount());
    dw_filter->setcolumn(kColname);
    dw_filter->setfocus();
}

void w_filter::cb_del_clicked()
{
    if (dw_filter->getrow() > 0) {
        dw_filter->deleterow(dw_filter->getrow());
        dw_filter->setfocus();
    }
}

void w_filter::cb_ok_clicked()
{
    // A number column is compared with numbers only: a typed text that is not one is refused.
    dw_filter->accepttext();
    // Read after accepttext, so the check covers a value the user is still typing.
    const QList<ConditionRow> rows = conditionRows();
    const int bad = rowNeedingNumber(rows);
    if (bad >= 0) {
        const ConditionRow& row = rows[bad];
        // The message names the column when the label is null, and the compared value when the
        // shown one is null.
        dialogs().messagebox(QStringLiteral("系统提示"),
            QStringLiteral("查询条件“") + row.collabel.value_or(*row.colname) + QStringLiteral("”的值“")
                + row.coldata.value_or(*row.colfilterdata) + QStringLiteral("”不是数字,请输入数字或从列表中选择"),
            Icon::Exclamation);
        // The index counts from 0 and rows from 1, so index 0 scrolls to row 1.
        dw_filter->scrolltorow(bad + 1);
        dw_filter->setcolumn(kColdata);
        dw_filter->setfocus();
        return;
    }
    of_buildfilterstr();
    cb_cancel->triggerevent(QStringLiteral("clicked"));
}

void w_filter::cb_reset_clicked()
{
    // With the rows gone, the rebuilt filter has no conditions and the control shows all its rows.
    dw_filter->reset();
    of_buildfilterstr();
    cb_cancel->triggerevent(QStringLiteral("clicked"));
}

void w_filter::cb_cancel_clicked()
{
    applyFilterToControl();
    // The description is still empty unless OK built one, so a cancelled dialog returns an empty
    // text.
    closewithreturn(is_filterlabel);
}

void w_filter::applyFilterToControl()
{
    // The buttons and the close event both lead here; the flag lets the first call do the work and
    // makes later ones return.
    if (filterApplied_)
        return;
    DataWindow* befilter = idw_befilter.data();
    // The pointer turns null if the control is destroyed while the dialog is open.
    if (!befilter)
        return;
    filterApplied_ = true;
    befilter->setfilter(is_filter);
    befilter->filter();
    // Ends the redraw stop begun in onOpen; a way out that skipped this would leave the control
    // frozen.
    befilter->setredraw(true);
}

} // namespace kelo
