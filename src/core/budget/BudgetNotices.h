#pragma once
// Telling the user once per month when a budget's share used first reaches 80% and when
// spending first goes beyond it (for an income target: when the income reaches 80% of it
// and goes beyond it). What was told is kept in the book, so a later start or a second
// entry does not tell it again.

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QStringList>

namespace lumeno {

struct BudgetProgress;

class BudgetNotices
{
public:
    // The levels told, as the book stores them in tBudgetNotice.Level: the share used.
    enum class Level : int { Near = 80, Over = 100 };

    // The months an entry just saved may have changed: the current one and those of the
    // entries recorded today.
    static QList<QDate> MonthsToCheck(const QSqlDatabase &db, const QDate &today);
    // The texts to tell for the months' budgets that reached a level not told before;
    // each is recorded as told. When both levels are reached at once only the higher is
    // told.
    static QStringList Check(const QSqlDatabase &db, const QList<QDate> &months);
    static QString text(const BudgetProgress &p, const QDate &month, Level level);
};

} // namespace lumeno
