/*
 * Puts one tab widget into each of eight statistics pages of the query page and registers that
 * tab's callbacks with the page. Install looks up the page's QueryFeature on the main window. For
 * each tab, fill reparents the widget into the page's host, names it after the page's action and
 * lays it out edge to edge. It then hands the page a prepare hook (the data module's accounts plus
 * the chosen "today"), a run hook and an is-open hook, and a reread hook only when the tab type
 * has Reread.
 */
#include "ui/reports/StatisticsFeature.h"

#include "core/data/TDM.h"
#include "ui/reports/BalanceTrendTab.h"
#include "ui/reports/CategoryStatisticsTab.h"
#include "ui/reports/ComparisonTab.h"
#include "ui/reports/DistributionTab.h"
#include "ui/reports/KindStatisticsTab.h"
#include "ui/reports/QueryFeature.h"
#include "ui/shell/TfrmMain.h"

#include <QVBoxLayout>

namespace lumeno::ui {

namespace {

// The page re-reads the accounts before it prepares its tabs; each tab takes them from the
// data module with the page's "today".
template <typename T> void fill(QueryFeature &page, TDM &dm, QueryFeature::Tab where, T *tab)
{
    QWidget *host = page.tabPage(where);
    tab->setParent(host);
    // The object name is the action's name with "Action" turned into "Tab", e.g. "FooAction"
    // becomes "FooTab". QString::replace changes every occurrence, not just the last.
    tab->setObjectName(QueryFeature::actionName(where).replace(QStringLiteral("Action"), QStringLiteral("Tab")));
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tab);
    // The prepare hook holds the data module by reference and calls Accounts at each prepare, so
    // the accounts are current but the module must outlive the page.
    QueryFeature::TabHooks hooks{[tab, &dm](const QueryChoices &c) { tab->Prepare(dm.Accounts(), c.today); },
                                 [tab] { tab->RunQuery(); }, [tab] { return tab->isOpen(); }};
    // A tab whose query also resets how it shows its result reads it again in place.
    if constexpr (requires { tab->Reread(); })
        hooks.reread = [tab] { tab->Reread(); };
    page.setTab(where, std::move(hooks));
}

} // namespace

StatisticsFeature::StatisticsFeature(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("StatisticsFeature"));
}

StatisticsFeature *StatisticsFeature::Install(TfrmMain &window, TDM &dm)
{
    // Without the page feature, no tab is made and null is returned, so the query page's own
    // feature has to be installed first.
    QueryFeature *page = QueryFeature::of(window);
    if (!page)
        return nullptr;
    fill(*page, dm, QueryFeature::MonthTrend, new BalanceTrendTab(BalanceTrendTab::Kind::Daily, dm));
    fill(*page, dm, QueryFeature::YearTrend, new BalanceTrendTab(BalanceTrendTab::Kind::Monthly, dm));
    fill(*page, dm, QueryFeature::ItemStat, new CategoryStatisticsTab(dm));
    fill(*page, dm, QueryFeature::CompareStat, new ComparisonTab(dm));
    fill(*page, dm, QueryFeature::IncomeStat, new DistributionTab(DistributionTab::Side::Income, dm));
    fill(*page, dm, QueryFeature::ExpenseStat, new DistributionTab(DistributionTab::Side::Expense, dm));
    fill(*page, dm, QueryFeature::MonthStat, new KindStatisticsTab(KindStatisticsTab::Kind::Monthly, dm));
    fill(*page, dm, QueryFeature::YearStat, new KindStatisticsTab(KindStatisticsTab::Kind::Yearly, dm));
    // The returned object belongs to the window as its parent; each tab belongs to its host page
    // through setParent.
    return new StatisticsFeature(&window);
}

} // namespace lumeno::ui
