/*
 * Sums income or expense per category over a chosen period and lists each category with its share.
 * The period fields and the two radio buttons are read only when the "统计" button runs RunQuery.
 * RunQuery replaces m_rows and reloads the model, whose fields read those rows by reference.
 * Prepare resets only the period.
 */
#include "ui/reports/CategoryStatisticsTab.h"

#include "core/data/TDM.h"
#include "ui/reports/PeriodFields.h"
#include "ui/shell/ActionList.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/RecordTableModel.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lumeno::ui {

CategoryStatisticsTab::CategoryStatisticsTab(TDM &dm, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_period(new PeriodFields(this)),
      m_income(new QRadioButton(QStringLiteral("收入"), this)),
      m_expense(new QRadioButton(QStringLiteral("支出"), this)), m_query(new QPushButton(QStringLiteral("统计"), this)),
      m_grid(new DataGrid(this)), m_model(new RecordTableModel([this] { return int(m_rows.size()); }, this))
{
    setObjectName(QStringLiteral("CategoryStatisticsTab"));
    m_income->setObjectName(QStringLiteral("KindIncome"));
    m_expense->setObjectName(QStringLiteral("KindExpense"));
    // Income is checked from the start, so one of the two kinds is on before any query.
    m_income->setChecked(true);
    m_query->setObjectName(QStringLiteral("QueryButton"));
    auto *kindBox = new QGroupBox(QStringLiteral("科目类型"), this);
    auto *kindLayout = new QHBoxLayout(kindBox);
    kindLayout->setContentsMargins(8, 2, 8, 2);
    kindLayout->addWidget(m_income);
    kindLayout->addWidget(m_expense);

    auto *filters = new QHBoxLayout;
    filters->setSpacing(10);
    filters->addWidget(m_period);
    filters->addWidget(kindBox);
    filters->addWidget(m_query);
    filters->addStretch(1);

    const auto &rows = m_rows;
    m_model->addField(QStringLiteral("FinaItemName"), [&rows](int r) { return rows[r].shownName(); });
    // A row without an amount or a ratio gives an invalid QVariant, so those cells stay blank
    // instead of showing zero.
    m_model->addField(QStringLiteral("OccurBal"),
                      [&rows](int r) { return rows[r].amount ? rows[r].amount->toVariant() : QVariant(); });
    m_model->addField(QStringLiteral("Ratio"),
                      [&rows](int r) { return rows[r].ratio ? QVariant(*rows[r].ratio) : QVariant(); });
    m_grid->setObjectName(QStringLiteral("StatGrid"));
    m_grid->setColumns({GridColumn(QStringLiteral("收支科目"), QStringLiteral("FinaItemName"), GridFormat::Text, 200),
                        GridColumn(QStringLiteral("交易金额"), QStringLiteral("OccurBal"), GridFormat::Decimal, 120),
                        GridColumn(QStringLiteral("占比"), QStringLiteral("Ratio"), GridFormat::Percent, 80)});
    m_grid->setFooterVisible(false);
    m_grid->setModel(m_model);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(8);
    layout->addLayout(filters);
    layout->addWidget(m_grid, 1);

    connect(m_query, &QPushButton::clicked, this, [this] { ActionList::Guarded([this] { RunQuery(); }); });
}

void CategoryStatisticsTab::Prepare(const QList<AccountRow> &, const QDate &today)
{
    // Accounts are ignored here. Only the period is reset, to the month of the given day; the
    // checked kind and the last result stay as they were.
    m_period->setPeriod(ReportPeriod::monthOf(today));
}

void CategoryStatisticsTab::RunQuery()
{
    // Expense is sent whenever the income button is unchecked, so only that one button is read.
    m_rows = CategoryStatistics::Run(m_dm.db(), m_income->isChecked() ? BusinessKind::Income : BusinessKind::Expense,
                                     m_period->period());
    m_model->reload();
    // m_open turns true only after a read, so isOpen tells whether the tab has shown a result yet.
    m_open = true;
}

} // namespace lumeno::ui
