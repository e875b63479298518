#include "core/ledger/RunningBalance.h"

#include "core/data/DbTransaction.h"
#include "core/data/MoneyOverflow.h"
#include "core/data/Sql.h"

namespace lumeno {

Money BalanceAt(const QSqlDatabase &db, int finaId, int batchNo, const QDateTime &date, Money amount)
{
    // Batches of one second follow each other by ID, as in the ledger list, so the balance
    // before a date is the one after the last of them. The account's date index holds the
    // ID as its last key, so these reads touch one row.
    const QVariant before
        = sql::scalar(db,
                      QStringLiteral("select CurBal from tFinaBatch where FinaID=? and BusiDate<? and BatchNo<>? "
                                     "order by BusiDate desc, ID desc limit 1"),
                      {finaId, sql::dateTimeText(date.addMSecs(-100)), batchNo});
    if (before.isValid())
        return Money::fromVariant(before) + amount;
    const QVariant after
        = sql::scalar(db,
                      QStringLiteral("select CurBal from tFinaBatch where FinaID=? and BusiDate>? and BatchNo<>? "
                                     "order by BusiDate, ID limit 1"),
                      {finaId, sql::dateTimeText(date.addMSecs(100)), batchNo});
    return after.isValid() ? Money::fromVariant(after) : Money();
}

void ShiftLaterBalances(const QSqlDatabase &db, int finaId, int /*batchId*/, const QDateTime &date, Money amount)
{
    // The exact amount, down to the last of its four decimals: a rounded shift would move
    // the later balances away from the account's balance a little with every write.
    if (amount.isZero())
        return;
    sql::exec(db, QStringLiteral("update tFinaBatch set CurBal=lumeno_add(CurBal, ?) where FinaID=? and BusiDate>?"),
              {amount.toVariant(), finaId, sql::dateTimeText(date.addSecs(1))});
}

void MoveEntryDate(const QSqlDatabase &db, int finaId, int batchId, const QDateTime &oldDate, const QDateTime &newDate,
                   Money amount)
{
    const qint64 minutes = std::abs(oldDate.secsTo(newDate)) / 60;
    if (minutes <= 10)
        return;
    if (oldDate < newDate) {
        sql::exec(db,
                  QStringLiteral("update tFinaBatch set CurBal=lumeno_add(CurBal, ?) where FinaID=? and BusiDate "
                                 "between ? and ?"),
                  {(-amount).toVariant(), finaId, sql::dateTimeText(oldDate.addSecs(-1)),
                   sql::dateTimeText(newDate.addSecs(1))});
    } else {
        sql::exec(db,
                  QStringLiteral("update tFinaBatch set CurBal=lumeno_add(CurBal, ?) where FinaID=? and BusiDate "
                                 "between ? and ? and ID<>?"),
                  {amount.toVariant(), finaId, sql::dateTimeText(newDate.addSecs(-1)),
                   sql::dateTimeText(oldDate.addSecs(1)), batchId});
    }
}

void CloseBalanceDay(const QSqlDatabase &db, const QDate &lastBusinessDay, const QDate &today)
{
    DbTransaction t(db);
    sql::exec(db,
              QStringLiteral("update tFinaBal as a set EndDate=?, EndBal=b.CurBal from dFinaInfo as b "
                             "where a.FinaID=b.FinaID and b.IsUpdate=1 and a.EndBal is null"),
              {sql::dateText(lastBusinessDay)});
    sql::exec(db,
              QStringLiteral("insert into tFinaBal(FinaID, BeginDate, BeginBal, EndDate) "
                             "select FinaID, ?, CurBal, '2050-12-31 00:00:00' from dFinaInfo where IsUpdate=1"),
              {sql::dateText(today)});
    sql::exec(db, QStringLiteral("update dFinaInfo set IsUpdate=0"));
    t.commit();
}

void CheckBalancesFit(const QSqlDatabase &db, int finaId, const QDateTime &from)
{
    const QVariant inexact
        = finaId == 0 ? sql::scalar(db, QStringLiteral("select 1 from dFinaInfo where typeof(CurBal)='real' union all "
                                                       "select 1 from tFinaBatch where typeof(CurBal)='real' limit 1"))
                      : sql::scalar(db,
                                    QStringLiteral("select 1 from dFinaInfo where FinaID=? and typeof(CurBal)='real' "
                                                   "union all select 1 from tFinaBatch where FinaID=? and BusiDate>=? "
                                                   "and typeof(CurBal)='real' limit 1"),
                                    {finaId, finaId, from.isValid() ? sql::dateTimeText(from) : QString()});
    if (inexact.isValid())
        throw MoneyOverflow();
}

void RepairChain(const QSqlDatabase &db, int finaId, const QDateTime &from, const QDateTime &to)
{
    const QString lo = sql::dateTimeText(from);
    const QString hi = sql::dateTimeText(to);
    sql::exec(db,
              QStringLiteral("with chain as materialized ("
                             " select ID, lumeno_add(coalesce((select CurBal from tFinaBatch where FinaID=? and "
                             "   BusiDate<? order by BusiDate desc, ID desc limit 1), 0),"
                             "   sum(OccurBal) over (order by BusiDate, ID rows unbounded preceding)) as Bal"
                             " from tFinaBatch where FinaID=? and BusiDate between ? and ?) "
                             "update tFinaBatch set CurBal=(select Bal from chain where chain.ID=tFinaBatch.ID) "
                             "where ID in (select ID from chain)"),
              {finaId, lo, finaId, lo, hi});
}

void MoveAccountBalance(const QSqlDatabase &db, int finaId, Money change)
{
    sql::exec(db, QStringLiteral("update dFinaInfo set CurBal=lumeno_add(CurBal, ?), IsUpdate=1 where FinaID=?"),
              {change.toVariant(), finaId});
}

int WriteBatch(const QSqlDatabase &db, const BatchMove &m, const std::function<int(Money runningBalance)> &post)
{
    DbTransaction t(db);
    const Money change = m.change();
    MoveAccountBalance(db, m.finaId, change);
    const int id = post(BalanceAt(db, m.finaId, m.batchNo, m.newDate, m.newAmount));
    MoveEntryDate(db, m.finaId, id, m.oldDate, m.newDate, m.newAmount);
    ShiftLaterBalances(db, m.finaId, id, m.oldDate, change);
    // The corrections above leave the batch itself and its close neighbours wrong when
    // it moved later, or by ten minutes or less; recompute the stretch it moved across.
    // Every sum above is exact or fails the statement, so the later batches need no
    // second pass to prove that their balances still fit.
    const QDateTime lo = std::min(m.oldDate, m.newDate).addSecs(-1);
    const QDateTime hi = std::max(m.oldDate, m.newDate).addSecs(1);
    RepairChain(db, m.finaId, lo, hi);
    t.commit();
    return id;
}

} // namespace lumeno
