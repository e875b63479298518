#pragma once
// "月份收支统计" and "年度收支统计": the totals per business kind of each day of a chosen
// month or each month of a chosen year, for all accounts or one, with their sums beneath.

#include "core/reports/KindStatistics.h"

#include <QWidget>

class QComboBox;
class QListWidget;
class QPushButton;

namespace lumeno {
class TDM;
struct AccountRow;
} // namespace lumeno

namespace lumeno::ui {

class DataGrid;
class RecordTableModel;

class KindStatisticsTab : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { Monthly, Yearly };

    // The year and month lists start on the month of `today`.
    KindStatisticsTab(Kind kind, TDM &dm, const QDate &today = QDate::currentDate(), QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    QString caption() const; // "月份收支统计" / "年度收支统计"

    // Entering the page: the account list afresh on "所有"; the year and month stay.
    void Prepare(const QList<AccountRow> &accounts, const QDate &today);
    void RunQuery();
    bool isOpen() const { return m_open; }

    QComboBox *accountBox() const { return m_account; }
    QComboBox *yearBox() const { return m_years; }
    QListWidget *monthList() const { return m_months; } // nullptr in the yearly tab
    QPushButton *queryButton() const { return m_query; }
    DataGrid *grid() const { return m_grid; }

private:
    Kind m_kind;
    TDM &m_dm;
    bool m_open = false;
    QList<KindTotalsRow> m_rows;
    QComboBox *m_account;
    QComboBox *m_years;
    QListWidget *m_months = nullptr;
    QPushButton *m_query;
    DataGrid *m_grid;
    RecordTableModel *m_model;
};

} // namespace lumeno::ui
