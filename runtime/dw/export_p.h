#pragma once
// Inside of the saveas writers, shared by their source files.
#include "dw/datastore.h"

#include <QByteArray>
#include <QJsonValue>
#include <QSaveFile>
#include <QString>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace kelo {

// A run of bytes that grows as it is written, with appends cheap enough for every
// cell of a big list.
class ByteRun {
public:
    ByteRun() = default;
    ByteRun(ByteRun&& o) noexcept { *this = std::move(o); }
    ByteRun& operator=(ByteRun&& o) noexcept
    {
        const qsizetype used = o.size();
        buf_ = std::move(o.buf_);
        cur_ = buf_.data() + used;
        end_ = buf_.data() + buf_.size();
        o.buf_.clear();
        o.cur_ = o.end_ = nullptr;
        return *this;
    }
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
    // Room for `n` more bytes at data() + size(), taken by commit().
    char* room(qsizetype n)
    {
        reserve(n);
        return cur_;
    }
    void commit(char* end) { cur_ = end; }
    const char* data() const { return buf_.data(); }
    qsizetype size() const { return cur_ - buf_.data(); }
    QByteArrayView view() const { return { data(), size() }; }
    void clear() { cur_ = buf_.data(); }

private:
    void reserve(qsizetype n)
    {
        if (end_ - cur_ < n)
            grow(n);
    }
    void grow(qsizetype n);
    std::vector<char> buf_;
    char* cur_ = nullptr;
    char* end_ = nullptr;
};

// Asks the disk to begin on a file as it grows, every few megabytes, without waiting
// for it: the flush before the rename then waits only for the last of it. The caller
// hands its buffered bytes to the file between due() and start(). Only on Linux.
class DiskStarter {
public:
    bool due(qint64 written) const;
    void start(int fd, qint64 written);

private:
    qint64 started_ = 0;
};

// A file written piece by piece through a temporary file in the same folder,
// renamed over the path by finish() once every byte is on disk: a failed write
// leaves no file behind and an earlier file as it was. The bytes gather and go to
// the temporary file in large pieces as write() is called, and the disk is started
// on them at once, so little is left to wait for at the end.
class PieceFile : public ByteRun {
public:
    explicit PieceFile(const QString& path);
    // Hands the gathered bytes on once there are enough of them.
    void write()
    {
        if (size() >= kPiece)
            flush();
    }
    // Writes `piece` after what was gathered.
    void write(QByteArrayView piece);
    bool finish(QString* error);

private:
    static constexpr qsizetype kPiece = 1 << 18;
    void flush();
    void toFile(QByteArrayView bytes);
    void fail();
    QSaveFile file_;
    QString reason_;
    qint64 written_ = 0;
    DiskStarter disk_;
    bool ok_ = false;
};

// Builds pieces 0 to count - 1 with build(i, out) on a few threads at once and hands
// each to take(i, out) on the calling thread, in order, as soon as it and every piece
// before it are built. Only a few pieces wait at a time. With one piece, or one core,
// all runs on the calling thread.
void buildInOrder(size_t count, const std::function<void(size_t, ByteRun&)>& build,
    const std::function<void(size_t, ByteRun&)>& take);

// The rows first to last as pieces of about the same size for buildInOrder, each
// as its first and last row.
std::vector<std::pair<long, long>> rowPieces(long first, long last);

// An item of a report file as JSON, and the same item appended in the compact
// text Qt's JSON writer gives it, written in place for the common kinds.
QJsonValue itemJson(const Value& v);
void appendItemJson(ByteRun& out, const Value& v);

bool writeText(const DataStore& store, const QString& path, bool headings, QString* error, QString* warning);
bool writeHtml(const DataStore& store, const QString& path, bool headings, QString* error, QString* warning);
bool writeExcel5(const DataStore& store, const QString& path, bool headings, QString* error, QString* warning);
bool writeReport(const DataStore& store, const QString& path, bool headings, QString* error, QString* warning);

} // namespace kelo
