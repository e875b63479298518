/*
 * Exports what a DataGrid shows to a file. ExportGrid asks for a name and type, RowsToExport
 * chooses the rows, ExportTableOf turns the shown columns' display texts into an ExportTable, and
 * GridExport writes it. Columns follow the header's visual order and skip hidden ones, and the
 * footer row goes along when it is shown and not blank. With many rows a progress dialog spans
 * both reading and writing, and cancelling either step writes nothing.
 */
#include "ui/widgets/ExportGrid.h"

#include "core/data/Prompter.h"
#include "core/reports/GridExport.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/GridModel.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QProgressDialog>
#include <QTableView>
#include <limits>
#include <memory>

namespace lumeno::ui {

namespace {

QString numberFormat(const GridColumn &col)
{
    // Pick-list columns export names rather than numbers, so they get no number format.
    if (!col.pickKeys.isEmpty())
        return {};
    switch (col.format) {
    case GridFormat::Money:
    // Thousands grouped, two decimals always and up to two more when present.
    case GridFormat::MoneyAbs: return QStringLiteral("#,##0.00##");
    case GridFormat::Decimal:
        // Fixed decimals: 3 gives "0.000", and 0 gives "0".
        return col.decimals > 0 ? QStringLiteral("0.") + QString(col.decimals, QLatin1Char('0')) : QStringLiteral("0");
    case GridFormat::Percent: return QStringLiteral("0%");
    default: return {};
    }
}

} // namespace

QList<int> RowsToExport(const DataGrid &grid)
{
    const QAbstractItemView::SelectionMode mode = grid.view()->selectionMode();
    // Two or more marked rows export just those rows; a single selected row still exports
    // everything.
    if (mode == QAbstractItemView::ExtendedSelection || mode == QAbstractItemView::MultiSelection) {
        const QList<int> marked = grid.selectedRows();
        if (marked.size() > 1)
            return marked;
    }
    // Every record of the data set, also those a lazy model has not read yet.
    grid.gridModel()->fetchBeyond(std::numeric_limits<int>::max() - 1);
    QList<int> all;
    const int rows = grid.rowCount();
    all.reserve(rows);
    for (int r = 0; r < rows; ++r)
        all << r;
    return all;
}

std::optional<ExportTable> ExportTableOf(const DataGrid &grid, const QString &title, const QList<int> &rows,
                                         const ExportProgress &progress)
{
    ExportTable table;
    table.title = title;
    table.showTitles = !grid.view()->horizontalHeader()->isHidden();
    const QHeaderView *header = grid.view()->horizontalHeader();
    const GridModel *model = grid.gridModel();
    QList<int> shown;
    // Walks visual positions so the file keeps the on-screen column order; hidden sections and
    // sections beyond the model's column list are skipped.
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (logical < 0 || logical >= model->columns().size() || header->isSectionHidden(logical))
            continue;
        shown << logical;
        const GridColumn &col = model->column(logical);
        table.columns << ExportColumn{col.caption, numberFormat(col)};
    }
    table.rows.reserve(rows.size());
    for (const int r : rows) {
        // Checked before each row with the count done so far; a stop returns nullopt, so nothing
        // is written.
        if (!ContinueExport(progress, table.rows.size(), rows.size()))
            return std::nullopt;
        QStringList cells;
        cells.reserve(shown.size());
        for (const int c : std::as_const(shown)) {
            const QString text = model->displayText(r, c);
            // a password revealed on screen is never written out
            cells << (model->column(c).maskedInput && !text.isEmpty() ? MaskedCellText() : text);
        }
        table.rows << cells;
    }
    if (grid.isFooterVisible()) {
        QStringList footer;
        bool any = false;
        for (const int c : std::as_const(shown)) {
            footer << model->footerText(c);
            // A footer row is added only if at least one shown column has footer text.
            any = any || !footer.last().isEmpty();
        }
        if (any)
            table.footers << footer;
    }
    return table;
}

void ExportGrid(DataGrid &grid, const QString &title)
{
    const QStringList types = GridExport::typeNames();
    int type = 0;
    QString suggested = GridExport::ProposedName(title);
    QString path;
    int format = 0;
    // The name typed may still lack its extension: the question before writing over a
    // file is asked about the file that will be written, and "no" goes back to the dialog.
    for (;;) {
        const QString chosen = Prompter::current().saveTypedFileName(QStringLiteral("导出"), suggested, types, type);
        if (chosen.isEmpty())
            return;
        // The chosen type index is zero-based, while the format number passed to GridExport starts
        // at 1.
        format = type + 1;
        path = GridExport::FileNameFor(chosen, format);
        // Declining the overwrite returns to the dialog with the typed name as the new suggestion.
        if (!QFileInfo::exists(path) || AskYesNo(GridExport::overwriteQuestion(path)))
            break;
        suggested = chosen;
    }

    const QList<int> rows = RowsToExport(grid);
    // A long export shows its progress over both steps, reading the grid's texts and
    // writing the file, and can be stopped in either; a stopped export writes nothing.
    ExportProgress reading, writing;
    std::unique_ptr<QProgressDialog> dialog;
    if (rows.size() > ExportProgressThreshold) {
        const int total = int(rows.size());
        // The range is twice the row count: reading fills the first half and writing the second,
        // e.g. 5000 rows reach 5000 after reading and 10000 after writing.
        dialog = std::make_unique<QProgressDialog>(QStringLiteral("正在导出 %1 ...").arg(path), QStringLiteral("取消"),
                                                   0, 2 * total, grid.window());
        dialog->setWindowTitle(QStringLiteral("导出"));
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setMinimumDuration(0);
        dialog->setValue(0);
        QProgressDialog *d = dialog.get();
        auto step = [d](int at) {
            d->setValue(at);
            // Processing events lets the dialog repaint and its cancel button be pressed while the
            // loops run.
            QApplication::processEvents();
            return !d->wasCanceled();
        };
        reading = [step](qsizetype done, qsizetype) { return step(int(done)); };
        writing = [step, total](qsizetype done, qsizetype) { return step(total + int(done)); };
    }
    // At or below the threshold, reading and writing stay default-constructed and no dialog
    // appears.
    const std::optional<ExportTable> table = ExportTableOf(grid, GridExport::ProposedName(title), rows, reading);
    if (!table)
        return;

    QString error;
    const GridExport::Result result = GridExport::Write(format, *table, path, writing, &error);
    // The progress dialog is closed before any failure message is shown.
    dialog.reset();
    // Only a failed write is reported; any other result ends without a message.
    if (result == GridExport::Result::Failed)
        Prompter::current().message(Prompter::Icon::Warning, GridExport::failureCaption(), GridExport::failureText());
}

} // namespace lumeno::ui
