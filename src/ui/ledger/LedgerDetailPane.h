#pragma once
// The pane beside the ledger list: the lines of the current batch (detail lines with
// their total, or the stock lines of a stock trade) and the batch's memo.

#include "core/ledger/LedgerList.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QStackedWidget;

namespace lumeno::ui {

class DataGrid;
class RecordTableModel;

class LedgerDetailPane : public QWidget
{
    Q_OBJECT
public:
    explicit LedgerDetailPane(QWidget *parent = nullptr);

    void setDetailLines(const QList<DetailLine> &lines);
    void setStockLines(const QList<StockLine> &lines);
    void clearLines();
    // Shows one of the two grids in the whole pane; the total only goes with the detail lines.
    void showStockGrid(bool stock);
    bool isStockGridShown() const;
    void setTotalText(const QString &text);
    // The heading over the lines: the current batch's name.
    void setCaption(const QString &caption);

    DataGrid *detailGrid() const { return m_detailGrid; }
    DataGrid *stockGrid() const { return m_stockGrid; }
    QLabel *totalLabel() const { return m_total; }
    QLabel *captionLabel() const { return m_caption; }
    QPlainTextEdit *memo() const { return m_memo; }

private:
    QList<DetailLine> m_detailLines;
    QList<StockLine> m_stockLines;
    RecordTableModel *m_detailModel;
    RecordTableModel *m_stockModel;
    QLabel *m_caption;
    QStackedWidget *m_grids;
    DataGrid *m_detailGrid;
    DataGrid *m_stockGrid;
    QLabel *m_total;
    QPlainTextEdit *m_memo;
};

} // namespace lumeno::ui
