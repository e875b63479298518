#pragma once
// Deleting the batch under the ledger list's cursor: with its balances restored (the
// account's balance and the running balances after it), or directly, leaving every
// balance as it is. A transfer, loan or repayment goes as a whole: both batches and its
// record; a loan whose last repayment goes is open again. A stock trade goes with its
// lines, and restoring takes them out of the holdings.

#include "core/data/BusinessKind.h"

#include <QSqlDatabase>
#include <QString>

namespace lumeno {

struct LedgerRow;

class DeleteEntry
{
public:
    static QString restoreQuestion()
    {
        return QStringLiteral("这个操作将删除这个账务, 同时恢复相关账户变动余额, 是否继续?");
    }
    static QString directQuestion() { return QStringLiteral("这个操作将直接删除这个账务, 是否继续?"); }
    static QString doneMessage() { return QStringLiteral("删除完毕!"); }

    // One transaction. Returns false when the kind is one nothing is deleted for.
    static bool Run(const QSqlDatabase &db, int batchNo, int speciId, BusinessKind kind, bool restore);
};

} // namespace lumeno
