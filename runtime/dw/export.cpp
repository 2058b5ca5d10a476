#include "export.h"

#include "export_p.h"

#include <QSaveFile>
#include <algorithm>

namespace kelo {

bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

PieceFile::PieceFile(const QString& path)
    : file_(path)
{
    ok_ = file_.open(QIODevice::WriteOnly);
    grow(kPiece + kPiece / 2);
}

void PieceFile::grow(qsizetype n)
{
    const qsizetype used = cur_ - buf_.data();
    buf_.resize(static_cast<size_t>(std::max(used + n, 2 * static_cast<qsizetype>(buf_.size()))));
    cur_ = buf_.data() + used;
    end_ = buf_.data() + buf_.size();
}

void PieceFile::appendUtf8(QStringView text)
{
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    reserve(utf8_.requiredSpace(n));
    // ASCII, the common case, is narrowed in place; passes without branches vectorise.
    char16_t all = 0;
    bool surrogate = false;
    for (qsizetype i = 0; i < n; ++i) {
        all |= p[i];
        surrogate |= (p[i] & 0xF800) == 0xD800;
    }
    if (surrogate) { // toUtf8 writes a lone one as '?', the encoder otherwise
        append(text.toUtf8());
        return;
    }
    if (all >= 0x80) {
        cur_ = utf8_.appendToBuffer(cur_, text);
        return;
    }
    for (qsizetype i = 0; i < n; ++i)
        cur_[i] = static_cast<char>(p[i]);
    cur_ += n;
}

void PieceFile::flush()
{
    const qsizetype used = cur_ - buf_.data();
    if (ok_ && file_.write(buf_.data(), used) != used)
        ok_ = false;
    cur_ = buf_.data();
}

bool PieceFile::finish(QString* error)
{
    flush();
    if (!ok_ || !file_.commit()) {
        *error = file_.errorString();
        file_.cancelWriting();
        return false;
    }
    return true;
}

void registerExportWriters(SaveAsWriters& writers)
{
    writers.add(QStringLiteral("psr"), writeReport);
    writers.add(QStringLiteral("txt"), writeText);
    writers.add(QStringLiteral("htm"), writeHtml);
    writers.add(QStringLiteral("xls"), writeExcel5);
}

} // namespace kelo
