#pragma once
// The "预算" sub-page of 基础资料: for the month chosen above, a grid of the expense (or
// income) categories with their budget (target) and whether it repeats every month;
// "沿用上月" copies last month's budgets into an empty month. Each edit is saved at once.

#include "core/data/BusinessKind.h"

#include <QDate>
#include <QWidget>

class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace lumeno {
class TDM;
}

namespace lumeno::ui {

class BudgetMonthBar;

class BudgetPage : public QWidget
{
    Q_OBJECT
public:
    explicit BudgetPage(TDM &dm, QWidget *parent = nullptr);

    // Reads the month's budgets again.
    void Reload();
    QDate month() const;
    void setMonth(const QDate &month);
    BusinessKind kind() const;
    void setKind(BusinessKind kind);
    void CopyPreviousMonth();

    QTableWidget *grid() const { return m_grid; }
    // The row of a category (0 for all categories of the kind); -1 when not listed.
    int rowOf(int categoryId) const;

signals:
    // A budget was changed here.
    void budgetsChanged();

private:
    void cellChanged(QTableWidgetItem *item);

    TDM &m_dm;
    BudgetMonthBar *m_bar;
    QPushButton *m_copy;
    QTableWidget *m_grid;
    bool m_filling = false;
};

} // namespace lumeno::ui
