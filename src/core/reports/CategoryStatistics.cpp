#include "core/reports/CategoryStatistics.h"

#include "core/data/Sql.h"

#include <QHash>

#include <cmath>

namespace lumeno {

QString CategoryShareRow::shownName() const
{
    return level == 1 ? name : QStringLiteral("    ") + name;
}

QString CategoryStatistics::deletedCategoriesName()
{
    return QStringLiteral("（已删除的科目）");
}

Money CategoryStatistics::Total(const QSqlDatabase &db, BusinessKind kind, const ReportPeriod &period)
{
    Money total;
    for (const CategoryShareRow &r : Run(db, kind, period))
        total += r.amount.value_or(Money());
    return total;
}

QList<CategoryShareRow> CategoryStatistics::Run(const QSqlDatabase &db, BusinessKind kind, const ReportPeriod &period)
{
    // One pass over the lines of the period's batches of the kind gives each category's
    // count and sum; the categories are joined afterwards, so the lines are neither read
    // twice nor matched against each category. A category of both kinds thus counts its
    // income lines in the income statistics only, and its expense lines in the expense
    // statistics only. "+" keeps the planner off the kind index: the period's few batches
    // are found by date.
    struct Lines {
        int count = 0;
        Money sum;
    };
    QHash<int, Lines> byCategory;
    {
        QVariantList binds = period.binds();
        binds << stored(kind);
        QSqlQuery q = sql::exec(db,
                                QStringLiteral("select b.FinaItemID, count(1), sum(b.OccurBal) "
                                               "from tFinaBatch a inner join tFinaDetail b on a.BatchNo=b.BatchNo "
                                               "where a.BusiDate>=? and a.BusiDate<? and +a.FinaItemType=? "
                                               "group by b.FinaItemID"),
                                binds);
        while (q.next())
            if (!q.value(0).isNull())
                byCategory.insert(q.value(0).toInt(), {q.value(1).toInt(), Money::fromVariant(q.value(2))});
    }

    // Every category of the kind is listed, also one without lines, which counts as one.
    QSqlQuery q = sql::exec(db,
                            QStringLiteral("select RecNo, FinaItemID, FinaItemLevel, FinaItemName from dFinaItemInfo "
                                           "where FinaItemType in (?, 3) and IsDel=0 order by RecNo, FinaItemID"),
                            {stored(kind)});
    QList<CategoryShareRow> rows;
    // The total is every line of the period's batches of the kind. Lines on a category no
    // longer listed (deleted) keep counting, in one row of their own, so that the total is
    // the one the monthly statistics show and the shares still add up to 100.
    Money total;
    for (const Lines &l : std::as_const(byCategory))
        total += l.sum;
    while (q.next()) {
        CategoryShareRow r;
        r.recNo = q.value(0).toInt();
        r.id = q.value(1).toInt();
        r.level = q.value(2).toInt();
        r.name = q.value(3).toString();
        const auto lines = byCategory.constFind(r.id);
        r.count = lines == byCategory.cend() ? 1 : lines->count;
        if (lines != byCategory.cend()) {
            r.amount = lines->sum;
            byCategory.erase(lines);
        }
        rows.append(r);
    }
    if (!byCategory.isEmpty()) {
        CategoryShareRow gone;
        gone.level = 1;
        gone.name = deletedCategoriesName();
        gone.amount = Money();
        for (const Lines &l : std::as_const(byCategory)) {
            gone.count += l.count;
            *gone.amount += l.sum;
        }
        rows.append(gone);
    }
    // With no total to share, amounts are set against one unit instead of dividing by nothing.
    const Money divisor = total < Money::fromRaw(1) ? Money::fromUnits(1) : total;
    for (CategoryShareRow &r : rows)
        if (r.amount)
            r.ratio = std::round(double(r.amount->raw()) * 100.0 / double(divisor.raw()) * 100.0) / 100.0;
    return rows;
}

} // namespace lumeno
