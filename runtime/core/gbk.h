#pragma once
// Texts are QString in memory; where the system counts bytes it counts GBK bytes.
#include <QByteArray>
#include <QString>
#include <vector>

namespace kelo::gbk {

int byteLength(const QString& text);
QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);
// The longest prefix of `text` that fits in `maxBytes` GBK bytes; never splits a character.
QString truncateToBytes(const QString& text, int maxBytes);
// Byte position (1-based, as the filter texts count) of `needle` in `text`, 0 if absent.
int bytePos(const QString& text, const QString& needle, int startByte = 1);
// Substring by GBK byte positions (1-based start, length in bytes).
QString byteMid(const QString& text, int startByte, int lengthBytes = -1);

// The text in GBK with each character GBK cannot hold written as '?'; `changed`
// tells whether one was. One encoding of the whole text, then character by
// character when it does not read back.
QByteArray encodeReplacing(const QString& text, bool* changed);

// The same for many texts: appends what encodeReplacing gives to `out`, each
// character looked up once and then remembered.
class ReplacingEncoder {
public:
    void append(QByteArray& out, QStringView text, bool* changed);

private:
    // Per UTF-16 unit: 0 not yet met, 1 not held by GBK, 2 left to the plain way,
    // else 0x10000 | bytes (a lead byte in the high half when there are two).
    std::vector<quint32> codes_ = std::vector<quint32>(0x10000, 0);
};

} // namespace kelo::gbk
