#pragma once
// Inside of the saveas writers, shared by their source files.
#include "dw/datastore.h"

#include <QByteArray>
#include <QJsonValue>
#include <QSaveFile>
#include <QString>
#include <QStringEncoder>
#include <cstring>
#include <vector>

namespace kelo {

// Writes `bytes` at `path` through a temporary file in the same folder, renamed
// over `path` once every byte is on disk: a failed write leaves no file behind and
// an existing file as it was. False with `error` set (the reason) on failure.
bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error);

// The same for a file written piece by piece: the bytes gather in a buffer and go
// to the temporary file in large pieces as write() is called; finish() renames it
// over the path. A writer that gives up before finish() leaves no file.
class PieceFile {
public:
    explicit PieceFile(const QString& path);
    void put(char c)
    {
        reserve(1);
        *cur_++ = c;
    }
    template <qsizetype N> void put(const char (&text)[N])
    {
        reserve(N - 1);
        std::memcpy(cur_, text, N - 1);
        cur_ += N - 1;
    }
    void append(QByteArrayView bytes)
    {
        reserve(bytes.size());
        std::memcpy(cur_, bytes.data(), static_cast<size_t>(bytes.size()));
        cur_ += bytes.size();
    }
    // Appends `text` as UTF-8, as QString::toUtf8 writes it.
    void appendUtf8(QStringView text);
    // Hands the gathered bytes on once there are enough of them.
    void write()
    {
        if (cur_ - buf_.data() >= kPiece)
            flush();
    }
    bool finish(QString* error);

private:
    static constexpr qsizetype kPiece = 1 << 18;
    void reserve(qsizetype n)
    {
        if (end_ - cur_ < n)
            grow(n);
    }
    void grow(qsizetype n);
    void flush();
    QSaveFile file_;
    std::vector<char> buf_;
    char* cur_ = nullptr;
    char* end_ = nullptr;
    QStringEncoder utf8_ { QStringConverter::Utf8, QStringConverter::Flag::Stateless };
    bool ok_ = false;
};

// An item of a report file as JSON, and the same item appended in the compact
// text Qt's JSON writer gives it, written in place for the common kinds.
QJsonValue itemJson(const Value& v);
void appendItemJson(QByteArray& out, const Value& v);

bool writeText(const DataStore& store, const QString& path, bool headings, QString* error, QString* warning);
bool writeHtml(const DataStore& store, const QString& path, bool headings, QString* error, QString* warning);
bool writeExcel5(const DataStore& store, const QString& path, bool headings, QString* error, QString* warning);
bool writeReport(const DataStore& store, const QString& path, bool headings, QString* error, QString* warning);

} // namespace kelo
