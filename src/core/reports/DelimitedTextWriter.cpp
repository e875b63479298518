#include "core/reports/DelimitedTextWriter.h"

#include "core/reports/SpreadsheetText.h"

namespace lumeno {

namespace {

QString tabCell(QString text)
{
    // Without quoting a tab or a line break inside a cell would start a new cell or row.
    for (QChar &c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return text;
}

QString quotedCell(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            out += QLatin1Char('"');
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

} // namespace

QString DelimitedTextWriter::Line(const QStringList &cells, Style style)
{
    QString line;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            line += style == Style::Tabs ? QLatin1Char('\t') : QLatin1Char(';');
        // Text from outside (a merchant's name, a memo) must not run as a formula where the
        // file is opened.
        const QString cell = SpreadsheetText::neutralised(cells[i]);
        line += style == Style::Tabs ? tabCell(cell) : quotedCell(cell);
    }
    return line;
}

std::optional<QByteArray> DelimitedTextWriter::Render(const ExportTable &table, Style style,
                                                      const ExportProgress &progress)
{
    QByteArray out("\xEF\xBB\xBF");
    const QLatin1StringView crlf("\r\n");
    auto put = [&](const QStringList &cells) { out += (Line(cells, style) + crlf).toUtf8(); };
    if (table.showTitles) {
        QStringList captions;
        for (const ExportColumn &c : table.columns)
            captions << c.caption;
        put(captions);
    }
    const qsizetype total = table.rows.size();
    for (qsizetype r = 0; r < total; ++r) {
        if (!ContinueExport(progress, r, total))
            return std::nullopt;
        put(table.rows[r]);
    }
    for (const QStringList &f : table.footers)
        put(f);
    return out;
}

} // namespace lumeno
