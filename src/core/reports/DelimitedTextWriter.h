#pragma once
// The two text formats: tab-separated plain text without quoting, and delimited text
// with every cell in double quotes and ";" between cells. Both UTF-8 with a byte-order
// mark, so spreadsheet programs read the Chinese text, and CR LF after every row. Text that
// a spreadsheet would take as a formula is marked as text (SpreadsheetText).

#include "core/reports/ExportProgress.h"
#include "core/reports/ExportTable.h"

#include <QByteArray>
#include <optional>

namespace lumeno {

class DelimitedTextWriter
{
public:
    enum class Style { Tabs, Quoted };

    static std::optional<QByteArray> Render(const ExportTable &table, Style style, const ExportProgress &progress = {});
    // One row as the style writes it, without the line end.
    static QString Line(const QStringList &cells, Style style);
};

} // namespace lumeno
