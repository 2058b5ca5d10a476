// gsf's headers come first: Qt's keyword macros would rename parts of glib's.
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include "core/gbk.h"
#include "dw/shown_columns.h"
#include "export_p.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include <unistd.h>

namespace kelo {

namespace {

// An Excel 5 (BIFF5) workbook: a globals part naming each sheet, then the sheets.
// Texts are GBK bytes (code page 936), at most 255 bytes a cell.
constexpr int kRowsPerSheet = 16384;
constexpr int kMaxColumns = 256;
constexpr int kMaxLabelBytes = 255;
constexpr quint16 kCellXf = 15; // the first cell format after the 15 style formats
// Built-in number formats 1 to 4 are "0", "0.00", "#,##0" and "#,##0.00"; a cell
// format for each follows the general one.
constexpr const char* kBuiltinFormats[] = { "0", "0.00", "#,##0", "#,##0.00" };

class Biff {
public:
    void record(quint16 type, const QByteArray& data)
    {
        const char head[] = { static_cast<char>(type & 0xff), static_cast<char>(type >> 8),
            static_cast<char>(data.size() & 0xff), static_cast<char>(data.size() >> 8) };
        out_.append(QByteArrayView(head, sizeof head));
        out_.append(data);
    }
    ByteRun& bytes() { return out_; }
    qsizetype size() const { return out_.size(); }
    QByteArrayView view() const { return out_.view(); }

    static void u8(QByteArray& b, quint8 v) { b += static_cast<char>(v); }
    static void u16(QByteArray& b, quint16 v)
    {
        b += static_cast<char>(v & 0xff);
        b += static_cast<char>(v >> 8);
    }
    static void u32(QByteArray& b, quint32 v)
    {
        u16(b, static_cast<quint16>(v & 0xffff));
        u16(b, static_cast<quint16>(v >> 16));
    }

private:
    ByteRun out_;
};

QByteArray bof(quint16 kind)
{
    QByteArray d;
    Biff::u16(d, 0x0500); // BIFF5
    Biff::u16(d, kind); // 0x0005 globals, 0x0010 worksheet
    Biff::u16(d, 0x0DBB); // build
    Biff::u16(d, 1993); // year: Excel 5
    return d;
}

QByteArray font(const QByteArray& face)
{
    QByteArray d;
    Biff::u16(d, 200); // height in twentieths of a point: 10 points
    Biff::u16(d, 0); // no attributes
    Biff::u16(d, 0x7FFF); // the window text colour
    Biff::u16(d, 400); // normal weight
    Biff::u16(d, 0); // no escapement
    Biff::u8(d, 0); // no underline
    Biff::u8(d, 0); // family
    Biff::u8(d, 134); // GB2312 character set
    Biff::u8(d, 0);
    Biff::u8(d, static_cast<quint8>(face.size()));
    d += face;
    return d;
}

QByteArray xf(bool style, quint16 format)
{
    QByteArray d;
    Biff::u16(d, 0); // font
    Biff::u16(d, format);
    Biff::u16(d, style ? 0xFFF5 : 0x0001); // style: locked, no parent; cell: locked, parent 0
    Biff::u16(d, 0x0020); // bottom aligned
    Biff::u16(d, 0x20C0); // automatic pattern colours
    Biff::u16(d, 0); // no fill, no bottom line
    Biff::u16(d, 0); // no lines
    Biff::u16(d, 0);
    return d;
}

quint16 xfForFormat(const QString& format)
{
    for (int i = 0; i < 4; ++i)
        if (format.compare(QLatin1String(kBuiltinFormats[i]), Qt::CaseInsensitive) == 0)
            return static_cast<quint16>(kCellXf + 1 + i);
    return kCellXf;
}

// The text of a cell in GBK, each character GBK cannot hold as '?' and at most 255
// bytes; `changed` tells whether anything had to change.
void label(QByteArray& bytes, QStringView text, bool& changed)
{
    thread_local gbk::ReplacingEncoder encoder; // its table of codes grows as it meets characters
    bytes.resize(0);
    encoder.append(bytes, text, &changed);
    if (bytes.size() > kMaxLabelBytes) {
        changed = true;
        bytes = gbk::encode(gbk::truncateToBytes(gbk::decode(bytes), kMaxLabelBytes));
    }
}

// A cell record written in one piece: its header, its fixed fields, then `tail`
// (at most a label's 255 bytes).
template <size_t N>
void cell(ByteRun& sheet, quint16 type, const quint16 (&fields)[N], const char* tail, size_t tailSize)
{
    char record[4 + 2 * N + kMaxLabelBytes];
    const size_t size = 2 * N + tailSize;
    const quint16 head[] = { type, static_cast<quint16>(size) };
    for (size_t i = 0; i < 2 + N; ++i) {
        const quint16 v = i < 2 ? head[i] : fields[i - 2];
        record[2 * i] = static_cast<char>(v & 0xff);
        record[2 * i + 1] = static_cast<char>(v >> 8);
    }
    std::memcpy(record + 4 + 2 * N, tail, tailSize);
    sheet.append(QByteArrayView(record, static_cast<qsizetype>(4 + size)));
}

void labelCell(ByteRun& sheet, int row, int col, const QByteArray& text)
{
    const quint16 fields[]
        = { static_cast<quint16>(row), static_cast<quint16>(col), kCellXf, static_cast<quint16>(text.size()) };
    cell(sheet, 0x0204, fields, text.constData(), static_cast<size_t>(text.size()));
}

void numberCell(ByteRun& sheet, int row, int col, quint16 format, double value)
{
    const quint16 fields[] = { static_cast<quint16>(row), static_cast<quint16>(col), format };
    char bits[8];
    quint64 v = 0;
    std::memcpy(&v, &value, sizeof v);
    for (int i = 0; i < 8; ++i)
        bits[i] = static_cast<char>((v >> (8 * i)) & 0xff);
    cell(sheet, 0x0203, fields, bits, sizeof bits);
}

// A number as an RK value when it reads back exactly as one: a whole number or a
// count of hundredths that fits 30 bits, or a double whose low 34 bits are zero.
std::optional<quint32> rkValue(double v)
{
    constexpr double kLimit = 1 << 29;
    if (v >= -kLimit && v < kLimit) {
        if (v == std::floor(v))
            return static_cast<quint32>(static_cast<qint32>(v)) << 2 | 2;
        const double hundredths = std::round(v * 100);
        if (hundredths >= -kLimit && hundredths < kLimit && hundredths / 100 == v)
            return static_cast<quint32>(static_cast<qint32>(hundredths)) << 2 | 3;
    }
    quint64 bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    if ((bits & 0x3FFFFFFFFull) == 0)
        return static_cast<quint32>(bits >> 32);
    return std::nullopt;
}

// Numbers side by side in one row as RK values: one RK record, or a MULRK for a
// run; `cells` holds each cell's format and value.
void rkCells(ByteRun& sheet, int row, int firstColumn, const std::vector<std::pair<quint16, quint32>>& cells)
{
    const auto u16 = [](char* p, quint16 v) {
        p[0] = static_cast<char>(v & 0xff);
        p[1] = static_cast<char>(v >> 8);
    };
    const auto u32 = [&](char* p, quint32 v) {
        u16(p, static_cast<quint16>(v & 0xffff));
        u16(p + 2, static_cast<quint16>(v >> 16));
    };
    const bool one = cells.size() == 1;
    const qsizetype size = one ? 10 : 6 + 6 * static_cast<qsizetype>(cells.size());
    char* p = sheet.room(4 + size);
    u16(p, one ? 0x027E : 0x00BD);
    u16(p + 2, static_cast<quint16>(size));
    u16(p + 4, static_cast<quint16>(row));
    u16(p + 6, static_cast<quint16>(firstColumn));
    p += 8;
    for (const auto& [format, rk] : cells) {
        u16(p, format);
        u32(p + 2, rk);
        p += 6;
    }
    if (!one) {
        u16(p, static_cast<quint16>(firstColumn + static_cast<int>(cells.size()) - 1));
        p += 2;
    }
    sheet.commit(p);
}

// The OLE2 compound file of a save, its one "Book" stream written straight into
// the save's temporary file as it comes, and the disk started on each part.
class CompoundFile {
public:
    explicit CompoundFile(const QString& path)
        : file_(path)
    {
        static const bool initialised = [] {
            gsf_init();
            return true;
        }();
        (void)initialised;
        if (!file_.open(QIODevice::WriteOnly)) {
            reason_ = file_.errorString();
            ok_ = false;
            return;
        }
        const int fd = ::dup(file_.handle());
        stdio_ = fd < 0 ? nullptr : ::fdopen(fd, "wb");
        if (!stdio_) {
            if (fd >= 0)
                ::close(fd);
            fail();
            return;
        }
        std::setvbuf(stdio_, nullptr, _IOFBF, 1 << 16);
        sink_ = gsf_output_stdio_new_FILE(qPrintable(path), stdio_, TRUE);
        ole_ = sink_ ? gsf_outfile_msole_new(sink_) : nullptr;
        book_ = ole_ ? gsf_outfile_new_child(ole_, "Book", FALSE) : nullptr;
        if (!book_)
            fail();
    }
    ~CompoundFile()
    {
        close();
        if (!committed_)
            file_.cancelWriting();
    }
    qint64 position() const { return written_; }
    void write(QByteArrayView bytes)
    {
        if (!ok_ || bytes.isEmpty())
            return;
        errno = 0;
        if (!gsf_output_write(book_, static_cast<size_t>(bytes.size()), reinterpret_cast<const guint8*>(bytes.data())))
            return fail();
        written_ += bytes.size();
        if (disk_.due(written_)) {
            if (std::fflush(stdio_) != 0)
                return fail();
            disk_.start(::fileno(stdio_), written_);
        }
    }
    // Writes `bytes` over the stream at `at`, then goes on at its end.
    void patch(qint64 at, QByteArrayView bytes)
    {
        errno = 0;
        if (ok_
            && !(gsf_output_seek(book_, at, G_SEEK_SET)
                && gsf_output_write(
                    book_, static_cast<size_t>(bytes.size()), reinterpret_cast<const guint8*>(bytes.data()))
                && gsf_output_seek(book_, written_, G_SEEK_SET)))
            fail();
    }
    bool finish(QString* error)
    {
        close();
        if (ok_ && file_.commit()) {
            committed_ = true;
            return true;
        }
        *error = reason_.isEmpty() ? file_.errorString() : reason_;
        return false;
    }

private:
    void fail()
    {
        if (ok_ && reason_.isEmpty() && errno != 0)
            reason_ = qt_error_string(errno);
        ok_ = false;
    }
    // Closes the stream and the compound file (which writes its directory) and hands
    // every byte to the file.
    void close()
    {
        errno = 0;
        if (book_) {
            if (!gsf_output_close(book_))
                fail();
            g_object_unref(book_);
            book_ = nullptr;
        }
        if (ole_) {
            if (!gsf_output_close(GSF_OUTPUT(ole_)))
                fail();
            g_object_unref(ole_);
            ole_ = nullptr;
        }
        if (sink_) {
            if (!gsf_output_is_closed(sink_) && !gsf_output_close(sink_))
                fail();
            g_object_unref(sink_);
            sink_ = nullptr;
        }
        if (stdio_) {
            if (std::fclose(stdio_) != 0)
                fail();
            stdio_ = nullptr;
        }
    }
    QSaveFile file_;
    FILE* stdio_ = nullptr;
    GsfOutput* sink_ = nullptr;
    GsfOutfile* ole_ = nullptr;
    GsfOutput* book_ = nullptr;
    qint64 written_ = 0;
    DiskStarter disk_;
    bool ok_ = true, committed_ = false;
    QString reason_;
};

} // namespace

bool writeExcel5(const DataStore& store, const QString& path, bool headings, QString* error, QString* warning)
{
    QList<ShownColumn> columns = shownColumns(store);
    if (columns.size() > kMaxColumns)
        columns.resize(kMaxColumns);
    QList<quint16> formats;
    const ViewDefinition* def = store.definition();
    for (const ShownColumn& c : columns)
        formats << xfForFormat(c.column > 0 ? def->columns[c.column - 1].format : def->computes[c.compute].format);

    QList<QByteArray> headingLabels;
    int changedCells = 0;
    for (const ShownColumn& c : columns) {
        bool changed = false;
        QByteArray bytes;
        label(bytes, plainHeading(c.heading), changed);
        headingLabels << bytes;
        changedCells += changed ? 1 : 0;
    }
    // Each sheet holds at most 16,384 lines, its heading line included. Its rows are
    // built in pieces on several threads; a piece's lines count from its sheet's.
    const long rows = store.rowcount();
    const int perSheet = kRowsPerSheet - (headings ? 1 : 0);
    const int sheetCount = static_cast<int>(std::max<long>(1, (rows + perSheet - 1) / perSheet));
    struct Piece {
        int sheet;
        long first, last;
        int line;
    };
    // The first and last row of sheet s.
    auto sheetRows = [&](int s) {
        const long first = 1 + static_cast<long>(s) * perSheet;
        return std::pair(first, std::min<long>(rows, first + perSheet - 1));
    };
    std::vector<Piece> pieces;
    for (int s = 0; s < sheetCount; ++s) {
        const auto [first, last] = sheetRows(s);
        for (const auto& [from, to] : rowPieces(first, last))
            pieces.push_back({ s, from, to, static_cast<int>(from - first) + (headings ? 1 : 0) });
    }
    // A sheet's records before its rows: its column widths, its size, its headings.
    auto sheetHead = [&](long lines) {
        Biff sheet;
        sheet.record(0x0809, bof(0x0010));
        for (int i = 0; i < columns.size(); ++i) {
            // Widths in 1/256 of a character: about 4.57 layout units a pixel, 7 pixels a character.
            QByteArray d;
            Biff::u16(d, static_cast<quint16>(i));
            Biff::u16(d, static_cast<quint16>(i));
            Biff::u16(d, static_cast<quint16>(std::clamp(columns[i].widthUnits * 256 / 32, 256, 0xFF00)));
            Biff::u16(d, kCellXf);
            Biff::u16(d, 0);
            Biff::u16(d, 0);
            sheet.record(0x007D, d);
        }
        QByteArray dim;
        Biff::u16(dim, 0);
        Biff::u16(dim, static_cast<quint16>(lines));
        Biff::u16(dim, 0);
        Biff::u16(dim, static_cast<quint16>(columns.size()));
        Biff::u16(dim, 0);
        sheet.record(0x0000, dim);
        if (headings)
            for (int i = 0; i < columns.size(); ++i)
                if (!headingLabels[i].isEmpty())
                    labelCell(sheet.bytes(), 0, i, headingLabels[i]);
        return sheet;
    };
    auto sheetTail = [](int s) {
        Biff tail;
        QByteArray window;
        Biff::u16(window, s == 0 ? 0x06B6 : 0x00B6); // grid lines, headers; the first sheet selected
        Biff::u16(window, 0);
        Biff::u16(window, 0);
        Biff::u32(window, 0);
        tail.record(0x023E, window);
        tail.record(0x000A, {});
        return tail;
    };

    // The globals first, each sheet's position in them written once it is known.
    Biff globals;
    globals.record(0x0809, bof(0x0005));
    QByteArray codepage;
    Biff::u16(codepage, 936);
    globals.record(0x0042, codepage);
    QByteArray window1;
    for (quint16 v : { 0, 0, 0x3A00, 0x2000, 0x0038, 0, 0, 1, 0x0258 })
        Biff::u16(window1, v);
    globals.record(0x003D, window1);
    const QByteArray face = gbk::encode(QStringLiteral("宋体"));
    for (int i = 0; i < 4; ++i) // font number 4 does not exist in the format; four fill 0 to 3
        globals.record(0x0031, font(face));
    for (int i = 0; i < 15; ++i)
        globals.record(0x00E0, xf(true, 0));
    globals.record(0x00E0, xf(false, 0));
    for (quint16 f = 1; f <= 4; ++f)
        globals.record(0x00E0, xf(false, f));
    QByteArray normal;
    Biff::u16(normal, 0x8000); // built-in style on format 0
    Biff::u8(normal, 0); // "Normal"
    Biff::u8(normal, 0xFF);
    globals.record(0x0293, normal);
    std::vector<qint64> positionAt; // where each sheet's position is in the stream
    for (int s = 0; s < sheetCount; ++s) {
        const QByteArray name = QByteArray("Sheet") + QByteArray::number(s + 1);
        positionAt.push_back(globals.size() + 4);
        QByteArray d;
        Biff::u32(d, 0);
        Biff::u16(d, 0); // a visible worksheet
        Biff::u8(d, static_cast<quint8>(name.size()));
        d += name;
        globals.record(0x0085, d);
    }
    globals.record(0x000A, {});

    CompoundFile book(path);
    book.write(globals.view());
    std::vector<qint64> sheetAt;
    // Opens sheets up to `sheet`, closing the one before each.
    auto openSheets = [&](int sheet) {
        while (static_cast<int>(sheetAt.size()) <= sheet) {
            const int s = static_cast<int>(sheetAt.size());
            if (s > 0)
                book.write(sheetTail(s - 1).view());
            sheetAt.push_back(book.position());
            const auto [first, last] = sheetRows(s);
            book.write(sheetHead(std::max<long>(0, last - first + 1) + (headings ? 1 : 0)).view());
        }
    };
    std::vector<int> changedIn(pieces.size(), 0);
    store.prepareConcurrentReads();
    buildInOrder(
        pieces.size(),
        [&](size_t k, ByteRun& out) {
            ShownCells cells(store, columns);
            QByteArray text;
            std::vector<std::pair<quint16, quint32>> run; // RK numbers side by side
            int line = pieces[k].line;
            for (long row = pieces[k].first; row <= pieces[k].last; ++row, ++line) {
                for (int i = 0; i < columns.size(); ++i) {
                    if (const std::optional<double> n = cells.number(row, i)) {
                        const std::optional<quint32> rk = rkValue(*n);
                        if (!rk) {
                            numberCell(out, line, i, formats[i], *n);
                            continue;
                        }
                        run.assign(1, { formats[i], *rk });
                        const int first = i;
                        for (; i + 1 < columns.size(); ++i) {
                            const std::optional<double> next = cells.number(row, i + 1);
                            const std::optional<quint32> nextRk = next ? rkValue(*next) : std::nullopt;
                            if (!nextRk)
                                break;
                            run.push_back({ formats[i + 1], *nextRk });
                        }
                        rkCells(out, line, first, run);
                        continue;
                    }
                    const QStringView shown = cells.text(row, i);
                    if (!shown.isEmpty()) {
                        bool changed = false;
                        label(text, shown, changed);
                        labelCell(out, line, i, text);
                        changedIn[k] += changed ? 1 : 0;
                    }
                }
            }
        },
        [&](size_t k, ByteRun& out) {
            openSheets(pieces[k].sheet);
            book.write(out.view());
        });
    openSheets(sheetCount - 1);
    book.write(sheetTail(sheetCount - 1).view());
    for (int s = 0; s < sheetCount; ++s) {
        QByteArray position;
        Biff::u32(position, static_cast<quint32>(sheetAt[static_cast<size_t>(s)]));
        book.patch(positionAt[static_cast<size_t>(s)], position);
    }
    if (!book.finish(error))
        return false;
    for (int n : changedIn)
        changedCells += n;
    if (changedCells > 0)
        *warning = QStringLiteral("有%1个单元格的内容无法原样写入Excel 5文件:其中不能表示的字符已写为“?”,"
                                  "超过255字节的文字已截断。")
                       .arg(changedCells);
    return true;
}

} // namespace kelo
