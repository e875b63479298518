/*
 * Lists the accounts of one type in a grid with a summed balance footer, and drives adding,
 * editing and deleting them. ShowAccountList reads the accounts of a type from the database into
 * m_accounts and copies them into the model in the same order, so a grid row number indexes
 * m_accounts directly; Reread repeats this for the remembered type. Adding and editing go through
 * the edit form hosted on this page, while deleting writes straight to the database, re-reads the
 * list and emits accountsChanged. The total label follows the grid footer through footerChanged.
 */
#include "ui/accounts/AccountsPage.h"

#include "core/data/Prompter.h"
#include "core/data/TDM.h"
#include "ui/accounts/TFinaInfoEditForm.h"
#include "ui/shell/ActionList.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/RecordTableModel.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumeno::ui {

namespace {

// The model's key field; it is not one of the grid columns below, so each row carries its id
// without showing it.
const QString kId = QStringLiteral("FinaID");

// Matched by object name and by the pageButton property the buttons below set, so the rules reach
// only those children.
const QString kStyle = QStringLiteral(
    "QLabel#AccountListLabel { color: #1f2d3d; font-size: 12pt; font-weight: bold; padding: 2px 0px; }"
    "QLabel#AccountTotalLabel { color: #1a5fb4; font-weight: bold; }"
    "QToolButton[pageButton=\"true\"] { border: 1px solid #c9d1db; border-radius: 6px; padding: 5px 18px;"
    " background: #ffffff; color: #1f2d3d; }"
    "QToolButton[pageButton=\"true\"]:hover { border-color: #1a5fb4; color: #1a5fb4; }"
    "QToolButton[pageButton=\"true\"]:focus { border-color: #1a5fb4; background: #e8f0fb; }"
    "QToolButton[pageButton=\"true\"]:disabled { color: #9aa3ae; border-color: #dfe3e8; }");

} // namespace

AccountsPage::AccountsPage(TDM &dm, ActionList &actions, QWidget *parent) : QWidget(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("AccountsPage"));
    setStyleSheet(kStyle);

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("AccountListLabel"));

    // The field order must match the order of the values appended per row in ShowAccountList: id,
    // name, balance, login.
    m_model = new RecordTableModel(
        {kId, QStringLiteral("FinaName"), QStringLiteral("CurBal"), QStringLiteral("BankLogin")}, this);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("AccountGrid"));
    m_grid->setColumns({GridColumn(QStringLiteral("账户名称"), QStringLiteral("FinaName"), GridFormat::Text, 220),
                        GridColumn(QStringLiteral("余额"), QStringLiteral("CurBal"), GridFormat::Money, 150).summed(),
                        GridColumn(QStringLiteral("管理方式"), QStringLiteral("BankLogin"), GridFormat::Memo)});
    m_grid->setModel(m_model);
    // The footer sum changes whenever the rows do, so the total label stays in step without being
    // set elsewhere.
    connect(m_grid, &DataGrid::footerChanged, this, &AccountsPage::updateTotal);

    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("AccountTotalLabel"));

    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(8);
    bottom->addWidget(m_total, 1);
    // Each button takes a shared action as its default action, so it triggers, enables and
    // disables together with that action wherever else it is used.
    for (const char16_t *name : {u"FinaInfoAddAction", u"FinaInfoDelAction", u"FinaInfoEditAction"}) {
        auto *button = new QToolButton(this);
        button->setDefaultAction(actions.action(QString::fromUtf16(name)));
        button->setObjectName(QString::fromUtf16(name) + QStringLiteral("Button"));
        button->setProperty("pageButton", true);
        bottom->addWidget(button);
    }

    // An empty place that is shown only while the investment list is open.
    m_stockPlace = new QWidget(this);
    m_stockPlace->setObjectName(QStringLiteral("StockPanelPlace"));
    m_stockPlace->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);
    layout->addWidget(m_label);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);
    // The grid and this place both have stretch 1, so when it is shown they split the spare height
    // evenly.
    layout->addWidget(m_stockPlace, 1);

    // The form gets this page as its host, so it appears over this page rather than in a window of
    // its own.
    m_form = new TFinaInfoEditForm(dm, this);
    // Sets the total text once from the still empty grid.
    updateTotal();
}

void AccountsPage::ShowAccountList(AccountType type)
{
    m_label->setText(Accounts::listLabel(type));
    m_type = type;
    m_accounts = Accounts::ListOfType(m_dm.db(), type);
    QList<QVariantList> rows;
    rows.reserve(m_accounts.size());
    // Rows are appended in m_accounts order, which is what lets currentAccount look accounts up by
    // grid row.
    for (const Account &a : std::as_const(m_accounts))
        rows.append({a.finaId, a.name, a.balance.toVariant(), a.bankLogin});
    // The grid goes back to the row number it had (or the first row), as the list re-opens.
    m_model->setRows(rows);
    // Only the investment list shows the holdings place; every other type hides it again.
    m_stockPlace->setVisible(type == AccountType::Investment);
    updateTotal();
    emit listShown(type);
}

void AccountsPage::Reread()
{
    // Before any list was opened there is no type to read, so nothing happens.
    if (isListOpen())
        ShowAccountList(*m_type);
}

int AccountsPage::rowCount() const
{
    return int(m_accounts.size());
}

Account AccountsPage::currentAccount() const
{
    // QList::value gives a default-constructed Account for an out-of-range row, such as -1 when no
    // row is current; the callers below take finaId 0 as "nothing chosen".
    return m_accounts.value(m_grid->currentRow());
}

void AccountsPage::updateTotal()
{
    m_total->setText(Accounts::totalLabel(m_grid->sum(QStringLiteral("CurBal"))));
}

void AccountsPage::addAccount()
{
    // Without an open list there is no type for the new account, so nothing opens.
    if (isListOpen())
        m_form->openNew(*m_type);
}

void AccountsPage::editAccount()
{
    const Account account = currentAccount();
    // The account's own type is passed on, not the type of the list.
    if (account.finaId != 0)
        m_form->openEdit(account.finaId, account.typeId);
}

void AccountsPage::deleteAccount()
{
    const Account account = currentAccount();
    if (account.finaId == 0)
        return;
    if (!AskYesNo(QStringLiteral("您确实要删除这个账户[") + account.name + QStringLiteral("]的所有信息吗?")))
        return;
    Accounts::DeleteAccount(m_dm.db(), account.finaId);
    // The list is re-read before the shared accounts are refreshed and the signal goes out.
    Reread();
    // The shared accounts are refreshed only when the dictionaries are already loaded.
    if (m_dm.DictionariesLoaded())
        m_dm.RefreshAccounts();
    emit accountsChanged();
}

} // namespace lumeno::ui
