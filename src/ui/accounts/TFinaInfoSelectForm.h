#pragma once
// The one account picker ("选择账户") the account drop-downs open: account types on the
// left, the accounts of the chosen type with their balances on the right, and an item that
// adds an account of that type. The drop-down follows the picker's cursor at once.

#include "ui/accounts/TFinaDBComboBox.h"

#include <QFrame>
#include <QList>
#include <QPointer>

namespace lumeno {
class TDM;
struct Account;
} // namespace lumeno

class QPushButton;

namespace lumeno::ui {

class DataGrid;
class GroupBar;
class GroupBarLink;
class RecordTableModel;
class TfrmMain;

class TFinaInfoSelectForm : public QFrame
{
    Q_OBJECT
public:
    // Creates the program's picker with the main window (once; later calls keep it).
    static TFinaInfoSelectForm *Install(TfrmMain &window, TDM &dm);
    static TFinaInfoSelectForm *instance();

    // Shows the picker under the drop-down for the drop-down's field and allowed types.
    void openFor(TFinaDBComboBox *combo);
    TFinaDBComboBox *combo() const { return m_combo; }

    // What clicking a type item does: item 0 is "所有", the others are numbered as the book
    // numbers the account types.
    void chooseType(int type);
    int chosenType() const { return m_type; }
    GroupBarLink *typeItem(int type) const;
    QPushButton *addItem() const { return m_add; }
    DataGrid *grid() const { return m_grid; }

    // The account dialog saved the account the add item asked for: the drop-down takes it
    // and the picker shows again on it.
    void takeNewAccount(int finaId);

signals:
    // The add item: open the account dialog for a new account of this type.
    void addRequested(AccountType type);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TFinaInfoSelectForm(TfrmMain &window, TDM &dm);

    void activate();
    void load(const QList<Account> &accounts);
    void runType(int type);
    void moveToAccount(int finaId);
    void setTarget(int finaId);
    void currentRowChanged(int row);
    void placeUnderCombo();
    void addClicked();
    void stepType(int step);
    bool typeAllowed(int type) const;

    TDM &m_dm;
    GroupBar *m_types;
    QList<GroupBarLink *> m_typeItems;
    QPushButton *m_add;
    DataGrid *m_grid;
    RecordTableModel *m_model;
    QPointer<TFinaDBComboBox> m_combo;
    QList<AccountType> m_allowed;
    int m_type = -1;                           // the list's type item; -1 while no list has been read
    AccountType m_addType = AccountType::Cash; // the type the add item remembers
    bool m_following = false;
};

} // namespace lumeno::ui
