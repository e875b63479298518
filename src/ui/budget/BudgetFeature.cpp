/*
 * Puts budgets into the main window. It fills the "预算" and "预算执行" sub-pages with a BudgetPage and
 * a BudgetStatTab, and reloads them when their items are opened. When the overview page exists, it
 * also adds a panel for this month's expense budget under the balances. RefreshMonth() fills that
 * panel at the login step, after budget edits and after each saved entry. CheckNotices() passes
 * each budget notice to the shell. The object is a child of the window named "BudgetFeature",
 * which is how of() finds it and how Install() makes at most one per window. m_today supplies the
 * current date and can be replaced with setToday().
 */
#include "ui/budget/BudgetFeature.h"

#include "core/budget/BudgetNotices.h"
#include "core/budget/Budgets.h"
#include "core/data/Prompter.h"
#include "core/data/TDM.h"
#include "ui/budget/BudgetPage.h"
#include "ui/budget/BudgetProgressView.h"
#include "ui/budget/BudgetStatTab.h"
#include "ui/reports/AssetOverviewPage.h"
#include "ui/reports/OverviewFeature.h"
#include "ui/shell/ShellConveniences.h"
#include "ui/shell/TfrmMain.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace lumeno::ui {

namespace {

// Gives `host` a margin-free vertical layout holding `content`, and returns `content` with its own
// type so the initializer list can store it.
template<typename W>
W *fill(QWidget *host, W *content)
{
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    return content;
}

} // namespace

BudgetFeature::BudgetFeature(TfrmMain &window, TDM &dm)
    : QObject(&window), m_window(window), m_dm(dm),
      m_page(fill(window.subPage(QStringLiteral("预算")), new BudgetPage(dm))),
      m_stat(fill(window.subPage(QStringLiteral("预算执行")), new BudgetStatTab(dm))),
      m_today([] { return QDate::currentDate(); })
{
    setObjectName(QStringLiteral("BudgetFeature"));
    // Opening "预算" reloads the page, and opening "预算执行" runs the statistics query again.
    window.setItemHandler(QStringLiteral("预算"), [this] { m_page->Reload(); });
    window.setItemHandler(QStringLiteral("预算执行"), [this] { m_stat->Query(); });

    // Without the overview page, m_month stays null, so RefreshMonth() returns at once.
    if (AssetOverviewPage *overview = OverviewFeature::overviewPage(window)) {
        auto *panel = new QGroupBox(QStringLiteral("本月预算"));
        panel->setObjectName(QStringLiteral("MonthBudgetPanel"));
        m_month = new BudgetProgressView(panel);
        m_month->setObjectName(QStringLiteral("MonthBudgetGrid"));
        // Five rows at least, also on a short screen; more scroll.
        m_month->fitColumnsToWidth();
        // This comes after fitColumnsToWidth(), so heightForRows() works from the smaller row
        // height that call sets.
        m_month->setMinimumHeight(m_month->heightForRows(5));
        m_monthNote = new QLabel(panel);
        m_monthNote->setObjectName(QStringLiteral("MonthBudgetNote"));
        m_monthNote->setWordWrap(true);
        auto *layout = new QVBoxLayout(panel);
        layout->addWidget(m_monthNote);
        layout->addWidget(m_month, 1);
        overview->addUnderBalances(panel);
    }
    window.setLoginStep(TfrmMain::LoginStep::MonthBudget, [this] { RefreshMonth(); });
    // After a saved entry, the notices and the month panel are brought up to date. The statistics
    // tab is queried again only when it is open.
    window.addNoticeHandler(Notice::EntrySaved, [this](int monthKey) {
        RunGuarded([this, monthKey] {
            CheckNotices(monthKey);
            RefreshMonth();
            if (m_stat->isOpen())
                m_stat->Query();
        });
    });
    connect(m_page, &BudgetPage::budgetsChanged, this, &BudgetFeature::RefreshMonth);
}

// Calling it again on the same window returns the existing feature instead of building a second
// one.
BudgetFeature *BudgetFeature::Install(TfrmMain &window, TDM &dm)
{
    if (BudgetFeature *f = of(window))
        return f;
    return new BudgetFeature(window, dm);
}

BudgetFeature *BudgetFeature::of(const TfrmMain &window)
{
    // Looks only at direct children with the object name set in the constructor.
    return window.findChild<BudgetFeature *>(QStringLiteral("BudgetFeature"), Qt::FindDirectChildrenOnly);
}

void BudgetFeature::RefreshMonth()
{
    // Nothing is read before login or when no panel was built.
    if (!m_month || !m_window.loggedIn())
        return;
    const QDate today = m_today();
    const QDate month(today.year(), today.month(), 1);
    // The panel shows expense budgets only, for the first day of m_today()'s month.
    const QList<BudgetProgress> rows = Budgets::Progress(m_dm.db(), month, BusinessKind::Expense);
    m_month->setProgress(rows, BusinessKind::Expense);
    // With no budgets, the grid is hidden and the note tells where budgets are set.
    m_month->setVisible(!rows.isEmpty());
    m_monthNote->setText(rows.isEmpty()
                             ? QStringLiteral("本月还没有预算，可在[基础资料]-->[预算]处设定。")
                             : QStringLiteral("%1的支出预算执行情况：").arg(month.toString(QStringLiteral("yyyy年M月"))));
}

QStringList BudgetFeature::CheckNotices(int monthKey)
{
    if (!m_window.loggedIn())
        return {};
    QList<QDate> months = BudgetNotices::MonthsToCheck(m_dm.db(), m_today());
    // monthKey/100 is the year and monthKey%100 the month: 202403 gives QDate(2024, 3, 1). A key
    // of 0 or a month such as 13 gives nothing, and a month already listed is not added twice.
    const QDate written(monthKey / 100, monthKey % 100, 1);
    if (monthKey > 0 && written.isValid() && !months.contains(written))
        months.append(written);
    const QStringList texts = BudgetNotices::Check(m_dm.db(), months);
    // Each budget passed is a notice of its own, listed one under another.
    if (ShellConveniences *shell = ShellConveniences::of(m_window))
        for (const QString &text : texts)
            shell->Tell(QStringLiteral("预算提醒"), text);
    return texts;
}

} // namespace lumeno::ui
