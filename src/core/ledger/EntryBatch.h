#pragma once
// The batch row of an income, expense or stock entry, written through the common writer
// order: inserted for a new entry, rewritten in place for an edited one.

#include "core/data/BusinessKind.h"
#include "core/data/Money.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace lumeno {

struct EntryBatch {
    int id = 0; // 0 for a new batch
    int batchNo = 0;
    int finaId = 0;
    BusinessKind kind = BusinessKind::System;
    QString name;
    QString memo;
};

// An entry's batch as stored, with its amount and business date.
struct StoredEntryBatch {
    EntryBatch batch;
    Money amount;
    QDateTime date;
};

// The batch of an income, expense or stock entry by its number; nullopt when there is none.
std::optional<StoredEntryBatch> LoadEntryBatch(const QSqlDatabase &db, int batchNo);

// Moves the account and the running balances from (oldAmount at oldDate) to (newAmount
// at newDate) and writes the row. Returns the batch's ID.
int WriteEntryBatch(const QSqlDatabase &db, const EntryBatch &batch, Money oldAmount, const QDateTime &oldDate,
                    Money newAmount, const QDateTime &newDate);

} // namespace lumeno
