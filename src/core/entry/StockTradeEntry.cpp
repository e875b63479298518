/*
 * Edits one stock purchase or sale as a batch with trade lines. The line setters route amount and
 * fee changes through `saveLine`, which keeps `m_trackedAmount` and `m_trackedFare` as the change
 * since the entry was opened: both start at zero, and each line remembers the amount and fee last
 * counted for it. `totalLabel` adds that change to the stored amount for display. `Post` drops
 * lines without a code, applies each remaining line to the holdings, rewrites the detail rows and
 * moves the account batch, all in one transaction.
 */
#include "core/entry/StockTradeEntry.h"

#include "core/data/DbTransaction.h"
#include "core/data/MoneyOverflow.h"
#include "core/data/Notifier.h"
#include "core/data/Prompter.h"
#include "core/data/Sql.h"
#include "core/data/TDM.h"
#include "core/entry/SpeciBusiEntry.h"
#include "core/ledger/EntryBatch.h"
#include "core/ledger/Holdings.h"

namespace lumeno {

QString StockTradeEntry::title(BusinessKind kind)
{
    return kind == Purchase ? QStringLiteral("买 入 股 票") : QStringLiteral("卖 出 股 票");
}

QString StockTradeEntry::defaultName(BusinessKind kind)
{
    return kind == Purchase ? QStringLiteral("买入股票") : QStringLiteral("卖出股票");
}

StockTradeEntry::StockTradeEntry(TDM &dm) : BatchEntry(dm)
{
    m_kind = Purchase;
}

QList<AccountRow> StockTradeEntry::accounts() const
{
    return SpeciBusiEntry::AccountsOfTypes(m_dm.db(), {AccountType::Investment});
}

void StockTradeEntry::Close()
{
    closeBatch();
    m_trackedAmount = m_trackedFare = Money();
    m_lines.clear();
}

// Any kind other than Sale opens a purchase. The new entry starts with one empty line.
bool StockTradeEntry::OpenNew(BusinessKind kind)
{
    Close();
    const QList<AccountRow> list = accounts();
    if (list.isEmpty()) {
        ShowWarning(noAccountWarning());
        return false;
    }
    const BusinessKind k = kind == Sale ? Sale : Purchase;
    startNew(k, list, defaultName(k), accountSlot(k));
    AddLine();
    return true;
}

bool StockTradeEntry::OpenEdit(int batchNo)
{
    Close();
    if (!loadStored(batchNo))
        return false;
    // Every stored kind other than Purchase is treated as a sale from here on.
    m_kind = m_kind == Purchase ? Purchase : Sale;
    QSqlQuery lines = sql::exec(m_dm.db(),
                                QStringLiteral("select ID, StockNo, StockName, OccurNum, Price, Fare from tStockDetail "
                                               "where BatchNo=? order by RecNo, ID"),
                                {batchNo});
    while (lines.next()) {
        TradeLine l{lines.value(0).toInt(),
                    lines.value(1).toString(),
                    lines.value(2).toString(),
                    lines.value(3).toLongLong(),
                    Money::fromVariant(lines.value(4)),
                    Money::fromVariant(lines.value(5)),
                    {},
                    {}};
        // Each loaded line counts as already included at its current amount and fee, so the
        // tracked totals stay zero until something changes.
        l.amountAtEditStart = l.amount();
        l.fareAtEditStart = l.fare;
        m_lines.append(l);
    }
    m_open = true;
    return true;
}

int StockTradeEntry::AddLine()
{
    m_lines.append(TradeLine{});
    return int(m_lines.size()) - 1;
}

// Each new total is computed before anything is assigned, so an overflow thrown here leaves the
// line and both totals as they were. Example: a stored line of 1000 changed to 1500 adds 500 to
// the tracked amount and records 1500. A later change to 1200 then takes off 300, for a net
// tracked change of 200.
void StockTradeEntry::saveLine(int index, const TradeLine &changed)
{
    // The line takes its new values only when they and the totals fit.
    Money amount;
    try {
        amount = changed.amount();
    } catch (const MoneyOverflow &) {
        throw MoneyOverflow(MoneyOverflow::tooLargeMessage());
    }
    MoneyOverflow::withinLimit(amount);
    const Money fare = MoneyOverflow::withinLimit(changed.fare);
    const Money trackedAmount = m_trackedAmount + amount - m_lines[index].amountAtEditStart;
    const Money trackedFare = m_trackedFare + fare - m_lines[index].fareAtEditStart;
    TradeLine &l = m_lines[index];
    l = changed;
    m_trackedAmount = trackedAmount;
    m_trackedFare = trackedFare;
    l.amountAtEditStart = amount;
    l.fareAtEditStart = fare;
}

// Removing a stored line of 1000 takes 1000 off the tracked amount. Its ID is queued so `Post`
// deletes its detail row.
void StockTradeEntry::RemoveLine(int index)
{
    if (index < 0 || index >= m_lines.size())
        return;
    const TradeLine l = m_lines.takeAt(index);
    m_trackedAmount -= l.amount();
    m_trackedFare -= l.fare;
    if (l.id != 0)
        m_removedIds.append(l.id);
}

// Codes are trimmed and cut to six characters, and an empty result changes nothing. The code is
// set even when no name is found. Amounts are not touched, so the tracked totals need no update.
void StockTradeEntry::SetLineCode(int index, const QString &code)
{
    const QString c = code.trimmed().left(6);
    if (index < 0 || index >= m_lines.size() || c.isEmpty())
        return;
    m_lines[index].stockNo = c;
    // A code missing from the directory keeps the name its holding already has.
    const QString listed = isPurchase() ? Holdings::DirectoryName(m_dm.db(), c).left(10) : QString();
    m_lines[index].stockName = listed.isEmpty() ? Holdings::Find(m_dm.db(), c).stockName : listed;
}

// The name is cut to ten characters, the same length a directory name is cut to.
bool StockTradeEntry::SetLineName(int index, const QString &name)
{
    if (index < 0 || index >= m_lines.size() || !isPurchase())
        return false;
    TradeLine &l = m_lines[index];
    if (!Holdings::DirectoryName(m_dm.db(), l.stockNo).isEmpty())
        return false;
    l.stockName = name.trimmed().left(10);
    return true;
}

void StockTradeEntry::SetLineQuantity(int index, qint64 quantity)
{
    if (index < 0 || index >= m_lines.size())
        return;
    TradeLine l = m_lines[index];
    l.quantity = quantity;
    saveLine(index, l);
}

void StockTradeEntry::SetLinePrice(int index, Money price)
{
    if (index < 0 || index >= m_lines.size())
        return;
    TradeLine l = m_lines[index];
    l.price = price;
    saveLine(index, l);
}

void StockTradeEntry::SetLineFare(int index, Money fare)
{
    if (index < 0 || index >= m_lines.size())
        return;
    TradeLine l = m_lines[index];
    l.fare = fare;
    saveLine(index, l);
}

// Example: a new purchase with lines totalling 1000 and fees of 5 shows 1005; the same figures on
// a sale show 995.
QString StockTradeEntry::totalLabel() const
{
    const Money shown = m_oldAmount.abs() + m_trackedAmount + (isPurchase() ? m_trackedFare : -m_trackedFare);
    return QStringLiteral("%1 元").arg(shown.toShortString());
}

// Only `currentLine` must have a code. Other codeless lines are silently dropped below.
bool StockTradeEntry::Post(int currentLine)
{
    if (m_lines.isEmpty() || currentLine < 0 || currentLine >= m_lines.size()
        || m_lines[currentLine].stockNo.isEmpty()) {
        ShowWarning(QStringLiteral("没有记账的数据! 请先录入!!"));
        return false;
    }
    // Lines without a code are dropped, and their amounts and fees leave the change with
    // them. Nothing held here changes until the write has committed, so a failed write
    // can be retried as it stands.
    QList<TradeLine> kept;
    QList<int> removedIds = m_removedIds;
    // Work on copies, so that `m_lines`, `m_removedIds` and the totals are untouched if the write
    // throws before the commit.
    Money amounts = m_trackedAmount;
    Money fares = m_trackedFare;
    for (const TradeLine &l : m_lines) {
        if (!l.stockNo.isEmpty()) {
            kept.append(l);
            continue;
        }
        amounts -= l.amount();
        fares -= l.fare;
        if (l.id != 0)
            removedIds.append(l.id);
    }

    const QSqlDatabase db = m_dm.db();
    DbTransaction t(db);
    const int batchNo = numberToWrite();
    // On an edit, `TakeBackLines` runs before the lines are applied again.
    if (!isNew())
        Holdings::TakeBackLines(db, batchNo, isPurchase());
    // A purchase takes the amounts and fees out of the account and a sale brings in the amounts
    // minus the fees. Example: a new purchase of 1000 with a fee of 5 gives a change of -1005.
    const Money change = isPurchase() ? -(amounts + fares) : amounts - fares;

    for (int id : removedIds)
        sql::exec(db, QStringLiteral("delete from tStockDetail where ID=?"), {id});
    // Kept lines are numbered again from 1 in their current order. A line with ID 0 is inserted
    // and any other is updated in place.
    for (int i = 0; i < kept.size(); ++i) {
        TradeLine &l = kept[i];
        const Holdings::Applied applied
            = Holdings::ApplyLine(db, l.stockNo, l.stockName, l.quantity, l.amount(), isPurchase());
        // A sale always takes the name the holdings report, and a purchase takes it only when the
        // line has none.
        if (!isPurchase() || l.stockName.isEmpty())
            l.stockName = applied.name;
        const QVariantList fields{batchNo,
                                  i + 1,
                                  l.stockNo,
                                  l.stockName,
                                  l.quantity,
                                  l.price.toVariant(),
                                  l.amount().toVariant(),
                                  l.fare.toVariant(),
                                  applied.costBefore.toVariant()};
        if (l.id == 0)
            sql::exec(db,
                      QStringLiteral(
                          "insert into tStockDetail(BatchNo, RecNo, StockNo, StockName, OccurNum, Price, Amt, Fare, "
                          "CostBefore) values(?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      fields);
        else
            sql::exec(db,
                      QStringLiteral("update tStockDetail set BatchNo=?, RecNo=?, StockNo=?, StockName=?, OccurNum=?, "
                                     "Price=?, Amt=?, Fare=?, CostBefore=? where ID=?"),
                      fields + QVariantList{l.id});
    }

    // The batch moves from the stored amount at its old date to the stored amount plus the change
    // at the entry's date.
    WriteEntryBatch(db, {m_batchId, batchNo, finaId, m_kind, batchName, memo}, m_oldAmount, dateToMoveFrom(),
                    m_oldAmount + change, busiDate);
    t.commit();

    m_dm.presets().setAccountSlot(accountSlot(m_kind), finaId);
    Close();
    Notifier::post(Notice::EntrySaved);
    return true;
}

} // namespace lumeno
