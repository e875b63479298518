/*
 * Builds the choices of the 查询统计 page. Prepare refreshes the data module's accounts and turns them
 * into two account lists, one of them led by "所有" with the pattern "%". It also reads the category
 * list from the database and sets the default period to today's whole month.
 */
#include "core/reports/QueryChoices.h"

#include "core/data/Sql.h"
#include "core/data/TDM.h"

namespace lumeno {

QList<AccountChoice> QueryChoices::AccountList(const QList<AccountRow> &accounts, bool withAll)
{
    QList<AccountChoice> list;
    if (withAll)
        list.append({QStringLiteral("所有"), QStringLiteral("%")});
    for (const AccountRow &a : accounts)
        list.append({a.name, QString::number(a.finaId)});
    return list;
}

QList<CategoryChoice> QueryChoices::CategoryList(const QSqlDatabase &db)
{
    QList<CategoryChoice> list;
    QSqlQuery q = sql::exec(db,
                            QStringLiteral("select FinaItemID, FinaItemLevel, FinaItemName from dFinaItemInfo "
                                           "where FinaItemType in (?,?,?) and IsDel=0 "
                                           "order by RecNo, FinaItemLevel, FinaItemID"),
                            {1, 2, 3});
    // "所有" comes first whatever the query returns. Level 1 rows become groups, level 2 rows become
    // indented sub-categories, and rows of any other level are left out.
    list.append({QStringLiteral("所有"), CategoryChoice::Scope::All, 0});
    while (q.next()) {
        const int level = q.value(1).toInt();
        const QString name = q.value(2).toString();
        if (level == 1)
            list.append({name, CategoryChoice::Scope::Group, q.value(0).toInt()});
        else if (level == 2)
            list.append({QStringLiteral("    ") + name, CategoryChoice::Scope::Item, q.value(0).toInt()});
    }
    return list;
}

QueryChoices QueryChoices::Prepare(TDM &dm, const QDate &today)
{
    QueryChoices c;
    // Both account lists are built after the refresh, so they hold the same accounts.
    dm.RefreshAccounts();
    c.accountsWithAll = AccountList(dm.Accounts(), true);
    c.accounts = AccountList(dm.Accounts(), false);
    c.categories = CategoryList(dm.db());
    c.today = today;
    c.monthFirst = QDate(today.year(), today.month(), 1);
    // The first of next month minus one day; for February of a leap year this gives the 29th.
    c.monthLast = c.monthFirst.addMonths(1).addDays(-1);
    return c;
}

} // namespace lumeno
