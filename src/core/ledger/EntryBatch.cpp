/*
 * Loads an entry's batch row by its number and writes it back through the common running-balance
 * writer, whose callback gets the running balance and returns the row's ID. A new batch is
 * inserted through LedgerWriter; an existing one is updated in place.
 */
#include "core/ledger/EntryBatch.h"

#include "core/data/Sql.h"
#include "core/ledger/LedgerWriter.h"
#include "core/ledger/RunningBalance.h"

namespace lumeno {

std::optional<StoredEntryBatch> LoadEntryBatch(const QSqlDatabase &db, int batchNo)
{
    QSqlQuery q = sql::exec(db,
                            QStringLiteral("select ID, FinaItemType, OccurBal, BusiDate, FinaID, BatchName, MyMemo "
                                           "from tFinaBatch where BatchNo=?"),
                            {batchNo});
    // Only the first row with this batch number is read.
    if (!q.next())
        return std::nullopt;
    StoredEntryBatch s;
    // Columns map by position: ID (0), FinaID (4), kind (1), name (5) and memo (6).
    s.batch = {q.value(0).toInt(),    batchNo,
               q.value(4).toInt(),    businessKindFromStored(q.value(1).toInt()),
               q.value(5).toString(), q.value(6).toString()};
    s.amount = Money::fromVariant(q.value(2));
    s.date = sql::parseDateTime(q.value(3));
    return s;
}

int WriteEntryBatch(const QSqlDatabase &db, const EntryBatch &b, Money oldAmount, const QDateTime &oldDate,
                    Money newAmount, const QDateTime &newDate)
{
    const BatchMove move{b.finaId, b.batchNo, oldAmount, oldDate, newAmount, newDate};
    return WriteBatch(db, move, [&](Money running) {
        // The values follow the placeholders of the update below in order, and the row's ID is
        // appended last for its where clause.
        const QVariantList fields{
            newAmount.toVariant(), running.toVariant(), sql::dateTimeText(newDate), b.finaId, b.name, b.memo,
            stored(b.kind)};
        if (b.id == 0) {
            NewBatch row;
            row.finaId = b.finaId;
            row.kind = b.kind;
            row.name = b.name;
            row.memo = b.memo;
            row.date = newDate;
            row.amount = newAmount;
            row.batchNo = b.batchNo;
            return LedgerWriter::InsertBatchRow(db, row, running);
        }
        sql::exec(db,
                  QStringLiteral("update tFinaBatch set OccurBal=?, CurBal=?, BusiDate=?, FinaID=?, BatchName=?, "
                                 "MyMemo=?, FinaItemType=? where ID=?"),
                  fields + QVariantList{b.id});
        return b.id;
    });
}

} // namespace lumeno
