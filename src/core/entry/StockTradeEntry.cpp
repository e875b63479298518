#include "core/entry/StockTradeEntry.h"

#include "core/data/DbTransaction.h"
#include "core/data/Notifier.h"
#include "core/data/Prompter.h"
#include "core/data/Sql.h"
#include "core/data/TDM.h"
#include "core/entry/Holdings.h"
#include "core/entry/SpeciBusiEntry.h"
#include "core/ledger/EntryBatch.h"

namespace lumeno {

QString StockTradeEntry::title(int kind)
{
    return kind == Purchase ? QStringLiteral("买 入 股 票") : QStringLiteral("卖 出 股 票");
}

QString StockTradeEntry::defaultName(int kind)
{
    return kind == Purchase ? QStringLiteral("买入股票") : QStringLiteral("卖出股票");
}

StockTradeEntry::StockTradeEntry(TDM &dm) : m_dm(dm) {}

QList<AccountRow> StockTradeEntry::accounts() const
{
    return SpeciBusiEntry::AccountsOfTypes(m_dm.db(), {4});
}

void StockTradeEntry::Close()
{
    m_open = false;
    m_batchNo = m_batchId = 0;
    m_oldAmount = m_trackedAmount = m_trackedFare = Money();
    m_oldDate = {};
    m_lines.clear();
    m_removedIds.clear();
    finaId = 0;
    batchName.clear();
    memo.clear();
}

bool StockTradeEntry::OpenNew(int kind)
{
    Close();
    const QList<AccountRow> list = accounts();
    if (list.isEmpty()) {
        ShowWarning(noAccountWarning());
        return false;
    }
    m_kind = kind == Sale ? Sale : Purchase;
    const QDateTime now = QDateTime::currentDateTime();
    busiDate = now.addMSecs(-now.time().msec());
    finaId = list.first().finaId;
    batchName = defaultName(m_kind);
    const int last = m_dm.presets().accountSlot(accountSlot(m_kind));
    for (const AccountRow &a : list)
        if (a.finaId == last)
            finaId = last;
    m_open = true;
    AddLine();
    return true;
}

bool StockTradeEntry::OpenEdit(int batchNo)
{
    Close();
    const std::optional<StoredEntryBatch> stored = LoadEntryBatch(m_dm.db(), batchNo);
    if (!stored)
        return false;
    m_batchId = stored->batch.id;
    m_kind = stored->batch.kind == Purchase ? Purchase : Sale;
    m_oldAmount = stored->amount;
    m_oldDate = busiDate = stored->date;
    finaId = stored->batch.finaId;
    batchName = stored->batch.name;
    memo = stored->batch.memo;
    m_batchNo = batchNo;
    QSqlQuery lines = sql::exec(m_dm.db(), QStringLiteral("select ID, StockNo, StockName, OccurNum, Price, Fare from tStockDetail "
                                                          "where BatchNo=? order by RecNo, ID"), {batchNo});
    while (lines.next()) {
        TradeLine l{lines.value(0).toInt(), lines.value(1).toString(), lines.value(2).toString(), lines.value(3).toLongLong(),
                    Money::fromVariant(lines.value(4)), Money::fromVariant(lines.value(5)), {}, {}};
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

void StockTradeEntry::saveLine(int index)
{
    TradeLine &l = m_lines[index];
    m_trackedAmount += l.amount() - l.amountAtEditStart;
    m_trackedFare += l.fare - l.fareAtEditStart;
    l.amountAtEditStart = l.amount();
    l.fareAtEditStart = l.fare;
}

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

void StockTradeEntry::SetLineCode(int index, const QString &code)
{
    const QString c = code.trimmed().left(6);
    if (index < 0 || index >= m_lines.size() || c.isEmpty())
        return;
    m_lines[index].stockNo = c;
    if (isPurchase())
        m_lines[index].stockName = Holdings::DirectoryName(m_dm.db(), c).left(10);
    else
        m_lines[index].stockName = Holdings::Find(m_dm.db(), c).stockName;
}

void StockTradeEntry::SetLineQuantity(int index, qint64 quantity)
{
    if (index < 0 || index >= m_lines.size())
        return;
    m_lines[index].quantity = quantity;
    saveLine(index);
}

void StockTradeEntry::SetLinePrice(int index, Money price)
{
    if (index < 0 || index >= m_lines.size())
        return;
    m_lines[index].price = price;
    saveLine(index);
}

void StockTradeEntry::SetLineFare(int index, Money fare)
{
    if (index < 0 || index >= m_lines.size())
        return;
    m_lines[index].fare = fare;
    saveLine(index);
}

QString StockTradeEntry::totalLabel() const
{
    const Money shown = m_oldAmount.abs() + m_trackedAmount + (isPurchase() ? m_trackedFare : -m_trackedFare);
    return QStringLiteral("%1 元").arg(shown.toShortString());
}

bool StockTradeEntry::Post(int currentLine)
{
    if (m_lines.isEmpty() || currentLine < 0 || currentLine >= m_lines.size() || m_lines[currentLine].stockNo.isEmpty()) {
        ShowWarning(QStringLiteral("没有记账的数据! 请先录入!!"));
        return false;
    }
    // Lines without a code are dropped, and their amounts and fees leave the change with them.
    for (int i = int(m_lines.size()) - 1; i >= 0; --i)
        if (m_lines[i].stockNo.isEmpty())
            RemoveLine(i);

    const QSqlDatabase db = m_dm.db();
    DbTransaction t(db);
    const bool isNewBatch = m_batchNo == 0;
    const int batchNo = isNewBatch ? m_dm.NewId(QStringLiteral("BatchNo")) : m_batchNo;
    const QDateTime oldDate = isNewBatch ? busiDate : m_oldDate;
    if (!isNewBatch)
        Holdings::TakeBackLines(db, batchNo, isPurchase());
    const Money change = isPurchase() ? -(m_trackedAmount + m_trackedFare) : m_trackedAmount - m_trackedFare;

    for (int id : m_removedIds)
        sql::exec(db, QStringLiteral("delete from tStockDetail where ID=?"), {id});
    for (int i = 0; i < m_lines.size(); ++i) {
        TradeLine &l = m_lines[i];
        const Holdings::Applied applied = Holdings::ApplyLine(db, l.stockNo, l.stockName, l.quantity, l.amount(), isPurchase());
        if (!isPurchase())
            l.stockName = applied.name;
        const QVariantList fields{batchNo, i + 1, l.stockNo, l.stockName, l.quantity, l.price.toVariant(),
                                  l.amount().toVariant(), l.fare.toVariant(), applied.costBefore.toVariant()};
        if (l.id == 0)
            sql::exec(db, QStringLiteral("insert into tStockDetail(BatchNo, RecNo, StockNo, StockName, OccurNum, Price, Amt, Fare, "
                                         "CostBefore) values(?, ?, ?, ?, ?, ?, ?, ?, ?)"), fields);
        else
            sql::exec(db, QStringLiteral("update tStockDetail set BatchNo=?, RecNo=?, StockNo=?, StockName=?, OccurNum=?, "
                                         "Price=?, Amt=?, Fare=?, CostBefore=? where ID=?"), fields + QVariantList{l.id});
    }

    WriteEntryBatch(db, {isNewBatch ? 0 : m_batchId, batchNo, finaId, m_kind, batchName, memo}, m_oldAmount, oldDate,
                    m_oldAmount + change, busiDate);
    t.commit();

    m_dm.presets().setAccountSlot(accountSlot(m_kind), finaId);
    Close();
    Notifier::post(Notice::EntrySaved);
    return true;
}

} // namespace lumeno
