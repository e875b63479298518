#pragma once
// The choice above the budget pages: a month ("2026年03月") and whether expense budgets
// or income targets are shown.

#include "core/data/BusinessKind.h"

#include <QDate>
#include <QWidget>

class QDateEdit;
class QRadioButton;

namespace lumeno::ui {

class BudgetMonthBar : public QWidget
{
    Q_OBJECT
public:
    // `prefix` names the children ("BudgetMonth", "BudgetExpense", "BudgetIncome" for "Budget").
    explicit BudgetMonthBar(const QString &prefix, QWidget *parent = nullptr);

    // The first day of the chosen month.
    QDate month() const;
    void setMonth(const QDate &month);
    BusinessKind kind() const;
    void setKind(BusinessKind kind);

signals:
    void changed();

private:
    QDateEdit *m_month;
    QRadioButton *m_expense;
    QRadioButton *m_income;
};

} // namespace lumeno::ui
