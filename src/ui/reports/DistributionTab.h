#pragma once
// "收入分配分析" and "支出分配分析": the income or expense lines of a period as a list,
// or summed per category as a pie, with the period's total under them.

#include "core/reports/DistributionAnalysis.h"

#include <QWidget>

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
class PeriodFields;
class ReportChart;

class DistributionTab : public QWidget
{
    Q_OBJECT
public:
    using Side = DistributionAnalysis::Side;

    DistributionTab(Side side, TDM &dm, QWidget *parent = nullptr);

    Side side() const { return m_side; }
    QString caption() const { return DistributionAnalysis::title(m_side); }

    void Prepare(const QList<AccountRow> &accounts, const QDate &today);
    // "查询": always back to the list, read with the dates as they stand.
    void RunQuery();
    // Reads the result again in the mode it is shown in.
    void Reread() { read(); }
    bool isOpen() const { return m_open; }

    PeriodFields *periodFields() const { return m_period; }
    QPushButton *queryButton() const { return m_query; }
    AnalysisModeLabel *modeLabel() const { return m_mode; }
    DataGrid *grid() const { return m_grid; }
    ReportChart *chart() const { return m_chart; }
    QLabel *summaryLabel() const { return m_summary; }

private:
    // Reads the rows of the mode the label shows, with the current dates.
    void read();

    Side m_side;
    TDM &m_dm;
    bool m_open = false;
    QList<DistributionRow> m_rows;
    PeriodFields *m_period;
    QPushButton *m_query;
    AnalysisModeLabel *m_mode;
    QStackedWidget *m_stack;
    DataGrid *m_grid;
    RecordTableModel *m_model;
    ReportChart *m_chart;
    QLabel *m_summary;
};

} // namespace lumeno::ui
