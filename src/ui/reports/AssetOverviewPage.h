#pragma once
// The "账户信息" overview: the pie of assets per account type, every account's balance
// grouped by type with the total, and the day, month and year summary rows whose
// "报表" cells open the secretary's report.

#include <QDate>
#include <QWidget>
#include <functional>

class QSplitter;
class QStandardItemModel;

namespace lumeno {
class TDM;
}

namespace lumeno::ui {

class DataGrid;
class ReportChart;

class AssetOverviewPage : public QWidget
{
    Q_OBJECT
public:
    explicit AssetOverviewPage(TDM &dm, QWidget *parent = nullptr);

    // Re-reads the three result sets; the page is not rebuilt when entries change.
    void ShowAssetOverview();
    void setToday(std::function<QDate()> today) { m_today = std::move(today); }

    ReportChart *chart() const { return m_chart; }
    DataGrid *balanceGrid() const { return m_balances; }
    DataGrid *summaryGrid() const { return m_summary; }
    // Puts a panel of another feature under the balances, in the same column.
    void addUnderBalances(QWidget *panel);

signals:
    // A click on a "报表" cell: 1 day, 2 month, 3 year.
    void reportRequested(int kind);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isReportCell(const QPoint &viewportPos) const;

    TDM &m_dm;
    std::function<QDate()> m_today;
    ReportChart *m_chart;
    DataGrid *m_balances;
    DataGrid *m_summary;
    QStandardItemModel *m_balanceRows;
    QStandardItemModel *m_summaryRows;
    QSplitter *m_balanceColumn;
};

} // namespace lumeno::ui
