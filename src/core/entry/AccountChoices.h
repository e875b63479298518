#pragma once
// The accounts the account picker offers: all accounts of a set of types, or those of
// one type, each list in the order the picker shows it.

#include "core/ledger/Accounts.h"

#include <QList>
#include <QSqlDatabase>

namespace lumeno {

class AccountChoices
{
public:
    // Accounts of the given types (every type when empty), by type and then by name.
    static QList<Account> OfTypes(const QSqlDatabase &db, const QList<AccountType> &types);
    // Accounts of one type, by name.
    static QList<Account> OfType(const QSqlDatabase &db, AccountType type);
};

} // namespace lumeno
