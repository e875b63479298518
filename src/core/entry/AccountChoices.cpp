/*
 * Reads account rows from dFinaInfo for the account picker, for a list of types or for one type.
 * Both queries select kColumns and pass through readAll, which builds each Account from the
 * columns in that order. Every type is sent as a bound value behind its own placeholder.
 */
#include "core/entry/AccountChoices.h"

#include "core/data/Sql.h"

#include <QStringList>

namespace lumeno {

namespace {

QList<Account> readAll(QSqlQuery q)
{
    QList<Account> list;
    while (q.next())
        list.append({q.value(0).toInt(), accountTypeFromStored(q.value(1).toInt()), q.value(2).toString(),
                     Money::fromVariant(q.value(3)), q.value(4).toString()});
    return list;
}

const QString kColumns = QStringLiteral("FinaID, FinaTypeID, FinaName, CurBal, BankLogin");

} // namespace

QList<Account> AccountChoices::OfTypes(const QSqlDatabase &db, const QList<AccountType> &types)
{
    // The type list always starts with 0, a type no account has, so that it is never empty.
    QVariantList binds{0};
    QStringList marks{QStringLiteral("?")};
    const QList<AccountType> asked
        = types.isEmpty() ? QList<AccountType>(kAccountTypes.begin(), kAccountTypes.end()) : types;
    for (AccountType t : asked) {
        binds << stored(t);
        marks << QStringLiteral("?");
    }
    // With types {A, B}, the bound values become {0, stored(A), stored(B)} and the clause reads
    // "in (?,?,?)", one mark per value. An empty list asks for every entry of kAccountTypes.
    return readAll(sql::exec(db,
                             QStringLiteral("select %1 from dFinaInfo where FinaTypeID in (%2) "
                                            "order by FinaTypeID, FinaName")
                                 .arg(kColumns, marks.join(QLatin1Char(','))),
                             binds));
}

QList<Account> AccountChoices::OfType(const QSqlDatabase &db, AccountType type)
{
    return readAll(
        sql::exec(db, QStringLiteral("select %1 from dFinaInfo where FinaTypeID=? order by FinaName").arg(kColumns),
                  {stored(type)}));
}

} // namespace lumeno
