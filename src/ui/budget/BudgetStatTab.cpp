/*
 * Runs the budget query for the month and kind picked in the month bar and shows the result three
 * ways: the progress table, a bar chart of budget against spent, and a one-line summary. The query
 * button calls Query, which loads the rows, marks the tab open, hands the rows to the table and
 * then builds the chart from the table's own copy, so fillChart has to follow setProgress. Each
 * query replaces the previous chart and summary whole.
 */
#include "ui/budget/BudgetStatTab.h"

#include "core/budget/Budgets.h"
#include "core/data/Prompter.h"
#include "core/data/TDM.h"
#include "ui/budget/BudgetMonthBar.h"
#include "ui/budget/BudgetProgressView.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QValueAxis>
#include <QVBoxLayout>

namespace lumeno::ui {

BudgetStatTab::BudgetStatTab(TDM &dm, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_bar(new BudgetMonthBar(QStringLiteral("BudgetStat"), this)),
      m_query(new QPushButton(QStringLiteral("查询"), this)), m_table(new BudgetProgressView(this)),
      m_chart(new QChartView(this)), m_summary(new QLabel(this))
{
    setObjectName(QStringLiteral("BudgetStatTab"));
    m_query->setObjectName(QStringLiteral("BudgetStatQuery"));
    m_table->setObjectName(QStringLiteral("BudgetStatGrid"));
    m_chart->setObjectName(QStringLiteral("BudgetStatChart"));
    m_chart->setRenderHint(QPainter::Antialiasing);
    m_chart->setMinimumHeight(220);
    m_summary->setObjectName(QStringLiteral("BudgetStatSummary"));

    auto *bar = new QHBoxLayout;
    bar->addWidget(m_bar);
    bar->addWidget(m_query);
    bar->addStretch(1);
    // Equal stretch factors give the table and the chart the same share of height, and children
    // that cannot collapse keep either one from being dragged shut.
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_table);
    split->addWidget(m_chart);
    split->setChildrenCollapsible(false);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(split, 1);
    layout->addWidget(m_summary);

    connect(m_query, &QPushButton::clicked, this, [this] { RunGuarded([this] { Query(); }); });
}

void BudgetStatTab::setMonth(const QDate &month)
{
    m_bar->setMonth(month);
}

void BudgetStatTab::setKind(BusinessKind kind)
{
    m_bar->setKind(kind);
}

void BudgetStatTab::Query()
{
    const BusinessKind kind = m_bar->kind();
    const QDate month = m_bar->month();
    const QList<BudgetProgress> rows = Budgets::Progress(m_dm.db(), month, kind);
    m_open = true;
    m_table->setProgress(rows, kind);
    fillChart();
    // Counts the rows at the Red level; the summary reports them as overspent, or for income as
    // past the target.
    int over = 0;
    for (const BudgetProgress &p : rows)
        over += p.state == BudgetLevel::Red ? 1 : 0;
    const QString when = month.toString(QStringLiteral("yyyy年M月"));
    // An empty result gets its own sentence naming the month, rather than a count of zero.
    if (rows.isEmpty())
        m_summary->setText(when + (kind == BusinessKind::Income ? QStringLiteral("没有收入目标。")
                                                                : QStringLiteral("没有预算。")));
    else
        m_summary->setText(QStringLiteral("%1 共%2项%3，其中%4项%5。")
                               .arg(when)
                               .arg(rows.size())
                               .arg(kind == BusinessKind::Income ? QStringLiteral("收入目标") : QStringLiteral("预算"))
                               .arg(over)
                               .arg(kind == BusinessKind::Income ? QStringLiteral("已超过目标")
                                                                 : QStringLiteral("已超支")));
}

void BudgetStatTab::fillChart()
{
    const QList<BudgetProgress> &rows = m_table->progress();
    // The chart uses the income captions only when the first row is an income row; with no rows it
    // falls back to the expense captions.
    const bool income = !rows.isEmpty() && rows.first().kind == BusinessKind::Income;
    auto *chart = new QChart;
    chart->setTitle(income ? QStringLiteral("收入目标与实际收入") : QStringLiteral("预算与实际支出"));
    auto *budget = new QBarSet(income ? QStringLiteral("目标") : QStringLiteral("预算"));
    auto *spent = new QBarSet(income ? QStringLiteral("已收入") : QStringLiteral("已支出"));
    budget->setColor(QColor(0x6f, 0x9f, 0xd8));
    spent->setColor(QColor(0xf0, 0x9a, 0x2b));
    QStringList names;
    double top = 0;
    for (const BudgetProgress &p : rows) {
        // Amounts are held as raw integers scaled by Money::Scale; dividing turns them into
        // currency units for the value axis.
        const double b = double(p.budget.raw()) / Money::Scale;
        const double s = double(p.spent.raw()) / Money::Scale;
        *budget << b;
        *spent << s;
        top = std::max({top, b, s});
        names << p.name;
    }
    auto *series = new QBarSeries;
    series->append(budget);
    series->append(spent);
    chart->addSeries(series);
    auto *x = new QBarCategoryAxis;
    x->append(names);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto *y = new QValueAxis;
    // Ten percent of headroom goes above the tallest bar, so 950 gives 1045 before the nice-number
    // rounding. With no rows, or all zeros, the range is 0 to 1, so the axis never collapses.
    y->setRange(0, top > 0 ? top * 1.1 : 1);
    y->applyNiceNumbers();
    y->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    chart->legend()->setAlignment(Qt::AlignRight);
    // setChart gives up the view's hold on the previous chart without destroying it, so the old
    // chart is deleted here after the swap.
    QChart *old = m_chart->chart();
    m_chart->setChart(chart);
    delete old;
}

} // namespace lumeno::ui
