#include "core/reports/KindStatistics.h"

#include "core/data/Sql.h"

#include <algorithm>

namespace lumeno {

namespace {

// One pass over the period with a conditional sum per column gives the same rows as a
// union of one grouped query per column, and reads the ledger once instead of nine times.
// Deposits, withdrawals, loans and borrowings count only on their side that carries
// the business's own name; a repaid loan is renamed and so leaves its column. The kind
// filter is kept off the kind index ("+"): the period's few rows are found by date.
const QString kStatement
    = QStringLiteral("select %1 as g, "
                     "sum(case when FinaItemType=0 then OccurBal else 0 end), "
                     "sum(case when FinaItemType=1 then OccurBal else 0 end), "
                     "sum(case when FinaItemType=2 then OccurBal else 0 end), "
                     "sum(case when FinaItemType=3 and BatchName='存款业务' then OccurBal else 0 end), "
                     "sum(case when FinaItemType=4 and BatchName='取款业务' then OccurBal else 0 end), "
                     "sum(case when FinaItemType=5 and BatchName='借出业务' then OccurBal else 0 end), "
                     "sum(case when FinaItemType=6 and BatchName='借入业务' then OccurBal else 0 end), "
                     "sum(case when FinaItemType=7 then OccurBal else 0 end), "
                     "sum(case when FinaItemType=8 then OccurBal else 0 end) "
                     "from tFinaBatch where BusiDate>=? and BusiDate<? %2"
                     "and (+FinaItemType in (0,1,2,7,8) or (FinaItemType=3 and BatchName='存款业务') or "
                     "(FinaItemType=4 and BatchName='取款业务') "
                     "or (FinaItemType=5 and BatchName='借出业务') or (FinaItemType=6 and BatchName='借入业务')) "
                     "group by g order by g");

} // namespace

QStringList KindStatistics::captions()
{
    return {QStringLiteral("系统"), QStringLiteral("收入"),     QStringLiteral("支出"),
            QStringLiteral("存款"), QStringLiteral("取款"),     QStringLiteral("借出"),
            QStringLiteral("借入"), QStringLiteral("借出归还"), QStringLiteral("借入归还")};
}

QString KindStatistics::field(int column)
{
    return QStringLiteral("Bal") + QString::number(column);
}

QList<int> KindStatistics::years(int currentYear)
{
    QList<int> list;
    for (int y = std::min(2005, currentYear), last = std::max(2030, currentYear); y <= last; ++y)
        list.append(y);
    return list;
}

QStringList KindStatistics::monthItems()
{
    QStringList items;
    for (int m = 1; m <= 12; ++m)
        items.append(QString::number(m).rightJustified(2, QLatin1Char(' ')) + QStringLiteral("月"));
    return items;
}

int KindStatistics::monthOfItem(const QString &item)
{
    bool ok = false;
    const int m = item.left(2).trimmed().toInt(&ok);
    return ok && m >= 1 && m <= 12 ? m : 0;
}

QList<KindTotalsRow> KindStatistics::MonthStatistics(const QSqlDatabase &db, int year, int month,
                                                     std::optional<int> finaId)
{
    const QDate first(year, month, 1);
    return run(db, true, first, first.addMonths(1), finaId);
}

QList<KindTotalsRow> KindStatistics::YearStatistics(const QSqlDatabase &db, int year, std::optional<int> finaId)
{
    return run(db, false, QDate(year, 1, 1), QDate(year + 1, 1, 1), finaId);
}

QList<KindTotalsRow> KindStatistics::run(const QSqlDatabase &db, bool byDay, const QDate &from, const QDate &to,
                                         std::optional<int> finaId)
{
    const QString group
        = byDay ? QStringLiteral("substr(BusiDate,1,10)") : QStringLiteral("cast(substr(BusiDate,6,2) as integer)");
    QVariantList binds = {sql::dateText(from), sql::dateText(to)};
    if (finaId)
        binds.append(*finaId);
    QSqlQuery q = sql::exec(db, kStatement.arg(group, finaId ? QStringLiteral("and FinaID=? ") : QString()), binds);
    QList<KindTotalsRow> rows;
    while (q.next()) {
        KindTotalsRow r;
        if (byDay)
            r.date = QDate::fromString(q.value(0).toString(), QStringLiteral("yyyy-MM-dd"));
        else
            r.month = q.value(0).toInt();
        for (int k = 0; k < Columns; ++k)
            r.bal[k] = Money::fromVariant(q.value(k + 1));
        rows.append(r);
    }
    return rows;
}

} // namespace lumeno
