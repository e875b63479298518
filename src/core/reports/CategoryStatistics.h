#pragma once
// Every income (or expense) category with the amount booked on it in a period and its
// share of the period's total of that kind, sub-categories following their group.

#include "core/data/BusinessKind.h"
#include "core/data/Money.h"
#include "core/reports/ReportPeriod.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace lumeno {

struct CategoryShareRow {
    int recNo = 0;
    int id = 0;
    int level = 0;
    QString name;
    int count = 0;               // lines of the category; 1 for a category without any
    std::optional<Money> amount; // empty when the category has no line in the period
    std::optional<double> ratio; // a percentage with two decimals; empty with the amount

    // The name as listed: sub-categories indented by four blanks.
    QString shownName() const;
};

class CategoryStatistics
{
public:
    // Income lists income categories, Expense expense categories; categories of both kinds
    // (type 3) are listed either way, deleted ones by name never. Amounts and total take
    // only the lines of batches of `kind`; the lines on deleted categories come last in one
    // row named deletedCategoriesName(), so the shares add up to 100 (within rounding)
    // whenever there is a total.
    static QList<CategoryShareRow> Run(const QSqlDatabase &db, BusinessKind kind, const ReportPeriod &period);
    // The total the shares are taken of: every line of the period's batches of `kind`.
    static Money Total(const QSqlDatabase &db, BusinessKind kind, const ReportPeriod &period);
    static QString deletedCategoriesName();
};

} // namespace lumeno
