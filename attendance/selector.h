#pragma once
// The year/month selector of the query, graph and wage windows: a label and a drop-down
// list of the years 2010 to 2031, a label and a list of the months 1 to 12. The lists do
// nothing by themselves; a window reads them when its action button is pressed.
#include <QRect>
#include <QString>

class QWidget;

namespace kelo {

class DropDownListBox;
class StaticText;
struct FontSpec;

// The face of the selector and of the controls around it: 宋体 9 point.
FontSpec songti9();

// Fills a year list with 2010 .. 2031 and selects 2011 (the list's constructor).
void of_fillyears(DropDownListBox& ddlb);
// Sets a month list's text to "1" (the list's constructor).
void of_presetmonth(DropDownListBox& ddlb);

// Where one window puts the four controls, in layout units; the lists' heights are those
// of the opened lists.
struct SelectorLayout {
    QString yearLabel;
    QRect st_1, ddlb_1, st_2, ddlb_2;
    int yearTaborder, monthTaborder;
};
SelectorLayout queryLayout(); // w_kqgl_cx
SelectorLayout graphLayout(); // w_kqtj
SelectorLayout wageLayout(); // w_gz_js, w_gz_pm, w_gzb

class YearMonthSelector {
public:
    // Creates the four controls on `parent`, both lists filled and preset.
    YearMonthSelector(QWidget* parent, const SelectorLayout& layout);

    // The chosen year and month: the lists' texts as 16-bit integers.
    short year() const;
    short month() const;
    // The year-and-month filter over two columns: string(年)='2011' and string(月) ='1'.
    QString filterText(const QString& yearColumn, const QString& monthColumn) const;

    StaticText* st_1;
    DropDownListBox* ddlb_1;
    StaticText* st_2;
    DropDownListBox* ddlb_2;
};

} // namespace kelo
