/*
 * Ties the ledger page and the income and expense batch form into the main window. Install builds
 * the feature as a child of the window and puts the page into the window's ledger area. It
 * registers the batch form with the page's dialog host, then calls wire to give handlers to the
 * actions, the filter items, page entry, the login step and the notices. Edit, delete and adjust
 * all act on the row under the page's cursor, and each checks its can… rule again before acting.
 * Transfers and stock trades are edited through callbacks set from outside; until these are set,
 * such rows count as not editable.
 */
#include "ui/ledger/LedgerFeature.h"

#include "core/data/Prompter.h"
#include "core/data/TDM.h"
#include "core/ledger/DeleteEntry.h"
#include "core/ledger/LedgerList.h"
#include "ui/entry/TFinaBatchForm.h"
#include "ui/ledger/EntryDialogHost.h"
#include "ui/ledger/LedgerDetailPane.h"
#include "ui/ledger/LedgerPage.h"
#include "ui/ledger/TFinaBalEditForm.h"
#include "ui/shell/ActionList.h"
#include "ui/shell/TfrmMain.h"
#include "ui/widgets/ExportGrid.h"

#include <QComboBox>
#include <QMenu>
#include <QVBoxLayout>

namespace lumeno::ui {

LedgerFeature::LedgerFeature(TfrmMain &window, TDM &dm)
    : QObject(&window), m_window(window), m_dm(dm), m_page(new LedgerPage(dm)), m_form(new TFinaBatchForm(dm))
{
    // The name is what of() looks for among the window's direct children.
    setObjectName(QStringLiteral("LedgerFeature"));
    QWidget *area = window.ledgerArea();
    auto *layout = qobject_cast<QVBoxLayout *>(area->layout());
    // When the area has no vertical box layout, one is created with zero margins.
    if (!layout) {
        layout = new QVBoxLayout(area);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(m_page);
    TFinaBatchForm *form = m_form;
    // Whenever the host hides the form (another dialog opening, or a change of filter), its Cancel
    // drops the unsaved entry.
    m_page->dialogHost()->addDialog(form, [form] { form->Cancel(); });
}

LedgerFeature *LedgerFeature::Install(TfrmMain &window, TDM &dm)
{
    auto *feature = new LedgerFeature(window, dm);
    // Handlers are connected only here, so a feature made by the constructor alone reacts to
    // nothing.
    feature->wire();
    return feature;
}

LedgerFeature *LedgerFeature::of(const TfrmMain &window)
{
    // nullptr when no feature was installed in this window.
    return window.findChild<LedgerFeature *>(QStringLiteral("LedgerFeature"), Qt::FindDirectChildrenOnly);
}

EntryDialogHost *LedgerFeature::dialogHost() const
{
    return m_page->dialogHost();
}

void LedgerFeature::wire()
{
    ActionList &actions = m_window.actions();
    actions.setHandler(QStringLiteral("FinaLogGetAction"), [this] { m_form->OpenNew(BusinessKind::Income); });
    actions.setHandler(QStringLiteral("FinaLogPayAction"), [this] { m_form->OpenNew(BusinessKind::Expense); });

    actions.setHandler(QStringLiteral("FinaLogEditAction"), [this] { EditCurrent(); });
    // Each enable rule is the same check that the matching method repeats before acting.
    actions.setEnableRule(QStringLiteral("FinaLogEditAction"), [this] { return canEditCurrent(); });
    actions.setHandler(QStringLiteral("FinaLogDelBackAction"), [this] { DeleteCurrent(true); });
    actions.setEnableRule(QStringLiteral("FinaLogDelBackAction"), [this] { return canDeleteCurrent(); });
    actions.setHandler(QStringLiteral("FinaLogDelAction"), [this] { DeleteCurrent(false); });
    actions.setEnableRule(QStringLiteral("FinaLogDelAction"), [this] { return canDeleteCurrent(); });
    actions.setHandler(QStringLiteral("FinaLogEditBalAction"), [this] { AdjustBalance(); });
    actions.setEnableRule(QStringLiteral("FinaLogEditBalAction"), [this] { return canAdjustCurrent(); });
    // The export is titled with the view the list shows, "今天记录的账目" for example.
    actions.setHandler(QStringLiteral("FinaLogExportAction"),
                       [this] { ExportGrid(*m_page->grid(), m_page->filterSelector()->currentText()); });

    // Filter numbers run from 1 to FilterCount inclusive, the same numbering the page's selector
    // uses.
    for (int f = 1; f <= LedgerList::FilterCount; ++f)
        m_window.setItemHandler(LedgerList::filterItem(f), [this, f] { m_page->chooseFilter(f); });
    m_window.setPageEnterHandler(TfrmMain::LedgerIndex, [this] { m_page->entered(); });
    m_window.setLoginStep(TfrmMain::LoginStep::LoadLedger,
                          [this] { m_page->RefreshLedger(LedgerPage::RefreshSource::Login); });
    // A saved entry reloads the list at once, while a changed account only marks it stale, to be
    // read when the page is next entered.
    m_window.addNoticeHandler(Notice::EntrySaved, [this](int) { refresh(); });
    // A saved or deleted account may change names and balances the list shows.
    m_window.addNoticeHandler(Notice::AccountSaved, [this](int) { markStale(); });
    m_window.addNoticeHandler(Notice::LedgerCurrentChanged, [this](int) { m_page->showLinesOfCurrent(); });

    // The menu and the actions follow the cursor at once, not only when the window idles.
    connect(m_page, &LedgerPage::currentChanged, &actions, &ActionList::UpdateEnabled);
    connect(m_page, &LedgerPage::menuRequested, this, [this](const QPoint &pos) {
        // Enable states are updated before the menu opens, so its items match the row just clicked
        // or double-clicked.
        m_window.actions().UpdateEnabled();
        m_window.ledgerMenu()->popup(pos);
    });
}

void LedgerFeature::markStale()
{
    m_page->markStale();
}

void LedgerFeature::refresh()
{
    m_page->RefreshLedger(LedgerPage::RefreshSource::Current);
}

void LedgerFeature::setTransferEditor(std::function<void(int)> open)
{
    m_transferEditor = std::move(open);
}

void LedgerFeature::setStockEditor(std::function<void(int)> open)
{
    m_stockEditor = std::move(open);
}

bool LedgerFeature::canEditCurrent() const
{
    const LedgerRow *r = m_page->current();
    if (!r || !LedgerList::canEdit(*r))
        return false;
    // A row with batch number 0 goes to the transfer editor, which is opened with its SpeciID.
    if (r->batchNo == 0)
        return bool(m_transferEditor);
    if (isStockTrade(r->kind))
        return bool(m_stockEditor);
    return true;
}

bool LedgerFeature::canDeleteCurrent() const
{
    const LedgerRow *r = m_page->current();
    return r && LedgerList::canDelete(*r);
}

bool LedgerFeature::canAdjustCurrent() const
{
    const LedgerRow *r = m_page->current();
    return r && LedgerList::canEdit(*r);
}

void LedgerFeature::EditCurrent()
{
    // Repeats the enable rule, so a call that is not allowed does nothing.
    if (!canEditCurrent())
        return;
    // A copy: it stays valid if the page reads its rows again while an editor is open.
    const LedgerRow row = *m_page->current();
    if (row.batchNo == 0)
        m_transferEditor(row.speciId);
    else if (isStockTrade(row.kind))
        m_stockEditor(row.batchNo);
    else
        m_form->OpenEdit(row.batchNo);
}

void LedgerFeature::DeleteCurrent(bool restore)
{
    if (!canDeleteCurrent())
        return;
    // Copied before the question, so the values stay valid even if the list is read again
    // meanwhile.
    const LedgerRow row = *m_page->current();
    if (!AskYesNo(restore ? DeleteEntry::restoreQuestion() : DeleteEntry::directQuestion()))
        return;
    // A batch open in the dialog would be written back over its own deletion.
    if (m_form->isOpen() && m_form->entry().batchNo() != 0 && m_form->entry().batchNo() == row.batchNo)
        m_form->Cancel();
    // The total is blanked, and closeList saves an edited memo and empties the pane, before the
    // batch's records go away.
    m_page->detailPane()->setTotalText(QStringLiteral("合计金额: "));
    m_page->closeList();
    // The result only decides whether the info message shows; the list is read again either way,
    // at the same row number.
    const bool done = DeleteEntry::Run(m_dm.db(), row.batchNo, row.speciId, row.kind, restore);
    refresh();
    if (done)
        ShowInfo(DeleteEntry::doneMessage());
}

TFinaBalEditForm *LedgerFeature::AdjustBalance()
{
    if (!canAdjustCurrent())
        return nullptr;
    const LedgerRow row = *m_page->current();
    // The adjustment's own notice brings the list back at the same row number, whichever
    // batch is there now.
    auto *dialog = new TFinaBalEditForm(m_dm, row.finaId, row.finaName, row.busiDate.date(), &m_window);
    dialog->open();
    return dialog;
}

} // namespace lumeno::ui
