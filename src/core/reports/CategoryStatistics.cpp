#include "core/reports/CategoryStatistics.h"

#include "core/data/Sql.h"

#include <cmath>

namespace lumeno {

QString CategoryShareRow::shownName() const
{
    return level == 1 ? name : QStringLiteral("    ") + name;
}

Money CategoryStatistics::Total(const QSqlDatabase &db, int kind, const ReportPeriod &period)
{
    QVariantList binds = period.binds();
    binds.append(kind);
    // found by date: "+" keeps the planner off the kind index
    return Money::fromVariant(sql::scalar(db, QStringLiteral("select sum(b.OccurBal) from tFinaBatch a "
                                                             "inner join tFinaDetail b on a.BatchNo=b.BatchNo "
                                                             "where a.BusiDate>=? and a.BusiDate<? and +a.FinaItemType=?"),
                                          binds));
}

QList<CategoryShareRow> CategoryStatistics::Run(const QSqlDatabase &db, int kind, const ReportPeriod &period)
{
    const Money total = Total(db, kind, period);
    // With no total to share, amounts are set against one unit instead of dividing by nothing.
    const Money divisor = total < Money::fromRaw(1) ? Money::fromUnits(1) : total;

    QVariantList binds = period.binds();
    binds.append(kind);
    // Every category of the kind is listed, also one without lines: the lines join the
    // categories, not the other way round.
    QSqlQuery q = sql::exec(db, QStringLiteral("select c.RecNo, c.FinaItemID, c.FinaItemLevel, c.FinaItemName, count(1), sum(a.OccurBal) "
                                               "from dFinaItemInfo c left join (select b.FinaItemID, b.OccurBal from tFinaBatch t "
                                               "inner join tFinaDetail b on t.BatchNo=b.BatchNo where t.BusiDate>=? and t.BusiDate<?) a "
                                               "on a.FinaItemID=c.FinaItemID "
                                               "where c.FinaItemType in (?, 3) and c.IsDel=0 "
                                               "group by c.RecNo, c.FinaItemID, c.FinaItemLevel, c.FinaItemName "
                                               "order by c.RecNo, c.FinaItemID"),
                            binds);
    QList<CategoryShareRow> rows;
    while (q.next()) {
        CategoryShareRow r;
        r.recNo = q.value(0).toInt();
        r.id = q.value(1).toInt();
        r.level = q.value(2).toInt();
        r.name = q.value(3).toString();
        r.count = q.value(4).toInt();
        if (!q.value(5).isNull()) {
            r.amount = Money::fromVariant(q.value(5));
            r.ratio = std::round(double(r.amount->raw()) * 100.0 / double(divisor.raw()) * 100.0) / 100.0;
        }
        rows.append(r);
    }
    return rows;
}

} // namespace lumeno
