/*
 * Tests the category share statistics, the income/expense comparison and the distribution analysis
 * against the ReportBook fixture, mostly for November 2026. The texts() overloads flatten each row
 * kind into a pipe-joined string, leaving a field blank where an optional amount or ratio is
 * empty, so a whole result compares as one list. One test empties the book's lines and its income
 * and expense batches and enters its own October lines; the others read the fixture as it stands.
 * Each slot builds its own ReportBook.
 */
#include "ReportBook.h"

#include "core/reports/CategoryStatistics.h"
#include "core/reports/DistributionAnalysis.h"
#include "core/reports/IncomeExpenseComparison.h"

#include <QTest>
#include <cmath>

using namespace lumeno;
using namespace lumeno::test;

namespace {

QStringList list(std::initializer_list<const char *> items)
{
    QStringList l;
    for (const char *i : items)
        l << QString::fromUtf8(i);
    return l;
}

// Both bounds are inclusive whole days, as periodCoversWholeDays checks.
const ReportPeriod kNovember{QDate(2026, 11, 1), QDate(2026, 11, 30)};

// "shown name|count|amount|ratio", empty amount and ratio left blank.
QStringList texts(const QList<CategoryShareRow> &rows)
{
    QStringList t;
    for (const CategoryShareRow &r : rows)
        t << QStringLiteral("%1|%2|%3|%4")
                 .arg(r.shownName())
                 .arg(r.count)
                 .arg(r.amount ? r.amount->toShortString() : QString(),
                      r.ratio ? QString::number(*r.ratio) : QString());
    return t;
}

QStringList texts(const QList<ComparisonRow> &rows)
{
    QStringList t;
    for (const ComparisonRow &r : rows)
        t << QStringLiteral("%1|%2|%3|%4|%5")
                 .arg(r.kindText(), r.categoryName)
                 .arg(r.count)
                 .arg(r.amtGet ? r.amtGet->toShortString() : QString(),
                      r.amtPay ? r.amtPay->toShortString() : QString());
    return t;
}

QStringList texts(const QList<DistributionRow> &rows)
{
    QStringList t;
    for (const DistributionRow &r : rows)
        t << QStringLiteral("%1|%2|%3|%4")
                 .arg(r.busiDate.toString(QStringLiteral("MM-dd")), r.categoryName, r.amount.toShortString(),
                      r.batchName);
    return t;
}

} // namespace

class TestCategoryStatistics : public QObject
{
    Q_OBJECT
private slots:
    void sharesOfTheKindsTotal_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("rows");
        // 300 and 100 of an income total of 400; the expense line of 两用 is no income.
        QTest::newRow("income, first ten days")
            << 1 << QDate(2026, 11, 10) << list({"工资|1|300|75", "    奖金|2|100|25", "利息|1||", "两用|1||"});
        // Total 450: of 两用, used for an income of 50 and an expense of 20, only the 50.
        // The system category, with the adjustment's line, is neither income nor expense.
        QTest::newRow("income, month") << 1 << QDate(2026, 11, 30)
                                       << list({"工资|1|300|66.67", "    奖金|2|100|22.22", "利息|1||",
                                                "两用|1|50|11.11"});
        // Total 90, as the month's expense everywhere else: 两用's expense of 20, 餐饮's 30
        // and the deleted category's 40, listed last in a row of its own.
        QTest::newRow("expense, month") << 2 << QDate(2026, 11, 30)
                                        << list({"两用|1|20|22.22", "餐饮|1|30|33.33", "（已删除的科目）|1|40|44.44"});
    }
    void sharesOfTheKindsTotal()
    {
        QFETCH(int, kind);
        QFETCH(QDate, to);
        QFETCH(QStringList, rows);
        ReportBook b;
        const QList<CategoryShareRow> read
            = CategoryStatistics::Run(b.book.db(), businessKindFromStored(kind), {QDate(2026, 11, 1), to});
        QCOMPARE(texts(read), rows);
        // Rounded shares need not sum to exactly 100: 22.22 + 33.33 + 44.44 = 99.99, inside the
        // 0.05 tolerance.
        double shares = 0;
        for (const CategoryShareRow &r : read)
            shares += r.ratio.value_or(0);
        QVERIFY2(std::abs(shares - 100) < 0.05, qPrintable(QString::number(shares)));
    }

    // One category of both kinds used for an income of 100 and an expense of 40, a second
    // expense category with 60: each statistics takes only its own kind's lines.
    void bothKindsCategoryCountsOnlyItsKindsLines_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("total");
        QTest::newRow("income") << 1 << list({"工资|1||", "两用|1|100|100"}) << QStringLiteral("100");
        QTest::newRow("expense") << 2 << list({"两用|1|40|40", "餐饮|1|60|60"}) << QStringLiteral("100");
    }
    void bothKindsCategoryCountsOnlyItsKindsLines()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, rows);
        QFETCH(QString, total);
        ReportBook b;
        // Removes every line, the income and expense batches and three categories, so only the
        // entries below count.
        b.book.exec(QStringLiteral("delete from tFinaDetail"));
        b.book.exec(QStringLiteral("delete from tFinaBatch where FinaItemType in (1,2)"));
        b.book.exec(QStringLiteral("delete from dFinaItemInfo where FinaItemID in (?, ?, ?)"),
                    {int(ReportBook::Bonus), int(ReportBook::Interest), int(ReportBook::Old)});
        // Kind 1 is income and 2 is expense, as businessKindFromStored reads them.
        b.entry(1, b.cash, on(2026, 10, 3), {{ReportBook::Both, "100"}});
        b.entry(2, b.cash, on(2026, 10, 4), {{ReportBook::Both, "40"}});
        b.entry(2, b.bank, on(2026, 10, 5), {{ReportBook::Meals, "60"}});
        const ReportPeriod october{QDate(2026, 10, 1), QDate(2026, 10, 31)};
        // For income, 两用's 100 is the whole total, so 100%; 工资 has no line in October and stays
        // blank.
        QCOMPARE(texts(CategoryStatistics::Run(b.book.db(), businessKindFromStored(kind), october)), rows);
        QCOMPARE(CategoryStatistics::Total(b.book.db(), businessKindFromStored(kind), october).toShortString(),
                 total);
    }

    void periodWithoutLinesListsEveryCategoryEmpty()
    {
        ReportBook b;
        const ReportPeriod october{QDate(2026, 10, 1), QDate(2026, 10, 31)};
        // An empty period totals a default Money, which compares equal here.
        QCOMPARE(CategoryStatistics::Total(b.book.db(), BusinessKind::Income, october), Money());
        // Every expense category is still listed, with blank amount and ratio.
        QCOMPARE(texts(CategoryStatistics::Run(b.book.db(), BusinessKind::Expense, october)),
                 list({"两用|1||", "餐饮|1||"}));
    }

    void periodCoversWholeDays()
    {
        ReportBook b;
        // the last second of 2025 and the first of December, each on its own side of a bound
        QCOMPARE(
            CategoryStatistics::Total(b.book.db(), BusinessKind::Income, {QDate(2025, 12, 31), QDate(2025, 12, 31)}),
            m("7"));
        QCOMPARE(CategoryStatistics::Total(b.book.db(), BusinessKind::Income, {QDate(2026, 1, 1), QDate(2026, 1, 1)}),
                 Money());
        QCOMPARE(
            CategoryStatistics::Total(b.book.db(), BusinessKind::Expense, {QDate(2026, 12, 1), QDate(2026, 12, 1)}),
            m("3"));
        // The 3 of 1 December falls outside November, so the month's expense stays 90.
        QCOMPARE(CategoryStatistics::Total(b.book.db(), BusinessKind::Expense, kNovember), m("90"));
    }

    void comparisonPerKindAndCategory()
    {
        ReportBook b;
        const QList<ComparisonRow> rows = IncomeExpenseComparison::Run(b.book.db(), kNovember);
        // 两用 stands once per kind; the deleted category still has its lines; the system
        // adjustment is on neither side.
        QCOMPARE(texts(rows), list({"系统|系统科目|1||", "收入|工资|1|300|", "收入|奖金|2|100|", "收入|两用|1|50|",
                                    "支出|两用|1||20", "支出|餐饮|1||30", "支出|旧科目|1||40"}));
        // The balance is income minus expense: 450 − 90 = 360.
        QCOMPARE(IncomeExpenseComparison::summary(kNovember, rows),
                 QStringLiteral("从2026-11-01至2026-11-30 收入:450元 支出:90元 结余:360元"));
        const ReportPeriod empty{QDate(2026, 10, 1), QDate(2026, 10, 31)};
        // With no lines in October, every figure reads 0.
        QCOMPARE(IncomeExpenseComparison::summary(empty, IncomeExpenseComparison::Run(b.book.db(), empty)),
                 QStringLiteral("从2026-10-01至2026-10-31 收入:0元 支出:0元 结余:0元"));
    }

    void distributionInBothModes_data()
    {
        QTest::addColumn<bool>("income");
        QTest::addColumn<bool>("chart");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("summary");
        // Table mode gives one row per line with its date and batch name; chart mode gives one row
        // per category with amounts summed, 奖金's 60 + 40 = 100, a 01-01 date and no batch name.
        QTest::newRow("income lines") << true << false
                                      << list({"11-03|工资|300|收入", "11-05|奖金|60|收入", "11-05|奖金|40|收入",
                                               "11-22|两用|50|收入"})
                                      << QStringLiteral("从2026-11-01至2026-11-30 总收入:450元 ");
        QTest::newRow("income per category")
            << true << true << list({"01-01|两用|50|", "01-01|工资|300|", "01-01|奖金|100|"})
            << QStringLiteral("从2026-11-01至2026-11-30 总收入:450元 ");
        QTest::newRow("expense lines") << false << false
                                       << list({"11-03|餐饮|30|支出", "11-06|两用|20|支出", "11-18|旧科目|40|支出"})
                                       << QStringLiteral("从2026-11-01至2026-11-30 总支出:90元 ");
        QTest::newRow("expense per category")
            << false << true << list({"01-01|两用|20|", "01-01|旧科目|40|", "01-01|餐饮|30|"})
            << QStringLiteral("从2026-11-01至2026-11-30 总支出:90元 ");
    }
    void distributionInBothModes()
    {
        QFETCH(bool, income);
        QFETCH(bool, chart);
        QFETCH(QStringList, rows);
        QFETCH(QString, summary);
        ReportBook b;
        // The same side goes to Run and to summary, which names the total as 总收入 or 总支出.
        const auto side = income ? DistributionAnalysis::Side::Income : DistributionAnalysis::Side::Expense;
        const QList<DistributionRow> read = DistributionAnalysis::Run(
            b.book.db(), side, chart ? DistributionAnalysis::Mode::Chart : DistributionAnalysis::Mode::Table,
            kNovember);
        QCOMPARE(texts(read), rows);
        QCOMPARE(DistributionAnalysis::summary(side, kNovember, read), summary);
    }
};

QTEST_GUILESS_MAIN(TestCategoryStatistics)
#include "tst_categorystatistics.moc"
