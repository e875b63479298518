/*
 * Turns a period of whole days into query bounds and display text; binds ends one day after `to`,
 * so from equal to to still covers that whole day.
 */
#include "core/reports/ReportPeriod.h"

#include "core/data/Sql.h"

namespace lumeno {

QVariantList ReportPeriod::binds() const
{
    return {sql::dateText(from), sql::dateText(to.addDays(1))};
}

QString ReportPeriod::fromToText() const
{
    return QStringLiteral("从%1至%2")
        .arg(from.toString(QStringLiteral("yyyy-MM-dd")), to.toString(QStringLiteral("yyyy-MM-dd")));
}

ReportPeriod ReportPeriod::monthOf(const QDate &day)
{
    const QDate first(day.year(), day.month(), 1);
    return {first, first.addMonths(1).addDays(-1)};
}

} // namespace lumeno
