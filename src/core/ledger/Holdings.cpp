/*
 * Keeps the stock holdings in dStockInfo, each with a quantity and an average cost per share.
 * ApplyLine moves a holding by one trade line, creating the holding when it is missing, and
 * returns the cost it had before. TakeBackLines undoes a batch's lines by running the same cost
 * rule the other way. Cost arithmetic runs in 128 bits on raw Money values and throws
 * MoneyOverflow when the result does not fit in 64 bits.
 */
#include "core/ledger/Holdings.h"

#include "core/data/MoneyOverflow.h"
#include <limits>

#include "core/data/DbTransaction.h"
#include "core/data/Rounding.h"
#include "core/data/Sql.h"

namespace lumeno {

namespace {

Holding fromQuery(const QSqlQuery &q)
{
    return {q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toLongLong(),
            Money::fromVariant(q.value(4))};
}

} // namespace

Money Holdings::CostAfter(Money cost, qint64 held, qint64 newHeld, Money amount, bool purchase)
{
    // An emptied holding has no cost, which also keeps the division below from dividing by zero.
    if (newHeld == 0)
        return Money();
    // Example in raw units: 100 shares at 10 plus a purchase of 100 for 1200 gives 2200 over 200
    // shares, a cost of 11. Then selling 100 for 1500 gives 700 over 100 shares, a cost of 7.
    const __int128 total = __int128(cost.raw()) * held + (purchase ? amount.raw() : -amount.raw());
    const __int128 result = divideRounded(total, newHeld);
    if (result > std::numeric_limits<qint64>::max() || result < -std::numeric_limits<qint64>::max())
        throw MoneyOverflow();
    return Money::fromRaw(qint64(result));
}

QList<Holding> Holdings::Held(const QSqlDatabase &db)
{
    QList<Holding> list;
    // Holdings with a quantity of zero are left out.
    QSqlQuery q = sql::exec(db, QStringLiteral("select ID, StockNo, StockName, CurNum, Cost from dStockInfo "
                                               "where CurNum<>0 order by ID"));
    while (q.next())
        list.append(fromQuery(q));
    return list;
}

Holding Holdings::Find(const QSqlDatabase &db, const QString &stockNo)
{
    // When several holdings share a code, the one with the lowest ID is used; no match gives a
    // Holding with id 0.
    QSqlQuery q
        = sql::exec(db,
                    QStringLiteral("select ID, StockNo, StockName, CurNum, Cost from dStockInfo where StockNo=? "
                                   "order by ID limit 1"),
                    {stockNo});
    return q.next() ? fromQuery(q) : Holding{};
}

Holdings::Applied Holdings::ApplyLine(const QSqlDatabase &db, const QString &stockNo, const QString &stockName,
                                      qint64 quantity, Money amount, bool purchase)
{
    Holding h = Find(db, stockNo);
    if (h.id == 0) {
        // A new holding starts with no shares and no cost, and a sale leaves it unnamed.
        sql::exec(db, QStringLiteral("insert into dStockInfo(StockNo, StockName, CurNum, Cost) values(?, ?, 0, 0)"),
                  {stockNo, purchase ? stockName : QString()});
        h = Find(db, stockNo);
    }
    // A purchase names the holding, but never with an empty name over one typed by hand.
    if (purchase && !stockName.isEmpty())
        h.stockName = stockName;
    const Money before = h.cost;
    const qint64 n = purchase ? h.quantity + quantity : h.quantity - quantity;
    h.cost = CostAfter(h.cost, h.quantity, n, amount, purchase);
    h.quantity = n;
    Save(db, h);
    return {h.stockName, before};
}

void Holdings::TakeBackLines(const QSqlDatabase &db, int batchNo, bool purchase)
{
    // Line by line, latest first, so that two lines of one stock in a batch both come out.
    // Taking a purchase back is the cost rule's sale of the same shares for the same amount,
    // and the other way round, so the same exact rule undoes what it did.
    QSqlQuery lines
        = sql::exec(db,
                    QStringLiteral("select StockNo, OccurNum, Amt, CostBefore from tStockDetail where BatchNo=? "
                                   "order by RecNo desc, ID desc"),
                    {batchNo});
    while (lines.next()) {
        Holding h = Find(db, lines.value(0).toString());
        // A line whose stock no longer has a holding is skipped.
        if (h.id == 0)
            continue;
        const qint64 q = lines.value(1).toLongLong();
        const Money amount = Money::fromVariant(lines.value(2));
        const QVariant costBefore = lines.value(3);
        const qint64 n = purchase ? h.quantity - q : h.quantity + q;
        // A sale that emptied its holding gets the holding's cost back from its line.
        if (!purchase && h.quantity == 0 && !costBefore.isNull())
            h.cost = Money::fromVariant(costBefore);
        else
            h.cost = CostAfter(h.cost, h.quantity, n, amount, !purchase);
        h.quantity = n;
        Save(db, h);
    }
    // Every holding left at zero shares ends with zero cost.
    sql::exec(db, QStringLiteral("update dStockInfo set Cost=0 where CurNum=0"));
}

int Holdings::AddEmpty(const QSqlDatabase &db)
{
    sql::exec(db, QStringLiteral("insert into dStockInfo(StockNo, StockName, CurNum, Cost) values('', '', 0, 0)"));
    // last_insert_rowid gives the ID of the row just inserted on this connection.
    return sql::scalar(db, QStringLiteral("select last_insert_rowid()")).toInt();
}

void Holdings::Save(const QSqlDatabase &db, const Holding &h)
{
    // The code is cut to 6 characters and the name to 10 on every save.
    sql::exec(db, QStringLiteral("update dStockInfo set StockNo=?, StockName=?, CurNum=?, Cost=? where ID=?"),
              {h.stockNo.left(6), h.stockName.left(10), h.quantity, h.cost.toVariant(), h.id});
}

void Holdings::Delete(const QSqlDatabase &db, int id)
{
    sql::exec(db, QStringLiteral("delete from dStockInfo where ID=?"), {id});
}

QString Holdings::DirectoryName(const QSqlDatabase &db, const QString &stockNo)
{
    // The name comes from the dStock directory, only from rows whose StockType is not empty.
    return sql::scalar(db, QStringLiteral("select StockName from dStock where StockNo=? and StockType<>''"), {stockNo})
        .toString();
}

} // namespace lumeno
