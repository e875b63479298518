/*
 * Checks the per-kind statistics queries against the fixed ReportBook fixture. MonthStatistics
 * gives one row per day of a month, and YearStatistics gives one row per month of a year. Each row
 * holds nine balances, and either query can be limited to one account. text() and texts() flatten
 * the rows to comparable lines, and separate data-driven tests check the month labels and the
 * range of years the page offers. Each test builds its own ReportBook, so no state passes between
 * tests.
 */
#include "ReportBook.h"

#include "core/reports/KindStatistics.h"

#include <QTest>

using namespace lumeno;
using namespace lumeno::test;

namespace {

// A row as "key: b0 b1 ... b8", zeros written as "0".
QString text(const KindTotalsRow &r)
{
    // Each of the nine balances goes through toShortString, so a zero prints as 0 and whole
    // amounts carry no decimals, as the expected lists show.
    QStringList cells;
    for (const Money &b : r.bal)
        cells << b.toShortString();
    // Day rows from MonthStatistics carry a valid date and are keyed MM-dd. Month rows from
    // YearStatistics have no valid date, so their month number is the key, e.g. 11 rather than
    // 11-03.
    const QString key = r.date.isValid() ? r.date.toString(QStringLiteral("MM-dd")) : QString::number(r.month);
    return key + QStringLiteral(": ") + cells.join(QLatin1Char(' '));
}

QStringList texts(const QList<KindTotalsRow> &rows)
{
    QStringList t;
    for (const KindTotalsRow &r : rows)
        t << text(r);
    return t;
}

} // namespace

class TestKindStatistics : public QObject
{
    Q_OBJECT
private slots:
    void monthOfAllAccountsAndOfOne()
    {
        ReportBook b;
        // Guards the fixture before any totals are read: exactly one batch of type 10 must be
        // present.
        QCOMPARE(b.book.scalar(QStringLiteral("select count(*) from tFinaBatch where FinaItemType=10")).toInt(), 1);
        // With std::nullopt every account counts. Days without entries give no row, and rows come
        // in date order. The 11-20 row has 100 and -100 in the last two columns; limited to b.cash
        // below, only the 100 remains.
        QCOMPARE(
            texts(KindStatistics::MonthStatistics(b.book.db(), 2026, 11, std::nullopt)),
            (QStringList{QStringLiteral("11-03: 0 300 -30 0 0 0 0 0 0"), QStringLiteral("11-05: 0 100 0 0 0 0 0 0 0"),
                         QStringLiteral("11-06: 0 0 -20 0 0 0 0 0 0"), QStringLiteral("11-07: 0 0 0 500 0 0 0 0 0"),
                         QStringLiteral("11-08: 0 0 0 0 -200 0 0 0 0"), QStringLiteral("11-12: 0 0 0 0 0 80 0 0 0"),
                         QStringLiteral("11-18: 0 0 -40 0 0 0 0 0 0"), QStringLiteral("11-20: 0 0 0 0 0 0 0 100 -100"),
                         QStringLiteral("11-22: 0 50 0 0 0 0 0 0 0"), QStringLiteral("11-25: 10 0 0 0 0 0 0 0 0")}));
        // The wallet's sides of the deposit, the withdrawal and the loans carry the other
        // business's name or kind and count nowhere.
        QCOMPARE(
            texts(KindStatistics::MonthStatistics(b.book.db(), 2026, 11, b.cash)),
            (QStringList{QStringLiteral("11-03: 0 300 -30 0 0 0 0 0 0"), QStringLiteral("11-06: 0 0 -20 0 0 0 0 0 0"),
                         QStringLiteral("11-18: 0 0 -40 0 0 0 0 0 0"), QStringLiteral("11-20: 0 0 0 0 0 0 0 100 0"),
                         QStringLiteral("11-22: 0 50 0 0 0 0 0 0 0"), QStringLiteral("11-25: 10 0 0 0 0 0 0 0 0")}));
        // An account with nothing counted in the month gives an empty list, and so does a month
        // with no entries at all, here October.
        QCOMPARE(texts(KindStatistics::MonthStatistics(b.book.db(), 2026, 11, b.invest)), QStringList());
        QCOMPARE(texts(KindStatistics::MonthStatistics(b.book.db(), 2026, 10, std::nullopt)), QStringList());
    }

    void yearListsMonthsInNumberOrderWithinTheYear()
    {
        ReportBook b;
        // Only months with entries appear, in number order 3, 11, 12. The November row is the
        // column sum of the ten day rows above, e.g. third column -30 - 20 - 40 = -90 and second
        // 300 + 100 + 50 = 450.
        QCOMPARE(texts(KindStatistics::YearStatistics(b.book.db(), 2026, std::nullopt)),
                 (QStringList{QStringLiteral("3: 0 1000 0 0 0 0 0 0 0"),
                              QStringLiteral("11: 10 450 -90 500 -200 80 0 100 -100"),
                              QStringLiteral("12: 0 0 -3 0 0 0 0 0 0")}));
        // One account in another year gives only that account's December row.
        QCOMPARE(texts(KindStatistics::YearStatistics(b.book.db(), 2025, b.bank)),
                 QStringList{QStringLiteral("12: 0 7 0 0 0 0 0 0 0")});
        QCOMPARE(texts(KindStatistics::YearStatistics(b.book.db(), 2009, std::nullopt)),
                 QStringList{QStringLiteral("1: 26000 0 0 0 0 0 0 0 0")});
    }

    void monthItems_data()
    {
        // Single-digit months are padded with a leading space, and a label that is no month maps
        // to 0.
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("month");
        QTest::newRow("one digit") << " 9月" << 9;
        QTest::newRow("two digits") << "10月" << 10;
        QTest::newRow("first") << " 1月" << 1;
        QTest::newRow("last") << "12月" << 12;
        QTest::newRow("not a month") << "年" << 0;
    }
    void monthItems()
    {
        QFETCH(QString, item);
        QFETCH(int, month);
        // monthOfItem parses a label back to its number; a real month's label must also sit at
        // index month - 1 of monthItems, so 1 maps to index 0 and 12 to index 11, while 0 is
        // skipped.
        QCOMPARE(KindStatistics::monthOfItem(item), month);
        if (month)
            QCOMPARE(KindStatistics::monthItems().at(month - 1), item);
    }

    void yearsReachTheCurrentYear_data()
    {
        // The offered years run 2005..2030 but stretch to reach the current year: 2033 moves the
        // end to 2033, and 2001 moves the start to 2001.
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("inside") << 2026 << 2005 << 2030;
        QTest::newRow("later") << 2033 << 2005 << 2033;
        QTest::newRow("earlier") << 2001 << 2001 << 2030;
    }
    void yearsReachTheCurrentYear()
    {
        QFETCH(int, current);
        QFETCH(int, first);
        QFETCH(int, last);
        const QList<int> years = KindStatistics::years(current);
        QCOMPARE(years.first(), first);
        QCOMPARE(years.last(), last);
        // The count must match a run of consecutive years between the two ends, e.g. 2005..2030
        // gives 26.
        QCOMPARE(years.size(), last - first + 1);
    }
};

// Runs without a GUI; a QCoreApplication is enough for these tests.
QTEST_GUILESS_MAIN(TestKindStatistics)
#include "tst_kindstatistics.moc"
