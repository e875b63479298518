/*
 * Builds the income or expense distribution of a report period from batches, their detail lines
 * and the categories those lines post to. Run picks the odd or even batch kinds by side and, by
 * mode, either lists each line or sums lines per category, binding the period's bounds from
 * ReportPeriod. summary and title only format text from Run's rows and the side.
 */
#include "core/reports/DistributionAnalysis.h"

#include "core/data/Sql.h"

namespace lumeno {

namespace {

// The period's rows are found by date; "+" keeps the planner off the kind index, which
// would walk every batch of those kinds in the book.
const QString kJoin = QStringLiteral("from tFinaBatch a inner join tFinaDetail b on a.BatchNo=b.BatchNo "
                                     "inner join dFinaItemInfo c on b.FinaItemID=c.FinaItemID "
                                     "where a.BusiDate>=? and a.BusiDate<? and +a.FinaItemType in (%1) ");

} // namespace

QList<DistributionRow> DistributionAnalysis::Run(const QSqlDatabase &db, Side side, Mode mode,
                                                 const ReportPeriod &period)
{
    // Income takes the odd kinds and expense the even ones; the list is put into the statement
    // through %1 in kJoin, so only these two fixed texts ever reach it.
    const QString kinds = side == Side::Income ? QStringLiteral("1,3,5,7,9") : QStringLiteral("2,4,6,8,10");
    const QString statement
        = mode == Mode::Table
              ? QStringLiteral("select a.BatchName, a.BusiDate, c.FinaItemGroup, c.FinaItemName, b.OccurBal, b.MyMemo ")
                    + kJoin.arg(kinds) + QStringLiteral("order by a.BusiDate, c.FinaItemName")
              : QStringLiteral("select '', null, c.FinaItemGroup, c.FinaItemName, sum(b.OccurBal), '' ")
                    + kJoin.arg(kinds)
                    + QStringLiteral(
                        "group by c.FinaItemGroup, c.FinaItemName order by c.FinaItemGroup, c.FinaItemName");
    QSqlQuery q = sql::exec(db, statement, period.binds());
    QList<DistributionRow> rows;
    while (q.next()) {
        DistributionRow r;
        r.batchName = q.value(0).toString();
        // Chart rows select null as their date, so they get a fixed date instead of a parsed one;
        // only Table rows carry the batch's business date.
        r.busiDate = mode == Mode::Table ? sql::parseDateTime(q.value(1)) : QDateTime(QDate(2001, 1, 1), QTime(0, 0));
        r.group = q.value(2).toInt();
        r.categoryName = q.value(3).toString();
        r.amount = Money::fromVariant(q.value(4));
        r.memo = q.value(5).toString();
        rows.append(r);
    }
    return rows;
}

QString DistributionAnalysis::summary(Side side, const ReportPeriod &period, const QList<DistributionRow> &rows)
{
    // Sums the amounts of the rows as given, so for the same period the Chart total equals the
    // Table total, since the per-category sums add up the same lines.
    Money total;
    for (const DistributionRow &r : rows)
        total += r.amount;
    return QStringLiteral("%1 %2:%3元 ")
        .arg(period.fromToText(), side == Side::Income ? QStringLiteral("总收入") : QStringLiteral("总支出"),
             total.toShortString());
}

QString DistributionAnalysis::title(Side side)
{
    return side == Side::Income ? QStringLiteral("收入分配分析") : QStringLiteral("支出分配分析");
}

} // namespace lumeno
