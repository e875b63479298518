/*
 * Renders an export table as one HTML page and escapes text for it. Render builds the whole page
 * in one QString, passing the title, the captions and every cell through Escape, and converts the
 * page to UTF-8 only at the end. Columns with a number format get right-aligned cells through the
 * n class. Footer rows go into tfoot and are not reported to progress.
 */
#include "core/reports/HtmlWriter.h"

namespace lumeno {

QString HtmlWriter::Escape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case '&': out += QLatin1StringView("&amp;"); break;
        case '<': out += QLatin1StringView("&lt;"); break;
        case '>': out += QLatin1StringView("&gt;"); break;
        case '"': out += QLatin1StringView("&quot;"); break;
        case '\'': out += QLatin1StringView("&#39;"); break;
        // A CR LF pair becomes one <br> by skipping its LF, while a lone CR or LF gives one each,
        // so "a\r\nb" and "a\nb" both render as "a<br>b".
        case '\r':
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            out += QLatin1StringView("<br>");
            break;
        case '\n': out += QLatin1StringView("<br>"); break;
        default: out += c;
        }
    }
    return out;
}

std::optional<QByteArray> HtmlWriter::Render(const ExportTable &table, const ExportProgress &progress)
{
    const QString title = Escape(table.title);
    QString html;
    html += QLatin1StringView(
        "<!DOCTYPE html>\r\n<html lang=\"zh-CN\">\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>");
    html += title;
    html += QLatin1StringView("</title>\r\n<style>\r\n"
                              "body { font-family: sans-serif; font-size: 10pt; }\r\n"
                              "table { border-collapse: collapse; }\r\n"
                              "caption { font-weight: bold; padding: 4px; }\r\n"
                              "th, td { border: 1px solid #a0a0a0; padding: 2px 6px; white-space: nowrap; }\r\n"
                              "th { background: #eeeeee; }\r\n"
                              "td.n { text-align: right; }\r\n"
                              "tfoot td { font-weight: bold; }\r\n"
                              "</style>\r\n</head>\r\n<body>\r\n<table>\r\n<caption>");
    html += title;
    html += QLatin1StringView("</caption>\r\n");

    // One flag per column; value(i) gives false past the last column, so extra cells in a row
    // become plain left-aligned cells.
    QList<bool> numeric;
    for (const ExportColumn &c : table.columns)
        numeric << !c.numberFormat.isEmpty();
    // Writes one td per cell of the given row, so a row shorter than the column list gets fewer
    // cells rather than empty ones.
    auto row = [&](const QStringList &cells) {
        html += QLatin1StringView("<tr>");
        for (qsizetype i = 0; i < cells.size(); ++i) {
            html += numeric.value(i) ? QLatin1StringView("<td class=\"n\">") : QLatin1StringView("<td>");
            html += Escape(cells[i]);
            html += QLatin1StringView("</td>");
        }
        html += QLatin1StringView("</tr>\r\n");
    };

    if (table.showTitles) {
        html += QLatin1StringView("<thead>\r\n<tr>");
        for (const ExportColumn &c : table.columns) {
            html += QLatin1StringView("<th>");
            html += Escape(c.caption);
            html += QLatin1StringView("</th>");
        }
        html += QLatin1StringView("</tr>\r\n</thead>\r\n");
    }
    html += QLatin1StringView("<tbody>\r\n");
    const qsizetype total = table.rows.size();
    for (qsizetype r = 0; r < total; ++r) {
        // Asked before each body row with the number of rows done, so progress is called at 0,
        // 256, 512 and so on; a stop returns nothing, and the page built so far is dropped.
        if (!ContinueExport(progress, r, total))
            return std::nullopt;
        row(table.rows[r]);
    }
    html += QLatin1StringView("</tbody>\r\n");
    if (!table.footers.isEmpty()) {
        html += QLatin1StringView("<tfoot>\r\n");
        for (const QStringList &f : table.footers)
            row(f);
        html += QLatin1StringView("</tfoot>\r\n");
    }
    html += QLatin1StringView("</table>\r\n</body>\r\n</html>\r\n");
    return html.toUtf8();
}

} // namespace lumeno
