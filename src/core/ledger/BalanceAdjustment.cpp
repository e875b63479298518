/*
 * Corrects an account's balance on a chosen day. It reads the running balance shown at the day's
 * end, and if the new balance differs it writes a system batch for the difference and moves the
 * account and its later running balances by that amount, all in one transaction. A saved notice is
 * posted afterwards.
 */
#include "core/ledger/BalanceAdjustment.h"

#include "core/data/DbTransaction.h"
#include "core/data/MoneyOverflow.h"
#include "core/data/Notifier.h"
#include "core/data/Sql.h"
#include "core/data/TDM.h"
#include "core/ledger/RunningBalance.h"

namespace lumeno {

Money BalanceAdjustment::ShownBalance(const QSqlDatabase &db, int finaId, const QDate &day)
{
    return BalanceAt(db, finaId, -1, QDateTime(day, QTime(23, 59, 59)), Money());
}

QDateTime BalanceAdjustment::AdjustmentTime(const QSqlDatabase &db, const QDate &day)
{
    // This looks at the batches of every account on the day. For example, a latest batch at
    // 14:30:10 places the adjustment at 14:32:10, after everything already recorded that day.
    const QVariant latest = sql::scalar(db,
                                        QStringLiteral("select max(BusiDate) as BusiDate from tFinaBatch "
                                                       "where BusiDate>=? and BusiDate<?"),
                                        {sql::dateText(day), sql::dateText(day.addDays(1))});
    // max() over no rows gives null, so a day with no batches falls back to 00:02:00.
    if (latest.isNull() || !latest.isValid())
        return QDateTime(day, QTime(0, 2, 0));
    return sql::parseDateTime(latest).addSecs(120);
}

bool BalanceAdjustment::Apply(TDM &dm, int finaId, const QDate &day, Money newBalance, const QString &reason)
{
    MoneyOverflow::withinLimit(newBalance);
    const QSqlDatabase db = dm.db();
    const Money shown = ShownBalance(db, finaId, day);
    // With 120 shown and 150 wanted, d is 30: the account's balance gains 30, and the batch stores
    // 30 as its amount and 150 as its running balance.
    const Money d = newBalance - shown;
    if (d.abs() < Money::fromRaw(10))
        return false;
    DbTransaction t(db);
    const QDateTime when = AdjustmentTime(db, day);
    // Marked changed, as every other write does, so that the next day-close records the
    // corrected balance for the trends.
    sql::exec(db, QStringLiteral("update dFinaInfo set CurBal=CurBal+?, IsUpdate=1 where FinaID=?"),
              {d.toVariant(), finaId});
    const int batchNo = dm.NewId(QStringLiteral("BatchNo"));
    sql::exec(db,
              QStringLiteral("insert into tFinaBatch(FinaID, BatchNo, OccurBal, CurBal, BatchName, FinaItemType, "
                             "BusiDate, MyMemo) values(?, ?, ?, ?, '修改余额', 0, ?, ?)"),
              {finaId, batchNo, d.toVariant(), newBalance.toVariant(), sql::dateTimeText(when),
               reason.isEmpty() ? QStringLiteral(" ") : reason});
    sql::exec(db,
              QStringLiteral("insert into tFinaDetail(BatchNo, OccurBal, FinaItemID, RecNo) values(?, ?, 999999, 1)"),
              {batchNo, d.toVariant()});
    ShiftLaterBalances(db, finaId, 0, when, d);
    // Batches within a second of the adjustment are not reached by the shift above.
    RepairChain(db, finaId, when.addSecs(-1), when.addSecs(1));
    CheckBalancesFit(db, finaId, when.addSecs(-1));
    t.commit();
    Notifier::post(Notice::EntrySaved);
    return true;
}

} // namespace lumeno
