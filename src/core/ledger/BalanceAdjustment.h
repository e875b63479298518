#pragma once
// Correcting an account's balance at the end of a chosen day with a system batch
// "修改余额", without recording an income or expense.

#include "core/data/Money.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

namespace lumeno {

class TDM;

class BalanceAdjustment
{
public:
    // The running balance after the account's last batch up to the end of `day`.
    static Money ShownBalance(const QSqlDatabase &db, int finaId, const QDate &day);
    // Two minutes after the day's latest batch of any account, or 00:02:00 of the day.
    static QDateTime AdjustmentTime(const QSqlDatabase &db, const QDate &day);
    // Records the difference between `newBalance` and the shown balance. One transaction.
    // Returns false (nothing written) when the difference is below 0.001.
    static bool Apply(TDM &dm, int finaId, const QDate &day, Money newBalance, const QString &reason);
};

} // namespace lumeno
