/*
 * Writes an export table as one RTF document. Render measures the columns, then builds a single
 * row definition of cumulative cell edges that every row shares. It then emits the title, a bold
 * caption row when titles are shown, the data rows and bold footers, with each cell passed through
 * Escape. Before each data row it asks ContinueExport, and once that declines it returns nothing
 * instead of a partial document.
 */
#include "core/reports/RtfWriter.h"

#include <algorithm>

namespace lumeno {

namespace {

// A rough width of a text in twips: wide (CJK) characters count twice.
int textTwips(const QString &text)
{
    int units = 0;
    for (const QChar c : text)
        units += c.unicode() >= 0x2E80 ? 2 : 1;
    // Each unit is 110 twips: "合计" is two wide characters, so 4 units and 440 twips.
    return units * 110;
}

} // namespace

QByteArray RtfWriter::Escape(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += char(c);
        } else if (c == u'\r') {
            // A \r\n pair gives a single \line; a lone \r or \n gives one each.
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            out += "\\line ";
        } else if (c == u'\n') {
            out += "\\line ";
        } else if (c == u'\t') {
            out += "\\tab ";
        } else if (c < 0x20) {
            continue;
        } else if (c < 0x80) {
            out += char(c);
        } else {
            // \uN takes a signed 16-bit number; a character beyond the basic plane is
            // written as its two surrogates, each with its own escape.
            out += "\\u";
            out += QByteArray::number(qint16(c));
            out += '?';
        }
    }
    return out;
}

std::optional<QByteArray> RtfWriter::Render(const ExportTable &table, const ExportProgress &progress)
{
    const qsizetype columns = table.columns.size();
    // Widths follow the longest text of each column among the titles and the first rows.
    QList<int> widths(columns, 0);
    auto measure = [&](const QStringList &cells) {
        for (qsizetype c = 0; c < columns && c < cells.size(); ++c)
            widths[c] = std::max(widths[c], textTwips(cells[c]));
    };
    QStringList captions;
    for (const ExportColumn &c : table.columns)
        captions << c.caption;
    if (table.showTitles)
        measure(captions);
    // Only the first 500 data rows are measured, so a longer table is not scanned in full for
    // widths.
    for (qsizetype r = 0; r < std::min<qsizetype>(table.rows.size(), 500); ++r)
        measure(table.rows[r]);
    for (const QStringList &f : table.footers)
        measure(f);

    QByteArray rowDef("\\trowd\\trgaph80\\trleft0");
    int right = 0;
    for (qsizetype c = 0; c < columns; ++c) {
        // Each width gets 240 twips of padding and is clamped to 700..5000, and \cellx takes the
        // running right edge. A 440-twip column becomes 700, and the next column's edge adds to
        // that.
        right += std::clamp(widths[c] + 240, 700, 5000);
        rowDef
            += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10";
        rowDef += "\\cellx" + QByteArray::number(right);
    }
    rowDef += "\r\n";

    QList<bool> numeric;
    for (const ExportColumn &c : table.columns)
        numeric << !c.numberFormat.isEmpty();

    QByteArray out;
    out += "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1\r\n";
    out += "{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\r\n";
    out += "\\paperw16838\\paperh11906\\landscape\\margl720\\margr720\\margt720\\margb720\r\n";
    out += "\\pard\\qc\\b\\fs28 " + Escape(table.title) + "\\b0\\fs20\\par\r\n";
    auto row = [&](const QStringList &cells, bool bold) {
        out += rowDef;
        for (qsizetype c = 0; c < columns; ++c) {
            // Columns with a number format are right-aligned, except in bold caption and footer
            // rows. A missing cell prints empty.
            out += numeric.value(c) && !bold ? "\\pard\\intbl\\qr " : "\\pard\\intbl ";
            if (bold)
                out += "\\b ";
            out += Escape(cells.value(c));
            if (bold)
                out += "\\b0";
            out += "\\cell\r\n";
        }
        out += "\\row\r\n";
    };
    if (table.showTitles)
        row(captions, true);
    const qsizetype total = table.rows.size();
    for (qsizetype r = 0; r < total; ++r) {
        if (!ContinueExport(progress, r, total))
            return std::nullopt;
        row(table.rows[r], false);
    }
    for (const QStringList &f : table.footers)
        row(f, true);
    out += "\\pard\\par\r\n}\r\n";
    return out;
}

} // namespace lumeno
