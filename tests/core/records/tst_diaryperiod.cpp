/*
 * Tests DiaryPeriod's calendar helpers: the Monday of an ISO week and its list text, and where a
 * period sits relative to today for each diary kind. It also covers entry and title formatting,
 * and widening the year range to include the current year. Kinds are passed as ints and converted
 * with DiaryKind; the rows use 1 for days, 2 for weeks, 3 for months and 4 for years.
 */
#include "core/records/DiaryPeriod.h"

#include <QTest>

using namespace lumeno;

class TestDiaryPeriod : public QObject
{
    Q_OBJECT
private slots:
    void isoWeeks_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("week");
        QTest::addColumn<QDate>("monday");
        QTest::addColumn<QString>("entry");
        // Week 1 is the ISO week holding the year's first Thursday, so it may start in the
        // previous December or a few days into January.
        QTest::newRow("week 1 begins in December")
            << 2026 << 1 << QDate(2025, 12, 29) << QStringLiteral("1 周:12.29-1.4");
        QTest::newRow("week 1 begins on 1 January") << 2024 << 1 << QDate(2024, 1, 1) << QStringLiteral("1 周:1.1-1.7");
        QTest::newRow("week 1 begins on 4 January")
            << 2021 << 1 << QDate(2021, 1, 4) << QStringLiteral("1 周:1.4-1.10");
        // Single-digit week numbers get a blank before 周, so they line up with two-digit ones.
        QTest::newRow("mid year") << 2005 << 41 << QDate(2005, 10, 10) << QStringLiteral("41周:10.10-10.16");
        QTest::newRow("last offered week ends in the next year")
            << 2025 << 52 << QDate(2025, 12, 22) << QStringLiteral("52周:12.22-12.28");
    }

    void isoWeeks()
    {
        QFETCH(int, year);
        QFETCH(int, week);
        QFETCH(QDate, monday);
        QFETCH(QString, entry);
        QCOMPARE(DiaryPeriod::mondayOfIsoWeek(year, week), monday);
        // Qt's own ISO week number cross-checks the expected Monday.
        QCOMPARE(monday.weekNumber(), week);
        QCOMPARE(DiaryPeriod::weekEntry(year, week), entry);
    }

    void relations_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("word");
        const QDate today(2026, 3, 31);
        // One day back gives the previous-day word; two or more days back fall to 历史.
        QTest::newRow("day before") << 1 << QDate(2026, 3, 30) << today << QStringLiteral("昨天");
        QTest::newRow("two days before") << 1 << QDate(2026, 3, 29) << today << QStringLiteral("历史");
        QTest::newRow("same day") << 1 << today << today << QStringLiteral("今天");
        QTest::newRow("next day across a month") << 1 << QDate(2026, 4, 1) << today << QStringLiteral("明天");
        // Two or more days ahead give 未来.
        QTest::newRow("day after next") << 1 << QDate(2026, 4, 2) << today << QStringLiteral("未来");
        QTest::newRow("week before") << 2 << QDate(2026, 3, 23) << today << QStringLiteral("上周");
        QTest::newRow("this week") << 2 << QDate(2026, 3, 30) << today << QStringLiteral("本周");
        QTest::newRow("next week") << 2 << QDate(2026, 4, 6) << today << QStringLiteral("下周");
        // Weeks are ISO weeks, so a Monday that starts week 1 of the next year still counts as
        // next week from a date in the week before.
        QTest::newRow("week 1 in December is next week")
            << 2 << QDate(2025, 12, 29) << QDate(2025, 12, 24) << QStringLiteral("下周");
        QTest::newRow("two weeks before") << 2 << QDate(2026, 3, 16) << today << QStringLiteral("历史");
        // Months are compared by calendar month, not by length, so a short month just before still
        // counts as the previous one.
        QTest::newRow("short month before") << 3 << QDate(2026, 2, 1) << today << QStringLiteral("上月");
        QTest::newRow("two months before") << 3 << QDate(2026, 1, 1) << today << QStringLiteral("历史");
        QTest::newRow("month before across a year")
            << 3 << QDate(2025, 12, 1) << QDate(2026, 1, 15) << QStringLiteral("上月");
        QTest::newRow("this month") << 3 << QDate(2026, 3, 1) << today << QStringLiteral("本月");
        QTest::newRow("next month") << 3 << QDate(2026, 4, 1) << today << QStringLiteral("下月");
        QTest::newRow("last year") << 4 << QDate(2025, 1, 1) << today << QStringLiteral("去年");
        QTest::newRow("this year") << 4 << QDate(2026, 1, 1) << today << QStringLiteral("今年");
        QTest::newRow("next year") << 4 << QDate(2027, 1, 1) << today << QStringLiteral("明年");
        // Years beyond next give 未来, as days do.
        QTest::newRow("years ahead") << 4 << QDate(2030, 1, 1) << today << QStringLiteral("未来");
    }

    void relations()
    {
        QFETCH(int, kind);
        QFETCH(QDate, start);
        QFETCH(QDate, today);
        QFETCH(QString, word);
        const auto k = DiaryKind(kind);
        // relation gives the position and relationWord maps it to text per kind, so both are
        // checked in one comparison.
        QCOMPARE(DiaryPeriod::relationWord(k, DiaryPeriod::relation(k, start, today)), word);
    }

    void texts()
    {
        // Day entries are right-aligned in four characters before 日; box months use three
        // characters and list months two.
        QCOMPARE(DiaryPeriod::dayEntry(7), QStringLiteral("   7日"));
        QCOMPARE(DiaryPeriod::monthBoxEntry(1), QStringLiteral("  1月"));
        QCOMPARE(DiaryPeriod::monthBoxEntry(12), QStringLiteral(" 12月"));
        QCOMPARE(DiaryPeriod::monthListEntry(3), QStringLiteral(" 3月"));
        // For weeks, dateText gives the same entry as weekEntry for the date's ISO week.
        QCOMPARE(DiaryPeriod::dateText(2, QDate(2005, 10, 10)), QStringLiteral("41周:10.10-10.16"));
        QCOMPARE(DiaryPeriod::dateText(3, QDate(2005, 10, 1)), QStringLiteral("2005年10月"));
        QCOMPARE(DiaryPeriod::dateText(4, QDate(2005, 1, 1)), QStringLiteral("2005年"));
        // Kind 0 has no type text.
        QCOMPARE(DiaryPeriod::typeText(0), QString());
        QCOMPARE(DiaryPeriod::dayTitle(QDate(2005, 10, 12)), QStringLiteral("日记 2005-10-12 星期三"));
    }

    void yearsReachTheCurrentYear_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("inside") << 2026 << 2005 << 2030;
        QTest::newRow("later") << 2034 << 2005 << 2034;
        QTest::newRow("earlier") << 2001 << 2001 << 2030;
    }

    void yearsReachTheCurrentYear()
    {
        QFETCH(int, current);
        QFETCH(int, first);
        QFETCH(int, last);
        // firstYear and lastYear keep fixed bounds, but move to the current year when it falls
        // outside them, as the later and earlier rows show.
        QCOMPARE(DiaryPeriod::firstYear(current), first);
        QCOMPARE(DiaryPeriod::lastYear(current), last);
    }
};

QTEST_GUILESS_MAIN(TestDiaryPeriod)
#include "tst_diaryperiod.moc"
