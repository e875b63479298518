/*
 * Holds the state of one batch being entered. startNew fills the fields for a new batch,
 * loadStored copies them from a stored one, and closeBatch resets them. Batch number 0 is what
 * tells a new batch from a stored one.
 */
#include "core/entry/BatchEntry.h"

#include "core/data/TDM.h"
#include "core/ledger/EntryBatch.h"

namespace lumeno {

void BatchEntry::closeBatch()
{
    m_open = false;
    m_batchNo = m_batchId = 0;
    m_oldAmount = Money();
    m_oldDate = {};
    m_removedIds.clear();
    finaId = 0;
    batchName.clear();
    memo.clear();
}

void BatchEntry::startNew(BusinessKind kind, const QList<AccountRow> &accounts, const QString &name, int slot)
{
    m_kind = kind;
    const QDateTime now = QDateTime::currentDateTime();
    // The time is kept to whole seconds, with the milliseconds dropped.
    busiDate = now.addMSecs(-now.time().msec());
    finaId = accounts.isEmpty() ? 0 : accounts.first().finaId;
    batchName = name;
    // The account last saved in this preset slot replaces the first one only while it is still
    // among the offered accounts.
    const int last = m_dm.presets().accountSlot(slot);
    for (const AccountRow &a : accounts)
        if (a.finaId == last)
            finaId = last;
    m_open = true;
}

bool BatchEntry::loadStored(int batchNo)
{
    const std::optional<StoredEntryBatch> stored = LoadEntryBatch(m_dm.db(), batchNo);
    if (!stored)
        return false;
    m_batchId = stored->batch.id;
    m_kind = stored->batch.kind;
    m_oldAmount = stored->amount;
    m_oldDate = busiDate = stored->date;
    finaId = stored->batch.finaId;
    batchName = stored->batch.name;
    memo = stored->batch.memo;
    m_batchNo = batchNo;
    return true;
}

int BatchEntry::numberToWrite() const
{
    return isNew() ? m_dm.NewId(QStringLiteral("BatchNo")) : m_batchNo;
}

} // namespace lumeno
