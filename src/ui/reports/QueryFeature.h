#pragma once
// The 查询统计 page: twelve tabs without tab headers, chosen through the group bar's
// actions. The feature prepares the page each time the user enters it and owns the
// four ledger query tabs; the balance-trend and statistics tabs are filled by their own
// features through setTab, and their actions stay off until then.

#include "core/reports/QueryChoices.h"

#include <QObject>
#include <QString>
#include <functional>

class QWidget;

namespace lumeno {
class TDM;
}

namespace lumeno::ui {

class LedgerQueryTab;
class TfrmMain;

class QueryFeature : public QObject
{
    Q_OBJECT
public:
    // The tabs in page order.
    enum Tab {
        AccountChanges, // 账户变动查询
        ByCategory,     // 指定科目查询
        ByKind,         // 按业务查询
        History,        // 历史交易查询
        MonthTrend,     // 当月余额变化
        YearTrend,      // 当年余额变化
        ItemStat,       // 收支科目统计
        CompareStat,    // 收支对比分析
        IncomeStat,     // 收入分配分析
        ExpenseStat,    // 支出分配分析
        MonthStat,      // 月份收支统计
        YearStat,       // 年度收支统计
        TabCount
    };

    // What a feature gives for the tab it fills.
    struct TabHooks {
        // Entering the page: reset the tab's lists, choices and dates from `choices`
        // (the result shown stays).
        std::function<void(const QueryChoices &choices)> prepare;
        // The tab's "查询" or "统计" with its filters as they stand.
        std::function<void()> run;
        // Whether the tab's result is open; the group bar runs the query only when not.
        std::function<bool()> isOpen;
        // Reads an open result again after the book changed, keeping how it is shown;
        // none: `run` does.
        std::function<void()> reread = {};
    };

    static QueryFeature *Install(TfrmMain &window, TDM &dm);
    // The feature installed in a window, or nullptr.
    static QueryFeature *of(const TfrmMain &window);

    static QString caption(Tab tab);    // "账户变动查询" ...
    static QString actionName(Tab tab); // "FinaQueryChgAction" ...

    // The empty page of a tab, for the feature that fills it (give it a layout).
    QWidget *tabPage(Tab tab) const;
    // Fills a tab: from now on its action is enabled, shows the tab and runs `run` when
    // `isOpen` says the tab's result is not open.
    void setTab(Tab tab, TabHooks hooks);
    bool hasTab(Tab tab) const;

    // What entering the page does: the choices worked out again, then every tab prepared.
    void PrepareQueryPage();
    const QueryChoices &choices() const { return m_choices; }
    // What a tab's action does.
    void Navigate(Tab tab);
    // Every tab whose result is open reads it again, so that its figures follow a write.
    void RereadOpenTabs();

    LedgerQueryTab *queryTab(Tab tab) const; // one of the first four, else nullptr

private:
    QueryFeature(TfrmMain &window, TDM &dm);

    TfrmMain &m_window;
    TDM &m_dm;
    QueryChoices m_choices;
    TabHooks m_hooks[TabCount];
    LedgerQueryTab *m_queryTabs[4] = {};
};

} // namespace lumeno::ui
