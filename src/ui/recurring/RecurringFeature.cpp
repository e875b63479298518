/*
 * Hooks recurring entries into the main window: the constructor puts a RecurringPage in the "周期记账"
 * sub-page, adds "设为周期记账" to the ledger menu, and registers a login step that runs CheckDue and
 * then starts a single-shot timer that re-arms itself for each midnight. Install reuses an
 * instance that `of` finds by object name, so only one feature exists per window. CheckDue posts
 * the automatic entries first, then refreshes the open DueListDialog or opens a new one. The
 * dialog is held in a QPointer, so at most one is open.
 */
#include "ui/recurring/RecurringFeature.h"

#include "core/data/Prompter.h"
#include "core/data/TDM.h"
#include "core/ledger/LedgerList.h"
#include "core/recurring/RecurTemplate.h"
#include "core/recurring/RecurringPosting.h"
#include "ui/ledger/LedgerFeature.h"
#include "ui/ledger/LedgerPage.h"
#include "ui/recurring/DueListDialog.h"
#include "ui/recurring/RecurringPage.h"
#include "ui/shell/ShellConveniences.h"
#include "ui/shell/TfrmMain.h"

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

namespace lumeno::ui {

// The window is the QObject parent, so the feature is deleted with it. m_today reads the system
// date until setToday replaces it.
RecurringFeature::RecurringFeature(TfrmMain &window, TDM &dm)
    : QObject(&window), m_window(window), m_dm(dm), m_page(new RecurringPage(dm)),
      m_menuAction(new QAction(QStringLiteral("设为周期记账"), this)), m_midnight(new QTimer(this)),
      m_today([] { return QDate::currentDate(); })
{
    // `of` looks for this exact name among the window's direct children, and Install relies on
    // that to avoid building a second feature.
    setObjectName(QStringLiteral("RecurringFeature"));
    QWidget *host = window.subPage(QStringLiteral("周期记账"));
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);
    window.setItemHandler(QStringLiteral("周期记账"), [this] { m_page->Reload(); });

    m_menuAction->setObjectName(QStringLiteral("LedgerMenuRecurring"));
    m_menuAction->setToolTip(QStringLiteral("按这笔账的内容，以后定期记账"));
    window.ledgerMenu()->addSeparator();
    window.ledgerMenu()->addAction(m_menuAction);
    // The enabled state is worked out again just before the menu shows and whenever the ledger's
    // current row changes, so it follows the row the menu acts on.
    connect(window.ledgerMenu(), &QMenu::aboutToShow, this, &RecurringFeature::updateMenuAction);
    connect(m_menuAction, &QAction::triggered, this, [this] { RunGuarded([this] { MakeRecurring(); }); });
    window.addNoticeHandler(Notice::LedgerCurrentChanged, [this](int) { updateMenuAction(); });

    // The midnight timer is first started here, after login, not in the constructor.
    window.setLoginStep(TfrmMain::LoginStep::DueEntries, [this] {
        CheckDue();
        scheduleMidnight();
    });
    m_midnight->setObjectName(QStringLiteral("RecurringMidnight"));
    m_midnight->setSingleShot(true);
    // The timer is single-shot, so every timeout has to schedule the next midnight itself.
    connect(m_midnight, &QTimer::timeout, this, [this] {
        RunGuarded([this] { CheckDue(); });
        scheduleMidnight();
    });
}

RecurringFeature *RecurringFeature::Install(TfrmMain &window, TDM &dm)
{
    if (RecurringFeature *f = of(window))
        return f;
    return new RecurringFeature(window, dm);
}

RecurringFeature *RecurringFeature::of(const TfrmMain &window)
{
    return window.findChild<RecurringFeature *>(QStringLiteral("RecurringFeature"), Qt::FindDirectChildrenOnly);
}

void RecurringFeature::scheduleMidnight()
{
    const QDateTime now = QDateTime::currentDateTime();
    // The target is 00:00:01 tomorrow, one second past midnight. At 23:59:59.500 the wait is 1500
    // ms. The clamp keeps it between 1 s and 24 h, which also fits in an int.
    const QDateTime next(now.date().addDays(1), QTime(0, 0, 1));
    m_midnight->start(int(std::clamp<qint64>(now.msecsTo(next), 1000, 24LL * 3600 * 1000)));
}

void RecurringFeature::updateMenuAction()
{
    const LedgerFeature *ledger = LedgerFeature::of(m_window);
    const LedgerRow *row = ledger ? ledger->page()->current() : nullptr;
    // The action is enabled for income or expense rows with batchNo > 0. It is also enabled for
    // rows with speciId > 0 whose stored kind lies between Deposit and BorrowingRepaid, both ends
    // included.
    const bool entry = row
                       && ((row->batchNo > 0
                            && (row->kind == BusinessKind::Income || row->kind == BusinessKind::Expense))
                           || (row->speciId > 0 && stored(row->kind) >= stored(BusinessKind::Deposit)
                               && stored(row->kind) <= stored(BusinessKind::BorrowingRepaid)));
    m_menuAction->setEnabled(m_window.loggedIn() && entry);
}

void RecurringFeature::MakeRecurring()
{
    const LedgerFeature *ledger = LedgerFeature::of(m_window);
    const LedgerRow *row = ledger ? ledger->page()->current() : nullptr;
    if (!row)
        return;
    QString problem;
    // When no template can be built, FromEntry returns nullopt and fills `problem`, which the user
    // sees.
    const std::optional<RecurTemplate> t = RecurTemplates::FromEntry(m_dm.db(), row->id, &problem);
    if (!t) {
        ShowWarning(problem);
        return;
    }
    // Edit returns true only when the dialog was saved, so a cancel leaves the current page as it
    // is.
    if (m_page->Edit(*t))
        m_window.showSubPage(QStringLiteral("周期记账"));
}

void RecurringFeature::CheckDue()
{
    // A timer that fires after logout does nothing.
    if (!m_window.loggedIn())
        return;
    const QDate today = m_today();
    // The page reloads only when something was actually posted.
    const QStringList posted = RecurringPosting::PostAutomatic(m_dm, today);
    if (!posted.isEmpty()) {
        if (ShellConveniences *shell = ShellConveniences::of(m_window))
            shell->Tell(QStringLiteral("周期记账"),
                        QStringLiteral("已自动记账%1笔：").arg(posted.size()) + posted.join(QStringLiteral("；")));
        m_page->Reload();
    }
    // The QPointer turns null once WA_DeleteOnClose deletes a closed list. While the list is still
    // open it is refreshed instead of duplicated.
    if (m_dueList) {
        m_dueList->Reload();
        return;
    }
    if (RecurringPosting::DueOccurrences(m_dm, today).isEmpty())
        return;
    m_dueList = new DueListDialog(m_dm, today, &m_window);
    m_dueList->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_dueList, &DueListDialog::handled, m_page, &RecurringPage::Reload);
    connect(m_dueList, &QDialog::finished, m_page, &RecurringPage::Reload);
    // open() shows the dialog window-modal and returns at once, unlike exec(), so login and the
    // timer carry on.
    m_dueList->open();
}

} // namespace lumeno::ui
