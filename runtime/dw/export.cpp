/*
 * Gives the writers the byte buffer, the output file and the thread ring they share. PieceFile is
 * itself a ByteRun: bytes gather in it, go on to a QSaveFile, and a failure on the way is kept
 * until finish() reports it, so callers write on without checking. buildInOrder lets worker
 * threads build while the calling thread alone takes the pieces, so the taker can write to one
 * PieceFile without a lock. rowPieces cuts the rows into the ranges it works on.
 */
#include "export.h"

#include "export_p.h"

#include <QSaveFile>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#ifdef __linux__
#include <fcntl.h>
#endif

namespace kelo {

// At least doubles the buffer, so many small appends copy little: 4000 bytes used of 4096 and 200
// more wanted gives max(4200, 8192, 4096) = 8192.
void ByteRun::grow(qsizetype n)
{
    // Taken before the resize, which may move the buffer that size() measures from.
    const qsizetype used = size();
    buf_.resize(static_cast<size_t>(std::max({ used + n, 2 * static_cast<qsizetype>(buf_.size()), qsizetype(4096) })));
    cur_ = buf_.data() + used;
    end_ = buf_.data() + buf_.size();
}

void ByteRun::appendUtf8(QStringView text)
{
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    // Passes without branches over the whole text vectorise; most texts are ASCII.
    char16_t all = 0;
    bool surrogate = false;
    for (qsizetype i = 0; i < n; ++i) {
        all |= p[i];
        // The top five bits 11011 mark 0xD800 to 0xDFFF, both halves of a pair.
        surrogate |= (p[i] & 0xF800) == 0xD800;
    }
    if (surrogate) { // pairs, and toUtf8's '?' for a lone one
        append(text.toUtf8());
        return;
    }
    // Without surrogates a UTF-16 unit takes at most three bytes.
    char* out = room(3 * n);
    if (all < 0x80) {
        for (qsizetype i = 0; i < n; ++i)
            out[i] = static_cast<char>(p[i]);
        commit(out + n);
        return;
    }
    // For example U+00E9 gives C3 A9 and U+20AC gives E2 82 AC.
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c < 0x80) {
            *out++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *out++ = static_cast<char>(0xC0 | (c >> 6));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *out++ = static_cast<char>(0xE0 | (c >> 12));
            *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    commit(out);
}

// A failed open is only noted here: later writes then do nothing and finish() gives the reason.
PieceFile::PieceFile(const QString& path)
    : file_(path)
{
    ok_ = file_.open(QIODevice::WriteOnly);
    if (!ok_)
        fail();
    room(kPiece + kPiece / 2);
}

void PieceFile::toFile(QByteArrayView bytes)
{
    if (!ok_ || bytes.isEmpty())
        return;
    // A short write is the disk filling up; the write of the rest says so.
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 n = file_.write(bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return fail();
        done += n;
    }
    written_ += bytes.size();
    if (disk_.due(written_)) {
        // sync_file_range sees only what the system already has, so Qt's own buffer must be
        // emptied first.
        if (!file_.flush())
            return fail();
        disk_.start(file_.handle(), written_);
    }
}

bool DiskStarter::due(qint64 written) const
{
#ifdef __linux__
    return written - started_ >= qint64(1) << 21;
#else
    (void)written;
    return false;
#endif
}

void DiskStarter::start(int fd, qint64 written)
{
#ifdef __linux__
    ::sync_file_range(fd, started_, written - started_, SYNC_FILE_RANGE_WRITE);
#else
    (void)fd;
#endif
    started_ = written;
}

void PieceFile::fail()
{
    // Closing the file forgets why a write failed (a full disk): keep it.
    reason_ = file_.errorString();
    ok_ = false;
}

// The bytes are dropped even after a failure, so a failed export does not pile up in memory.
void PieceFile::flush()
{
    toFile(view());
    clear();
}

void PieceFile::write(QByteArrayView piece)
{
    if (size() + piece.size() <= kPiece) {
        append(piece);
        write();
        return;
    }
    // What was gathered goes first to keep the order; the large piece then skips the buffer. With
    // 200 KiB gathered, a piece of 100 KiB passes the 256 KiB limit and takes this way.
    flush();
    toFile(piece);
}

bool PieceFile::finish(QString* error)
{
    flush();
    if (ok_ && !file_.flush())
        fail();
    // After a failed write commit() is not reached, so the earlier file stays in place.
    if (!ok_ || !file_.commit()) {
        *error = ok_ ? file_.errorString() : reason_;
        file_.cancelWriting();
        return false;
    }
    return true;
}

void buildInOrder(
    size_t count, const std::function<void(size_t, ByteRun&)>& build, const std::function<void(size_t, ByteRun&)>& take)
{
    constexpr size_t kMostThreads = 16;
    // hardware_concurrency() may give 0 when the number is unknown.
    const size_t threads = std::min({ count, size_t(std::max(1u, std::thread::hardware_concurrency())), kMostThreads });
    auto alone = [&] {
        ByteRun piece;
        for (size_t i = 0; i < count; ++i) {
            piece.clear();
            build(i, piece);
            take(i, piece);
        }
    };
    if (threads <= 1)
        return alone();
    // A ring of pieces: a worker builds piece i in slot i % window once piece
    // i - window has been taken.
    const size_t window = 2 * threads;
    std::vector<ByteRun> ring(window);
    std::vector<char> built(window, 0);
    std::mutex lock;
    std::condition_variable changed;
    size_t next = 0, taken = 0;
    auto work = [&] {
        for (;;) {
            size_t i = 0;
            {
                std::unique_lock hold(lock);
                // With 4 threads the window is 8: piece 8 shares slot 0 with piece 0 and must wait
                // until that is taken.
                changed.wait(hold, [&] { return next >= count || next < taken + window; });
                if (next >= count)
                    return;
                i = next++;
            }
            // Used without the lock: the window leaves the slot to this worker alone until built
            // is set.
            ByteRun& piece = ring[i % window];
            piece.clear();
            build(i, piece);
            {
                const std::lock_guard hold(lock);
                built[i % window] = 1;
            }
            // Workers and the taker wait on the same condition, so waking just one could wake the
            // wrong one.
            changed.notify_all();
        }
    };
    std::vector<std::thread> workers;
    try {
        for (size_t t = 0; t < threads; ++t)
            workers.emplace_back(work);
    } catch (const std::system_error&) {
        // The system has no thread to spare: those started do the work, else this one.
        if (workers.empty())
            return alone();
    }
    for (size_t i = 0; i < count; ++i) {
        {
            std::unique_lock hold(lock);
            changed.wait(hold, [&] { return built[i % window] != 0; });
        }
        take(i, ring[i % window]);
        {
            // Both change under one lock: once taken rises, a worker may claim this slot again,
            // and its flag must be down by then.
            const std::lock_guard hold(lock);
            built[i % window] = 0;
            taken = i + 1;
        }
        changed.notify_all();
    }
    for (std::thread& t : workers)
        t.join();
}

// 5000 rows give 1-2048, 2049-4096 and 4097-5000; a last row of 0 gives no piece.
std::vector<std::pair<long, long>> rowPieces(long first, long last)
{
    constexpr long kRows = 2048;
    std::vector<std::pair<long, long>> pieces;
    for (long from = first; from <= last; from += kRows)
        pieces.emplace_back(from, std::min(last, from + kRows - 1));
    return pieces;
}

void registerExportWriters(SaveAsWriters& writers)
{
    writers.add(QStringLiteral("psr"), writeReport);
    writers.add(QStringLiteral("txt"), writeText);
    writers.add(QStringLiteral("htm"), writeHtml);
    writers.add(QStringLiteral("xls"), writeExcel5);
}

} // namespace kelo
