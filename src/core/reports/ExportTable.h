#pragma once
// What an export writes, as plain data taken from a grid: the visible columns, the rows
// of display texts as the grid shows them, and the footer rows under them.

#include <QList>
#include <QString>
#include <QStringList>

namespace lumeno {

struct ExportColumn {
    QString caption;
    // A spreadsheet number format ("#,##0.00##", "0.00", "0%") for a column of numbers;
    // empty for a column of text. Cells whose text reads as a number are written as that
    // number with this format, so the sheet shows what the grid showed.
    QString numberFormat;
};

struct ExportTable {
    QString title;
    bool showTitles = true;
    QList<ExportColumn> columns;
    QList<QStringList> rows;    // one text per column
    QList<QStringList> footers; // one text per column

    qsizetype lineCount() const { return (showTitles ? 1 : 0) + rows.size() + footers.size(); }
};

} // namespace lumeno
