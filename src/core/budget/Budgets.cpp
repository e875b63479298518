/*
 * Keeps budgets as dBudget rows keyed by month text, stored kind and category id, and decides
 * which hold in a month from each category's latest row up to it. ForMonth is the one read path:
 * Find, Set, CopyPreviousMonth and Progress all go through it, so its rule on repeating and zero
 * rows shapes what each of them sees. Progress pairs the holding budgets with CategoryStatistics
 * figures for the month and grades each with levelOf.
 */
#include "core/budget/Budgets.h"

#include "core/data/DbTransaction.h"
#include "core/data/Sql.h"
#include "core/reports/CategoryStatistics.h"

#include <QHash>

#include <cmath>

namespace lumeno {

QString Budgets::monthKey(const QDate &month)
{
    // Zero-padded "yyyy-MM" keys sort as text in date order, which the max() and <= comparisons in
    // ForMonth rely on.
    return month.toString(QStringLiteral("yyyy-MM"));
}

QString Budgets::allCategoriesName(BusinessKind kind)
{
    return kind == BusinessKind::Income ? QStringLiteral("全部收入") : QStringLiteral("全部支出");
}

QList<Budget> Budgets::ForMonth(const QSqlDatabase &db, const QDate &month)
{
    // The latest row of each category up to the month; it holds when it is the month's
    // own or repeats.
    QSqlQuery q = sql::exec(
        db,
        QStringLiteral("select b.FinaItemType, b.FinaItemID, b.Amount, b.IsRepeat, b.BudgetMonth from dBudget b "
                       "where b.BudgetMonth = (select max(c.BudgetMonth) from dBudget c where "
                       "c.FinaItemType=b.FinaItemType and c.FinaItemID=b.FinaItemID and c.BudgetMonth<=?) "
                       "and (b.BudgetMonth=? or b.IsRepeat=1) and b.Amount<>0 "
                       "order by b.FinaItemType desc, b.FinaItemID"),
        {monthKey(month), monthKey(month)});
    QList<Budget> list;
    while (q.next())
        list.append({businessKindFromStored(q.value(0).toInt()), q.value(1).toInt(), Money::fromVariant(q.value(2)),
                     q.value(3).toInt() != 0,
                     QDate::fromString(q.value(4).toString() + QStringLiteral("-01"), Qt::ISODate)});
    return list;
}

std::optional<Budget> Budgets::Find(const QSqlDatabase &db, const QDate &month, BusinessKind kind, int categoryId)
{
    // A category whose latest row has amount 0 is left out by ForMonth, so Find returns nothing
    // for it.
    for (const Budget &b : ForMonth(db, month))
        if (b.kind == kind && b.categoryId == categoryId)
            return b;
    return std::nullopt;
}

void Budgets::Set(const QSqlDatabase &db, const QDate &month, BusinessKind kind, int categoryId, Money amount,
                  bool repeat)
{
    DbTransaction t(db);
    // Removing the month's own row first leaves Find below seeing only earlier rows, so it tells
    // whether a repeating budget reaches this month.
    sql::exec(db, QStringLiteral("delete from dBudget where BudgetMonth=? and FinaItemType=? and FinaItemID=?"),
              {monthKey(month), stored(kind), categoryId});
    // A cleared budget still needs its row when an earlier one repeats into this month.
    const bool inherited = Find(db, month, kind, categoryId).has_value();
    // Example: March holds 500 with repeat, and April is set to 0. Find sees March, so a 0 row is
    // written for April; it is now the latest row and, with amount 0, hides the budget from April
    // on. With nothing inherited, a 0 needs no row.
    if (!amount.isZero() || inherited)
        sql::exec(db,
                  QStringLiteral("insert into dBudget(BudgetMonth, FinaItemType, FinaItemID, Amount, IsRepeat) "
                                 "values(?, ?, ?, ?, ?)"),
                  {monthKey(month), stored(kind), categoryId, amount.toVariant(), repeat ? 1 : 0});
    t.commit();
}

int Budgets::CopyPreviousMonth(const QSqlDatabase &db, const QDate &month, QString *problem)
{
    // Rows of amount 0 only mark a cleared budget, so they do not count as the month's own.
    const int own = sql::scalar(db, QStringLiteral("select count(*) from dBudget where BudgetMonth=? and Amount<>0"),
                                {monthKey(month)})
                        .toInt();
    if (own > 0) {
        if (problem)
            *problem = QStringLiteral("本月已经有预算了, 不能沿用上月!");
        return 0;
    }
    // Budgets repeating from earlier months are copied too, now keyed to this month and keeping
    // their repeat flag.
    const QList<Budget> previous = ForMonth(db, month.addMonths(-1));
    if (previous.isEmpty()) {
        if (problem)
            *problem = QStringLiteral("上月没有预算, 无可沿用!");
        return 0;
    }
    DbTransaction t(db);
    // Clears the zero rows, so each copied category ends with just its copied row.
    sql::exec(db, QStringLiteral("delete from dBudget where BudgetMonth=?"), {monthKey(month)});
    for (const Budget &b : previous)
        sql::exec(db,
                  QStringLiteral("insert into dBudget(BudgetMonth, FinaItemType, FinaItemID, Amount, IsRepeat) "
                                 "values(?, ?, ?, ?, ?)"),
                  {monthKey(month), stored(b.kind), b.categoryId, b.amount.toVariant(), b.repeat ? 1 : 0});
    t.commit();
    return int(previous.size());
}

QList<Budgets::Category> Budgets::Categories(const QSqlDatabase &db, BusinessKind kind)
{
    QSqlQuery q = sql::exec(db,
                            QStringLiteral("select FinaItemID, FinaItemLevel, FinaItemName from dFinaItemInfo "
                                           "where FinaItemType in (?, 3) and IsDel=0 order by RecNo, FinaItemID"),
                            {stored(kind)});
    QList<Category> list;
    while (q.next())
        list.append({q.value(0).toInt(), q.value(1).toInt() == 1 ? 1 : 2, q.value(2).toString()});
    return list;
}

BudgetLevel Budgets::levelOf(Money spent, Money budget)
{
    // Compares spent/budget with 4/5 without dividing. For raw budget 100, spent 79 gives 395 <
    // 400, Green; spent 80 gives 400, Orange; spent 101 is over, Red. A budget of 0 with nothing
    // spent is Orange.
    if (spent.raw() * 5 < budget.raw() * 4)
        return BudgetLevel::Green;
    return spent <= budget ? BudgetLevel::Orange : BudgetLevel::Red;
}

QList<BudgetProgress> Budgets::Progress(const QSqlDatabase &db, const QDate &month, BusinessKind kind)
{
    QHash<int, Budget> budgets;
    for (const Budget &b : ForMonth(db, month))
        if (b.kind == kind)
            budgets.insert(b.categoryId, b);
    QList<BudgetProgress> list;
    // Without budgets of the kind, the statistics are never queried.
    if (budgets.isEmpty())
        return list;

    const ReportPeriod period = ReportPeriod::monthOf(month);
    auto add = [&](const Budget &b, const QString &name, int level, Money spent) {
        BudgetProgress p;
        p.kind = kind;
        p.categoryId = b.categoryId;
        p.name = name;
        p.level = level;
        p.budget = b.amount;
        p.spent = spent;
        p.left = b.amount - spent;
        // Rounded to one decimal: raw 833 spent of 1000 gives 833 tenths, so 83.3. A budget not
        // above 0 gives 0.
        p.share = b.amount.raw() > 0 ? std::round(double(spent.raw()) * 1000.0 / double(b.amount.raw())) / 10.0 : 0;
        p.state = levelOf(spent, b.amount);
        p.repeat = b.repeat;
        list.append(p);
    };
    // Category 0 takes the kind's total, not a sum of the rows.
    if (budgets.contains(0))
        add(budgets.value(0), allCategoriesName(kind), 0, CategoryStatistics::Total(db, kind, period));

    const QList<CategoryShareRow> rows = CategoryStatistics::Run(db, kind, period);
    for (const CategoryShareRow &r : rows) {
        const auto b = budgets.constFind(r.id);
        if (b == budgets.cend())
            continue;
        Money spent;
        for (const CategoryShareRow &s : rows)
            if ((r.level == 1 ? s.recNo == r.id : s.id == r.id) && s.amount)
                spent += *s.amount;
        add(*b, r.name, r.level == 1 ? 1 : 2, spent);
    }
    return list;
}

} // namespace lumeno
