/*
 * Provides a bar for choosing a budget month and whether expense budgets or income targets are
 * shown. Both radio buttons share a parent and are therefore mutually exclusive, so every switch
 * toggles m_expense. Watching that one button plus the date editor makes changed() fire for either
 * kind of choice.
 */
#include "ui/budget/BudgetMonthBar.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

namespace lumeno::ui {

BudgetMonthBar::BudgetMonthBar(const QString &prefix, QWidget *parent)
    : QWidget(parent), m_month(new QDateEdit(this)), m_expense(new QRadioButton(QStringLiteral("支出预算"), this)),
      m_income(new QRadioButton(QStringLiteral("收入目标"), this))
{
    m_month->setObjectName(prefix + QStringLiteral("Month"));
    m_month->setDisplayFormat(QStringLiteral("yyyy年MM月"));
    // The arrows and keys step the month section rather than the year.
    m_month->setCurrentSection(QDateTimeEdit::MonthSection);
    m_month->setDate(QDate::currentDate());
    m_expense->setObjectName(prefix + QStringLiteral("Expense"));
    m_income->setObjectName(prefix + QStringLiteral("Income"));
    m_expense->setChecked(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("月份:"), this));
    layout->addWidget(m_month);
    layout->addSpacing(12);
    layout->addWidget(m_expense);
    layout->addWidget(m_income);
    connect(m_month, &QDateEdit::dateChanged, this, &BudgetMonthBar::changed);
    connect(m_expense, &QRadioButton::toggled, this, &BudgetMonthBar::changed);
}

// Any day in the editor maps to the first of its month, so callers can compare months directly.
QDate BudgetMonthBar::month() const
{
    const QDate d = m_month->date();
    return QDate(d.year(), d.month(), 1);
}

void BudgetMonthBar::setMonth(const QDate &month)
{
    // The date is passed on as given, but month() still reduces it to the first day. A different
    // date emits changed().
    m_month->setDate(month);
}

BusinessKind BudgetMonthBar::kind() const
{
    return m_income->isChecked() ? BusinessKind::Income : BusinessKind::Expense;
}

// Checking one button clears the other, and an actual switch emits changed().
void BudgetMonthBar::setKind(BusinessKind kind)
{
    (kind == BusinessKind::Income ? m_income : m_expense)->setChecked(true);
}

} // namespace lumeno::ui
