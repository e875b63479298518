#pragma once
// Budgets in the main window: the "预算" sub-page of 基础资料, the "预算执行" tab of
// 查询统计, the month's budget beside the balances of the overview, and the notice when
// an entry takes a category past 80% or 100% of its budget.

#include <QDate>
#include <QObject>
#include <functional>

class QLabel;

namespace lumeno {
class TDM;
}

namespace lumeno::ui {

class BudgetPage;
class BudgetProgressView;
class BudgetStatTab;
class TfrmMain;

class BudgetFeature : public QObject
{
    Q_OBJECT
public:
    // Needs the overview installed first for the month's panel; without it the panel is left out.
    static BudgetFeature *Install(TfrmMain &window, TDM &dm);
    static BudgetFeature *of(const TfrmMain &window);

    BudgetPage *page() const { return m_page; }
    BudgetStatTab *statTab() const { return m_stat; }
    BudgetProgressView *monthPanel() const { return m_month; }
    QLabel *monthNote() const { return m_monthNote; }

    // Reads the overview's budget of the current month again.
    void RefreshMonth();
    // Tells the budgets newly passed by the entries saved; what is told is returned.
    // `monthKey` (yyyymm) adds the month of the entry just written, however long ago it
    // was recorded.
    QStringList CheckNotices(int monthKey = 0);
    void setToday(std::function<QDate()> today) { m_today = std::move(today); }

private:
    BudgetFeature(TfrmMain &window, TDM &dm);

    TfrmMain &m_window;
    TDM &m_dm;
    BudgetPage *m_page;
    BudgetStatTab *m_stat;
    BudgetProgressView *m_month = nullptr;
    QLabel *m_monthNote = nullptr;
    std::function<QDate()> m_today;
};

} // namespace lumeno::ui
