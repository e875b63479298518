#pragma once
// Puts transfers, loans, repayments and stock trades into the main window: their two
// dialogs beside the ledger list with the 银行, 债务 and 投资 items and the list's pop-up
// items, and the holdings panel under the investment accounts.

#include "core/data/SpecialKind.h"

#include <QObject>

namespace lumeno {
class TDM;
struct LedgerRow;
} // namespace lumeno

namespace lumeno::ui {

class HoldingsPanel;
class LedgerFeature;
class TSpeciBusiForm;
class TStockBatchForm;
class TfrmMain;

class TransfersFeature : public QObject
{
    Q_OBJECT
public:
    // Needs the ledger and the accounts features installed first.
    static TransfersFeature *Install(TfrmMain &window, TDM &dm);
    // The feature installed in a window, or nullptr.
    static TransfersFeature *of(const TfrmMain &window);

    TSpeciBusiForm *transferForm() const { return m_transfer; }
    TStockBatchForm *stockForm() const { return m_stock; }
    HoldingsPanel *holdingsPanel() const { return m_holdings; }

    // The pop-up items on the batch under the cursor: repaying an open loan (kind 3) or
    // borrowing (kind 4), and marking either repaid without a repayment.
    bool canRepayCurrent(SpecialKind loanKind) const;
    bool canMarkCurrentRepaid() const;
    void RepayCurrent(SpecialKind loanKind);
    void MarkCurrentRepaid();

private:
    TransfersFeature(TfrmMain &window, TDM &dm);
    void wire();
    const LedgerRow *currentRow() const;
    // A dialog working on an entry that was deleted from the list meanwhile would write
    // it back half; it is closed instead.
    void dropDialogsOfDeletedEntries();
    void reloadHoldingsIfShown();

    TfrmMain &m_window;
    TDM &m_dm;
    LedgerFeature *m_ledger;
    TSpeciBusiForm *m_transfer;
    TStockBatchForm *m_stock;
    HoldingsPanel *m_holdings;
};

} // namespace lumeno::ui
