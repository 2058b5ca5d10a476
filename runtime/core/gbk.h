#pragma once
// Texts are QString in memory; where the system counts bytes it counts GBK bytes.
#include <QByteArray>
#include <QString>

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

} // namespace kelo::gbk
