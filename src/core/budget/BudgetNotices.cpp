/*
 * Works out which months' budgets to check after an entry is saved and which reminders to show for
 * them. MonthsToCheck builds the list that Check walks. Check reads each month's expense and
 * income progress from Budgets::Progress and uses tBudgetNotice as the shared record of levels
 * already told, reading and inserting it inside one transaction that is committed at the end. text
 * turns one progress row and level into the message.
 */
#include "core/budget/BudgetNotices.h"

#include "core/budget/Budgets.h"
#include "core/data/DbTransaction.h"
#include "core/data/Sql.h"

#include <cmath>

namespace lumeno {

QList<QDate> BudgetNotices::MonthsToCheck(const QSqlDatabase &db, const QDate &today)
{
    // The current month is always first, so the list is never empty, even with nothing recorded
    // today.
    QList<QDate> months{QDate(today.year(), today.month(), 1)};
    // Entries are picked by OccurDate, the day they were recorded, but the month returned is that
    // of BusiDate, so an entry recorded today for an earlier month brings that month in; only item
    // types 1 and 2 count.
    QSqlQuery q = sql::exec(db,
                            QStringLiteral("select distinct substr(BusiDate, 1, 7) from tFinaBatch "
                                           "where OccurDate>=? and OccurDate<? and FinaItemType in (1, 2)"),
                            {sql::dateText(today), sql::dateText(today.addDays(1))});
    while (q.next()) {
        // substr gave "yyyy-MM"; adding "-01" yields the month's first day, the same form as the
        // first element, so contains() drops duplicates, and unreadable text is skipped.
        const QDate m = QDate::fromString(q.value(0).toString() + QStringLiteral("-01"), Qt::ISODate);
        if (m.isValid() && !months.contains(m))
            months.append(m);
    }
    return months;
}

QString BudgetNotices::text(const BudgetProgress &p, const QDate &month, Level level)
{
    const QString when = month.toString(QStringLiteral("yyyy年M月"));
    // Whole shares print without decimals and others with one: 80.0 gives "80", 85.3 gives "85.3".
    const QString share = QString::number(p.share, 'f', p.share == std::floor(p.share) ? 0 : 1);
    if (p.kind == BusinessKind::Income)
        return level == Level::Over ? QStringLiteral("收入目标提醒：[%1] %2已收入%3元，超过目标%4元（%5%）。")
                                  .arg(p.name, when, p.spent.toString(2), p.budget.toString(2), share)
                            : QStringLiteral("收入目标提醒：[%1] %2已收入%3元，达到目标%4元的%5%。")
                                  .arg(p.name, when, p.spent.toString(2), p.budget.toString(2), share);
    return level == Level::Over ? QStringLiteral("预算提醒：[%1] %2已支出%3元，超过预算%4元（%5%）。")
                              .arg(p.name, when, p.spent.toString(2), p.budget.toString(2), share)
                        : QStringLiteral("预算提醒：[%1] %2已支出%3元，已用去预算%4元的%5%。")
                              .arg(p.name, when, p.spent.toString(2), p.budget.toString(2), share);
}

QStringList BudgetNotices::Check(const QSqlDatabase &db, const QList<QDate> &months)
{
    QStringList texts;
    DbTransaction t(db);
    for (const QDate &month : months) {
        for (BusinessKind kind : {BusinessKind::Expense, BusinessKind::Income}) {
            for (const BudgetProgress &p : Budgets::Progress(db, month, kind)) {
                // Green means under 80% by Budgets::levelOf, so there is nothing to tell.
                if (p.state == BudgetLevel::Green)
                    continue;
                auto told = [&](Level level) {
                    return sql::scalar(db,
                                       QStringLiteral("select count(*) from tBudgetNotice where BudgetMonth=? and "
                                                      "FinaItemType=? and FinaItemID=? and Level=?"),
                                       {Budgets::monthKey(month), stored(kind), p.categoryId, int(level)})
                               .toInt()
                           > 0;
                };
                auto record = [&](Level level) {
                    sql::exec(db,
                              QStringLiteral("insert into tBudgetNotice(BudgetMonth, FinaItemType, FinaItemID, Level) "
                                             "values(?, ?, ?, ?)"),
                              {Budgets::monthKey(month), stored(kind), p.categoryId, int(level)});
                };
                const bool over = p.state == BudgetLevel::Red;
                // When Over is told, Near is recorded as well without its own text, so a later
                // drop back to Orange, say after an entry is deleted, tells nothing.
                if (over && !told(Level::Over)) {
                    texts << text(p, month, Level::Over);
                    record(Level::Over);
                    if (!told(Level::Near))
                        record(Level::Near);
                } else if (!told(Level::Near)) {
                    // Orange always lands here. A Red whose Over was already told also lands here,
                    // but its Near was recorded with it, so nothing is added.
                    texts << text(p, month, Level::Near);
                    record(Level::Near);
                }
            }
        }
    }
    t.commit();
    return texts;
}

} // namespace lumeno
