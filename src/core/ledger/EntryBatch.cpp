#include "core/ledger/EntryBatch.h"

#include "core/data/Sql.h"
#include "core/ledger/RunningBalance.h"

namespace lumeno {

int WriteEntryBatch(const QSqlDatabase &db, const EntryBatch &b, Money oldAmount, const QDateTime &oldDate,
                    Money newAmount, const QDateTime &newDate)
{
    const BatchMove move{b.finaId, b.batchNo, oldAmount, oldDate, newAmount, newDate};
    return WriteBatch(db, move, [&](Money running) {
        const QVariantList fields{newAmount.toVariant(), running.toVariant(), sql::dateTimeText(newDate),
                                  b.finaId, b.name, b.memo, b.kind};
        if (b.id == 0) {
            sql::exec(db, QStringLiteral("insert into tFinaBatch(OccurBal, CurBal, BusiDate, FinaID, BatchName, MyMemo, "
                                         "FinaItemType, BatchNo) values(?, ?, ?, ?, ?, ?, ?, ?)"),
                      fields + QVariantList{b.batchNo});
            return sql::scalar(db, QStringLiteral("select last_insert_rowid()")).toInt();
        }
        sql::exec(db, QStringLiteral("update tFinaBatch set OccurBal=?, CurBal=?, BusiDate=?, FinaID=?, BatchName=?, "
                                     "MyMemo=?, FinaItemType=? where ID=?"),
                  fields + QVariantList{b.id});
        return b.id;
    });
}

} // namespace lumeno
