#pragma once
// The 记账 page's bookkeeping: the ledger list with its views and detail pane, the income
// and expense dialog, deleting entries and balance adjustment, wired into the main window.

#include <QObject>
#include <functional>

namespace lumeno {
class TDM;
}

namespace lumeno::ui {

class EntryDialogHost;
class LedgerPage;
class TFinaBalEditForm;
class TFinaBatchForm;
class TfrmMain;

class LedgerFeature : public QObject
{
    Q_OBJECT
public:
    // Builds the page into the window's ledger area and gives the actions, the 账目一览
    // items, the page, the login and the notices their handlers.
    static LedgerFeature *Install(TfrmMain &window, TDM &dm);
    // The feature installed in a window, or nullptr.
    static LedgerFeature *of(const TfrmMain &window);

    LedgerPage *page() const { return m_page; }
    // Where the other entry dialogs go (addDialog), so that one opens at a time.
    EntryDialogHost *dialogHost() const;
    TFinaBatchForm *batchForm() const { return m_form; }

    // Something the list shows changed (an account was added, changed or deleted): the
    // list is read again when the 记账 page is next shown.
    void markStale();
    // Reads the list again with its current view, keeping the row number.
    void refresh();

    // 修改 on a transfer or loan opens its dialog with the record's SpeciID, and on a stock
    // trade with the batch number; until these are given such rows cannot be edited.
    void setTransferEditor(std::function<void(int speciId)> open);
    void setStockEditor(std::function<void(int batchNo)> open);

    // What the actions do with the batch under the cursor.
    void EditCurrent();
    void DeleteCurrent(bool restore);
    // Opens 调整余额 (window-modal) for the current batch's account; nullptr when not allowed.
    TFinaBalEditForm *AdjustBalance();

    bool canEditCurrent() const;
    bool canDeleteCurrent() const;
    bool canAdjustCurrent() const;

private:
    LedgerFeature(TfrmMain &window, TDM &dm);
    void wire();

    TfrmMain &m_window;
    TDM &m_dm;
    LedgerPage *m_page;
    TFinaBatchForm *m_form;
    std::function<void(int)> m_transferEditor;
    std::function<void(int)> m_stockEditor;
};

} // namespace lumeno::ui
