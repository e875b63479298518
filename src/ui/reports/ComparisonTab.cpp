/*
 * Counts and sums a period's detail lines per kind and category, with income and expense kept in
 * separate columns. RunQuery reads the period from the fields once and uses it both for the rows
 * and for the summary text under the grid. It then reloads the model, whose fields read m_rows by
 * reference. Prepare only resets the period to the month of the given day.
 */
#include "ui/reports/ComparisonTab.h"

#include "core/data/TDM.h"
#include "ui/reports/PeriodFields.h"
#include "ui/shell/ActionList.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/RecordTableModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumeno::ui {

ComparisonTab::ComparisonTab(TDM &dm, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_period(new PeriodFields(this)),
      m_query(new QPushButton(QStringLiteral("查询"), this)), m_grid(new DataGrid(this)),
      m_model(new RecordTableModel([this] { return int(m_rows.size()); }, this)),
      m_summary(new QLabel(QStringLiteral("合计"), this))
{
    setObjectName(QStringLiteral("ComparisonTab"));
    m_query->setObjectName(QStringLiteral("QueryButton"));
    m_summary->setObjectName(QStringLiteral("StatSummary"));
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *filters = new QHBoxLayout;
    filters->setSpacing(10);
    filters->addWidget(m_period);
    filters->addWidget(m_query);
    filters->addStretch(1);

    const auto &rows = m_rows;
    // An absent amount becomes an invalid QVariant, so a row with income but no expense leaves its
    // expense cell empty, and the other way round.
    auto money = [](const std::optional<Money> &m) { return m ? m->toVariant() : QVariant(); };
    m_model->addField(QStringLiteral("FinaItemType"), [&rows](int r) { return rows[r].kindText(); });
    m_model->addField(QStringLiteral("FinaItemName"), [&rows](int r) { return rows[r].categoryName; });
    m_model->addField(QStringLiteral("OccurCount"), [&rows](int r) { return rows[r].count; });
    m_model->addField(QStringLiteral("AmtGet"), [&rows, money](int r) { return money(rows[r].amtGet); });
    m_model->addField(QStringLiteral("AmtPay"), [&rows, money](int r) { return money(rows[r].amtPay); });
    m_grid->setObjectName(QStringLiteral("StatGrid"));
    m_grid->setColumns(
        {GridColumn(QStringLiteral("分类"), QStringLiteral("FinaItemType"), GridFormat::Text, 60)
             .aligned(Qt::AlignCenter),
         GridColumn(QStringLiteral("科目"), QStringLiteral("FinaItemName"), GridFormat::Text, 160),
         GridColumn(QStringLiteral("笔数"), QStringLiteral("OccurCount"), GridFormat::Text, 60)
             .aligned(Qt::AlignRight | Qt::AlignVCenter),
         GridColumn(QStringLiteral("收入金额"), QStringLiteral("AmtGet"), GridFormat::Money, 110).summed(),
         GridColumn(QStringLiteral("支出金额"), QStringLiteral("AmtPay"), GridFormat::Money, 110).summed()});
    // The footer stays hidden; the label under the grid carries the period's figures instead.
    m_grid->setFooterVisible(false);
    m_grid->setModel(m_model);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(8);
    layout->addLayout(filters);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_summary);

    connect(m_query, &QPushButton::clicked, this, [this] { ActionList::Guarded([this] { RunQuery(); }); });
}

void ComparisonTab::Prepare(const QList<AccountRow> &, const QDate &today)
{
    m_period->setPeriod(ReportPeriod::monthOf(today));
}

void ComparisonTab::RunQuery()
{
    // Reading the period once keeps the rows and the summary on the same dates.
    const ReportPeriod period = m_period->period();
    m_rows = IncomeExpenseComparison::Run(m_dm.db(), period);
    m_model->reload();
    // The summary is built after the reload, from the same rows the grid now shows.
    m_summary->setText(IncomeExpenseComparison::summary(period, m_rows));
    m_open = true;
}

} // namespace lumeno::ui
