#pragma once
// The one writer of new batches. A dialog's entry and an import's many go through the
// same row insert, the same account move and changed mark, the same running-balance
// repair and the same checks: every amount within the limit, every balance exact.

#include "core/data/BusinessKind.h"
#include "core/data/Money.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace lumeno {

struct NewDetail {
    int categoryId = 0;
    Money amount;
    QString memo;
};

// A new batch: an income or expense with its detail lines, or one side of a transfer or
// loan (speciId set, no lines).
struct NewBatch {
    int finaId = 0;
    BusinessKind kind = BusinessKind::System;
    QString name;
    QString memo;
    QDateTime date;
    Money amount; // as the account moves: positive in, negative out
    QList<NewDetail> lines;
    int speciId = 0;
    int batchNo = 0; // an income or expense gets its number from the writer when 0
    int id = 0;      // set by the writer
};

class LedgerWriter
{
public:
    // Inserts the batch row with its running balance; returns the row's ID.
    static int InsertBatchRow(const QSqlDatabase &db, const NewBatch &batch, Money runningBalance);
    // Inserts an income or expense's detail lines, numbered from 1.
    static void InsertDetails(const QSqlDatabase &db, int batchNo, const QList<NewDetail> &lines);

    // Writes many new batches at once, inside the caller's transaction when there is one:
    // numbers handed out in one step, rows inserted, each account moved once and its
    // running balances recomputed once from its earliest new batch. Throws MoneyOverflow
    // when an amount is beyond the limit or a balance would no longer be exact; the
    // caller's transaction then leaves the book as it was.
    static void AddBatches(const QSqlDatabase &db, QList<NewBatch> &batches);
};

} // namespace lumeno
