#pragma once
// What the account overview shows: the assets per account type for the pie, every
// account's balance grouped by type with a grand total, and today's, this month's and this
// year's income and expense with the reports they lead to.

#include "core/data/AccountType.h"
#include "core/data/Money.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace lumeno {

struct AssetTypeRow {
    AccountType typeId{};
    QString typeName;
    Money curBal;
};

struct AccountBalanceRow {
    enum class Kind { Type, Account, Total };
    Kind kind = Kind::Account;
    int typeId = 0;
    int finaId = 0;
    QString name; // an account's name comes indented by four blanks
    Money curBal;
};

struct PeriodSummaryRow {
    int recNo = 0;    // 1 day, 2 month, 3 year: also the report's kind
    QString busiDate; // "2026年12月13日", "2026年12月合计", "    2026年累计"
    // Both empty when the period has no income or expense entry at all.
    std::optional<Money> amtGet;
    std::optional<Money> amtPay; // absolute
    QString report;              // "财务日报", "财务月报", "财务年报"
};

class AssetOverview
{
public:
    // One row per account type 1 to 4 that has accounts, in type order.
    static QList<AssetTypeRow> AssetDistribution(const QSqlDatabase &db);
    // What one has, for the pie: per account type 1 to 4 the sum of its accounts' balances
    // above 0, types without any left out. A debt or an overdraft is no part of it.
    static QList<AssetTypeRow> Holdings(const QSqlDatabase &db);
    // The accounts of types 1 to 4 whose balance is below 0 (debts, overdrafts), in type
    // and account order, names not indented.
    static QList<AccountBalanceRow> NegativeBalances(const QSqlDatabase &db);
    // Type rows (types 1 to 4), account rows and the total row "合计", ordered by type and
    // account, the total last.
    static QList<AccountBalanceRow> BalanceList(const QSqlDatabase &db);
    // The three summary rows for `today`; every period runs from its first instant up to,
    // not including, tomorrow at 00:00.
    static QList<PeriodSummaryRow> Summary(const QSqlDatabase &db, const QDate &today);
};

} // namespace lumeno
