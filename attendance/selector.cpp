/*
 * Builds the paired year and month lists that several windows share, and turns what is chosen in
 * them into numbers or filter text. A window picks one of the three layouts and passes it to the
 * constructor, which creates, fills and presets the controls. Afterwards nothing is cached:
 * year(), month() and filterText() read the lists' texts anew at each call.
 */
#include "selector.h"

#include "ui/controls.h"

namespace kelo {

FontSpec songti9() { return FontSpec { QStringLiteral("宋体"), 9, 400 }; }

namespace {

StaticText* label(QWidget* parent, const QRect& place, const QString& text)
{
    auto* st = new StaticText(parent);
    st->place(place.x(), place.y(), place.width(), place.height());
    st->setText(text);
    st->setFontSpec(songti9());
    st->setTextColor(Colour::WindowText);
    st->setBackColor(Colour::ButtonFace);
    st->setFocusPolicy(Qt::NoFocus);
    return st;
}

DropDownListBox* list(QWidget* parent, const QRect& place, int taborder)
{
    auto* ddlb = new DropDownListBox(parent);
    ddlb->setFontSpec(songti9());
    ddlb->setTextColor(Colour::WindowText);
    ddlb->place(place.x(), place.y(), place.width(), place.height());
    ddlb->setTaborder(taborder);
    return ddlb;
}

QString number(short value) { return QString::number(value); }

} // namespace

void of_fillyears(DropDownListBox& ddlb)
{
    // The item added is i + 1, so i from 2009 to 2030 gives the 22 years 2010 to 2031.
    for (short i = 2009; i <= 2030; ++i)
        ddlb.additem(number(short(i + 1)));
    // Items count from 1, so item 2 is 2011.
    ddlb.selectitem(2);
}

void of_presetmonth(DropDownListBox& ddlb) { ddlb.setText(QStringLiteral("1")); }

SelectorLayout queryLayout()
{
    return { QStringLiteral("年份"), QRect(46, 100, 142, 68), QRect(197, 80, 347, 400), QRect(539, 96, 137, 68),
        QRect(690, 80, 233, 732), 40, 50 };
}

SelectorLayout graphLayout()
{
    return { QStringLiteral("年份统计"), QRect(64, 68, 233, 68), QRect(320, 56, 480, 400), QRect(809, 76, 146, 68),
        QRect(946, 60, 325, 732), 10, 20 };
}

SelectorLayout wageLayout()
{
    return { QStringLiteral("年份"), QRect(151, 68, 160, 68), QRect(320, 56, 366, 400), QRect(704, 76, 146, 68),
        QRect(841, 60, 325, 732), 10, 20 };
}

// The controls are created in the order the members are declared, each label before its list; with
// these windows the creation order also decides what lies on top.
YearMonthSelector::YearMonthSelector(QWidget* parent, const SelectorLayout& layout)
    : st_1(label(parent, layout.st_1, layout.yearLabel))
    , ddlb_1(list(parent, layout.ddlb_1, layout.yearTaborder))
    , st_2(label(parent, layout.st_2, QStringLiteral("月份")))
    , ddlb_2(list(parent, layout.ddlb_2, layout.monthTaborder))
{
    of_fillyears(*ddlb_1);
    // The months stand in the list's definition, unsorted so that 10 follows 9.
    for (int m = 1; m <= 12; ++m)
        ddlb_2->additem(QString::number(m));
    of_presetmonth(*ddlb_2);
}

// toShort gives 0 for an empty or non-numeric text, so a cleared list reads as year 0 rather than
// failing.
short YearMonthSelector::year() const { return ddlb_1->text().toShort(); }

short YearMonthSelector::month() const { return ddlb_2->text().toShort(); }

QString YearMonthSelector::filterText(const QString& yearColumn, const QString& monthColumn) const
{
    // Both columns are turned into text and compared with quoted numbers, so the result does not
    // depend on their numeric type.
    return QStringLiteral("string(") + yearColumn + QStringLiteral(")='") + number(year())
        + QStringLiteral("' and string(") + monthColumn + QStringLiteral(") ='") + number(month())
        + QStringLiteral("'");
}

} // namespace kelo
