/*
 * Reads account balances and income and expense totals straight from the account, type and batch
 * tables into plain rows for the overview. Each method runs one query through sql::exec and copies
 * the result rows in query order. No state is kept between calls, so the methods can be called in
 * any order.
 */
#include "core/reports/AssetOverview.h"

#include "core/data/Sql.h"

namespace lumeno {

QList<AssetTypeRow> AssetOverview::AssetDistribution(const QSqlDatabase &db)
{
    // The inner join and the grouping leave out any type from 1 to 4 that has no accounts.
    // Negative balances are summed too, so a type's row can fall below 0.
    QSqlQuery q = sql::exec(
        db, QStringLiteral("select a.FinaTypeID, FinaTypeName, sum(CurBal) as CurBal from dFinaInfo a "
                           "inner join dFinaType b on a.FinaTypeID=b.FinaTypeID where a.FinaTypeID in (1,2,3,4) "
                           "group by a.FinaTypeID, FinaTypeName order by a.FinaTypeID"));
    QList<AssetTypeRow> rows;
    while (q.next())
        rows.append({accountTypeFromStored(q.value(0).toInt()), q.value(1).toString(), Money::fromVariant(q.value(2))});
    return rows;
}

QList<AssetTypeRow> AssetOverview::Holdings(const QSqlDatabase &db)
{
    // Filtering CurBal>0 before grouping drops debts from each sum, so a type whose accounts are
    // all at or below 0 gets no row.
    QSqlQuery q = sql::exec(
        db, QStringLiteral("select a.FinaTypeID, FinaTypeName, sum(CurBal) as CurBal from dFinaInfo a "
                           "inner join dFinaType b on a.FinaTypeID=b.FinaTypeID where a.FinaTypeID in (1,2,3,4) "
                           "and a.CurBal>0 group by a.FinaTypeID, FinaTypeName order by a.FinaTypeID"));
    QList<AssetTypeRow> rows;
    while (q.next())
        rows.append({accountTypeFromStored(q.value(0).toInt()), q.value(1).toString(), Money::fromVariant(q.value(2))});
    return rows;
}

QList<AccountBalanceRow> AssetOverview::NegativeBalances(const QSqlDatabase &db)
{
    QSqlQuery q = sql::exec(db, QStringLiteral("select FinaTypeID, FinaID, FinaName, CurBal from dFinaInfo "
                                               "where FinaTypeID in (1,2,3,4) and CurBal<0 order by FinaTypeID, FinaID"));
    QList<AccountBalanceRow> rows;
    while (q.next())
        rows.append({AccountBalanceRow::Kind::Account, q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(),
                     Money::fromVariant(q.value(3))});
    return rows;
}

QList<AccountBalanceRow> AssetOverview::BalanceList(const QSqlDatabase &db)
{
    // Three selects are merged: per-type sums with FinaID 0, every account with its name indented
    // by four blanks, and the total under the sort key 99/99 with the bound "合计" as its name.
    // Ordering by type, then id, puts each type row before its accounts (given positive account
    // ids) and the total after types 1 to 4. The account and total selects have no type filter, so
    // they take every account in dFinaInfo.
    QSqlQuery q = sql::exec(
        db,
        QStringLiteral(
            "select * from ("
            " select a.FinaTypeID, 0 as FinaID, FinaTypeName as FinaName, sum(CurBal) as CurBal from dFinaInfo a"
            "  inner join dFinaType b on a.FinaTypeID=b.FinaTypeID where a.FinaTypeID in (1,2,3,4)"
            "  group by a.FinaTypeID, FinaTypeName"
            " union select a.FinaTypeID, FinaID, '    '||FinaName as FinaName, CurBal from dFinaInfo a"
            " union select 99, 99, ? as FinaName, sum(CurBal) from dFinaInfo a"
            ") order by FinaTypeID, FinaID"),
        {QStringLiteral("合计")});
    QList<AccountBalanceRow> rows;
    while (q.next()) {
        AccountBalanceRow r;
        r.typeId = q.value(0).toInt();
        r.finaId = q.value(1).toInt();
        r.name = q.value(2).toString();
        r.curBal = Money::fromVariant(q.value(3));
        // The total's key is tested first. A type row is recognised only by its account id of 0.
        r.kind = r.typeId == 99 && r.finaId == 99 ? AccountBalanceRow::Kind::Total
                 : r.finaId == 0                  ? AccountBalanceRow::Kind::Type
                                                  : AccountBalanceRow::Kind::Account;
        rows.append(r);
    }
    return rows;
}

QList<PeriodSummaryRow> AssetOverview::Summary(const QSqlDatabase &db, const QDate &today)
{
    // Each period ends before tomorrow's date, so entries dated today count. For 2026-03-15 the
    // day, month and year run from 2026-03-15, 2026-03-01 and 2026-01-01 up to 2026-03-16.
    const QString end = sql::dateText(today.addDays(1));
    struct Period {
        QString caption;
        QString report;
        QDate from;
    };
    const QList<Period> periods{
        {today.toString(QStringLiteral("yyyy年MM月dd日")), QStringLiteral("财务日报"), today},
        {today.toString(QStringLiteral("yyyy年MM月合计")), QStringLiteral("财务月报"),
         QDate(today.year(), today.month(), 1)},
        {today.toString(QStringLiteral("    yyyy年累计")), QStringLiteral("财务年报"), QDate(today.year(), 1, 1)},
    };
    // Income sums the signed amounts of type 1, and expense sums the absolute amounts of type 2. A
    // sum over no matching rows is NULL, which leaves that row's amounts empty.
    const QString one = QStringLiteral(
        "select ? as RecNo, ? as BusiDate, sum(case when FinaItemType=1 then OccurBal else 0 end) as AmtGet, "
        "sum(case when FinaItemType=2 then abs(OccurBal) else 0 end) as AmtPay, ? as Report "
        "from tFinaBatch where FinaItemType in (1,2) and BusiDate>=? and BusiDate<?");
    QStringList parts;
    QVariantList binds;
    for (int i = 0; i < periods.size(); ++i) {
        parts << one;
        // Bound in the order of the placeholders in one part: number, caption, report, start, end.
        binds << i + 1 << periods[i].caption << periods[i].report << sql::dateText(periods[i].from) << end;
    }
    // Ordering by the period number keeps the rows as day, month, year.
    QSqlQuery q = sql::exec(db, parts.join(QStringLiteral(" union all ")) + QStringLiteral(" order by RecNo"), binds);
    QList<PeriodSummaryRow> rows;
    while (q.next()) {
        PeriodSummaryRow r;
        r.recNo = q.value(0).toInt();
        r.busiDate = q.value(1).toString();
        if (!q.value(2).isNull())
            r.amtGet = Money::fromVariant(q.value(2));
        if (!q.value(3).isNull())
            r.amtPay = Money::fromVariant(q.value(3));
        r.report = q.value(4).toString();
        rows.append(r);
    }
    return rows;
}

} // namespace lumeno
