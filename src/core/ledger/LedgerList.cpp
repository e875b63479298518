/*
 * Reads the batches of one of five views, joined with their account names, and derives six kind
 * amounts per row, which totalsText sums into the KindTotals line. Each view is a WHERE clause
 * with an optional index hint, and its parameters are computed from the `today` argument. The
 * detail and stock readers fetch one batch's lines in record order, and canEdit and canDelete gate
 * the page's actions by kind and name.
 */
#include "core/ledger/LedgerList.h"

#include "core/data/Sql.h"
#include "core/data/TDM.h"
#include "core/ledger/KindTotals.h"

#include <algorithm>
#include <functional>

namespace lumeno {

namespace {

// %1 takes the view's index hint, which must sit after the table alias and before the join; views
// without one leave it empty.
const QString kSelect = QStringLiteral(
    "select a.ID, a.BatchNo, a.OccurDate, a.FinaID, a.OccurBal, a.CurBal, a.MyMemo, a.BatchName, a.BusiDate, "
    "a.FinaItemType, a.SpeciID, b.FinaName from tFinaBatch a %1inner join dFinaInfo b on a.FinaID=b.FinaID ");

// The views, each as a statement with the range it needs bound when it opens.
struct Filter {
    // SQLite's 'indexed by' clause: the statement fails if the named index does not exist.
    QString index; // the index that finds the view's few rows, where the planner would walk the order instead
    QString where;
    std::function<QVariantList(const QDate &)> binds;
};

const Filter &filter(int n)
{
    static const Filter filters[] = {
        // recorded today (by the time of recording, not the business date), openings left out
        {QStringLiteral("indexed by ixBatchOccur "),
         QStringLiteral("where a.OccurDate>=? and a.OccurDate<? and a.BatchName<>'开户'"),
         [](const QDate &d) {
             // A half-open range from the start of d to the start of the next day, so every time
             // of day on d matches.
             return QVariantList{sql::dateText(d), sql::dateText(d.addDays(1))};
         }},
        // loans and borrowings not yet repaid, both sides
        {QString(), QStringLiteral("where a.FinaItemType in (5,6) and (a.BatchName not like ?)"),
         [](const QDate &) { return QVariantList{QStringLiteral("%已归还%")}; }},
        // business date less than three days before today, future dates included
        {QString(), QStringLiteral("where a.BusiDate>=?"),
         [](const QDate &d) { return QVariantList{sql::dateText(d.addDays(-2))}; }},
        // this week of the year: weeks start on Sunday and never cross the new year
        {QString(), QStringLiteral("where a.BusiDate>=? and a.BusiDate<?"),
         [](const QDate &d) {
             // dayOfWeek runs from Monday 1 to Sunday 7, and modulo 7 turns Sunday into 0, so a
             // Wednesday steps back 3 days to Sunday and a Sunday starts its own week.
             QDate start = d.addDays(-(d.dayOfWeek() % 7));
             QDate end = start.addDays(7);
             // Both ends are cut at the bounds of d's year, so a week that spans the new year
             // shows only the days of d's year.
             start = std::max(start, QDate(d.year(), 1, 1));
             end = std::min(end, QDate(d.year() + 1, 1, 1));
             return QVariantList{sql::dateText(start), sql::dateText(end)};
         }},
        // this month
        {QString(), QStringLiteral("where a.BusiDate>=? and a.BusiDate<?"),
         [](const QDate &d) {
             const QDate first(d.year(), d.month(), 1);
             // addMonths on the first rolls December over to January of the next year, which keeps
             // the range half-open.
             return QVariantList{sql::dateText(first), sql::dateText(first.addMonths(1))};
         }},
    };
    // Out-of-range numbers are clamped, so 0 or less reads view 1 and anything past FilterCount
    // reads the last view; the array must keep the same order as the names below.
    return filters[std::clamp(n, 1, LedgerList::FilterCount) - 1];
}

Money amountIf(bool condition, Money m)
{
    return condition ? m : Money();
}

} // namespace

QString LedgerList::filterName(int f)
{
    static const QStringList names
        = {QStringLiteral("今天记录的账目"), QStringLiteral("负债未归还的账目"), QStringLiteral("最近3天的账目"),
           QStringLiteral("本周的账目"), QStringLiteral("本月发生的账目")};
    // Unlike filter(), an out-of-range number gives an empty string here, not a clamped name.
    return names.value(f - 1);
}

QString LedgerList::filterItem(int f)
{
    static const QStringList items
        = {QStringLiteral("今天记录"), QStringLiteral("负债未归还"), QStringLiteral("最近三天"),
           QStringLiteral("本周账目"), QStringLiteral("本月账目")};
    return items.value(f - 1);
}

QList<LedgerRow> LedgerList::Read(const QSqlDatabase &db, int f, const QDate &today)
{
    const Filter &flt = filter(f);
    // BusiDate then ID is the same order RepairChain uses for running balances.
    QSqlQuery q = sql::exec(db, kSelect.arg(flt.index) + flt.where + QStringLiteral(" order by a.BusiDate, a.ID"),
                            flt.binds(today));
    QList<LedgerRow> rows;
    while (q.next()) {
        LedgerRow r;
        // The column indexes follow kSelect's select list, so a column added there shifts every
        // index after it.
        r.id = q.value(0).toInt();
        r.batchNo = q.value(1).toInt();
        r.occurDate = sql::parseDateTime(q.value(2));
        r.finaId = q.value(3).toInt();
        r.occurBal = Money::fromVariant(q.value(4));
        r.curBal = Money::fromVariant(q.value(5));
        r.memo = q.value(6).toString();
        r.batchName = q.value(7).toString();
        r.busiDate = sql::parseDateTime(q.value(8));
        r.kind = businessKindFromStored(q.value(9).toInt());
        r.speciId = q.value(10).toInt();
        r.finaName = q.value(11).toString();
        // A row that meets none of the conditions, such as a System batch, adds zero to every
        // total.
        r.amtGet = amountIf(r.kind == BusinessKind::Income, r.occurBal);
        r.amtPay = amountIf(r.kind == BusinessKind::Expense, r.occurBal);
        r.amtBankSave
            = amountIf(r.kind == BusinessKind::Deposit && r.batchName == QStringLiteral("存款业务"), r.occurBal);
        r.amtBankTake
            = amountIf(r.kind == BusinessKind::Withdrawal && r.batchName == QStringLiteral("取款业务"), r.occurBal);
        r.amtPreOut
            = amountIf(r.kind == BusinessKind::Lending && r.batchName == QStringLiteral("借出业务"), r.occurBal);
        r.amtPreIn
            = amountIf(r.kind == BusinessKind::Borrowing && r.batchName == QStringLiteral("借入业务"), r.occurBal);
        rows.append(r);
    }
    return rows;
}

QString LedgerList::typeText(BusinessKind kind)
{
    return TDM::BusinessKindText(kind);
}

QString LedgerList::totalsText(const QList<LedgerRow> &rows)
{
    KindTotals t;
    for (const LedgerRow &r : rows) {
        t.get += r.amtGet;
        t.pay += r.amtPay;
        t.bankSave += r.amtBankSave;
        t.bankTake += r.amtBankTake;
        t.preOut += r.amtPreOut;
        t.preIn += r.amtPreIn;
    }
    // The line break passed as afterBalance puts the deposits, withdrawals, loans and borrowings
    // on a second line.
    return t.text(QStringLiteral("\r\n"));
}

bool LedgerList::canEdit(const LedgerRow &row)
{
    // This is a substring test: the word anywhere in the batch name blocks editing.
    return !row.batchName.contains(QStringLiteral("归还")) && row.kind != BusinessKind::System;
}

QList<DetailLine> LedgerList::DetailLines(const QSqlDatabase &db, int batchNo)
{
    QList<DetailLine> lines;
    // The inner join drops lines whose category has no row in dFinaItemInfo; equal RecNo values
    // fall back to ID order.
    QSqlQuery q = sql::exec(db,
                            QStringLiteral("select a.ID, a.RecNo, a.FinaItemID, b.FinaItemName, a.MyMemo, a.OccurBal "
                                           "from tFinaDetail a inner join dFinaItemInfo b on a.FinaItemID=b.FinaItemID "
                                           "where a.BatchNo=? order by a.RecNo, a.ID"),
                            {batchNo});
    // The braced values follow DetailLine's field order: id, recNo, categoryId, categoryName,
    // memo, amount.
    while (q.next())
        lines.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toString(),
                      q.value(4).toString(), Money::fromVariant(q.value(5))});
    return lines;
}

QList<StockLine> LedgerList::StockLines(const QSqlDatabase &db, int batchNo)
{
    QList<StockLine> lines;
    QSqlQuery q
        = sql::exec(db,
                    QStringLiteral("select a.ID, a.RecNo, a.StockNo, a.StockName, a.OccurNum, a.Price, a.Amt, a.Fare "
                                   "from tStockDetail a where a.BatchNo=? order by a.RecNo, a.ID"),
                    {batchNo});
    // The values follow StockLine's field order, and OccurNum is read as 64-bit to match quantity.
    while (q.next())
        lines.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(),
                      q.value(4).toLongLong(), Money::fromVariant(q.value(5)), Money::fromVariant(q.value(6)),
                      Money::fromVariant(q.value(7))});
    return lines;
}

QString LedgerList::detailTotalLabel(const QList<DetailLine> &lines)
{
    // The sum starts at a zero Money, so an empty list gives a zero total label.
    Money sum;
    for (const DetailLine &l : lines)
        sum += l.amount;
    return QStringLiteral("合计金额: %1 元").arg(sum.toShortString());
}

void LedgerList::SaveMemo(const QSqlDatabase &db, int batchId, const QString &memo)
{
    // The update is keyed by the row's ID, not BatchNo, so only this one batch row changes.
    sql::exec(db, QStringLiteral("update tFinaBatch set MyMemo=? where ID=?"), {memo, batchId});
}

} // namespace lumeno
