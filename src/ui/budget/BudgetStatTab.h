#pragma once
// The "预算执行" tab of 查询统计: for any month, every budget (or income target) with what
// was spent (received), left and the share used, and a chart of budget against spent.

#include "core/data/BusinessKind.h"

#include <QDate>
#include <QWidget>

class QChartView;
class QLabel;
class QPushButton;

namespace lumeno {
class TDM;
}

namespace lumeno::ui {

class BudgetMonthBar;
class BudgetProgressView;

class BudgetStatTab : public QWidget
{
    Q_OBJECT
public:
    explicit BudgetStatTab(TDM &dm, QWidget *parent = nullptr);

    void Query();
    // Whether a month has been queried, so that the tab follows later writes.
    bool isOpen() const { return m_open; }
    void setMonth(const QDate &month);
    void setKind(BusinessKind kind);

    BudgetProgressView *table() const { return m_table; }
    QChartView *chartView() const { return m_chart; }
    QLabel *summary() const { return m_summary; }

private:
    void fillChart();

    TDM &m_dm;
    BudgetMonthBar *m_bar;
    QPushButton *m_query;
    BudgetProgressView *m_table;
    QChartView *m_chart;
    QLabel *m_summary;
    bool m_open = false;
};

} // namespace lumeno::ui
