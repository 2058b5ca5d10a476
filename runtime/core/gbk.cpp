/*
 * Converts text to and from GBK bytes, and measures, cuts and searches text by positions counted
 * in those bytes. Conversion uses Qt's codec when it is available and iconv otherwise; pure ASCII
 * takes shortcuts, since there one character is one byte. For other text the position functions
 * walk its pieces, so a character of two bytes is not split. encodeReplacing and ReplacingEncoder
 * also report lost characters, the latter remembering codes between calls.
 */
#include "gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <iconv.h>

#include <cerrno>
#include <limits>
#include <vector>

namespace kelo::gbk {

namespace {

constexpr char kCodec[] = "GBK";

// Tested once and then kept, so all calls take the same route. Both directions must exist, since
// encodeReplacing compares the decoded bytes with the source text.
bool haveQtCodec()
{
    static const bool valid = QStringEncoder(kCodec).isValid() && QStringDecoder(kCodec).isValid();
    return valid;
}

// One conversion through glibc; characters it cannot convert become '?'.
QByteArray iconvConvert(const QByteArray& in, const char* to, const char* from, int badInputStep)
{
    QByteArray out;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return out;
    out.reserve(in.size() * 2 + 8);
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = static_cast<size_t>(in.size());
    char buf[512];
    while (srcLeft > 0) {
        char* dst = buf;
        size_t dstLeft = sizeof buf;
        const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        // Taken over before the result is judged, since a call that stops early may already have
        // converted some characters.
        out.append(buf, dst - buf);
        if (r != static_cast<size_t>(-1))
            continue;
        if (errno == E2BIG)
            continue;
        // Invalid or incomplete input: replace and step over it.
        out.append('?');
        size_t step = static_cast<size_t>(badInputStep);
        if (badInputStep == 0) { // UTF-8: skip one whole sequence
            const unsigned char c = static_cast<unsigned char>(*src);
            step = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        }
        // A sequence cut off at the end may announce more bytes than remain; without this srcLeft
        // would wrap around.
        if (step > srcLeft)
            step = srcLeft;
        src += step;
        srcLeft -= step;
    }
    iconv_close(cd);
    return out;
}

bool isAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// A text split into characters (surrogate pairs kept whole) with their GBK byte lengths.
struct Piece {
    qsizetype index; // in QChars
    qsizetype length; // 1 or 2 QChars
    int bytes;
};

QByteArray encodeAny(const QString& text);

// One encoding of the whole text, walked beside its characters: every character
// gives one byte (ASCII, or '?' when GBK lacks it) or a lead byte and a trail byte.
std::vector<Piece> pieces(const QString& text)
{
    std::vector<Piece> out;
    out.reserve(static_cast<size_t>(text.size()));
    const QByteArray bytes = encodeAny(text);
    qsizetype b = 0;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype len = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            len = 2;
        const unsigned char lead = b < bytes.size() ? static_cast<unsigned char>(bytes[b]) : 0;
        // GBK lead bytes run from 0x81 to 0xFE. "A中" encodes to 41 D6 D0 and gives pieces of 1 and
        // 2 bytes.
        const int n = (lead >= 0x81 && lead <= 0xFE && b + 1 < bytes.size()) ? 2 : 1;
        out.push_back({ i, len, n });
        b += n;
        i += len;
    }
    return out;
}

QByteArray encodeAny(const QString& text)
{
    if (haveQtCodec()) {
        QStringEncoder enc(kCodec, QStringConverter::Flag::Stateless);
        return enc.encode(text);
    }
    return iconvConvert(text.toUtf8(), kCodec, "UTF-8", 0);
}

} // namespace

QByteArray encode(const QString& text)
{
    if (isAscii(text))
        return text.toLatin1();
    return encodeAny(text);
}

QString decode(const QByteArray& bytes)
{
    if (haveQtCodec()) {
        QStringDecoder dec(kCodec, QStringConverter::Flag::Stateless);
        return dec.decode(bytes);
    }
    return QString::fromUtf8(iconvConvert(bytes, "UTF-8", kCodec, 1));
}

int byteLength(const QString& text)
{
    if (isAscii(text))
        return int(text.size());
    return int(encode(text).size());
}

// Keeps the longest run of whole characters that fits: "中文" at 3 bytes gives "中", as the second
// character would end at byte 4.
QString truncateToBytes(const QString& text, int maxBytes)
{
    if (maxBytes <= 0)
        return QString();
    if (isAscii(text))
        return text.left(maxBytes);
    int used = 0;
    for (const Piece& p : pieces(text)) {
        if (used + p.bytes > maxBytes)
            return text.left(p.index);
        used += p.bytes;
    }
    return text;
}

// Positions count from 1, and 0 means not found, which is also the answer for an empty text or
// needle.
int bytePos(const QString& text, const QString& needle, int startByte)
{
    if (needle.isEmpty() || text.isEmpty())
        return 0;
    if (startByte < 1)
        startByte = 1;
    if (isAscii(text)) {
        const qsizetype at = text.indexOf(needle, startByte - 1);
        return at < 0 ? 0 : int(at) + 1;
    }
    // Matches are searched by whole characters, so a hit never starts inside one.
    const std::vector<Piece> ps = pieces(text);
    // Leads from a character index back to its byte position, because indexOf answers in QChars.
    std::vector<int> byteAt(static_cast<size_t>(text.size()) + 1, 0);
    int pos = 1;
    qsizetype from = -1;
    for (const Piece& p : ps) {
        byteAt[static_cast<size_t>(p.index)] = pos;
        // A start inside a character moves on to the next one: with "中A" and startByte 2 the
        // search begins at A, byte 3.
        if (from < 0 && pos >= startByte)
            from = p.index;
        pos += p.bytes;
    }
    if (from < 0)
        return 0;
    const qsizetype at = text.indexOf(needle, from);
    return at < 0 ? 0 : byteAt[static_cast<size_t>(at)];
}

// A negative length reaches to the end of the text. "中文A" from byte 2 for 3 bytes covers bytes 2
// to 4 and gives "文": the first character begins too early and A ends too late.
QString byteMid(const QString& text, int startByte, int lengthBytes)
{
    if (startByte < 1)
        startByte = 1;
    if (lengthBytes == 0)
        return QString();
    if (isAscii(text))
        return text.mid(startByte - 1, lengthBytes < 0 ? -1 : lengthBytes);
    // Only characters lying wholly inside the byte range are taken.
    const qint64 last = lengthBytes < 0 ? std::numeric_limits<qint64>::max() : qint64(startByte) + lengthBytes - 1;
    qint64 pos = 1;
    qsizetype begin = -1, end = -1;
    for (const Piece& p : pieces(text)) {
        const qint64 stop = pos + p.bytes - 1;
        if (stop > last)
            break;
        if (pos >= startByte) {
            if (begin < 0)
                begin = p.index;
            end = p.index + p.length;
        }
        pos += p.bytes;
    }
    return begin < 0 ? QString() : text.mid(begin, end - begin);
}

QByteArray encodeReplacing(const QString& text, bool* changed)
{
    *changed = false;
    if (isAscii(text))
        return text.toLatin1();
    QByteArray bytes = encodeAny(text);
    // A text that comes back unchanged has lost nothing; a '?' already in it therefore does not
    // count as a change.
    if (decode(bytes) == text)
        return bytes;
    *changed = true;
    bytes.clear();
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString one = text.mid(i, len);
        const QByteArray encoded = encodeAny(one);
        bytes += decode(encoded) == one ? encoded : QByteArray("?");
        i += len;
    }
    return bytes;
}

// codes_ remembers what each UTF-16 unit became: 0 not asked yet, 1 lost, 2 needs the plain way,
// otherwise 0x10000 plus its one or two bytes. That high bit keeps a real code apart from the
// three marks. changed speaks of this call alone.
void ReplacingEncoder::append(QByteArray& out, QStringView text, bool* changed)
{
    *changed = false;
    const qsizetype start = out.size();
    // Room for two bytes per unit, cut back at the end. p points into this buffer, so out must not
    // be resized while the loop still writes through p.
    out.resize(start + 2 * text.size());
    char* p = out.data() + start;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c < 0x80) {
            *p++ = static_cast<char>(c);
            continue;
        }
        quint32 code = ch.isSurrogate() ? 2 : codes_[c];
        if (code == 0) {
            bool lost = false;
            const QByteArray one = encodeReplacing(QString(ch), &lost);
            if (one.isEmpty() || one.size() > 2)
                code = 2;
            else if (lost)
                code = 1;
            else
                code = 0x10000 | (one.size() == 2 ? (quint8(one[0]) << 8 | quint8(one[1])) : quint8(one[0]));
            codes_[c] = code;
        }
        if (code == 2) { // a surrogate, or not one or two bytes: the whole text the plain way
            // Drops what this call has written so far, as encodeReplacing does the whole text
            // again and sets changed anew.
            out.truncate(start);
            out += encodeReplacing(text.toString(), changed);
            return;
        }
        if (code == 1) {
            *p++ = '?';
            *changed = true;
        } else {
            // A high byte means two bytes to write: 0x1D6D0 gives D6, then D0.
            if (code & 0xFF00)
                *p++ = static_cast<char>((code >> 8) & 0xFF);
            *p++ = static_cast<char>(code & 0xFF);
        }
    }
    out.truncate(p - out.constData());
}

} // namespace kelo::gbk
