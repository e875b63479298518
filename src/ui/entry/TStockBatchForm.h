#pragma once
// The stock trade dialog: one purchase or sale on an investment account with its trade
// lines, or an existing one to edit. It sits without a frame beside the ledger list.

#include "core/entry/StockTradeEntry.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace lumeno {
class TDM;
}

namespace lumeno::ui {

class DataGrid;
class FieldTableModel;

class TStockBatchForm : public QWidget
{
    Q_OBJECT
public:
    explicit TStockBatchForm(TDM &dm, QWidget *parent = nullptr);

    // A new purchase (10) or sale (9). False, with the warning and nothing shown, when
    // there is no investment account.
    bool OpenNew(int kind);
    // An existing trade; its account cannot be changed.
    bool OpenEdit(int batchNo);
    // 确定: writes the trade and hides; false (the dialog stays as it is) when refused.
    bool Post();
    // 取消: drops everything and hides.
    void Cancel();
    // 增加 and 删除 of the lines.
    void AddLine();
    void RemoveLine();

    bool isOpen() const { return m_entry.isOpen(); }
    const StockTradeEntry &entry() const { return m_entry; }
    // The trade being edited; 0 for a new one.
    int editedBatchNo() const { return m_batchNo; }

    QLabel *titleLabel() const { return m_title; }
    QDateEdit *dateEdit() const { return m_date; }
    QLineEdit *nameEdit() const { return m_name; }
    QComboBox *accountBox() const { return m_account; }
    DataGrid *linesGrid() const { return m_lines; }
    QLabel *totalLabel() const { return m_total; }
    QPlainTextEdit *memoEdit() const { return m_memo; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *removeButton() const { return m_remove; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    void shown(bool accountEnabled);
    void applyKind();
    void loadAccounts();
    void updateTotals();
    // Takes in (or refuses) what an open cell editor holds, as leaving the cell does.
    void finishCellEdit();
    void closeEntry();

    TDM &m_dm;
    StockTradeEntry m_entry;
    int m_batchNo = 0;
    bool m_loading = false;

    FieldTableModel *m_model;
    QLabel *m_title;
    QDateEdit *m_date;
    QLineEdit *m_name;
    QComboBox *m_account;
    DataGrid *m_lines;
    QLabel *m_total;
    QPlainTextEdit *m_memo;
    QPushButton *m_add;
    QPushButton *m_remove;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

} // namespace lumeno::ui
