/*
 * Adapts the record book to table dPlanInfo with a status filter, a text search and the defaults
 * of a new plan. The status list serves both as the filter's entries and as the values that
 * filter.
 */
#include "core/records/PlanInfoBook.h"

#include "core/data/Sql.h"
#include "core/data/TDM.h"

namespace lumeno {

PlanInfoBook::PlanInfoBook(TDM &dm, QObject *parent)
    : RecordBook(dm, QStringLiteral("dPlanInfo"),
                 {QStringLiteral("OccurDate"), QStringLiteral("BeginDate"), QStringLiteral("EndDate"),
                  QStringLiteral("PlanName"), QStringLiteral("PlanText"), QStringLiteral("Status")},
                 parent)
{}

QStringList PlanInfoBook::statuses()
{
    return {QStringLiteral("进行中"), QStringLiteral("已完成"), QStringLiteral("作废")};
}

QStringList PlanInfoBook::statusFilters()
{
    return QStringList{QStringLiteral("显示所有")} + statuses();
}

void PlanInfoBook::ShowStatus(const QString &filter)
{
    // Any entry outside the status list, such as 显示所有, lists every plan.
    if (statuses().contains(filter))
        Open(QStringLiteral("select * from dPlanInfo where Status=? order by ID"), {filter});
    else
        Open(QStringLiteral("select * from dPlanInfo order by ID"));
}

void PlanInfoBook::Query(const QString &text)
{
    const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
    Open(QStringLiteral("select * from dPlanInfo where PlanName like ? or PlanText like ? order by ID"),
         {pattern, pattern});
}

QDate PlanInfoBook::planEnd(const QDate &begin)
{
    // Adding a month clamps first: 2005-01-31 gives 2005-02-28, then 2005-02-27; 2005-10-12 gives
    // 2005-11-11.
    return begin.addMonths(1).addDays(-1);
}

int PlanInfoBook::Add(const QDate &today)
{
    const QString day = sql::dateText(today);
    // Append's default writes the plan at once, so it has an ID as soon as it is shown.
    return Append({{QStringLiteral("OccurDate"), day},
                   {QStringLiteral("BeginDate"), day},
                   {QStringLiteral("EndDate"), sql::dateText(planEnd(today))},
                   {QStringLiteral("Status"), QStringLiteral("进行中")},
                   {QStringLiteral("PlanName"), QStringLiteral("新计划")},
                   {QStringLiteral("PlanText"), QString()}});
}

} // namespace lumeno
