#pragma once
// The stock trade dialog: one purchase or sale on an investment account with its trade
// lines, or an existing one to edit. It sits without a frame beside the ledger list.

#include "core/entry/StockTradeEntry.h"
#include "ui/entry/EntryDialogBase.h"

class QComboBox;
class QLineEdit;

namespace lumeno::ui {

class TStockBatchForm : public EntryDialogBase
{
    Q_OBJECT
public:
    explicit TStockBatchForm(TDM &dm, QWidget *parent = nullptr);

    // A new purchase (10) or sale (9). False, with the warning and nothing shown, when
    // there is no investment account.
    bool OpenNew(BusinessKind kind);
    // An existing trade; its account cannot be changed.
    bool OpenEdit(int batchNo);

    bool isOpen() const override { return m_entry.isOpen(); }
    const StockTradeEntry &entry() const { return m_entry; }
    // The trade being edited; 0 for a new one.
    int editedBatchNo() const { return m_entry.batchNo(); }

    QLineEdit *nameEdit() const { return m_name; }
    QComboBox *accountBox() const { return m_account; }

protected:
    QDateTime &entryDate() override { return m_entry.busiDate; }
    QString &entryMemo() override { return m_entry.memo; }
    int lineCount() const override { return int(m_entry.lines().size()); }
    int appendLine() override { return m_entry.AddLine(); }
    void dropLine(int row) override { m_entry.RemoveLine(row); }
    bool writeEntry() override;
    void closeEntry() override { m_entry.Close(); }
    void showTotals() override;
    void applyKind() override;
    void loadOwnFields() override;

private:
    StockTradeEntry m_entry;
    QLineEdit *m_name;
    QComboBox *m_account;
};

} // namespace lumeno::ui
