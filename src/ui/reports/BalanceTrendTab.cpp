/*
 * Shows one account's balance series on a page that stacks a grid and a line chart, both fed from
 * m_points. Prepare fills the account box. RunQuery reads the series for the chosen account from
 * the TDM's database and refreshes both views. The mode label only changes which stacked page is
 * visible. Prepare must run before a query can find any account; with an empty box RunQuery does
 * nothing.
 */
#include "ui/reports/BalanceTrendTab.h"

#include "core/data/TDM.h"
#include "ui/reports/AnalysisModeLabel.h"
#include "ui/shell/ActionList.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/RecordTableModel.h"
#include "ui/widgets/ReportChart.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace lumeno::ui {

// The model's row count comes from a lambda over m_points, so the model keeps no copy of the rows
// and always reports the series read last.
BalanceTrendTab::BalanceTrendTab(Kind kind, TDM &dm, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_dm(dm), m_account(new QComboBox(this)),
      m_query(new QPushButton(QStringLiteral("查询"), this)), m_mode(new AnalysisModeLabel(this)),
      m_stack(new QStackedWidget(this)), m_grid(new DataGrid(this)),
      m_model(new RecordTableModel([this] { return int(m_points.size()); }, this)), m_chart(new ReportChart(this))
{
    setObjectName(kind == Kind::Daily ? QStringLiteral("DailyTrendTab") : QStringLiteral("MonthlyTrendTab"));
    auto *title = new QLabel(caption(), this);
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14px;"));
    m_account->setObjectName(QStringLiteral("TrendAccount"));
    m_account->setMinimumWidth(140);
    m_query->setObjectName(QStringLiteral("QueryButton"));

    auto *filters = new QHBoxLayout;
    filters->setSpacing(6);
    filters->addWidget(title);
    filters->addSpacing(20);
    filters->addWidget(new QLabel(QStringLiteral("账户"), this));
    filters->addWidget(m_account);
    filters->addWidget(m_query);
    filters->addSpacing(20);
    filters->addWidget(m_mode);
    filters->addStretch(1);

    // The field lambdas hold a reference to the member list, so each reload sees the newest
    // points. The Kind decides, when a cell is read, whether a point's date is captioned as a day
    // or as a month.
    const auto &points = m_points;
    m_model->addField(QStringLiteral("BusiDate"), [this, &points](int r) {
        return m_kind == Kind::Daily ? BalanceTrend::dayCaption(points[r].date)
                                     : BalanceTrend::monthCaption(points[r].date);
    });
    m_model->addField(QStringLiteral("CurBal"), [&points](int r) { return points[r].balance.toVariant(); });
    m_grid->setObjectName(QStringLiteral("TrendGrid"));
    m_grid->setColumns({GridColumn(kind == Kind::Daily ? QStringLiteral("日期") : QStringLiteral("月份"),
                                   QStringLiteral("BusiDate"), GridFormat::Text, 140),
                        GridColumn(QStringLiteral("余额"), QStringLiteral("CurBal"), GridFormat::Money, 140)});
    m_grid->setModel(m_model);

    m_chart->setObjectName(QStringLiteral("TrendChart"));
    m_chart->setTitle(caption());
    // The grid is added first, so it is page 0 and is what shows until the mode label is toggled.
    m_stack->addWidget(m_grid);
    m_stack->addWidget(m_chart);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(8);
    layout->addLayout(filters);
    layout->addWidget(m_stack, 1);

    connect(m_query, &QPushButton::clicked, this, [this] { ActionList::Guarded([this] { RunQuery(); }); });
    // Switching the mode shows the same series the other way; it reads nothing.
    connect(m_mode, &AnalysisModeLabel::toggled, this, [this] { showMode(); });
}

QString BalanceTrendTab::caption() const
{
    return m_kind == Kind::Daily ? QStringLiteral("当月余额变化") : QStringLiteral("当年余额变化");
}

// The date is not used. Making the first account current lets a query right after entering the
// page read it without the user choosing.
void BalanceTrendTab::Prepare(const QList<AccountRow> &accounts, const QDate &)
{
    m_account->clear();
    for (const AccountRow &a : accounts)
        m_account->addItem(a.name, a.finaId);
    if (m_account->count() > 0)
        m_account->setCurrentIndex(0);
}

void BalanceTrendTab::RunQuery(const QDate &today)
{
    if (m_account->currentIndex() < 0)
        return;
    // The account id is the item's data, set in Prepare from AccountRow::finaId, so the shown name
    // never takes part in the lookup.
    const int finaId = m_account->currentData().toInt();
    m_points = m_kind == Kind::Daily ? BalanceTrend::BuildDailyTrend(m_dm.db(), finaId, today)
                                     : BalanceTrend::BuildMonthlyTrend(m_dm.db(), finaId, today);
    // The reload comes after m_points is replaced, so the grid's row count and its cells match the
    // new series.
    m_model->reload();
    QList<ReportChart::Point> line;
    for (const TrendPoint &p : m_points)
        line.append({p.date, p.balance, p.showX});
    // Daily lines are drawn in dark green; monthly ones pass a default-constructed QColor instead.
    m_chart->showLine(line, m_kind == Kind::Daily ? ReportChart::LineLook{QColor(Qt::darkGreen), false}
                                                  : ReportChart::LineLook{QColor(), false});
    // m_open turns true only after a read, so isOpen tells whether this tab has shown a result
    // yet.
    m_open = true;
}

void BalanceTrendTab::showMode()
{
    // The casts give both branches of the conditional the same QWidget pointer type.
    m_stack->setCurrentWidget(m_mode->mode() == AnalysisModeLabel::Mode::Table ? static_cast<QWidget *>(m_grid)
                                                                               : static_cast<QWidget *>(m_chart));
}

} // namespace lumeno::ui
