/*
 * Turns typed values into display text under a format string, by two routes that must agree.
 * formatValue reads the format on every call and builds strings; DisplayFormat reads it once into
 * a constant Compiled and then writes digits straight into the caller's text. Both settle null,
 * general text and asterisks before they look at the value's type, and fall back to the general
 * text when a mask does not suit the value. Numbers are rounded to the mask's places first, so the
 * sign is judged on the rounded value.
 */
#include "format.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

#include <QVarLengthArray>

namespace kelo {

namespace {

bool isGeneralFormat(const QString& format)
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
    // Count of '0' in the integer part; shorter numbers are padded up to it. With 0 a lone integer
    // zero vanishes: 0.5 under "#.##" gives ".5".
    int minInt = 0;
    bool group = false;
    // Trailing zeros are cut down to minFrac places. "0.0#" has minFrac 1 and maxFrac 2, so 1.50
    // gives "1.5"; a '0' also forces the '#' places before it, so "0.#0" has minFrac 2.
    int minFrac = 0;
    int maxFrac = 0;
};

// Text outside the first and last placeholder is literal; between them only placeholders, commas
// and one point may stand. "#,##0.00元" gives minInt 1, grouping, two forced places and the suffix
// "元". On nullopt the callers use the general text, or for the second section that section as it
// stands.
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
    // A decimal keeps no more places than this, and the fraction buffer of Digits is sized by the
    // same bound.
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
    // toString keeps the zeros of the stored scale, so the optional ones are cut here; an emptied
    // fraction loses its point below.
    while (frac.size() > m.minFrac && frac.endsWith(u'0'))
        frac.chop(1);
    if (intPart == QLatin1String("0") && m.minInt == 0)
        intPart.clear();
    if (intPart.size() < m.minInt)
        intPart.prepend(QString(m.minInt - intPart.size(), u'0'));
    if (m.group) {
        // Going from the right keeps the positions still to come valid: 1234567 gets a comma at 4,
        // then at 1. Padding zeros are already in place and are grouped too.
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, u',');
    }
    QString out = m.prefix + intPart;
    if (!frac.isEmpty())
        out += u'.' + frac;
    return out + m.suffix;
}

// Chooses the section by the sign after rounding, so -0.004 under "0.00" gives "0.00" without a
// '-'. Sections past the second are ignored. nullopt means that the first section is no number
// mask.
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
            // Rounded anew from the full value, since rounding twice can drift: -0.45 gives -0.5
            // at one place and then -1 at none, while directly it gives 0.
            const Decimal r = value.rescaled(negative->maxFrac);
            if (r.isNegative())
                return applyNumberMask(r, *negative);
            return applyNumberMask(r, *positive);
        }
        return sections[1]; // a negative section of literal text only
    }
    // The '-' goes before the prefix: -1.5 under "$0.00" gives "-$1.50".
    return u'-' + applyNumberMask(rounded, *positive);
}

// Upper and lower case count alike, and a mask has no escape: each of these letters is a field
// wherever it stands.
bool isDateLetter(QChar c)
{
    const char16_t l = c.toLower().unicode();
    return l == u'y' || l == u'm' || l == u'd' || l == u'h' || l == u's';
}

// Needs a date letter and no number placeholder anywhere, so no format is both a date mask and a
// number mask.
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

struct DateToken {
    char16_t letter; // 0 for literal text
    int count;
    QString text;
    bool minutes = false; // an 'm' that stands for minutes
};

// Cuts the mask into runs of one letter, compared without case, and runs of other text. Each 'm'
// is settled in a second pass, because its meaning can depend on the field after it.
QList<DateToken> dateTokens(const QString& format)
{
    QList<DateToken> tokens;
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
    // The nearest field letter in the given direction, skipping literal text, or 0 when there is
    // none. In "yyyy-mm-dd hh:mm" the first m sees y and d and is the month; the second sees h and
    // is minutes.
    auto neighbour = [&](qsizetype from, int step) -> char16_t {
        for (qsizetype k = from + step; k >= 0 && k < tokens.size(); k += step)
            if (tokens[k].letter)
                return tokens[k].letter;
        return 0;
    };
    // Minutes when it follows the hour or precedes the seconds, the month otherwise.
    for (qsizetype i = 0; i < tokens.size(); ++i)
        tokens[i].minutes = tokens[i].letter == u'm' && (neighbour(i, -1) == u'h' || neighbour(i, 1) == u's');
    return tokens;
}

void appendDateTime(QString& out, const QDate& date, const QTime& time, const QList<DateToken>& tokens)
{
    for (const DateToken& t : tokens) {
        switch (t.letter) {
        case 0:
            out += t.text;
            break;
        case u'y':
            // One or two letters give two digits, 2005 becoming "05"; three or more give the full
            // year.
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
            const int n = t.minutes ? time.minute() : date.month();
            out += t.count == 1 ? QString::number(n) : pad2(n);
            break;
        }
        default:
            break;
        }
    }
}

// The date and time a date mask shows of a date, datetime or time value; false for
// an invalid one (shown as "").
bool dateAndTime(const Value& v, QDate* date, QTime* time)
{
    *time = QTime(0, 0);
    // The missing half is filled in so that every field has a number: a date shows midnight, a
    // bare time the day 1900-01-01. The last branch takes the value for a time, so callers must
    // pass one of these three types.
    if (v.type() == ValueType::Date) {
        *date = *v.get<QDate>();
    } else if (v.type() == ValueType::DateTime) {
        *date = v.get<QDateTime>()->date();
        *time = v.get<QDateTime>()->time();
    } else {
        *date = QDate(1900, 1, 1);
        *time = *v.get<QTime>();
    }
    return date->isValid() && time->isValid();
}

// Reals beyond the decimal range, or not finite, show their general text whatever the mask.
bool realOutsideMasks(const Value& v)
{
    if (v.type() != ValueType::Real)
        return false;
    const double r = *v.get<double>();
    // Tested before any conversion, because a decimal saturates near 9.22e18 and would then show a
    // different number.
    return !std::isfinite(r) || std::fabs(r) >= 1e18;
}

// ---- the read-once path: digits written straight into the text, no text per number

// The digits of |d| split at the point: the integer digits ("0" when there are
// none) and exactly d.scale() fraction digits.
struct Digits {
    // No end mark is written to either buffer; intLen and fracLen alone tell where the digits
    // stop.
    char integer[24];
    int intLen = 0;
    char fraction[Decimal::maxScale + 1];
    int fracLen = 0;

    // Writes the units as one run of digits and splits it by the scale. 1234 at scale 2 gives "12"
    // and "34"; 5 at scale 2 has whole = -1, so the integer is "0" and the fraction is filled to
    // "05".
    explicit Digits(const Decimal& d)
    {
        const std::int64_t u = d.units();
        const std::uint64_t magnitude
            = u < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(u) : static_cast<std::uint64_t>(u);
        char all[24];
        const int n = static_cast<int>(std::to_chars(all, all + sizeof all, magnitude).ptr - all);
        fracLen = d.scale();
        const int whole = n - fracLen;
        if (whole > 0) {
            std::memcpy(integer, all, static_cast<size_t>(whole));
            intLen = whole;
        } else {
            integer[0] = '0';
            intLen = 1;
        }
        for (int i = 0; i < fracLen; ++i)
            fraction[i] = whole + i < 0 ? '0' : all[whole + i];
    }
};

// The general text of a decimal, as Decimal::toGeneralString gives it.
void appendGeneralDecimal(QString& out, const Decimal& d)
{
    if (d.isZero()) {
        out += u'0';
        return;
    }
    const Digits digits(d);
    int frac = digits.fracLen;
    while (frac > 0 && digits.fraction[frac - 1] == '0')
        --frac;
    // Enough for a sign, 19 integer digits, a point and 18 fraction digits, 39 characters in all.
    char16_t text[48];
    int len = 0;
    if (d.isNegative())
        text[len++] = u'-';
    for (int i = 0; i < digits.intLen; ++i)
        text[len++] = static_cast<char16_t>(digits.integer[i]);
    if (frac > 0)
        text[len++] = u'.';
    for (int i = 0; i < frac; ++i)
        text[len++] = static_cast<char16_t>(digits.fraction[i]);
    out.append(reinterpret_cast<const QChar*>(text), len);
}

void appendGeneral(QString& out, const Value& v)
{
    switch (v.type()) {
    case ValueType::Long: {
        char buf[16];
        const auto end = std::to_chars(buf, buf + sizeof buf, *v.get<std::int32_t>()).ptr;
        out += QLatin1StringView(buf, end - buf);
        return;
    }
    case ValueType::Decimal:
        appendGeneralDecimal(out, *v.get<Decimal>());
        return;
    case ValueType::String:
        out += *v.get<QString>();
        return;
    default:
        out += v.toString();
    }
}

// |d| with the mask, without sign; d is already rounded to the mask's places.
void appendMasked(QString& out, const Decimal& d, const NumberMask& m)
{
    const Digits digits(d);
    int frac = digits.fracLen;
    while (frac > m.minFrac && digits.fraction[frac - 1] == '0')
        --frac;
    int intLen = digits.intLen;
    if (intLen == 1 && digits.integer[0] == '0' && m.minInt == 0)
        intLen = 0;
    // Padding counts as digits for the grouping: 1234 under "0,000,000" has 3 zeros and 7 shown
    // digits, so commas fall before digits 1 and 4, counted from 0, giving "0,001,234".
    const int zeros = std::max(0, m.minInt - intLen);
    const int shown = intLen + zeros;
    QVarLengthArray<char16_t, 64> text;
    for (int i = 0; i < shown; ++i) {
        if (m.group && i > 0 && (shown - i) % 3 == 0)
            text.append(u',');
        text.append(static_cast<char16_t>(i < zeros ? '0' : digits.integer[i - zeros]));
    }
    if (frac > 0)
        text.append(u'.');
    for (int i = 0; i < frac; ++i)
        text.append(static_cast<char16_t>(digits.fraction[i]));
    if (!m.prefix.isEmpty())
        out += m.prefix;
    out.append(reinterpret_cast<const QChar*>(text.constData()), text.size());
    if (!m.suffix.isEmpty())
        out += m.suffix;
}

// A real rounded to `places` as formatValue rounds it (its shortest round-trip
// decimal, half away from zero), found without that decimal's text when the real
// lies clearly off a rounding boundary; none when it does not.
std::optional<Decimal> roundedReal(double r, int places)
{
    static constexpr double kScale[] = { 1, 10, 100, 1e3, 1e4, 1e5, 1e6 };
    if (places < 0 || places > 6)
        return std::nullopt;
    const double x = r * kScale[places];
    // Written as a negated test so that NaN is turned away too. Below 1e15 doubles still hold
    // halves exactly, and the count fits an int64.
    if (!(std::fabs(x) < 1e15))
        return std::nullopt;
    // x, the exact product and the decimal's own scaled value (kept to 18 places)
    // lie within two ulps of x and 10^places * 1e-18 of each other: far enough from
    // a half, all of them round alike.
    const double half = std::floor(x) + 0.5;
    const double ulp = std::nextafter(std::fabs(x), HUGE_VAL) - std::fabs(x);
    // 2.345 at 2 places lands at about 234.5, inside the margin, and is left to the decimal route;
    // 2.346 gives about 234.6 and is decided here.
    if (std::fabs(x - half) <= 8 * ulp + kScale[places] * 1e-18)
        return std::nullopt;
    // Holds for negatives as well: -234.6 has floor -235 and half -234.5, lies below that half and
    // becomes -235, which is -2.35 at 2 places.
    const double units = x < half ? std::floor(x) : std::floor(x) + 1;
    return Decimal(static_cast<std::int64_t>(units), places);
}

} // namespace

// What one format means, filled by the DisplayFormat constructor and constant afterwards, so
// copies of a DisplayFormat share it. positive and dateMask never hold together; with neither,
// numbers and dates both take the general text.
struct DisplayFormat::Compiled {
    enum class Kind : unsigned char { General, Asterisks, Other } kind = Kind::General;
    QString format;
    std::optional<NumberMask> positive, negative;
    bool negativeLiteral = false; // a second section of literal text only
    QString negativeText;
    bool dateMask = false;
    QList<DateToken> dateTokens;
};

DisplayFormat::DisplayFormat(const QString& format)
{
    auto c = std::make_shared<Compiled>();
    c->format = format;
    if (isGeneralFormat(format)) {
        c->kind = Compiled::Kind::General;
    } else if (onlyAsterisks(format)) {
        c->kind = Compiled::Kind::Asterisks;
    } else {
        c->kind = Compiled::Kind::Other;
        const QStringList sections = format.split(u';');
        c->positive = parseNumberMask(sections[0]);
        if (c->positive && sections.size() > 1 && !sections[1].isEmpty()) {
            c->negative = parseNumberMask(sections[1]);
            // A second section that cannot be read as a mask is shown as it stands: "0;none" gives
            // "none" for -5. An empty one leaves both members unset, and a '-' leads instead.
            c->negativeLiteral = !c->negative;
            c->negativeText = sections[1];
        }
        c->dateMask = isDateMask(format);
        if (c->dateMask)
            c->dateTokens = dateTokens(format);
    }
    c_ = std::move(c);
}

bool DisplayFormat::isGeneral() const { return c_->kind == Compiled::Kind::General; }

QString DisplayFormat::text(const Value& v) const
{
    // Limited to the general kind, because under asterisks a string must be replaced, which
    // appendTo does.
    if (c_->kind == Compiled::Kind::General && v.isString())
        return *v.get<QString>(); // shared, not copied
    QString out;
    appendTo(out, v);
    return out;
}

// Mirrors formatValue case by case and adds to what out already holds. Null is tested first, so it
// adds nothing even under asterisks.
void DisplayFormat::appendTo(QString& out, const Value& v) const
{
    const Compiled& c = *c_;
    if (v.isNull())
        return;
    if (c.kind == Compiled::Kind::General) {
        appendGeneral(out, v);
        return;
    }
    if (c.kind == Compiled::Kind::Asterisks) {
        out += c.format;
        return;
    }
    switch (v.type()) {
    case ValueType::Long:
    case ValueType::Decimal:
    case ValueType::Real: {
        if (!c.positive || realOutsideMasks(v)) {
            appendGeneral(out, v);
            return;
        }
        // Filled at most once, when a rounding first needs the full decimal; a real that
        // roundedReal settles never pays for the conversion.
        std::optional<Decimal> value;
        auto roundedTo = [&](int places) {
            if (const double* r = v.get<double>())
                if (const std::optional<Decimal> quick = roundedReal(*r, places))
                    return *quick;
            if (!value)
                value = v.type() == ValueType::Long ? Decimal::fromLong(*v.get<std::int32_t>()) : v.toDecimal();
            return value->rescaled(places);
        };
        const Decimal rounded = roundedTo(c.positive->maxFrac);
        if (!rounded.isNegative()) {
            appendMasked(out, rounded, *c.positive);
        } else if (c.negative) {
            // The second section may keep fewer places and round to zero where the first did not,
            // so the sign is tested again.
            const Decimal r = roundedTo(c.negative->maxFrac);
            appendMasked(out, r, r.isNegative() ? *c.negative : *c.positive);
        } else if (c.negativeLiteral) {
            out += c.negativeText;
        } else {
            out += u'-';
            appendMasked(out, rounded, *c.positive);
        }
        return;
    }
    case ValueType::Date:
    case ValueType::DateTime:
    case ValueType::Time: {
        if (!c.dateMask) {
            appendGeneral(out, v);
            return;
        }
        QDate date;
        QTime time;
        if (dateAndTime(v, &date, &time))
            appendDateTime(out, date, time, c.dateTokens);
        return;
    }
    default:
        appendGeneral(out, v);
    }
}

// Asterisks are settled before the type is looked at, so they cover text, numbers and dates alike.
// A number under a date mask, or a date under a number mask, ends in toString().
QString formatValue(const Value& v, const QString& format)
{
    if (v.isNull())
        return QString();
    if (isGeneralFormat(format))
        return v.toString();
    if (onlyAsterisks(format))
        return format;
    switch (v.type()) {
    case ValueType::Long:
    case ValueType::Decimal:
    case ValueType::Real: {
        if (realOutsideMasks(v))
            return v.toString();
        return formatNumber(v.toDecimal(), format).value_or(v.toString());
    }
    case ValueType::Date:
    case ValueType::DateTime:
    case ValueType::Time: {
        if (!isDateMask(format))
            return v.toString();
        QDate date;
        QTime time;
        if (!dateAndTime(v, &date, &time))
            return QString();
        QString out;
        appendDateTime(out, date, time, dateTokens(format));
        return out;
    }
    default:
        return v.toString();
    }
}

} // namespace kelo
