#pragma once
// Monthly budgets of expense categories and income targets of income categories, each
// also for all categories of the kind together (category 0). A group's budget covers its
// sub-categories. A budget marked to repeat holds for the following months until the
// category is given another one. Budgets only compare: they never change a balance.

#include "core/data/BusinessKind.h"
#include "core/data/Money.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace lumeno {

struct Budget {
    BusinessKind kind = BusinessKind::Expense; // Income: a target
    int categoryId = 0;                        // 0: every category of the kind
    Money amount;
    bool repeat = false;
    QDate setIn; // the first day of the month the amount was set in
};

enum class BudgetLevel { Green, Orange, Red };

struct BudgetProgress {
    BusinessKind kind = BusinessKind::Expense;
    int categoryId = 0;
    QString name; // "全部支出" / "全部收入" for category 0
    int level = 0; // 1 a group, 2 a sub-category, 0 all
    Money budget;
    Money spent; // for income: received
    Money left;  // budget − spent; below 0 when over
    double share = 0; // spent as a percentage of the budget, one decimal
    BudgetLevel state = BudgetLevel::Green;
    bool repeat = false;

    QString shownName() const { return level == 2 ? QStringLiteral("    ") + name : name; }
};

class Budgets
{
public:
    // "2026-03"
    static QString monthKey(const QDate &month);
    static QString allCategoriesName(BusinessKind kind);

    // The budgets that hold in the month: set in it, or repeating from an earlier month
    // with nothing set for the category since. Amounts of 0 are left out.
    static QList<Budget> ForMonth(const QSqlDatabase &db, const QDate &month);
    // The budget of one category in the month, if one holds.
    static std::optional<Budget> Find(const QSqlDatabase &db, const QDate &month, BusinessKind kind, int categoryId);

    // Sets the month's budget of a category. It ends a budget repeating from an earlier
    // month; an amount of 0 clears the category's budget from this month on. Throws DbError.
    static void Set(const QSqlDatabase &db, const QDate &month, BusinessKind kind, int categoryId, Money amount,
                    bool repeat);
    // 沿用上月: the budgets holding in the month before become the month's own, in one
    // transaction. Refused with a message when the month has budgets of its own already,
    // or the month before has none. Returns how many were copied.
    static int CopyPreviousMonth(const QSqlDatabase &db, const QDate &month, QString *problem);

    // Every budget of the kind holding in the month with what was spent (or received) on
    // it: all categories first, then by category as the category statistics list them.
    // A category's figure is the category statistics' amount of it and, for a group, of
    // its sub-categories; all categories together is their total of the kind.
    static QList<BudgetProgress> Progress(const QSqlDatabase &db, const QDate &month, BusinessKind kind);
    static BudgetLevel levelOf(Money spent, Money budget);

    struct Category {
        int id = 0;
        int level = 0;
        QString name;
    };
    // The categories a budget of the kind can be set on, groups followed by their
    // sub-categories, as the category statistics list them.
    static QList<Category> Categories(const QSqlDatabase &db, BusinessKind kind);
};

} // namespace lumeno
