#include "core/reports/CategoryStatistics.h"

#include "core/data/Sql.h"

#include <QHash>

#include <cmath>

namespace lumeno {

QString CategoryShareRow::shownName() const
{
    return level == 1 ? name : QStringLiteral("    ") + name;
}

Money CategoryStatistics::Total(const QSqlDatabase &db, BusinessKind kind, const ReportPeriod &period)
{
    QVariantList binds = period.binds();
    binds.append(stored(kind));
    // found by date: "+" keeps the planner off the kind index
    return Money::fromVariant(sql::scalar(db,
                                          QStringLiteral("select sum(b.OccurBal) from tFinaBatch a "
                                                         "inner join tFinaDetail b on a.BatchNo=b.BatchNo "
                                                         "where a.BusiDate>=? and a.BusiDate<? and +a.FinaItemType=?"),
                                          binds));
}

QList<CategoryShareRow> CategoryStatistics::Run(const QSqlDatabase &db, BusinessKind kind, const ReportPeriod &period)
{
    // One pass over the period's lines gives each category's count and sum and, from the
    // lines of batches of the kind, the total; the categories are joined afterwards, so
    // the lines are neither read twice nor matched against each category.
    struct Lines {
        int count = 0;
        QVariant sum;
    };
    QHash<int, Lines> byCategory;
    Money total;
    {
        QVariantList binds = {stored(kind)};
        binds << period.binds();
        QSqlQuery q = sql::exec(db,
                                QStringLiteral("select b.FinaItemID, count(1), sum(b.OccurBal), "
                                               "sum(case when a.FinaItemType=? then b.OccurBal end) "
                                               "from tFinaBatch a inner join tFinaDetail b on a.BatchNo=b.BatchNo "
                                               "where a.BusiDate>=? and a.BusiDate<? group by b.FinaItemID"),
                                binds);
        while (q.next()) {
            if (!q.value(0).isNull())
                byCategory.insert(q.value(0).toInt(), {q.value(1).toInt(), q.value(2)});
            total += Money::fromVariant(q.value(3));
        }
    }
    // With no total to share, amounts are set against one unit instead of dividing by nothing.
    const Money divisor = total < Money::fromRaw(1) ? Money::fromUnits(1) : total;

    // Every category of the kind is listed, also one without lines, which counts as one.
    QSqlQuery q = sql::exec(db,
                            QStringLiteral("select RecNo, FinaItemID, FinaItemLevel, FinaItemName from dFinaItemInfo "
                                           "where FinaItemType in (?, 3) and IsDel=0 order by RecNo, FinaItemID"),
                            {stored(kind)});
    QList<CategoryShareRow> rows;
    while (q.next()) {
        CategoryShareRow r;
        r.recNo = q.value(0).toInt();
        r.id = q.value(1).toInt();
        r.level = q.value(2).toInt();
        r.name = q.value(3).toString();
        const auto lines = byCategory.constFind(r.id);
        r.count = lines == byCategory.cend() ? 1 : lines->count;
        if (lines != byCategory.cend() && !lines->sum.isNull()) {
            r.amount = Money::fromVariant(lines->sum);
            r.ratio = std::round(double(r.amount->raw()) * 100.0 / double(divisor.raw()) * 100.0) / 100.0;
        }
        rows.append(r);
    }
    return rows;
}

} // namespace lumeno
