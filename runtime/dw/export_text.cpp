#include "dw/shown_columns.h"
#include "export_p.h"

namespace kelo {

namespace {

// A value holding a tab, a line break or a leading quote is quoted, its quotes
// doubled, so it stays one field of its row (as spreadsheet programs read it).
void appendField(ByteRun& out, QStringView value)
{
    // One pass without branches over the whole text (short texts, and it vectorises).
    const char16_t* p = value.utf16();
    const qsizetype n = value.size();
    bool quote = n > 0 && p[0] == u'"';
    for (qsizetype i = 0; i < n; ++i)
        quote |= (p[i] == u'\t') | (p[i] == u'\n') | (p[i] == u'\r');
    if (!quote) {
        out.appendUtf8(value);
        return;
    }
    QString quoted = QStringLiteral("\"");
    for (QChar c : value) {
        if (c == QLatin1Char('"'))
            quoted += QLatin1Char('"');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    out.appendUtf8(quoted);
}

void appendEscaped(ByteRun& out, QStringView text)
{
    // One pass without branches: most texts need no escape.
    const char16_t* p = text.utf16();
    bool special = false;
    for (qsizetype i = 0; i < text.size(); ++i)
        special |= (p[i] == u'&') | (p[i] == u'<') | (p[i] == u'>') | (p[i] == u'"') | (p[i] == u'\'');
    if (!special) {
        out.appendUtf8(text);
        return;
    }
    QString escaped;
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&':
            escaped += QLatin1String("&amp;");
            break;
        case '<':
            escaped += QLatin1String("&lt;");
            break;
        case '>':
            escaped += QLatin1String("&gt;");
            break;
        case '"':
            escaped += QLatin1String("&quot;");
            break;
        case '\'':
            escaped += QLatin1String("&#39;");
            break;
        default:
            escaped += c;
        }
    }
    out.appendUtf8(escaped);
}

// Writes each shown row with `row` into pieces built on several threads, which go
// into `out` in row order.
template <class F> void eachRowPiece(const DataStore& store, PieceFile& out, const F& row)
{
    const QList<ShownColumn> columns = shownColumns(store);
    const std::vector<std::pair<long, long>> pieces = rowPieces(1, store.rowcount());
    store.prepareConcurrentReads();
    buildInOrder(
        pieces.size(),
        [&](size_t i, ByteRun& piece) {
            ShownCells cells(store, columns);
            for (long r = pieces[i].first; r <= pieces[i].second; ++r)
                row(cells, r, piece);
        },
        [&](size_t, ByteRun& piece) { out.write(piece.view()); });
}

} // namespace

// Tab-separated UTF-8, one line per row, lines ending in CR LF.
bool writeText(const DataStore& store, const QString& path, bool headings, QString* error, QString*)
{
    const QList<ShownColumn> columns = shownColumns(store);
    PieceFile out(path);
    if (headings) {
        for (int i = 0; i < columns.size(); ++i) {
            if (i > 0)
                out.put('\t');
            appendField(out, plainHeading(columns[i].heading));
        }
        out.put("\r\n");
    }
    eachRowPiece(store, out, [&](ShownCells& cells, long row, ByteRun& piece) {
        for (int i = 0; i < columns.size(); ++i) {
            if (i > 0)
                piece.put('\t');
            appendField(piece, cells.text(row, i));
        }
        piece.put("\r\n");
    });
    return out.finish(error);
}

// One HTML document with one table: a heading row of th cells, a row of td cells
// per row; every text escaped.
bool writeHtml(const DataStore& store, const QString& path, bool headings, QString* error, QString*)
{
    const QList<ShownColumn> columns = shownColumns(store);
    PieceFile out(path);
    out.put("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>");
    appendEscaped(out, store.dataobject());
    out.put("</title>\n</head>\n<body>\n<table border=\"1\">\n");
    if (headings) {
        out.put("<tr>");
        for (const ShownColumn& c : columns) {
            out.put("<th>");
            appendEscaped(out, plainHeading(c.heading));
            out.put("</th>");
        }
        out.put("</tr>\n");
    }
    eachRowPiece(store, out, [&](ShownCells& cells, long row, ByteRun& piece) {
        piece.put("<tr>");
        for (int i = 0; i < columns.size(); ++i) {
            piece.put("<td>");
            appendEscaped(piece, cells.text(row, i));
            piece.put("</td>");
        }
        piece.put("</tr>\n");
    });
    out.put("</table>\n</body>\n</html>\n");
    return out.finish(error);
}

} // namespace kelo
