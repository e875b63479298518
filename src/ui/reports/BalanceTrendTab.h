#pragma once
// "当月余额变化" and "当年余额变化": the balance of one account day by day over the last
// month or month by month over the last year, as a table or as a line chart.

#include "core/reports/BalanceTrend.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace lumeno {
class TDM;
struct AccountRow;
} // namespace lumeno

namespace lumeno::ui {

class AnalysisModeLabel;
class DataGrid;
class RecordTableModel;
class ReportChart;

class BalanceTrendTab : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { Daily, Monthly };

    BalanceTrendTab(Kind kind, TDM &dm, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    QString caption() const; // "当月余额变化" / "当年余额变化"

    // Entering the page: the account list afresh, its first account chosen.
    void Prepare(const QList<AccountRow> &accounts, const QDate &today);
    // "查询": the series of the chosen account; nothing without one.
    void RunQuery(const QDate &today = QDate::currentDate());
    bool isOpen() const { return m_open; }

    QComboBox *accountBox() const { return m_account; }
    QPushButton *queryButton() const { return m_query; }
    AnalysisModeLabel *modeLabel() const { return m_mode; }
    DataGrid *grid() const { return m_grid; }
    ReportChart *chart() const { return m_chart; }
    const QList<TrendPoint> &points() const { return m_points; }

private:
    void showMode();

    Kind m_kind;
    TDM &m_dm;
    bool m_open = false;
    QList<TrendPoint> m_points;
    QComboBox *m_account;
    QPushButton *m_query;
    AnalysisModeLabel *m_mode;
    QStackedWidget *m_stack;
    DataGrid *m_grid;
    RecordTableModel *m_model;
    ReportChart *m_chart;
};

} // namespace lumeno::ui
