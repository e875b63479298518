#pragma once
// The "账户信息" overview: the pie of assets per account type with the debts and overdrafts
// listed beside it, every account's balance
// grouped by type with the total, and the day, month and year summary rows whose
// "报表" cells open the secretary's report.

#include <QDate>
#include <QWidget>
#include <functional>

class QLabel;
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

    // Re-reads the three result sets; the feature has it done again after every write.
    void ShowAssetOverview();
    void setToday(std::function<QDate()> today) { m_today = std::move(today); }

    ReportChart *chart() const { return m_chart; }
    DataGrid *balanceGrid() const { return m_balances; }
    DataGrid *summaryGrid() const { return m_summary; }
    // "负债/透支：..." beside the pie; hidden when no balance is below 0.
    QLabel *owedLabel() const { return m_owed; }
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
    QLabel *m_owed;
};

} // namespace lumeno::ui
