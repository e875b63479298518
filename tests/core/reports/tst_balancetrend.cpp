/*
 * Tests the balance-trend report: the date grids behind the daily and monthly series, and the
 * balance read for each date from an account's stored balance periods. TrendBook and GapBook each
 * build a temporary book with accounts, incomes and day-closes, and each test makes its own, so no
 * state carries over between slots. steps() shrinks a series to the points where the balance
 * changes, so expectations list only those changes. The trend builders also leave their series in
 * the tmpStatBal scratch table, and the tests count its rows.
 */
#include "TestSupport.h"

#include "core/data/Sql.h"
#include "core/entry/IncomeExpenseEntry.h"
#include "core/ledger/Accounts.h"
#include "core/ledger/RunningBalance.h"
#include "core/reports/BalanceTrend.h"
#include "TestValues.h"

#include <QTest>

using namespace lumeno;
using lumeno::test::RecordingPrompter;
using lumeno::test::TempBook;

namespace {

using lumeno::test::m;

// "MM-dd=balance" for the points whose balance differs from the point before.
QStringList steps(const QList<TrendPoint> &points)
{
    // The first point is always kept; later ones only on a change, so balances 0,0,100,100 on four
    // days give two entries.
    QStringList s;
    for (int i = 0; i < points.size(); ++i)
        if (i == 0 || points[i].balance != points[i - 1].balance)
            s << points[i].date.toString(QStringLiteral("yyyy-MM-dd=")) + points[i].balance.toShortString();
    return s;
}

// A wallet opened on 20 April 2026 with 100, given an income of 150 on 25 April, and a
// day-close on 3 May after the program last ran on 1 May; a bank account beside it.
struct TrendBook {
    TempBook book;
    RecordingPrompter prompter;
    // Ids returned by Accounts::Save, used as the account argument of the trend builders.
    int cash = 0, bank = 0;
    TrendBook()
    {
        book.dm().LoadDictionaries();
        // Both accounts open on 20 April, the wallet with 100 and the card with 999, so every
        // earlier date reads 0.
        cash = Accounts::Save(book.dm(), {0, AccountType::Cash, QStringLiteral("钱包"), m("100"), QString()}, Money(),
                              QDate(2026, 4, 20));
        bank = Accounts::Save(book.dm(), {0, AccountType::Bank, QStringLiteral("工资卡"), m("999"), QString()}, Money(),
                              QDate(2026, 4, 20));
        IncomeExpenseEntry e(book.dm());
        e.OpenNew(BusinessKind::Income, book.dm().IncomeCategories().first().id);
        e.busiDate = QDateTime(QDate(2026, 4, 25), QTime(12, 0));
        e.finaId = cash;
        e.SetLineAmount(0, m("150"));
        e.Post();
        // Closes the period that began on 20 April, which ends at 250 after the income. 2 May lies
        // between that period and the one opened on 3 May, and the daily test expects 250 from 2
        // May on.
        CloseBalanceDay(book.db(), QDate(2026, 5, 1), QDate(2026, 5, 3));
    }
};

// A wallet opened on 20 January 2027 with 400; an income of 500 on 5 February, the
// program next started on 9 February; an income of 100 on 20 February, next started on
// 5 March. Periods: 01-20…02-05 from 400 (ends 900), 02-09…02-20 from 900 (ends 1000),
// 03-05 on from 1000; no period covers 02-06…02-08 and 02-21…03-04.
struct GapBook {
    TempBook book;
    RecordingPrompter prompter;
    int cash = 0;
    GapBook()
    {
        book.dm().LoadDictionaries();
        cash = Accounts::Save(book.dm(), {0, AccountType::Cash, QStringLiteral("钱包"), m("400"), QString()}, Money(),
                              QDate(2027, 1, 20));
        income(QDate(2027, 2, 5), "500");
        // Each income is followed by a close, so it ends the period it falls in, and the next
        // period opens from the new balance.
        CloseBalanceDay(book.db(), QDate(2027, 2, 5), QDate(2027, 2, 9));
        income(QDate(2027, 2, 20), "100");
        CloseBalanceDay(book.db(), QDate(2027, 2, 20), QDate(2027, 3, 5));
    }
    void income(const QDate &day, const char *amount)
    {
        IncomeExpenseEntry e(book.dm());
        e.OpenNew(BusinessKind::Income, book.dm().IncomeCategories().first().id);
        e.busiDate = QDateTime(day, QTime(12, 0));
        e.finaId = cash;
        e.SetLineAmount(0, m(amount));
        // On failure QVERIFY records it and returns from this helper only; the constructor still
        // goes on.
        QVERIFY(e.Post());
    }
};

} // namespace

class TestBalanceTrend : public QObject
{
    Q_OBJECT
private slots:
    void dailyDates_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<int>("count");
        // The first date is the same day one month back, clamped to that month's last day, and the
        // list runs daily through today inclusive: 28 February to 31 March is 1 + 31 = 32 dates.
        QTest::newRow("15 May") << QDate(2026, 5, 15) << QDate(2026, 4, 15) << 31;
        QTest::newRow("31 March") << QDate(2026, 3, 31) << QDate(2026, 2, 28) << 32;
        QTest::newRow("31 March, leap year") << QDate(2024, 3, 31) << QDate(2024, 2, 29) << 32;
        QTest::newRow("1 January") << QDate(2027, 1, 1) << QDate(2026, 12, 1) << 32;
    }
    void dailyDates()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, first);
        QFETCH(int, count);
        const QList<QDate> dates = BalanceTrend::dailyDates(today);
        QCOMPARE(dates.size(), count);
        QCOMPARE(dates.first(), first);
        QCOMPARE(dates.last(), today);
    }

    void monthlyDates_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<int>("count");
        // The rows expect the first of the month after the day one year back, day-1 points up to
        // the first of the month after the range, 13 of them, or 14 when the year back spans 29
        // February. For 15 May 2024 that is 1 June 2023 to 1 July 2024.
        QTest::newRow("365 days") << QDate(2026, 5, 15) << QDate(2025, 6, 1) << QDate(2026, 6, 1) << 13;
        QTest::newRow("366 days") << QDate(2024, 5, 15) << QDate(2023, 6, 1) << QDate(2024, 7, 1) << 14;
        QTest::newRow("on 29 February") << QDate(2024, 2, 29) << QDate(2023, 3, 1) << QDate(2024, 4, 1) << 14;
        QTest::newRow("after a leap year") << QDate(2025, 3, 1) << QDate(2024, 4, 1) << QDate(2025, 4, 1) << 13;
        QTest::newRow("31 December") << QDate(2026, 12, 31) << QDate(2026, 1, 1) << QDate(2027, 1, 1) << 13;
    }
    void monthlyDates()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(int, count);
        const QList<QDate> dates = BalanceTrend::monthlyDates(today);
        QCOMPARE(dates.size(), count);
        QCOMPARE(dates.first(), first);
        QCOMPARE(dates.last(), last);
        for (const QDate &d : dates)
            QCOMPARE(d.day(), 1);
    }

    void dailyTrendReadsTheOpeningBalanceOfEachPeriod()
    {
        TrendBook b;
        const QList<TrendPoint> points = BalanceTrend::BuildDailyTrend(b.book.db(), b.cash, QDate(2026, 5, 15));
        // 15 April through 15 May inclusive is 31 days.
        QCOMPARE(points.size(), 31);
        // Before the account existed 0; the income of the 25th shows only after the period
        // it fell in: on the day the program did not run, between two periods, the balance
        // the first one ended with.
        QCOMPARE(steps(points), (QStringList{QStringLiteral("2026-04-15=0"), QStringLiteral("2026-04-20=100"),
                                             QStringLiteral("2026-05-02=250")}));
        // showX is the day of the month; index 16 is 15 April + 16 days = 1 May.
        QCOMPARE(points.first().showX, QStringLiteral("15"));
        QCOMPARE(points.last().showX, QStringLiteral("15"));
        QCOMPARE(points[16].showX, QStringLiteral("1"));
        // the series stays in the scratch table until the next trend
        QCOMPARE(b.book.scalar(QStringLiteral("select count(*) from tmpStatBal")).toInt(), 31);
    }

    void monthlyTrendEndsOnTheOpenPeriod()
    {
        TrendBook b;
        // The daily run fills the scratch table first, so the count of 13 below shows that the
        // monthly run replaced those 31 rows.
        BalanceTrend::BuildDailyTrend(b.book.db(), b.cash, QDate(2026, 5, 15));
        const QList<TrendPoint> points = BalanceTrend::BuildMonthlyTrend(b.book.db(), b.cash, QDate(2026, 5, 15));
        // 1 May 2026 lies in the first period and reads its opening 100; 1 June 2026 lies in the
        // period opened on 3 May and reads 250.
        QCOMPARE(steps(points), (QStringList{QStringLiteral("2025-06-01=0"), QStringLiteral("2026-05-01=100"),
                                             QStringLiteral("2026-06-01=250")}));
        QCOMPARE(points.first().showX, QStringLiteral("6月"));
        QCOMPARE(points.last().showX, QStringLiteral("6月"));
        QCOMPARE(b.book.scalar(QStringLiteral("select count(*) from tmpStatBal")).toInt(), 13);

        // The card has no entries, so it reads 999 from its first month-start after opening on.
        QCOMPARE(steps(BalanceTrend::BuildMonthlyTrend(b.book.db(), b.bank, QDate(2026, 5, 15))),
                 (QStringList{QStringLiteral("2025-06-01=0"), QStringLiteral("2026-05-01=999")}));
    }

    void daysBetweenPeriodsKeepTheEarlierEndBalance_data()
    {
        QTest::addColumn<bool>("daily");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QStringList>("steps");
        // 01-15…01-19 before the first period; 02-06…02-08 uncovered: 900.
        QTest::newRow("daily, 15 February") << true << QDate(2027, 2, 15)
                                            << QStringList{QStringLiteral("2027-01-15=0"),
                                                           QStringLiteral("2027-01-20=400"),
                                                           QStringLiteral("2027-02-06=900")};
        // 02-10…02-20 the second period's opening 900; 02-21…03-04 uncovered: 1000.
        QTest::newRow("daily, 10 March") << true << QDate(2027, 3, 10)
                                         << QStringList{QStringLiteral("2027-02-10=900"),
                                                        QStringLiteral("2027-02-21=1000")};
        // 1 January before the first period, 1 February in it, 1 March uncovered, 1 April
        // in the open period.
        QTest::newRow("monthly, 10 March") << false << QDate(2027, 3, 10)
                                           << QStringList{QStringLiteral("2026-04-01=0"),
                                                          QStringLiteral("2027-02-01=400"),
                                                          QStringLiteral("2027-03-01=1000")};
    }
    void daysBetweenPeriodsKeepTheEarlierEndBalance()
    {
        QFETCH(bool, daily);
        QFETCH(QDate, today);
        QFETCH(QStringList, steps);
        // A fresh GapBook per data row, so every row reads the same periods.
        GapBook b;
        const QList<TrendPoint> points = daily ? BalanceTrend::BuildDailyTrend(b.book.db(), b.cash, today)
                                               : BalanceTrend::BuildMonthlyTrend(b.book.db(), b.cash, today);
        // The fetched local steps hides the helper, hence the global qualifier.
        QCOMPARE(::steps(points), steps);
    }

    void accountWithoutPeriodsShowsZero()
    {
        TrendBook b;
        // With its rows in tFinaBal gone, the card has no period, and every date reads 0.
        b.book.exec(QStringLiteral("delete from tFinaBal where FinaID=?"), {b.bank});
        QCOMPARE(steps(BalanceTrend::BuildDailyTrend(b.book.db(), b.bank, QDate(2026, 5, 15))),
                 QStringList{QStringLiteral("2026-04-15=0")});
    }

    void captions()
    {
        // 3 May 2026 is a Sunday; the day caption is MM-dd with the Chinese weekday, the month
        // caption yyyy-MM.
        QCOMPARE(BalanceTrend::dayCaption(QDate(2026, 5, 3)), QStringLiteral("05-03(星期日)"));
        QCOMPARE(BalanceTrend::monthCaption(QDate(2026, 5, 1)), QStringLiteral("2026-05"));
    }
};

// Runs the slots under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestBalanceTrend)
#include "tst_balancetrend.moc"
