#include "core/entry/IncomeExpenseEntry.h"

#include "core/data/DbTransaction.h"
#include "core/data/MoneyOverflow.h"
#include "core/data/Notifier.h"
#include "core/data/Prompter.h"
#include "core/data/Sql.h"
#include "core/data/TDM.h"
#include "core/ledger/EntryBatch.h"

namespace lumeno {

IncomeExpenseEntry::IncomeExpenseEntry(TDM &dm) : BatchEntry(dm)
{
    m_kind = BusinessKind::Income;
}

QString IncomeExpenseEntry::title(BusinessKind kind)
{
    return kind == BusinessKind::Income ? QStringLiteral("收 入 管 理") : QStringLiteral("支 出 管 理");
}

QString IncomeExpenseEntry::defaultName(BusinessKind kind)
{
    return kind == BusinessKind::Income ? QStringLiteral("新收入") : QStringLiteral("新支出");
}

QString IncomeExpenseEntry::memoPresets(BusinessKind kind)
{
    return kind == BusinessKind::Income ? QStringLiteral("FinaGet") : QStringLiteral("FinaPay");
}

QString IncomeExpenseEntry::namePresets(BusinessKind kind)
{
    return kind == BusinessKind::Income ? QStringLiteral("BatchNameGet") : QStringLiteral("BatchNamePay");
}

void IncomeExpenseEntry::Close()
{
    closeBatch();
    m_tracked = Money();
    m_lines.clear();
}

bool IncomeExpenseEntry::OpenNew(BusinessKind kind, int firstCategory)
{
    Close();
    m_dm.RefreshAccounts();
    m_dm.RefreshCategoryLists();
    const QList<AccountRow> &accounts = m_dm.Accounts();
    if (accounts.isEmpty()) {
        ShowWarning(noAccountWarning());
        return false;
    }
    startNew(kind, accounts, defaultName(kind), accountSlot(kind));
    AddLine(firstCategory);
    return true;
}

bool IncomeExpenseEntry::OpenEdit(int batchNo)
{
    Close();
    m_dm.RefreshAccounts();
    m_dm.RefreshCategoryLists();
    if (!loadStored(batchNo))
        return false;
    m_kind = m_kind == BusinessKind::Income ? BusinessKind::Income : BusinessKind::Expense;
    QSqlQuery lines = sql::exec(m_dm.db(),
                                QStringLiteral("select a.ID, a.FinaItemID, a.MyMemo, a.OccurBal from tFinaDetail a "
                                               "where BatchNo=? order by a.RecNo, a.ID"),
                                {batchNo});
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
    MoneyOverflow::withinLimit(amount);
    EntryLine &l = m_lines[index];
    m_tracked = m_tracked + amount - l.amountAtEditStart;
    l.amount = l.amountAtEditStart = amount;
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
    m_refusedLine = -1;
    // An amount on a line without a category has nowhere to go: the user picks one first.
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].categoryId == 0 && !m_lines[i].amount.isZero()) {
            m_refusedLine = i;
            ShowWarning(uncategorisedWarning(i + 1));
            return false;
        }
    // Lines with neither are dropped when the batch is written, so a batch of only such
    // lines has nothing to record.
    QList<EntryLine> kept;
    QList<int> removedIds = m_removedIds;
    for (const EntryLine &l : m_lines) {
        if (l.categoryId != 0)
            kept.append(l);
        else if (l.id != 0)
            removedIds.append(l.id);
    }
    if (kept.isEmpty()) {
        ShowWarning(noLineWarning());
        return false;
    }

    const QSqlDatabase db = m_dm.db();
    DbTransaction t(db);
    // Nothing of the dialog's own state changes until the write has committed, so a
    // failed write can be retried as it stands. A dropped line carries no amount, so the
    // change is the tracked total as it is.
    const int batchNo = numberToWrite();
    const Money change = m_kind == BusinessKind::Income ? m_tracked : -m_tracked;

    for (int id : removedIds)
        sql::exec(db, QStringLiteral("delete from tFinaDetail where ID=?"), {id});
    for (int i = 0; i < kept.size(); ++i) {
        const EntryLine &l = kept[i];
        if (l.id == 0)
            sql::exec(
                db,
                QStringLiteral(
                    "insert into tFinaDetail(BatchNo, FinaItemID, OccurBal, MyMemo, RecNo) values(?, ?, ?, ?, ?)"),
                {batchNo, l.categoryId, l.amount.toVariant(), l.memo, i + 1});
        else
            sql::exec(db,
                      QStringLiteral("update tFinaDetail set FinaItemID=?, OccurBal=?, MyMemo=?, RecNo=? where ID=?"),
                      {l.categoryId, l.amount.toVariant(), l.memo, i + 1, l.id});
    }

    WriteEntryBatch(db, {m_batchId, batchNo, finaId, m_kind, batchName, memo}, m_oldAmount, dateToMoveFrom(),
                    m_oldAmount + change, busiDate);
    t.commit();

    // The presets are remembered only once the batch is safely written.
    for (const EntryLine &l : kept)
        m_dm.RememberText(memoPresets(m_kind), l.memo);
    m_dm.presets().setAccountSlot(accountSlot(m_kind), finaId);
    m_dm.RememberText(namePresets(m_kind), batchName);
    // The entry's month goes with the notice, so that its budget is looked at however
    // long ago the entry was first recorded.
    const int month = busiDate.date().year() * 100 + busiDate.date().month();
    Close();
    Notifier::post(Notice::EntrySaved, month);
    return true;
}

} // namespace lumeno
