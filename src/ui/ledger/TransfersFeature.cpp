/*
 * Adds the transfer/loan and stock-trade entry dialogs to the ledger page's dialog host, and puts
 * the holdings panel into the accounts page. Install builds the object and then runs wire. Wire
 * gives the menu actions their handlers and enable rules, routes ledger edits of those batches to
 * the two forms, and closes dialogs whose entry vanished whenever the ledger model resets. It also
 * reloads the holdings panel when the account grid resets, when the accounts page is entered, and
 * when an entry is saved, but only while investment accounts are shown.
 */
#include "ui/ledger/TransfersFeature.h"

#include "core/data/TDM.h"
#include "core/entry/SpeciBusiEntry.h"
#include "core/entry/StockTradeEntry.h"
#include "core/ledger/LedgerList.h"
#include "ui/accounts/AccountsFeature.h"
#include "ui/accounts/AccountsPage.h"
#include "ui/accounts/HoldingsPanel.h"
#include "ui/entry/TSpeciBusiForm.h"
#include "ui/entry/TStockBatchForm.h"
#include "ui/ledger/EntryDialogHost.h"
#include "ui/ledger/LedgerFeature.h"
#include "ui/ledger/LedgerPage.h"
#include "ui/shell/ActionList.h"
#include "ui/shell/PageControl.h"
#include "ui/shell/TfrmMain.h"
#include "ui/widgets/DataGrid.h"

#include <QAbstractItemModel>
#include <QVBoxLayout>

namespace lumeno::ui {

namespace {

// The name an open loan or borrowing carries until it is marked repaid.
QString openLoanName(SpecialKind loanKind)
{
    // An open loan is recognised by its batch name equalling this caption. A batch whose name
    // differs fails canRepayCurrent.
    return SpeciBusiEntry::settings(loanKind).caption;
}

} // namespace

// The feature is parented to the window so that of() can find it. The ledger feature is looked up
// here, so it must already be installed.
TransfersFeature::TransfersFeature(TfrmMain &window, TDM &dm)
    : QObject(&window), m_window(window), m_dm(dm), m_ledger(LedgerFeature::of(window)),
      m_transfer(new TSpeciBusiForm(dm)), m_stock(new TStockBatchForm(dm)),
      m_holdings(new HoldingsPanel(dm, window.actions()))
{
    setObjectName(QStringLiteral("TransfersFeature"));
    EntryDialogHost *host = m_ledger->dialogHost();
    TSpeciBusiForm *transfer = m_transfer;
    TStockBatchForm *stock = m_stock;
    // Each form is registered with a cancel callback. The lambdas capture the form pointers, not
    // this.
    host->addDialog(transfer, [transfer] { transfer->Cancel(); });
    host->addDialog(stock, [stock] { stock->Cancel(); });

    // The holdings panel fills the accounts page's placeholder with no margins.
    QWidget *place = AccountsFeature::accountsPage(window)->stockPanelPlace();
    auto *layout = new QVBoxLayout(place);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_holdings);
}

// Construction and wiring are split so that wire() runs on a fully built object.
TransfersFeature *TransfersFeature::Install(TfrmMain &window, TDM &dm)
{
    auto *feature = new TransfersFeature(window, dm);
    feature->wire();
    return feature;
}

TransfersFeature *TransfersFeature::of(const TfrmMain &window)
{
    // This lookup works only because the constructor parents the feature to the window and sets
    // this object name.
    return window.findChild<TransfersFeature *>(QStringLiteral("TransfersFeature"), Qt::FindDirectChildrenOnly);
}

void TransfersFeature::wire()
{
    ActionList &actions = m_window.actions();
    EntryDialogHost *host = m_ledger->dialogHost();

    // The group items hide the other entry dialogs before they open theirs.
    const struct {
        const char16_t *action;
        SpecialKind busiProp;
    } news[] = {{u"FinaLogSaveAction", SpecialKind::Deposit},
                {u"FinaLogTakeAction", SpecialKind::Withdrawal},
                {u"FinaLogPreoutAction", SpecialKind::Lending},
                {u"FinaLogPreinAction", SpecialKind::Borrowing}};
    for (const auto &n : news) {
        const SpecialKind prop = n.busiProp;
        // The kind is copied into each lambda because the table is local and is gone when the
        // handlers run.
        actions.setHandler(QString::fromUtf16(n.action), [this, host, prop] {
            // Other entry dialogs are hidden first, so only one entry dialog is shown beside the
            // list.
            host->hideAll();
            m_transfer->OpenNew(prop);
        });
    }
    // These group items pass fixed negative values to OpenRepay. The pop-up items pass a batch's
    // speciId instead, which canRepayCurrent requires to be positive.
    actions.setHandler(QStringLiteral("FinaLogNewBackOutAction"), [this, host] {
        host->hideAll();
        m_transfer->OpenRepay(-1);
    });
    actions.setHandler(QStringLiteral("FinaLogNewBackInAction"), [this, host] {
        host->hideAll();
        m_transfer->OpenRepay(-2);
    });
    actions.setHandler(QStringLiteral("FinaLogStockBuyAction"), [this, host] {
        host->hideAll();
        m_stock->OpenNew(StockTradeEntry::Purchase);
    });
    actions.setHandler(QStringLiteral("FinaLogStockSaleAction"), [this, host] {
        host->hideAll();
        m_stock->OpenNew(StockTradeEntry::Sale);
    });

    // The handlers check their condition again (see RepayCurrent and MarkCurrentRepaid), so a
    // trigger arriving after the cursor moved does nothing.
    actions.setHandler(QStringLiteral("FinaLogBackOutAction"), [this] { RepayCurrent(SpecialKind::Lending); });
    actions.setEnableRule(QStringLiteral("FinaLogBackOutAction"),
                          [this] { return canRepayCurrent(SpecialKind::Lending); });
    actions.setHandler(QStringLiteral("FinaLogBackInAction"), [this] { RepayCurrent(SpecialKind::Borrowing); });
    actions.setEnableRule(QStringLiteral("FinaLogBackInAction"),
                          [this] { return canRepayCurrent(SpecialKind::Borrowing); });
    actions.setHandler(QStringLiteral("FinaLogHadBackAction"), [this] { MarkCurrentRepaid(); });
    actions.setEnableRule(QStringLiteral("FinaLogHadBackAction"), [this] { return canMarkCurrentRepaid(); });

    // The ledger hands the editing of transfer batches (by speciId) and stock batches (by batch
    // number) to these forms.
    m_ledger->setTransferEditor([this](int speciId) { m_transfer->OpenEdit(speciId); });
    m_ledger->setStockEditor([this](int batchNo) { m_stock->OpenEdit(batchNo); });
    // Each model reset, meaning the list was read again, is followed by a check of the open
    // dialogs.
    connect(m_ledger->page()->grid()->model(), &QAbstractItemModel::modelReset, this,
            [this] { ActionList::Guarded([this] { dropDialogsOfDeletedEntries(); }); });

    // The holdings panel shows with the investment accounts and follows the trades.
    AccountsPage *accounts = AccountsFeature::accountsPage(m_window);
    actions.setHandler(QStringLiteral("StockInfoAddAction"), [this] { m_holdings->addHolding(); });
    actions.setEnableRule(QStringLiteral("StockInfoAddAction"),
                          [accounts] { return accounts->currentType() == AccountType::Investment; });
    actions.setHandler(QStringLiteral("StockInfoDelAction"), [this] { m_holdings->deleteHolding(); });
    actions.setEnableRule(QStringLiteral("StockInfoDelAction"), [this, accounts] {
        return accounts->currentType() == AccountType::Investment && m_holdings->rowCount() > 0;
    });
    connect(accounts->grid()->model(), &QAbstractItemModel::modelReset, this,
            [this] { ActionList::Guarded([this] { reloadHoldingsIfShown(); }); });
    // Only a switch to the accounts page triggers a reload. The previous page index is ignored.
    connect(m_window.pages(), &PageControl::currentChanged, this, [this](int, int to) {
        if (to == TfrmMain::AccountsIndex)
            ActionList::Guarded([this] { reloadHoldingsIfShown(); });
    });
    m_window.addNoticeHandler(Notice::EntrySaved, [this](int) { reloadHoldingsIfShown(); });
}

const LedgerRow *TransfersFeature::currentRow() const
{
    return m_ledger->page()->current();
}

bool TransfersFeature::canRepayCurrent(SpecialKind loanKind) const
{
    const LedgerRow *r = currentRow();
    // All three conditions must hold. For example, a row with speciId 0 never qualifies, whatever
    // its name.
    return r && r->speciId > 0 && r->batchName == openLoanName(loanKind);
}

bool TransfersFeature::canMarkCurrentRepaid() const
{
    return canRepayCurrent(SpecialKind::Lending) || canRepayCurrent(SpecialKind::Borrowing);
}

void TransfersFeature::RepayCurrent(SpecialKind loanKind)
{
    // currentRow() is non-null here because canRepayCurrent already tested it.
    if (canRepayCurrent(loanKind))
        m_transfer->OpenRepay(currentRow()->speciId);
}

void TransfersFeature::MarkCurrentRepaid()
{
    if (!canMarkCurrentRepaid())
        return;
    // The id is read before anything below can change the list or its cursor.
    const int speciId = currentRow()->speciId;
    // A repayment of it, or an edit of it, still open would write over the mark.
    if (m_transfer->isOpen() && m_transfer->targetSpeciId() == speciId)
        m_transfer->Cancel();
    SpeciBusiEntry::MarkRepaid(m_dm.db(), speciId);
    // The ledger is refreshed so that the row's new state, and with it the enable rules, follow
    // the mark.
    m_ledger->refresh();
}

void TransfersFeature::dropDialogsOfDeletedEntries()
{
    // A dialog with target id 0 is skipped. For any other id, the entry is probed by opening it in
    // a throwaway SpeciBusiEntry, and the dialog is cancelled if that fails.
    if (m_transfer->isOpen() && m_transfer->targetSpeciId() != 0) {
        SpeciBusiEntry probe(m_dm);
        if (!probe.OpenEdit(m_transfer->targetSpeciId()))
            m_transfer->Cancel();
    }
    // Stock dialogs are probed the same way, by batch number, with StockTradeEntry.
    if (m_stock->isOpen() && m_stock->editedBatchNo() != 0) {
        StockTradeEntry probe(m_dm);
        if (!probe.OpenEdit(m_stock->editedBatchNo()))
            m_stock->Cancel();
    }
}

void TransfersFeature::reloadHoldingsIfShown()
{
    // The panel is reloaded only while investment accounts are the shown type. Otherwise the
    // reload is skipped.
    if (AccountsFeature::accountsPage(m_window)->currentType() == AccountType::Investment)
        m_holdings->Reload();
}

} // namespace lumeno::ui
