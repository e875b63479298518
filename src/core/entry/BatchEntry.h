#pragma once
// What the income, expense and stock entries share: the batch's own fields, the stored
// batch an edit starts from, and the lines removed since the entry was opened.

#include "core/data/BusinessKind.h"
#include "core/data/Money.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace lumeno {

class TDM;
struct AccountRow;

class BatchEntry
{
public:
    bool isOpen() const { return m_open; }
    bool isNew() const { return m_batchNo == 0; }
    BusinessKind kind() const { return m_kind; }
    int batchNo() const { return m_batchNo; }
    Money oldAmount() const { return m_oldAmount; }

    QDateTime busiDate;
    int finaId = 0;
    QString batchName;
    QString memo;

protected:
    explicit BatchEntry(TDM &dm) : m_dm(dm) {}
    ~BatchEntry() = default;

    // Forgets the batch and everything held for it.
    void closeBatch();
    // A new batch of `kind` on the account used last time (preset slot `slot`) when it is
    // still offered, else on the first one.
    void startNew(BusinessKind kind, const QList<AccountRow> &accounts, const QString &name, int slot);
    // The stored batch's fields; false when there is no such batch.
    bool loadStored(int batchNo);
    // The number a write uses: the stored one, or the next of the counter for a new batch.
    int numberToWrite() const;
    // The date the running balances move from: the stored one, or the new batch's own.
    QDateTime dateToMoveFrom() const { return isNew() ? busiDate : m_oldDate; }

    TDM &m_dm;
    bool m_open = false;
    BusinessKind m_kind = BusinessKind::System;
    int m_batchNo = 0;
    int m_batchId = 0;
    Money m_oldAmount;
    QDateTime m_oldDate;
    QList<int> m_removedIds;
};

} // namespace lumeno
