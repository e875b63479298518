#include "core/entry/IncomeExpenseEntry.h"

#include "core/data/DbTransaction.h"
#include "core/data/Notifier.h"
#include "core/data/Prompter.h"
#include "core/data/Sql.h"
#include "core/data/TDM.h"
#include "core/ledger/EntryBatch.h"

#include <algorithm>

namespace lumeno {

IncomeExpenseEntry::IncomeExpenseEntry(TDM &dm) : m_dm(dm) {}

QString IncomeExpenseEntry::title(int kind)
{
    return kind == 1 ? QStringLiteral("收 入 管 理") : QStringLiteral("支 出 管 理");
}

QString IncomeExpenseEntry::defaultName(int kind)
{
    return kind == 1 ? QStringLiteral("新收入") : QStringLiteral("新支出");
}

QString IncomeExpenseEntry::memoPresets(int kind)
{
    return kind == 1 ? QStringLiteral("FinaGet") : QStringLiteral("FinaPay");
}

QString IncomeExpenseEntry::namePresets(int kind)
{
    return kind == 1 ? QStringLiteral("BatchNameGet") : QStringLiteral("BatchNamePay");
}

void IncomeExpenseEntry::Close()
{
    m_open = false;
    m_batchNo = m_batchId = 0;
    m_oldAmount = m_tracked = Money();
    m_oldDate = {};
    m_lines.clear();
    m_removedIds.clear();
    finaId = 0;
    batchName.clear();
    memo.clear();
}

bool IncomeExpenseEntry::OpenNew(int kind, int firstCategory)
{
    Close();
    m_dm.RefreshAccounts();
    m_dm.RefreshCategoryLists();
    const QList<AccountRow> &accounts = m_dm.Accounts();
    if (accounts.isEmpty()) {
        ShowWarning(noAccountWarning());
        return false;
    }
    m_kind = kind;
    busiDate = QDateTime::currentDateTime();
    busiDate = busiDate.addMSecs(-busiDate.time().msec());
    finaId = accounts.first().finaId;
    batchName = defaultName(kind);
    const int last = m_dm.presets().accountSlot(accountSlot(kind));
    for (const AccountRow &a : accounts)
        if (a.finaId == last)
            finaId = last;
    m_open = true;
    AddLine(firstCategory);
    return true;
}

bool IncomeExpenseEntry::OpenEdit(int batchNo)
{
    Close();
    m_dm.RefreshAccounts();
    m_dm.RefreshCategoryLists();
    const std::optional<StoredEntryBatch> stored = LoadEntryBatch(m_dm.db(), batchNo);
    if (!stored)
        return false;
    m_batchId = stored->batch.id;
    m_kind = stored->batch.kind == 1 ? 1 : 2;
    m_oldAmount = stored->amount;
    m_oldDate = busiDate = stored->date;
    finaId = stored->batch.finaId;
    batchName = stored->batch.name;
    memo = stored->batch.memo;
    m_batchNo = batchNo;
    QSqlQuery lines = sql::exec(m_dm.db(), QStringLiteral("select a.ID, a.FinaItemID, a.MyMemo, a.OccurBal from tFinaDetail a "
                                                          "where BatchNo=? order by a.RecNo, a.ID"), {batchNo});
    while (lines.next()) {
        const Money amount = Money::fromVariant(lines.value(3));
        m_lines.append({lines.value(0).toInt(), lines.value(1).toInt(), lines.value(2).toString(), amount, amount});
    }
    m_open = true;
    return true;
}

int IncomeExpenseEntry::AddLine(int categoryId)
{
    m_lines.append({0, categoryId, QString(), Money(), Money()});
    return int(m_lines.size()) - 1;
}

void IncomeExpenseEntry::SetLineAmount(int index, Money amount)
{
    if (index < 0 || index >= m_lines.size())
        return;
    EntryLine &l = m_lines[index];
    l.amount = amount;
    m_tracked += l.amount - l.amountAtEditStart;
    l.amountAtEditStart = l.amount;
}

void IncomeExpenseEntry::SetLineCategory(int index, int categoryId)
{
    if (index >= 0 && index < m_lines.size())
        m_lines[index].categoryId = categoryId;
}

void IncomeExpenseEntry::SetLineMemo(int index, const QString &text)
{
    if (index >= 0 && index < m_lines.size())
        m_lines[index].memo = text.left(50);
}

void IncomeExpenseEntry::RemoveLine(int index)
{
    if (index < 0 || index >= m_lines.size())
        return;
    const EntryLine l = m_lines.takeAt(index);
    m_tracked -= l.amount;
    if (l.id != 0)
        m_removedIds.append(l.id);
}

QString IncomeExpenseEntry::totalLabel() const
{
    return QStringLiteral("%1 元").arg((m_oldAmount.abs() + m_tracked).toShortString());
}

bool IncomeExpenseEntry::Post()
{
    // Lines without a category are dropped when the batch is written, so a batch whose
    // lines all lack one has nothing to record.
    const bool anyCategorised = std::any_of(m_lines.cbegin(), m_lines.cend(),
                                            [](const EntryLine &l) { return l.categoryId != 0; });
    if (!anyCategorised) {
        ShowWarning(noLineWarning());
        return false;
    }
    // A line without a category is dropped; its amount leaves the change with it, so the
    // account never moves by money that no line carries.
    for (int i = int(m_lines.size()) - 1; i >= 0; --i)
        if (m_lines[i].categoryId == 0)
            RemoveLine(i);

    const QSqlDatabase db = m_dm.db();
    DbTransaction t(db);
    // Nothing of the dialog's own state changes until the write has committed, so a
    // failed write can be retried as it stands.
    const bool isNewBatch = m_batchNo == 0;
    const int batchNo = isNewBatch ? m_dm.NewId(QStringLiteral("BatchNo")) : m_batchNo;
    const QDateTime oldDate = isNewBatch ? busiDate : m_oldDate;
    const Money change = m_kind == 1 ? m_tracked : -m_tracked;

    for (int id : m_removedIds)
        sql::exec(db, QStringLiteral("delete from tFinaDetail where ID=?"), {id});
    for (int i = 0; i < m_lines.size(); ++i) {
        const EntryLine &l = m_lines[i];
        if (l.id == 0)
            sql::exec(db, QStringLiteral("insert into tFinaDetail(BatchNo, FinaItemID, OccurBal, MyMemo, RecNo) values(?, ?, ?, ?, ?)"),
                      {batchNo, l.categoryId, l.amount.toVariant(), l.memo, i + 1});
        else
            sql::exec(db, QStringLiteral("update tFinaDetail set FinaItemID=?, OccurBal=?, MyMemo=?, RecNo=? where ID=?"),
                      {l.categoryId, l.amount.toVariant(), l.memo, i + 1, l.id});
    }

    WriteEntryBatch(db, {isNewBatch ? 0 : m_batchId, batchNo, finaId, m_kind, batchName, memo}, m_oldAmount, oldDate,
                    m_oldAmount + change, busiDate);
    t.commit();

    // The presets are remembered only once the batch is safely written.
    for (const EntryLine &l : m_lines)
        m_dm.RememberText(memoPresets(m_kind), l.memo);
    m_dm.presets().setAccountSlot(accountSlot(m_kind), finaId);
    m_dm.RememberText(namePresets(m_kind), batchName);
    Close();
    Notifier::post(Notice::EntrySaved);
    return true;
}

} // namespace lumeno
