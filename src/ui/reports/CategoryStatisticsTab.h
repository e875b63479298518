#pragma once
// "收支科目统计": every income or expense category with its amount in a period and its
// share of the period's total, sub-categories indented under their group.

#include "core/reports/CategoryStatistics.h"

#include <QWidget>

class QPushButton;
class QRadioButton;

namespace lumeno {
class TDM;
struct AccountRow;
} // namespace lumeno

namespace lumeno::ui {

class DataGrid;
class RecordTableModel;
class PeriodFields;

class CategoryStatisticsTab : public QWidget
{
    Q_OBJECT
public:
    explicit CategoryStatisticsTab(TDM &dm, QWidget *parent = nullptr);

    static QString caption() { return QStringLiteral("收支科目统计"); }

    // Entering the page: the period back to this month; the kind chosen stays.
    void Prepare(const QList<AccountRow> &accounts, const QDate &today);
    void RunQuery();
    bool isOpen() const { return m_open; }

    PeriodFields *periodFields() const { return m_period; }
    QRadioButton *incomeButton() const { return m_income; }
    QRadioButton *expenseButton() const { return m_expense; }
    QPushButton *queryButton() const { return m_query; }
    DataGrid *grid() const { return m_grid; }

private:
    TDM &m_dm;
    bool m_open = false;
    QList<CategoryShareRow> m_rows;
    PeriodFields *m_period;
    QRadioButton *m_income;
    QRadioButton *m_expense;
    QPushButton *m_query;
    DataGrid *m_grid;
    RecordTableModel *m_model;
};

} // namespace lumeno::ui
