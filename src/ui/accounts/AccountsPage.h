#pragma once
// The "账户管理" page: the accounts of one type with their balances and total, adding,
// editing and deleting them; the account dialog sits on this page while it is shown.

#include "core/ledger/Accounts.h"

#include <QWidget>
#include <optional>

class QLabel;

namespace lumeno {
class TDM;
}

namespace lumeno::ui {

class ActionList;
class DataGrid;
class RecordTableModel;
class TFinaInfoEditForm;

class AccountsPage : public QWidget
{
    Q_OBJECT
public:
    AccountsPage(TDM &dm, ActionList &actions, QWidget *parent = nullptr);

    // Opens the list of a type, keeping the row number of the list shown before.
    void ShowAccountList(AccountType type);
    // Re-reads the open list, keeping the row number.
    void Reread();
    // The type of the list shown; none before a list was opened.
    std::optional<AccountType> currentType() const { return m_type; }
    bool isListOpen() const { return m_type.has_value(); }
    int rowCount() const;
    Account currentAccount() const;

    void addAccount();
    void editAccount();
    void deleteAccount();

    DataGrid *grid() const { return m_grid; }
    QLabel *listLabel() const { return m_label; }
    QLabel *totalLabel() const { return m_total; }
    TFinaInfoEditForm *editForm() const { return m_form; }
    // Where the holdings of investment accounts go; shown with the list of investment accounts only.
    QWidget *stockPanelPlace() const { return m_stockPlace; }

signals:
    // The accounts changed here (one was deleted).
    void accountsChanged();
    // A list was opened; the holdings panel reads its stocks when this is 4.
    void listShown(AccountType type);

private:
    void updateTotal();

    TDM &m_dm;
    QLabel *m_label;
    DataGrid *m_grid;
    RecordTableModel *m_model;
    QList<Account> m_accounts;
    QLabel *m_total;
    QWidget *m_stockPlace;
    TFinaInfoEditForm *m_form;
    std::optional<AccountType> m_type;
};

} // namespace lumeno::ui
