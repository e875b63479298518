#pragma once
// The spreadsheet format: a native Excel 97-2003 workbook (BIFF8 records in a compound
// file). Text cells go through the shared string table as UTF-16; cells of number
// columns whose text reads as a number are written as numbers with a number format
// that shows them as the grid did. The sheet is named after the title; a table longer
// than a sheet's 65,536 rows goes on over further sheets, each headed by the titles.

#include "core/reports/ExportProgress.h"
#include "core/reports/ExportTable.h"

#include <QByteArray>
#include <optional>

namespace lumeno {

class XlsWriter
{
public:
    static constexpr int MaxSheetRows = 65536;
    static constexpr int MaxColumns = 256;

    static std::optional<QByteArray> Render(const ExportTable &table, const ExportProgress &progress = {});
    // The BIFF8 workbook stream alone, as it goes into the compound file.
    static std::optional<QByteArray> Workbook(const ExportTable &table, const ExportProgress &progress = {});
    // A sheet name the format accepts, made from a title: at most 31 characters, none
    // of []:*?/\, not empty.
    static QString SheetName(const QString &title, int sheet = 1);
    // The number a cell text shows ("1,234.50", "-8", "12%"), if it is one.
    static std::optional<double> NumberOf(const QString &text);
};

} // namespace lumeno
