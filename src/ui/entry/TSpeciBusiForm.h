#pragma once
// The transfer and loan dialog: deposits, withdrawals, loans, borrowings and their
// repayments between two accounts. It sits without a frame beside the ledger list.

#include "core/entry/SpeciBusiEntry.h"

#include <QWidget>

class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace lumeno {
class TDM;
}

namespace lumeno::ui {

class MoneyEdit;
class TFinaDBComboBox;

class TSpeciBusiForm : public QWidget
{
    Q_OBJECT
public:
    explicit TSpeciBusiForm(TDM &dm, QWidget *parent = nullptr);

    // A new deposit, withdrawal, loan or borrowing (1 to 4). False, with the warning and
    // nothing shown, when there is no account for the second side.
    bool OpenNew(SpecialKind busiProp);
    // An existing record of kind 1 to 4; its accounts cannot be changed.
    bool OpenEdit(int speciId);
    // Repays the loan or borrowing `speciId` (its amount and counterparty fixed), or a loan
    // (-1) or borrowing (-2) recorded nowhere.
    bool OpenRepay(int speciId);
    // 确定: writes the record and both batches and hides; false (the dialog stays, the
    // field at fault has the focus) when refused.
    bool Post();
    // 取消: drops everything and hides.
    void Cancel();

    bool isOpen() const { return m_entry.isOpen(); }
    const SpeciBusiEntry &entry() const { return m_entry; }
    // The record the dialog writes over, or the loan it repays; 0 for neither.
    int targetSpeciId() const { return m_target; }

    QLabel *titleLabel() const { return m_title; }
    QDateEdit *dateEdit() const { return m_date; }
    QLabel *firstLabel() const { return m_firstLabel; }
    TFinaDBComboBox *firstAccountBox() const { return m_first; }
    QLabel *secondLabel() const { return m_secondLabel; }
    TFinaDBComboBox *secondAccountBox() const { return m_second; }
    MoneyEdit *amountEdit() const { return m_amount; }
    QPlainTextEdit *memoEdit() const { return m_memo; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    void shown();
    void closeEntry();

    SpeciBusiEntry m_entry;
    int m_target = 0;
    bool m_loading = false;

    QLabel *m_title;
    // Made in reading order, which the focus chain follows: date and amount, then the accounts.
    QDateEdit *m_date;
    MoneyEdit *m_amount;
    QLabel *m_firstLabel;
    TFinaDBComboBox *m_first;
    QLabel *m_secondLabel;
    TFinaDBComboBox *m_second;
    QPlainTextEdit *m_memo;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

} // namespace lumeno::ui
