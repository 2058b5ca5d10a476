#pragma once
// The filter dialog's text layer: condition rows to a filter expression and a readable
// description, and a filter expression back into its conditions. No window involved.
//
// The expression has a fixed layout so that it can be read back by position: every
// condition in parentheses, every operator six characters wide ("    = ", "   >= ",
// " Like "), conditions joined by five-character logic tokens (" And ", "  Or "), text
// values as single-quoted literals with the language's one escape rule. Positions count
// bytes of the GBK text.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kelo {

// A text that may be null (never set), which is not the same as empty.
using NullableText = std::optional<QString>;

// The operator token of an operator name (blanks around the name ignored): "    = " for
// 等于, " LLike " for 左匹配, ... Null for a name that is not an operator.
NullableText of_eqdata(const NullableText& as_eqlabel);
// The operator name of a token, compared exactly ("    = " gives 等于, " RLike " 右匹配);
// " Like " alone and anything else give "".
QString of_eqlabel(const QString& as_eqdata);

// One condition row of the dialog, as the builder reads it.
struct ConditionRow {
    NullableText colname; // column of the filtered control; a row without it is skipped
    NullableText collabel; // the column's label (description)
    NullableText coltype; // "char(20)", "long", "date", ...
    NullableText eq; // operator name
    NullableText coldata; // value as shown (description)
    NullableText colfilterdata; // value as the expression compares it
    NullableText logic; // " And ", "  Or " or null
    NullableText format; // display format, "" for none
};

struct FilterTexts {
    QString filter; // the filter expression
    QString label; // the readable description, 员工姓名 包含 张 且 工龄 大于 5
};

// Builds both texts from the rows in order. A row without a column is left out; a row
// without a logic token is left out unless it is the last. A null part (a chosen column
// without a value) makes the text it belongs to "". The trailing logic token and
// connector are removed.
//
// Two conditions are written differently from the plain layout so that a value can never
// turn into anything but a value compared with the column:
//  - a pattern operator on a number column without a format compares the column's
//    general text: (String(工龄,'[general]') Like '%5%');
//  - a value for a number column without a format that is not a plain decimal number
//    (-12, 3.5) is written as a quoted literal and compared as a value: (工龄    = '1 or 1=1').
// Both read back with the restore below.
FilterTexts buildFilterTexts(const QList<ConditionRow>& rows);

// The first row (counting from 0) that would be written comparing a number column without
// a format with a value that is not a plain number (a typed "abc", "1 or 1=1"); -1 when none.
// The dialog refuses such a row instead of building a filter that matches by accident.
int rowNeedingNumber(const QList<ConditionRow>& rows);

// True for a text written bare as a number: optional '-', digits, optional fraction.
bool isPlainNumber(const QString& text);

// Byte position (from 1) of the first logic token (" And " or "  Or ") in as_filter, 0 when none.
int of_getandorfirstpos(const QString& as_filter);

// The pieces of a filter expression, each one condition without its parentheses followed
// by the logic token that joined it to the next (the last without one).
QStringList filterPieces(const QString& filter);

// One piece taken apart by position.
struct FilterPiece {
    QString colname; // ls_colname
    QString filtereq; // ls_filtereq: the operator token, a pattern token for Like
    QString colfilterdata; // ls_colfilterdata: the value, quotes and wildcards removed
    QString filterlogic; // ls_filterlogic: the logic token or ""
    QString eqlabel; // ls_eqlabel: the operator name, "" when the token has none
};
FilterPiece readFilterPiece(const QString& piece);

} // namespace kelo
