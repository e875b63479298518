#pragma once
// Saving what a grid shows to a file: the save dialog with the five formats, the rule
// that completes the file name, the rows to write (the marked rows, or all of them),
// progress with a way to stop on long exports, and the warning when the file cannot
// be written. Every "导出" of the program calls ExportGrid.

#include "core/reports/ExportProgress.h"
#include "core/reports/ExportTable.h"

#include <QList>
#include <QString>
#include <optional>

namespace lumeno::ui {

class DataGrid;

// Asks for a file and writes the grid to it; `title` is the proposed file name and the
// title inside the file ("未命名" when empty).
void ExportGrid(DataGrid &grid, const QString &title);

// The rows an export writes: those marked in a grid that lets the user mark several,
// when more than one is marked; otherwise every row, first to last. (A single row
// marked is the cursor, not a choice.)
QList<int> RowsToExport(const DataGrid &grid);

// The table as the grid shows it: visible columns in their shown order, each cell's
// display text (MaskedCellText for a hidden-input column), the footer row when the grid
// shows one. Nothing when `progress` stops it.
std::optional<ExportTable> ExportTableOf(const DataGrid &grid, const QString &title, const QList<int> &rows,
                                         const ExportProgress &progress = {});

// What an export writes for a non-empty cell of a column whose editor hides what is typed
// (a password), whatever the cell shows at the moment.
inline QString MaskedCellText()
{
    return QStringLiteral("••••••");
}

// Exports more rows than this show progress and can be stopped.
constexpr int ExportProgressThreshold = 2000;

} // namespace lumeno::ui
