#pragma once
// How the balance of one account developed, read from its balance periods: one value a
// day over the last month, or one a month over the last year. Each date shows the opening
// balance of the period that covers it, a date between two periods the balance the earlier
// one ended with; the series is kept in the scratch table until the next trend is built.

#include "core/data/Money.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace lumeno {

struct TrendPoint {
    QDate date;
    Money balance;
    QString showX; // the point's label on the horizontal axis: "15" or "6月"
};

class BalanceTrend
{
public:
    // The same day of the previous month (its last day when that month is shorter) to today.
    static QList<QDate> dailyDates(const QDate &today);
    // The first days of the months from eleven months back on: 13 dates, or 14 when the
    // year up to today held a 29 February.
    static QList<QDate> monthlyDates(const QDate &today);

    static QList<TrendPoint> BuildDailyTrend(const QSqlDatabase &db, int finaId,
                                             const QDate &today = QDate::currentDate());
    static QList<TrendPoint> BuildMonthlyTrend(const QSqlDatabase &db, int finaId,
                                               const QDate &today = QDate::currentDate());

    // How the grids show a point's date: "05-03(星期日)" and "2026-05".
    static QString dayCaption(const QDate &date);
    static QString monthCaption(const QDate &date);

private:
    static QList<TrendPoint> build(const QSqlDatabase &db, int finaId, const QList<QDate> &dates, bool daily);
};

} // namespace lumeno
