/*
 * The tag picks which columns to check, the type text is cut down to its bare word, and that word
 * picks the getter that turns each row's item into text. The first null or blank text ends the
 * walk with a notice and false. Columns are the outer loop, so an empty item in column 1, row 3 is
 * reported before one in column 2, row 1.
 */
#include "f_checkcolumns.h"

#include "ui/datawindow.h"
#include "ui/dialogs.h"

namespace {

using kelo::Value;

// The item as text by the reduced type text; a null item gives a null text.
QString itemText(const kelo::DataWindow& dw, long row, const QString& name, const QString& coltype)
{
    Value v;
    if (coltype == QLatin1String("char")) {
        v = dw.getitemstring(row, name);
        return v.isNull() ? QString() : v.toString();
    }
    if (coltype == QLatin1String("decimal") || coltype == QLatin1String("int") || coltype == QLatin1String("long")
        || coltype == QLatin1String("number") || coltype == QLatin1String("real")
        || coltype == QLatin1String("ulong")) {
        v = dw.getitemnumber(row, name);
        return v.isNull() ? QString() : v.toString();
    }
    if (coltype == QLatin1String("date")) {
        v = dw.getitemdate(row, name);
        // The caller only tests the result for emptiness, so the date and time formats here are
        // never shown to the user.
        return v.isNull() ? QString() : v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    }
    if (coltype == QLatin1String("datetime")) {
        v = dw.getitemdatetime(row, name);
        return v.isNull() ? QString() : v.toDateTime().toString(QStringLiteral("yyyyMMdd hhmmss"));
    }
    if (coltype == QLatin1String("time") || coltype == QLatin1String("timestamp")) {
        v = dw.getitemtime(row, name);
        return v.isNull() ? QString() : v.toTime().toString(QStringLiteral("hhmmss"));
    }
    // Another type text: the item's general text, so a missing value still counts
    // as empty.
    v = dw.getitem(row, name);
    return v.isNull() ? QString() : v.toString();
}

// Blanks (code 32 only) removed at both ends.
QString trimBlanks(const QString& s)
{
    // The kept text is the half-open range first to last: "  ab " gives 2 and 4, so mid(2, 2) is
    // "ab". For blanks alone first reaches last and the result is empty.
    qsizetype first = 0, last = s.size();
    while (first < last && s[first] == QLatin1Char(' '))
        ++first;
    while (last > first && s[last - 1] == QLatin1Char(' '))
        --last;
    return s.mid(first, last - first);
}

} // namespace

bool f_checkcolumns(kelo::DataWindow& in_dw)
{
    if (in_dw.rowcount() == 0)
        return true;
    for (int li_index = 1; li_index <= in_dw.object(QStringLiteral("datawindow.column.count")).toLong(); ++li_index) {
        const QString ls_name
            = in_dw.describe(QStringLiteral("#") + QString::number(li_index) + QStringLiteral(".Name"));
        if (!in_dw.describe(ls_name + QStringLiteral(".Tag")).toLower().contains(QLatin1Char('y')))
            continue;
        QString ls_coltype = in_dw.describe(ls_name + QStringLiteral(".Coltype"));
        // For "char(20)" li_pos is 5 and left(4) gives "char". Without a parenthesis li_pos is 0
        // and the text stays as it came, not even lower-cased, while itemText compares
        // case-sensitively.
        const int li_pos = ls_coltype.indexOf(QLatin1Char('(')) + 1;
        if (li_pos > 0)
            ls_coltype = trimBlanks(ls_coltype.left(li_pos - 1)).toLower();
        for (long ll_row = 1; ll_row <= in_dw.rowcount(); ++ll_row) {
            const QString ls_data = itemText(in_dw, ll_row, ls_name, ls_coltype);
            // A tab counts as input, because trimBlanks strips spaces only.
            if (ls_data.isNull() || trimBlanks(ls_data).isEmpty()) {
                const QString ls_text = in_dw.describe(ls_name + QStringLiteral("_t.text"));
                kelo::dialogs().messagebox(QStringLiteral("提示"),
                    QStringLiteral("第") + QString::number(ll_row) + QStringLiteral("行,   项目“") + ls_text
                        + QStringLiteral("”  \r\n\r\n没有输入数据,不能保存!"),
                    kelo::Icon::Information, kelo::Buttons::OK);
                return false;
            }
        }
    }
    return true;
}
