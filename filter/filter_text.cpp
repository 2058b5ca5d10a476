/*
 * Converts between the rows of a filter dialog and the text of a filter expression.
 * buildFilterTexts writes each complete row as a bracketed condition followed by its logic token,
 * together with a readable label; filterPieces and readFilterPiece take such an expression apart
 * again. The way back relies on fixed widths, five bytes for a logic token and six for a written
 * operator, and counts positions in GBK bytes from 1. Changing the blanks in a token breaks the
 * reading of filters written before.
 */
#include "filter_text.h"

#include "core/gbk.h"
#include "expr/expression.h"

#include <algorithm>
#include <array>

namespace kelo {

namespace {

struct Operator {
    const char16_t* name;
    const char* token; // as of_eqdata returns it
};

// The order is the order in which both directions test their input.
const std::array<Operator, 9> kOperators { {
    { u"等于", "    = " },
    { u"大于", "    > " },
    { u"大于等于", "   >= " },
    { u"小于", "    < " },
    { u"小于等于", "   <= " },
    { u"不等于", "   <> " },
    { u"左匹配", " LLike " },
    { u"右匹配", " RLike " },
    { u"包含", " LRLike " },
} };

// Both logic tokens are five characters long, so either can be cut off by the size of kAnd.
const QString kAnd = QStringLiteral(" And ");
const QString kOr = QStringLiteral("  Or ");
const QString kLike = QStringLiteral(" Like ");

// Joining with null gives null, as in the filter language.
NullableText operator+(const NullableText& a, const NullableText& b)
{
    if (!a || !b)
        return std::nullopt;
    return *a + *b;
}
NullableText operator+(const NullableText& a, const QString& b) { return a + NullableText(b); }
NullableText operator+(const QString& a, const NullableText& b) { return NullableText(a) + b; }

// Null and empty count alike here, whereas joining tells them apart.
bool isEmpty(const NullableText& t) { return !t || t->isEmpty(); }

NullableText quoted(const NullableText& value)
{
    if (!value)
        return std::nullopt;
    return quoteString(*value);
}

// The condition text of one written row, without its logic token.
NullableText condition(
    const ConditionRow& row, const QString& patternToken, const QString& token, const NullableText& value)
{
    // Relies on written() having been checked for the row, which guarantees a column name.
    const QString name = *row.colname;
    const QString kind = row.coltype ? row.coltype->left(4).toLower() : QString();
    const bool hasFormat = !isEmpty(row.format);
    const bool pattern = patternToken.contains(QLatin1String("Like"));
    // Compares the column's formatted text, as in (String(d,'yyyy-mm-dd')    = '2011-01-05').
    const auto through = [&](const QString& format) {
        return QStringLiteral("(String(") + name + QLatin1Char(',') + quoteString(format) + QLatin1Char(')') + token
            + quoted(value) + QStringLiteral(")");
    };
    // A format overrides the type, because the value offered for such a column is formatted text
    // too.
    if (hasFormat)
        return through(*row.format);
    if (kind == QLatin1String("char"))
        return QStringLiteral("(") + name + token + quoted(value) + QStringLiteral(")");
    if (kind == QLatin1String("date"))
        return through(QStringLiteral("yyyy-mm-dd"));
    // A number column: a pattern is matched against its general text, and only a plain
    // number is ever written bare.
    if (pattern)
        return through(QStringLiteral("[general]"));
    // Anything but a plain number is quoted, so it stays a literal and cannot become part of the
    // expression.
    if (value && !isPlainNumber(*value))
        return QStringLiteral("(") + name + token + quoted(value) + QStringLiteral(")");
    // A plain number gives, for instance, (sfgz    > 3000); a null value makes the whole condition
    // null.
    return QStringLiteral("(") + name + token + value + QStringLiteral(")");
}

// Bytes [start, start + length) of a GBK text, clamped to the text.
QString bytes(const QString& text, int start, int length = -1)
{
    // A length of -1 means up to the end; 0 or another negative length gives an empty text, and a
    // start below 1 is raised to 1.
    if (length == 0 || (length < 0 && length != -1))
        return QString();
    return gbk::byteMid(text, std::max(start, 1), length);
}

} // namespace

NullableText of_eqdata(const NullableText& as_eqlabel)
{
    if (!as_eqlabel)
        return std::nullopt;
    // Blanks around the label are ignored; a null or unknown label gives null, which callers must
    // tell apart from a token.
    const QString name = as_eqlabel->trimmed();
    for (const Operator& op : kOperators)
        if (name == QString::fromUtf16(op.name))
            return QString::fromLatin1(op.token);
    return std::nullopt;
}

QString of_eqlabel(const QString& as_eqdata)
{
    // The token must match with its blanks; an unknown one gives an empty label.
    for (const Operator& op : kOperators)
        if (as_eqdata == QLatin1String(op.token))
            return QString::fromUtf16(op.name);
    return QString();
}

// Accepts an optional minus, digits, and optionally a point with more digits: "-3.50" passes,
// while "", "+3", ".5", "5." and "1e3" do not.
bool isPlainNumber(const QString& text)
{
    qsizetype i = 0;
    if (i < text.size() && text[i] == QLatin1Char('-'))
        ++i;
    // Moves i past a run of ASCII digits and reports whether there was at least one.
    const auto digits = [&] {
        const qsizetype from = i;
        while (i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'))
            ++i;
        return i > from;
    };
    if (!digits())
        return false;
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        ++i;
        if (!digits())
            return false;
    }
    // Characters left over, as in "12a", make the text no number.
    return i == text.size();
}

namespace {

bool written(const QList<ConditionRow>& rows, qsizetype r)
{
    // Only the last row may be written without a logic token.
    return !isEmpty(rows[r].colname) && (!isEmpty(rows[r].logic) || r + 1 == rows.size());
}

bool isNumberKind(const ConditionRow& row)
{
    const QString kind = row.coltype ? row.coltype->left(4).toLower() : QString();
    // A row without a type counts as a number too.
    return kind != QLatin1String("char") && kind != QLatin1String("date");
}

} // namespace

// Gives the 0-based index of the first row that compares a number column with something other than
// a plain number, or -1. Rows with a format or a Like operator are exempt because condition()
// compares those as text. The tests must stay in step with condition() and written().
int rowNeedingNumber(const QList<ConditionRow>& rows)
{
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const ConditionRow& row = rows[r];
        const NullableText token = of_eqdata(row.eq);
        if (written(rows, r) && isNumberKind(row) && isEmpty(row.format) && token
            && !token->contains(QLatin1String("Like")) && row.colfilterdata && !isPlainNumber(*row.colfilterdata))
            return int(r);
    }
    return -1;
}

FilterTexts buildFilterTexts(const QList<ConditionRow>& rows)
{
    // Both start empty, not null, since joining anything to null would keep them null.
    NullableText filter = QString();
    NullableText label = QString();
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const ConditionRow& row = rows[r];
        if (!written(rows, r))
            continue;
        const QString connector = isEmpty(row.logic) ? QString()
            : *row.logic == kAnd                     ? QStringLiteral(" 且 ")
                                                     : QStringLiteral(" 或 ");
        // Kept beside token, which is shortened to " Like " below, because condition() still has
        // to know whether this is a pattern.
        const NullableText patternToken = of_eqdata(row.eq);
        const NullableText eqLabel = QStringLiteral(" ") + row.eq + QStringLiteral(" ");
        const QString logic = row.logic.value_or(QString());
        NullableText value = row.colfilterdata;
        QString token = patternToken.value_or(QString());
        // The wildcard goes where the text may continue: "ab" becomes "ab%" for 左匹配, "%ab" for 右匹配
        // and "%ab%" for 包含.
        if (token == QLatin1String(" LLike "))
            value = value + QStringLiteral("%");
        else if (token == QLatin1String(" RLike "))
            value = QStringLiteral("%") + value;
        else if (token == QLatin1String(" LRLike "))
            value = QStringLiteral("%") + value + QStringLiteral("%");
        if (token.contains(QLatin1String("Like")))
            token = kLike;
        label = label + row.collabel + eqLabel + row.coldata + connector;
        // An operator that is none of the nine writes nothing that could be read as one.
        const NullableText text
            = patternToken ? condition(row, *patternToken, token, value) : NullableText(std::nullopt);
        // One null condition, from an unknown operator or a null value, turns the whole filter
        // null, and it is returned as an empty text. The label is built separately and can still
        // have content.
        filter = filter + text + logic;
    }
    // Removes the token left hanging when the last written row carries one, for example because
    // the row after it was skipped.
    if (filter && (filter->endsWith(kAnd) || filter->endsWith(kOr)))
        filter->chop(kAnd.size());
    // The label's connectors are three characters each, counted as characters and not as GBK
    // bytes.
    if (label && (label->endsWith(QStringLiteral(" 且 ")) || label->endsWith(QStringLiteral(" 或 "))))
        label->chop(3);
    return FilterTexts { filter.value_or(QString()), label.value_or(QString()) };
}

int of_getandorfirstpos(const QString& as_filter)
{
    const int a = gbk::bytePos(as_filter, kAnd);
    const int o = gbk::bytePos(as_filter, kOr);
    if (a == 0 && o == 0)
        return 0;
    // With both tokens present the earlier one wins; with only one present its position is
    // returned, and 0 means neither.
    if (a == 0 || (o >= 1 && o <= a - 1))
        return o;
    return a;
}

QStringList filterPieces(const QString& filter)
{
    QStringList pieces;
    QString rest = filter;
    if (rest.isEmpty())
        return pieces;
    // Every turn consumes at least the five bytes of a logic token, so this ends.
    while (true) {
        const int i = of_getandorfirstpos(rest);
        if (i == 0) {
            // The last condition has no logic token, so only its two brackets are removed.
            pieces.append(bytes(rest, 2, gbk::byteLength(rest) - 2));
            break;
        }
        // i is the token's first byte and i + 4 its last. For "(a    = 1) And (b    = 2)" i is 11,
        // so text takes bytes 1 to 15 and rest begins at byte 16.
        const QString text = bytes(rest, 1, i + 4);
        rest = bytes(rest, i + 5);
        const int length = gbk::byteLength(text);
        // Drops the brackets but keeps the token: with length 15, bytes 2 to 9 give "a    = 1",
        // and bytes 11 to 15 add " And ". The 7 is the token's five bytes plus the two brackets.
        pieces.append(bytes(text, 2, std::max(length - 7, 0)) + bytes(text, length - 4, 5));
    }
    return pieces;
}

FilterPiece readFilterPiece(const QString& piece)
{
    FilterPiece p;
    // The column part ends with the ')' closing String(column,'format'), else before the
    // blank that begins the operator token.
    const int close = gbk::bytePos(piece, QStringLiteral(")"));
    // Either way i is the operator's first byte: 2 in "a    = 1 And ", where the column is byte 1,
    // the operator bytes 2 to 7 and the value starts at byte 8.
    const int i = close > 0 ? close + 1 : gbk::bytePos(piece, QStringLiteral(" "));
    // Without a bracket or blank there is no operator to find, and the piece comes back with
    // nothing filled in.
    if (i < 1)
        return p;
    p.colname = bytes(piece, 1, i - 1);
    // From String(d,'yyyy-mm-dd') only the d between the bracket and the first comma is kept;
    // without such a comma the name is empty.
    if (p.colname.contains(QLatin1Char('('))) {
        const qsizetype open = p.colname.indexOf(QLatin1Char('('));
        const qsizetype comma = p.colname.indexOf(QLatin1Char(','));
        p.colname = comma > open ? p.colname.mid(open + 1, comma - open - 1) : QString();
    }
    p.filtereq = bytes(piece, i, 6);
    QString value = bytes(piece, i + 6);
    // The logic token has to go first, because the quote and wildcard steps below expect the value
    // to end with its own last character.
    if (value.endsWith(kAnd) || value.endsWith(kOr)) {
        p.filterlogic = value.right(kAnd.size());
        value.chop(kAnd.size());
    }
    if (value.startsWith(QLatin1Char('\''))) {
        // The outer quotes are removed before unescaping, which undoes what quoteString did to the
        // text inside.
        value = value.size() >= 2 ? value.mid(1, value.size() - 2) : QString();
        value = unescapeString(value);
    }
    // Three tests in turn, each on the value as the one before left it.
    const QChar percent = QLatin1Char('%');
    const auto first = [&] { return !value.isEmpty() && value.front() == percent; };
    const auto last = [&] { return !value.isEmpty() && value.back() == percent; };
    // "%ab%" becomes "ab" with the token for 包含, and the two tests below then find no wildcard. A
    // lone "%" is both first and last and leaves an empty value.
    if (first() && last()) {
        value = value.size() >= 2 ? value.mid(1, value.size() - 2) : QString();
        p.filtereq = QStringLiteral(" LRLike ");
    }
    if (first() && !last()) {
        value = value.mid(1);
        p.filtereq = QStringLiteral(" RLike ");
    }
    if (!first() && last()) {
        value.chop(1);
        p.filtereq = QStringLiteral(" LLike ");
    }
    p.colfilterdata = value;
    // Comes after the wildcard tests, since the written " Like " has no label of its own and only
    // the longer tokens set there do.
    p.eqlabel = of_eqlabel(p.filtereq);
    return p;
}

} // namespace kelo
