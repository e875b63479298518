#pragma once
// Where the income came from, or where the expense went, in a period: the detail lines one
// by one for the list, or summed per category for the pie, with the period's total.

#include "core/data/Money.h"
#include "core/reports/ReportPeriod.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace lumeno {

struct DistributionRow {
    QString batchName;
    QDateTime busiDate;
    int group = 0;
    QString categoryName;
    Money amount;
    QString memo;
};

class DistributionAnalysis
{
public:
    enum class Side { Income, Expense };
    enum class Mode { Table = 1, Chart = 2 };

    // Table: one row per line, by date and category name. Chart: one row per category name
    // under its group, without name, date or memo. Lines of income count by the odd kinds
    // of their batch, lines of expense by the even kinds but the system's.
    static QList<DistributionRow> Run(const QSqlDatabase &db, Side side, Mode mode, const ReportPeriod &period);
    // "从%s至%s 总收入:%s元 " or "从%s至%s 总支出:%s元 "
    static QString summary(Side side, const ReportPeriod &period, const QList<DistributionRow> &rows);
    // "收入分配分析" or "支出分配分析"
    static QString title(Side side);
};

} // namespace lumeno
