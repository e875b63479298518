/*
 * Builds and drives the twelve-tab query page. A fixed table pairs each tab's caption, which also
 * names its sub-page, with the action that shows it. Install makes the feature a child of the
 * window, fills the first four tabs with ledger query tabs and registers the page-enter and
 * write-notice handlers. Other code fills the remaining tabs through setTab, which stores their
 * hooks and binds their action to Navigate. Entering the page recomputes the choices and prepares
 * every filled tab, and a write makes every open tab read again.
 */
#include "ui/reports/QueryFeature.h"

#include "core/data/TDM.h"
#include "ui/reports/LedgerQueryTab.h"
#include "ui/shell/ActionList.h"
#include "ui/shell/TfrmMain.h"

#include <QVBoxLayout>

namespace lumeno::ui {

namespace {

struct TabDef {
    const char16_t *caption;
    const char *action;
};

// Entries follow the order of the Tab enum, because caption(t) and actionName(t) index this table
// directly by the enum value.
const TabDef kTabs[QueryFeature::TabCount] = {
    {u"账户变动查询", "FinaQueryChgAction"},    {u"指定科目查询", "FinaQueryItemAction"},
    {u"按业务查询", "FinaQueryItemTypeAction"}, {u"历史交易查询", "FinaQueryHisAction"},
    {u"当月余额变化", "FinaQueryMonthAction"},  {u"当年余额变化", "FinaQueryYearAction"},
    {u"收支科目统计", "FinaStatItemAction"},    {u"收支对比分析", "FinaStat0Action"},
    {u"收入分配分析", "FinaStat1Action"},       {u"支出分配分析", "FinaStat2Action"},
    {u"月份收支统计", "FinaMonthAction"},       {u"年度收支统计", "FinaYearAction"},
};

} // namespace

QueryFeature::QueryFeature(TfrmMain &window, TDM &dm) : QObject(&window), m_window(window), m_dm(dm)
{
    setObjectName(QStringLiteral("QueryFeature"));
}

QueryFeature *QueryFeature::Install(TfrmMain &window, TDM &dm)
{
    auto *feature = new QueryFeature(window, dm);
    const LedgerQueryTab::Kind kinds[] = {LedgerQueryTab::Kind::AccountChanges, LedgerQueryTab::Kind::ByCategory,
                                          LedgerQueryTab::Kind::ByKind, LedgerQueryTab::Kind::History};
    // The loop relies on AccountChanges through History being 0 to 3, matching both kinds[] and
    // m_queryTabs[4].
    for (int t = AccountChanges; t <= History; ++t) {
        QWidget *page = feature->tabPage(Tab(t));
        auto *tab = new LedgerQueryTab(kinds[t], dm, page);
        // The tab's object name comes from its action name, e.g. "FinaQueryChgAction" becomes
        // "FinaQueryChgTab".
        tab->setObjectName(
            QString::fromLatin1(kTabs[t].action).replace(QStringLiteral("Action"), QStringLiteral("Tab")));
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(tab);
        feature->m_queryTabs[t] = tab;
        // Ledger tabs give no reread hook, so RereadOpenTabs repeats their run instead.
        feature->setTab(Tab(t), {[tab](const QueryChoices &c) { tab->Prepare(c); }, [tab] { tab->RunQuery(); },
                                 [tab] { return tab->isOpen(); }});
    }
    window.setPageEnterHandler(TfrmMain::QueryIndex, [feature] { feature->PrepareQueryPage(); });
    window.addNoticeHandler(Notice::EntrySaved, [feature](int) { feature->RereadOpenTabs(); });
    window.addNoticeHandler(Notice::AccountSaved, [feature](int) { feature->RereadOpenTabs(); });
    return feature;
}

QueryFeature *QueryFeature::of(const TfrmMain &window)
{
    // This matches the name set in the constructor. The search is limited to direct children,
    // which holds because the constructor makes the window the parent.
    return window.findChild<QueryFeature *>(QStringLiteral("QueryFeature"), Qt::FindDirectChildrenOnly);
}

QString QueryFeature::caption(Tab tab)
{
    // An out-of-range tab gives an empty caption, and tabPage then asks the window for a sub-page
    // with an empty name.
    return tab >= 0 && tab < TabCount ? QString::fromUtf16(kTabs[tab].caption) : QString();
}

QString QueryFeature::actionName(Tab tab)
{
    return tab >= 0 && tab < TabCount ? QString::fromLatin1(kTabs[tab].action) : QString();
}

QWidget *QueryFeature::tabPage(Tab tab) const
{
    return m_window.subPage(caption(tab));
}

void QueryFeature::setTab(Tab tab, TabHooks hooks)
{
    if (tab < 0 || tab >= TabCount)
        return;
    m_hooks[tab] = std::move(hooks);
    m_window.actions().setHandler(actionName(tab), [this, tab] { Navigate(tab); });
    // A tab filled after the user entered the page starts from the same choices.
    if (m_hooks[tab].prepare && m_choices.today.isValid())
        m_hooks[tab].prepare(m_choices);
}

bool QueryFeature::hasTab(Tab tab) const
{
    // A tab counts as filled only once it has a run hook; prepare and isOpen alone are not enough.
    return tab >= 0 && tab < TabCount && bool(m_hooks[tab].run);
}

void QueryFeature::PrepareQueryPage()
{
    // The choices are recomputed on every entry. Afterwards m_choices.today is valid, which is
    // what lets setTab prepare tabs filled later.
    m_choices = QueryChoices::Prepare(m_dm);
    for (const TabHooks &h : m_hooks)
        if (h.prepare)
            ActionList::Guarded([&] { h.prepare(m_choices); });
}

void QueryFeature::Navigate(Tab tab)
{
    // If the sub-page cannot be shown, nothing runs.
    if (!m_window.showSubPage(caption(tab)))
        return;
    const TabHooks &h = m_hooks[tab];
    // The query runs only for a tab with a run hook that either has no isOpen or reports its
    // result closed. For example, a ledger tab whose query already ran is just shown.
    if (h.run && !(h.isOpen && h.isOpen()))
        h.run();
}

void QueryFeature::RereadOpenTabs()
{
    // Writes made while logged out refresh no tab.
    if (!m_window.loggedIn())
        return;
    for (const TabHooks &h : m_hooks) {
        if (!h.isOpen || !h.isOpen())
            continue;
        // reread is preferred. Without one, run repeats the query with the filters as they
        // currently stand.
        const std::function<void()> &again = h.reread ? h.reread : h.run;
        if (again)
            ActionList::Guarded(again);
    }
}

LedgerQueryTab *QueryFeature::queryTab(Tab tab) const
{
    // Only the first four tabs hold ledger tabs. Every other value, including out-of-range ones,
    // gives nullptr.
    return tab >= AccountChanges && tab <= History ? m_queryTabs[tab] : nullptr;
}

} // namespace lumeno::ui
