/*
 * Compares income and expense in a report period per business kind and category. Run sums the
 * period's detail lines in one query and places each sum on the income or the expense side by its
 * kind. summary adds up those sides into totals and the balance.
 */
#include "core/reports/IncomeExpenseComparison.h"

#include "core/data/Sql.h"
#include "core/data/TDM.h"

namespace lumeno {

QString ComparisonRow::kindText() const
{
    return TDM::BusinessKindText(kind);
}

QList<ComparisonRow> IncomeExpenseComparison::Run(const QSqlDatabase &db, const ReportPeriod &period)
{
    // The lines are summed per kind and category first, then named: the category is
    // looked up once per sum instead of once per line.
    QSqlQuery q
        = sql::exec(db,
                    QStringLiteral("select s.kind, c.FinaItemID, c.FinaItemName, s.n, s.total "
                                   "from (select a.FinaItemType as kind, b.FinaItemID as item, count(1) as n, "
                                   "sum(b.OccurBal) as total "
                                   "from tFinaBatch a inner join tFinaDetail b on a.BatchNo=b.BatchNo "
                                   "where a.BusiDate>=? and a.BusiDate<? group by a.FinaItemType, b.FinaItemID) s "
                                   "inner join dFinaItemInfo c on s.item=c.FinaItemID "
                                   "order by s.kind, c.FinaItemID, c.FinaItemName"),
                    period.binds());
    QList<ComparisonRow> rows;
    while (q.next()) {
        ComparisonRow r;
        r.kind = businessKindFromStored(q.value(0).toInt());
        r.categoryId = q.value(1).toInt();
        r.categoryName = q.value(2).toString();
        r.count = q.value(3).toInt();
        r.amount = Money::fromVariant(q.value(4));
        // A row of an odd stored kind fills amtGet; any other row fills amtPay unless its kind is
        // System, which stands on neither side and so enters neither total.
        if (stored(r.kind) % 2 == 1)
            r.amtGet = r.amount;
        else if (r.kind != BusinessKind::System)
            r.amtPay = r.amount;
        rows.append(r);
    }
    return rows;
}

QString IncomeExpenseComparison::summary(const ReportPeriod &period, const QList<ComparisonRow> &rows)
{
    Money income, expense;
    for (const ComparisonRow &r : rows) {
        // The balance is income minus expense over all rows, e.g. 100 in and 30 out give 70.
        income += r.amtGet.value_or(Money());
        expense += r.amtPay.value_or(Money());
    }
    return QStringLiteral("%1 收入:%2元 支出:%3元 结余:%4元")
        .arg(period.fromToText(), income.toShortString(), expense.toShortString(), (income - expense).toShortString());
}

} // namespace lumeno
