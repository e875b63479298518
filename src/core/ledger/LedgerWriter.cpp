/*
 * Writes new batches as a set. Every amount is checked first. Then, inside one transaction, the
 * needed batch numbers are reserved together and the rows and detail lines are inserted with a
 * placeholder balance. Each touched account is then moved once by its summed change, and its
 * running balances are recomputed from just before its earliest new batch to the end.
 */
#include "core/ledger/LedgerWriter.h"

#include "core/data/DbTransaction.h"
#include "core/data/IdCounter.h"
#include "core/data/MoneyOverflow.h"
#include "core/data/Sql.h"
#include "core/ledger/RunningBalance.h"

#include <QMap>

namespace lumeno {

namespace {

// The latest moment a batch can carry: the chain is repaired up to the account's end.
const QDateTime kEnd(QDate(9999, 12, 31), QTime(23, 59, 59));

// For each account, the sum of its new batches' amounts and the earliest of their dates, which
// bounds the repair.
struct AccountChange {
    Money total;
    QDateTime earliest;
};

} // namespace

int LedgerWriter::InsertBatchRow(const QSqlDatabase &db, const NewBatch &b, Money running)
{
    // A speciId of 0 is stored as NULL rather than 0.
    sql::exec(db,
              QStringLiteral("insert into tFinaBatch(BatchNo, FinaID, OccurBal, CurBal, MyMemo, BatchName, BusiDate, "
                             "FinaItemType, SpeciID) values(?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {b.batchNo, b.finaId, b.amount.toVariant(), running.toVariant(), b.memo, b.name,
               sql::dateTimeText(b.date), stored(b.kind), b.speciId == 0 ? QVariant() : QVariant(b.speciId)});
    // last_insert_rowid is per connection, so it returns this insert's ID.
    return sql::scalar(db, QStringLiteral("select last_insert_rowid()")).toInt();
}

void LedgerWriter::InsertDetails(const QSqlDatabase &db, int batchNo, const QList<NewDetail> &lines)
{
    for (int i = 0; i < lines.size(); ++i)
        sql::exec(db,
                  QStringLiteral(
                      "insert into tFinaDetail(BatchNo, FinaItemID, OccurBal, MyMemo, RecNo) values(?, ?, ?, ?, ?)"),
                  {batchNo, lines[i].categoryId, lines[i].amount.toVariant(), lines[i].memo, i + 1});
}

void LedgerWriter::AddBatches(const QSqlDatabase &db, QList<NewBatch> &batches)
{
    // Every amount and every sum is checked before anything is written.
    QMap<int, AccountChange> changes;
    int numbers = 0;
    // This pass writes nothing, so a MoneyOverflow thrown here leaves the database untouched.
    for (const NewBatch &b : std::as_const(batches)) {
        MoneyOverflow::withinLimit(b.amount);
        for (const NewDetail &l : b.lines)
            MoneyOverflow::withinLimit(l.amount);
        AccountChange &c = changes[b.finaId];
        c.total += b.amount;
        if (!c.earliest.isValid() || b.date < c.earliest)
            c.earliest = b.date;
        // Counts the incomes and expenses that still need a number, so that one Reserve call
        // covers them all.
        numbers += b.speciId == 0 && b.batchNo == 0 ? 1 : 0;
    }
    if (batches.isEmpty())
        return;

    DbTransaction t(db);
    // The numbers are taken as consecutive from the value Reserve returns, handed out with next++
    // below.
    int next = numbers > 0 ? IdCounter::Reserve(db, QStringLiteral("BatchNo"), numbers) : 0;
    for (NewBatch &b : batches) {
        if (b.speciId == 0 && b.batchNo == 0)
            b.batchNo = next++;
        // Sides of a transfer or loan (speciId set) keep their batchNo and get no detail lines.
        if (b.speciId == 0)
            InsertDetails(db, b.batchNo, b.lines);
        b.id = InsertBatchRow(db, b, Money()); // its running balance follows with the repair
    }
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        MoveAccountBalance(db, it.key(), it->total);
        RepairChain(db, it.key(), it->earliest.addSecs(-1), kEnd); // its sums are exact or refused
    }
    t.commit();
}

} // namespace lumeno
