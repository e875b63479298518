#pragma once
// Mapping the columns of a bank's statement: which column is the date, the amount (or
// the debit and credit pair), the counterparty, the memo, the transaction number and the
// balance, how dates are written, with the first rows read through the mapping as it is
// made. Saved as a named template that is offered again for the same header.

#include "core/import/BankTemplate.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace lumeno::ui {

class TBankTemplateForm : public QDialog
{
    Q_OBJECT
public:
    TBankTemplateForm(const BankTable &table, QWidget *parent = nullptr);

    // The template as the dialog stands.
    BankTemplate currentTemplate() const;

    QComboBox *roleBox(BankTemplate::Role role) const { return m_roles[role]; }
    QComboBox *dayOrderBox() const { return m_order; }
    QLineEdit *nameEdit() const { return m_name; }
    QTableWidget *previewTable() const { return m_preview; }
    QLabel *stateLabel() const { return m_state; }
    QPushButton *saveButton() const { return m_save; }

private:
    void refresh();

    BankTable m_table;
    QComboBox *m_roles[BankTemplate::RoleCount];
    QComboBox *m_order;
    QLineEdit *m_name;
    QTableWidget *m_preview;
    QLabel *m_state;
    QPushButton *m_save;
};

} // namespace lumeno::ui
