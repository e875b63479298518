#pragma once
// Totals of the ledger per business kind, one row per day of a month or per month of a
// year, over all cash, bank and debt accounts or one account. Stock trades are not
// counted, and transfers and loans only on the side that carries their kind and name.

#include "core/data/Money.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <array>
#include <optional>

namespace lumeno {

struct KindTotalsRow {
    QDate date;               // the day, in the monthly statistics
    int month = 0;            // the month number, in the yearly statistics
    std::array<Money, 9> bal; // kinds 0 to 8
};

class KindStatistics
{
public:
    static constexpr int Columns = 9;
    // "系统", "收入", "支出", "存款", "取款", "借出", "借入", "借出归还", "借入归还"
    static QStringList captions();
    // The field names of the columns: "Bal0" ... "Bal8".
    static QString field(int column);

    // The years offered: 2005 to 2030, widened to reach the current year.
    static QList<int> years(int currentYear);
    // " 1月" ... " 9月", "10月" ... "12月"
    static QStringList monthItems();
    // The month a month item names: " 1月" gives 1, "12月" gives 12; 0 for anything else.
    static int monthOfItem(const QString &item);

    // No account means every account.
    static QList<KindTotalsRow> MonthStatistics(const QSqlDatabase &db, int year, int month, std::optional<int> finaId);
    static QList<KindTotalsRow> YearStatistics(const QSqlDatabase &db, int year, std::optional<int> finaId);

private:
    static QList<KindTotalsRow> run(const QSqlDatabase &db, bool byDay, const QDate &from, const QDate &to,
                                    std::optional<int> finaId);
};

} // namespace lumeno
