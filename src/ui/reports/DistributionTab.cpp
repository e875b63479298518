/*
 * Lists a period's income or expense lines, or shows them per category as a pie, depending on the
 * mode label. Both views share m_rows. read() asks DistributionAnalysis for the rows of the
 * current mode, reloads the grid, fills or clears the chart, picks the stacked page and rewrites
 * the summary. The query button and each mode switch both lead to read(), so every view is read
 * afresh with the dates as they stand. The Side fixed at construction selects the data, the object
 * name and the caption of the amount column.
 */
#include "ui/reports/DistributionTab.h"

#include "core/data/TDM.h"
#include "ui/reports/AnalysisModeLabel.h"
#include "ui/reports/PeriodFields.h"
#include "ui/shell/ActionList.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/RecordTableModel.h"
#include "ui/widgets/ReportChart.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace lumeno::ui {

DistributionTab::DistributionTab(Side side, TDM &dm, QWidget *parent)
    : QWidget(parent), m_side(side), m_dm(dm), m_period(new PeriodFields(this)),
      m_query(new QPushButton(QStringLiteral("查询"), this)), m_mode(new AnalysisModeLabel(this)),
      m_stack(new QStackedWidget(this)), m_grid(new DataGrid(this)),
      m_model(new RecordTableModel([this] { return int(m_rows.size()); }, this)), m_chart(new ReportChart(this)),
      m_summary(new QLabel(QStringLiteral("合计"), this))
{
    // The object name differs by side, so the income and expense instances can be told apart.
    setObjectName(side == Side::Income ? QStringLiteral("IncomeDistributionTab")
                                       : QStringLiteral("ExpenseDistributionTab"));
    m_query->setObjectName(QStringLiteral("QueryButton"));
    m_summary->setObjectName(QStringLiteral("StatSummary"));
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *filters = new QHBoxLayout;
    filters->setSpacing(10);
    filters->addWidget(m_period);
    filters->addWidget(m_query);
    filters->addSpacing(20);
    filters->addWidget(m_mode);
    filters->addStretch(1);

    const auto &rows = m_rows;
    m_model->addField(QStringLiteral("BusiDate"), [&rows](int r) { return rows[r].busiDate; });
    m_model->addField(QStringLiteral("BatchName"), [&rows](int r) { return rows[r].batchName; });
    m_model->addField(QStringLiteral("FinaItemName"), [&rows](int r) { return rows[r].categoryName; });
    m_model->addField(QStringLiteral("MyMemo"), [&rows](int r) { return rows[r].memo; });
    m_model->addField(QStringLiteral("OccurBal"), [&rows](int r) { return rows[r].amount.toVariant(); });
    m_grid->setObjectName(QStringLiteral("StatGrid"));
    m_grid->setColumns({GridColumn(QStringLiteral("日期"), QStringLiteral("BusiDate"), GridFormat::Date, 92),
                        GridColumn(QStringLiteral("项目"), QStringLiteral("BatchName"), GridFormat::Text, 140),
                        GridColumn(QStringLiteral("科目"), QStringLiteral("FinaItemName"), GridFormat::Text, 120),
                        GridColumn(QStringLiteral("摘要"), QStringLiteral("MyMemo"), GridFormat::Text, 180),
                        GridColumn(side == Side::Income ? QStringLiteral("收入金额") : QStringLiteral("支出金额"),
                                   QStringLiteral("OccurBal"), GridFormat::Money, 110)
                            .summed()});
    // The amount column is summed but the footer is hidden; the period's total appears in the
    // summary label instead.
    m_grid->setFooterVisible(false);
    m_grid->setModel(m_model);
    m_chart->setObjectName(QStringLiteral("DistributionChart"));
    m_chart->setTitle(caption());
    m_stack->addWidget(m_grid);
    m_stack->addWidget(m_chart);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(8);
    layout->addLayout(filters);
    layout->addWidget(m_stack, 1);
    layout->addWidget(m_summary);

    connect(m_query, &QPushButton::clicked, this, [this] { ActionList::Guarded([this] { RunQuery(); }); });
    // Each switch reads the rows of the new mode afresh, with the dates now in the fields.
    connect(m_mode, &AnalysisModeLabel::toggled, this, [this] { ActionList::Guarded([this] { read(); }); });
}

void DistributionTab::Prepare(const QList<AccountRow> &, const QDate &today)
{
    m_period->setPeriod(ReportPeriod::monthOf(today));
}

void DistributionTab::RunQuery()
{
    // Setting Chart before toggling makes the toggle land on the list whatever was shown before.
    // The read itself comes through the toggled connection made in the constructor.
    m_mode->setMode(AnalysisModeLabel::Mode::Chart);
    m_mode->toggle();
}

void DistributionTab::read()
{
    // Chart mode asks for chart rows and table mode for table rows, so the same period can give
    // different m_rows in each mode.
    const bool chartMode = m_mode->mode() == AnalysisModeLabel::Mode::Chart;
    const ReportPeriod period = m_period->period();
    m_rows = DistributionAnalysis::Run(
        m_dm.db(), m_side, chartMode ? DistributionAnalysis::Mode::Chart : DistributionAnalysis::Mode::Table, period);
    m_model->reload();
    // Each row becomes one pie slice, named by its category and sized by its amount.
    if (chartMode) {
        QList<ReportChart::Slice> slices;
        for (const DistributionRow &r : m_rows)
            slices.append({r.categoryName, r.amount});
        m_chart->showPie(slices);
    } else {
        // In table mode the chart is emptied, so it holds nothing from an earlier read while the
        // list is shown.
        m_chart->clear();
    }
    // The casts give both branches of the conditional the same QWidget pointer type.
    m_stack->setCurrentWidget(chartMode ? static_cast<QWidget *>(m_chart) : static_cast<QWidget *>(m_grid));
    // The summary takes the side, the period and the rows just read, so it follows the rows of
    // whichever mode is shown.
    m_summary->setText(DistributionAnalysis::summary(m_side, period, m_rows));
    m_open = true;
}

} // namespace lumeno::ui
