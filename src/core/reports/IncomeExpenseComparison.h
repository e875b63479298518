#pragma once
// Detail lines of a period counted and summed per business kind and category, each sum
// standing on the income or the expense side by its kind, and the summary line under them.

#include "core/data/BusinessKind.h"
#include "core/data/Money.h"
#include "core/reports/ReportPeriod.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace lumeno {

struct ComparisonRow {
    BusinessKind kind = BusinessKind::System;
    int categoryId = 0;
    QString categoryName;
    int count = 0;
    Money amount;
    std::optional<Money> amtGet; // odd kinds
    std::optional<Money> amtPay; // even kinds but the system's

    QString kindText() const;
};

class IncomeExpenseComparison
{
public:
    static QList<ComparisonRow> Run(const QSqlDatabase &db, const ReportPeriod &period);
    // "从%s至%s 收入:%s元 支出:%s元 结余:%s元"
    static QString summary(const ReportPeriod &period, const QList<ComparisonRow> &rows);
};

} // namespace lumeno
