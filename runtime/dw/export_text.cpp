#include "dw/shown_columns.h"
#include "export_p.h"

namespace kelo {

namespace {

// A value holding a tab, a line break or a leading quote is quoted, its quotes
// doubled, so it stays one field of its row (as spreadsheet programs read it).
void appendField(QString& out, const QString& value)
{
    bool quote = value.startsWith(QLatin1Char('"'));
    for (qsizetype i = 0; i < value.size() && !quote; ++i) {
        const char16_t c = value[i].unicode();
        quote = c == u'\t' || c == u'\n' || c == u'\r';
    }
    if (!quote) {
        out += value;
        return;
    }
    out += QLatin1Char('"');
    for (QChar c : value) {
        if (c == QLatin1Char('"'))
            out += QLatin1Char('"');
        out += c;
    }
    out += QLatin1Char('"');
}

void appendEscaped(QString& out, const QString& text)
{
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&#39;");
            break;
        default:
            out += c;
        }
    }
}

} // namespace

// Tab-separated UTF-8, one line per row, lines ending in CR LF.
bool writeText(const DataStore& store, const QString& path, bool headings, QString* error, QString*)
{
    const QList<ShownColumn> columns = shownColumns(store);
    QString out;
    auto line = [&](auto field) {
        for (int i = 0; i < columns.size(); ++i) {
            if (i > 0)
                out += QLatin1Char('\t');
            appendField(out, field(columns[i]));
        }
        out += QLatin1String("\r\n");
    };
    if (headings)
        line([](const ShownColumn& c) { return plainHeading(c.heading); });
    const long rows = store.rowcount();
    for (long row = 1; row <= rows; ++row)
        line([&](const ShownColumn& c) { return shownText(store, row, c); });
    return writeWholeFile(path, out.toUtf8(), error);
}

// One HTML document with one table: a heading row of th cells, a row of td cells
// per row; every text escaped.
bool writeHtml(const DataStore& store, const QString& path, bool headings, QString* error, QString*)
{
    const QList<ShownColumn> columns = shownColumns(store);
    QString out = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>");
    appendEscaped(out, store.dataobject());
    out += QLatin1String("</title>\n</head>\n<body>\n<table border=\"1\">\n");
    if (headings) {
        out += QLatin1String("<tr>");
        for (const ShownColumn& c : columns) {
            out += QLatin1String("<th>");
            appendEscaped(out, plainHeading(c.heading));
            out += QLatin1String("</th>");
        }
        out += QLatin1String("</tr>\n");
    }
    const long rows = store.rowcount();
    for (long row = 1; row <= rows; ++row) {
        out += QLatin1String("<tr>");
        for (const ShownColumn& c : columns) {
            out += QLatin1String("<td>");
            appendEscaped(out, shownText(store, row, c));
            out += QLatin1String("</td>");
        }
        out += QLatin1String("</tr>\n");
    }
    out += QLatin1String("</table>\n</body>\n</html>\n");
    return writeWholeFile(path, out.toUtf8(), error);
}

} // namespace kelo
