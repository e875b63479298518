#pragma once
// Accounts of the four types: the list of one type, saving an account with its opening
// or balance-change batch, and deleting an account with everything recorded on it.

#include "core/data/AccountType.h"
#include "core/data/Money.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace lumeno {

class TDM;

struct Account {
    int finaId = 0;
    AccountType typeId{};
    QString name;
    Money balance;
    QString bankLogin; // how the account is managed: bank, card number, holder, phone
};

class Accounts
{
public:
    static QString typeCaption(AccountType type);    // "现金", "银行", "债务", "投资"
    static QString listLabel(AccountType type);      // "账户管理-->现金" ...
    static QString namePresetList(AccountType type); // "FinaMoney" ...
    static QString nameHint(AccountType type);
    static QString balanceHint(AccountType type);
    static QString typeHint(AccountType type); // the hints of the four navigation items
    // "合计: 100元": the total written as its shortest decimal text.
    static QString totalLabel(Money total);

    static QList<Account> ListOfType(const QSqlDatabase &db, AccountType type);
    static Account Load(const QSqlDatabase &db, int finaId);

    // Saves the account as the account dialog does: a new account (finaId 0) gets its id,
    // its "开户" batch dated 2009-01-01 and its first balance period beginning today; an
    // edited account whose balance changed gets a "修改余额" batch now. Editing always
    // marks the account changed. One transaction. Returns the new account's id, or 0.
    static int Save(TDM &dm, Account account, Money oldBalance, const QDate &today = QDate::currentDate());

    // Removes the account, its batches and their lines and stock lines, in one transaction.
    // Its balance periods and the transfer and loan records naming it stay.
    static void DeleteAccount(const QSqlDatabase &db, int finaId);
};

} // namespace lumeno
