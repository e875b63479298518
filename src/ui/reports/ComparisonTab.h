#pragma once
// "收支对比分析": the detail lines of a period counted and summed per business kind and
// category on the income or the expense side, with income, expense and their difference.

#include "core/reports/IncomeExpenseComparison.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace lumeno {
class TDM;
struct AccountRow;
} // namespace lumeno

namespace lumeno::ui {

class DataGrid;
class RecordTableModel;
class PeriodFields;

class ComparisonTab : public QWidget
{
    Q_OBJECT
public:
    explicit ComparisonTab(TDM &dm, QWidget *parent = nullptr);

    static QString caption() { return QStringLiteral("收支对比分析"); }

    void Prepare(const QList<AccountRow> &accounts, const QDate &today);
    void RunQuery();
    bool isOpen() const { return m_open; }

    PeriodFields *periodFields() const { return m_period; }
    QPushButton *queryButton() const { return m_query; }
    DataGrid *grid() const { return m_grid; }
    QLabel *summaryLabel() const { return m_summary; }

private:
    TDM &m_dm;
    bool m_open = false;
    QList<ComparisonRow> m_rows;
    PeriodFields *m_period;
    QPushButton *m_query;
    DataGrid *m_grid;
    RecordTableModel *m_model;
    QLabel *m_summary;
};

} // namespace lumeno::ui
