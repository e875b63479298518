#pragma once
// Recurring entries in the main window: the "周期记账" sub-page of 基础资料, "设为周期记账"
// in the ledger list's pop-up menu, and at login (and at midnight while the program runs)
// the entries that post by themselves posted and told, and "到期的周期账" listing the rest.

#include "ui/recurring/DueListDialog.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <functional>

class QAction;
class QTimer;

namespace lumeno {
class TDM;
}

namespace lumeno::ui {

class RecurringPage;
class TfrmMain;

class RecurringFeature : public QObject
{
    Q_OBJECT
public:
    static RecurringFeature *Install(TfrmMain &window, TDM &dm);
    static RecurringFeature *of(const TfrmMain &window);

    RecurringPage *page() const { return m_page; }
    QAction *menuAction() const { return m_menuAction; }
    DueListDialog *dueList() const { return m_dueList; }
    QTimer *midnightTimer() const { return m_midnight; }

    // What login and midnight do: post what posts by itself, then list what is due.
    void CheckDue();
    // "设为周期记账" on the ledger list's current entry.
    void MakeRecurring();
    void setToday(std::function<QDate()> today) { m_today = std::move(today); }

private:
    RecurringFeature(TfrmMain &window, TDM &dm);
    void updateMenuAction();
    void scheduleMidnight();

    TfrmMain &m_window;
    TDM &m_dm;
    RecurringPage *m_page;
    QAction *m_menuAction;
    QTimer *m_midnight;
    QPointer<DueListDialog> m_dueList;
    std::function<QDate()> m_today;
};

} // namespace lumeno::ui
