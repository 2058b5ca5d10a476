#include "format.h"

#include <cmath>
#include <optional>

namespace kelo {

namespace {

bool isGeneral(const QString& format)
{
    return format.isEmpty() || format.compare(QLatin1String("[general]"), Qt::CaseInsensitive) == 0;
}

bool onlyAsterisks(const QString& format)
{
    for (QChar c : format)
        if (c != u'*')
            return false;
    return !format.isEmpty();
}

bool isPlaceholder(QChar c) { return c == u'0' || c == u'#'; }

// One section of a number mask: literal prefix, digits core, literal suffix.
struct NumberMask {
    QString prefix, suffix;
    int minInt = 0;
    bool group = false;
    int minFrac = 0;
    int maxFrac = 0;
};

std::optional<NumberMask> parseNumberMask(const QString& s)
{
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (isPlaceholder(s[i])) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return std::nullopt;
    // A point right before the first placeholder belongs to the core (".00").
    if (first > 0 && s[first - 1] == u'.')
        --first;
    NumberMask m;
    m.prefix = s.left(first);
    m.suffix = s.mid(last + 1);
    bool inFraction = false;
    for (qsizetype i = first; i <= last; ++i) {
        const QChar c = s[i];
        if (c == u'.') {
            if (inFraction)
                return std::nullopt;
            inFraction = true;
        } else if (c == u',') {
            if (inFraction)
                return std::nullopt;
            m.group = true;
        } else if (isPlaceholder(c)) {
            if (inFraction) {
                ++m.maxFrac;
                if (c == u'0')
                    m.minFrac = m.maxFrac;
            } else if (c == u'0') {
                ++m.minInt;
            }
        } else {
            return std::nullopt;
        }
    }
    if (m.maxFrac > Decimal::maxScale)
        return std::nullopt;
    return m;
}

// Formats |d| (already rounded to the mask's places) with the mask, without sign.
QString applyNumberMask(const Decimal& d, const NumberMask& m)
{
    QString digits = (d.isNegative() ? -d : d).toString();
    QString intPart = digits, frac;
    if (const qsizetype dot = digits.indexOf(u'.'); dot >= 0) {
        intPart = digits.left(dot);
        frac = digits.mid(dot + 1);
    }
    while (frac.size() > m.minFrac && frac.endsWith(u'0'))
        frac.chop(1);
    if (intPart == QLatin1String("0") && m.minInt == 0)
        intPart.clear();
    if (intPart.size() < m.minInt)
        intPart.prepend(QString(m.minInt - intPart.size(), u'0'));
    if (m.group) {
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, u',');
    }
    QString out = m.prefix + intPart;
    if (!frac.isEmpty())
        out += u'.' + frac;
    return out + m.suffix;
}

std::optional<QString> formatNumber(const Decimal& value, const QString& format)
{
    const QStringList sections = format.split(u';');
    const auto positive = parseNumberMask(sections[0]);
    if (!positive)
        return std::nullopt;
    const Decimal rounded = value.rescaled(positive->maxFrac);
    if (!rounded.isNegative())
        return applyNumberMask(rounded, *positive);
    if (sections.size() > 1 && !sections[1].isEmpty()) {
        if (const auto negative = parseNumberMask(sections[1])) {
            const Decimal r = value.rescaled(negative->maxFrac);
            if (r.isNegative())
                return applyNumberMask(r, *negative);
            return applyNumberMask(r, *positive);
        }
        return sections[1]; // a negative section of literal text only
    }
    return u'-' + applyNumberMask(rounded, *positive);
}

bool isDateLetter(QChar c)
{
    const char16_t l = c.toLower().unicode();
    return l == u'y' || l == u'm' || l == u'd' || l == u'h' || l == u's';
}

bool isDateMask(const QString& format)
{
    bool letter = false;
    for (QChar c : format) {
        if (isPlaceholder(c))
            return false;
        letter = letter || isDateLetter(c);
    }
    return letter;
}

QString pad2(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

QString formatDateTime(const QDate& date, const QTime& time, const QString& format)
{
    struct Token {
        char16_t letter; // 0 for literal text
        int count;
        QString text;
    };
    QList<Token> tokens;
    for (qsizetype i = 0; i < format.size();) {
        if (isDateLetter(format[i])) {
            const char16_t l = format[i].toLower().unicode();
            qsizetype j = i;
            while (j < format.size() && format[j].toLower().unicode() == l)
                ++j;
            tokens.append({ l, int(j - i), QString() });
            i = j;
        } else {
            qsizetype j = i;
            while (j < format.size() && !isDateLetter(format[j]))
                ++j;
            tokens.append({ 0, 0, format.mid(i, j - i) });
            i = j;
        }
    }
    auto neighbour = [&](qsizetype from, int step) -> char16_t {
        for (qsizetype k = from + step; k >= 0 && k < tokens.size(); k += step)
            if (tokens[k].letter)
                return tokens[k].letter;
        return 0;
    };
    QString out;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        switch (t.letter) {
        case 0:
            out += t.text;
            break;
        case u'y':
            out += t.count <= 2 ? pad2(date.year() % 100) : QString::number(date.year());
            break;
        case u'd':
            out += t.count == 1 ? QString::number(date.day()) : pad2(date.day());
            break;
        case u'h':
            out += t.count == 1 ? QString::number(time.hour()) : pad2(time.hour());
            break;
        case u's':
            out += t.count == 1 ? QString::number(time.second()) : pad2(time.second());
            break;
        case u'm': {
            // Minutes when it follows the hour or precedes the seconds, the month otherwise.
            const bool minutes = neighbour(i, -1) == u'h' || neighbour(i, 1) == u's';
            const int n = minutes ? time.minute() : date.month();
            out += t.count == 1 ? QString::number(n) : pad2(n);
            break;
        }
        default:
            break;
        }
    }
    return out;
}

} // namespace

QString formatValue(const Value& v, const QString& format)
{
    if (v.isNull())
        return QString();
    if (isGeneral(format))
        return v.toString();
    if (onlyAsterisks(format))
        return format;
    switch (v.type()) {
    case ValueType::Long:
    case ValueType::Decimal:
    case ValueType::Real: {
        if (v.type() == ValueType::Real) {
            const double r = *v.get<double>();
            if (!std::isfinite(r) || std::fabs(r) >= 1e18)
                return v.toString();
        }
        return formatNumber(v.toDecimal(), format).value_or(v.toString());
    }
    case ValueType::Date:
    case ValueType::DateTime:
    case ValueType::Time: {
        if (!isDateMask(format))
            return v.toString();
        QDate date;
        QTime time(0, 0);
        if (v.type() == ValueType::Date) {
            date = *v.get<QDate>();
        } else if (v.type() == ValueType::DateTime) {
            date = v.get<QDateTime>()->date();
            time = v.get<QDateTime>()->time();
        } else {
            date = QDate(1900, 1, 1);
            time = *v.get<QTime>();
        }
        if (!date.isValid() || !time.isValid())
            return QString();
        return formatDateTime(date, time, format);
    }
    default:
        return v.toString();
    }
}

} // namespace kelo
