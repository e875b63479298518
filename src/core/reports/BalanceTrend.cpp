#include "core/reports/BalanceTrend.h"

#include "core/data/DbTransaction.h"
#include "core/data/Sql.h"

#include <QLocale>
#include <cmath>

namespace lumeno {

QList<QDate> BalanceTrend::dailyDates(const QDate &today)
{
    const QDate start = today.addMonths(-1);
    QList<QDate> dates;
    for (qint64 i = 0, n = start.daysTo(today); i <= n; ++i)
        dates.append(start.addDays(i));
    return dates;
}

QList<QDate> BalanceTrend::monthlyDates(const QDate &today)
{
    const QDate start = today.addYears(-1);
    // Whole months counted as days over an average month: 11 for 365 days, 12 for 366.
    const int months = int(std::floor(double(start.daysTo(today)) / 30.4375));
    QList<QDate> dates;
    for (int i = 1; i <= months + 2; ++i) {
        const QDate d = start.addMonths(i);
        dates.append(QDate(d.year(), d.month(), 1));
    }
    return dates;
}

QList<TrendPoint> BalanceTrend::BuildDailyTrend(const QSqlDatabase &db, int finaId, const QDate &today)
{
    return build(db, finaId, dailyDates(today), true);
}

QList<TrendPoint> BalanceTrend::BuildMonthlyTrend(const QSqlDatabase &db, int finaId, const QDate &today)
{
    return build(db, finaId, monthlyDates(today), false);
}

QList<TrendPoint> BalanceTrend::build(const QSqlDatabase &db, int finaId, const QList<QDate> &dates, bool daily)
{
    DbTransaction t(db);
    sql::exec(db, QStringLiteral("delete from tmpStatBal"));
    for (const QDate &d : dates)
        sql::exec(db, QStringLiteral("insert into tmpStatBal(BusiDate, CurBal) values(?, 0)"), {sql::dateText(d)});
    // The day-close never lets two periods of one account overlap, so the period that
    // began last on or before a date is the one that covers it, if any does; found by
    // its beginning, it is one step in the index however long the history. A date that
    // period no longer covers fell on days the program was not started: the balance
    // stayed what that period ended with. Only a date before the first period shows 0.
    sql::exec(db,
              QStringLiteral("update tmpStatBal set CurBal=coalesce((select case when b.EndDate>=tmpStatBal.BusiDate "
                             "then b.BeginBal else b.EndBal end from tFinaBal b where b.FinaID=? "
                             "and b.BeginDate<=tmpStatBal.BusiDate order by b.BeginDate desc, b.ID desc limit 1), 0)"),
              {finaId});
    QSqlQuery q = sql::exec(db, QStringLiteral("select BusiDate, CurBal from tmpStatBal order by ID"));
    QList<TrendPoint> points;
    while (q.next()) {
        TrendPoint p;
        p.date = sql::parseDateTime(q.value(0)).date();
        // The scratch column is floating point; it holds the balance's exact count of 1/10000.
        p.balance = Money::fromRaw(std::llround(q.value(1).toDouble()));
        p.showX = daily ? QString::number(p.date.day()) : QString::number(p.date.month()) + QStringLiteral("月");
        points.append(p);
    }
    t.commit();
    return points;
}

QString BalanceTrend::dayCaption(const QDate &date)
{
    return QLocale(QLocale::Chinese, QLocale::China).toString(date, QStringLiteral("MM-dd(dddd)"));
}

QString BalanceTrend::monthCaption(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM"));
}

} // namespace lumeno
