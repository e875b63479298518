/*
 * Checks the calendar functions of Lunar.h against fixed dates: lunar month and day with their
 * codes and names, lunar and Gregorian festivals, the year's stem and animal, solar terms, star
 * signs and the day of the year. The lunar results come from tables covering 1901-01-01 to
 * 2050-12-31, and rows at both ends and just outside them pin the edges, where codes drop to 0 and
 * names to empty strings. everyYearOfTheTables then sweeps every day of all 150 years. The year
 * name and the Gregorian festivals keep working outside the tables.
 */
#include "core/calendar/Lunar.h"

#include <QTest>

using namespace lumeno::calendar;

class TestLunar : public QObject
{
    Q_OBJECT
private slots:
    void lunarDate_data()
    {
        QTest::addColumn<QDate>("date");
        // A code is the month times 100 plus the day, negative in a leap month and 0 outside the
        // tables: 1125 is 冬月廿五 and -415 is 闰四十五.
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("monthName");
        QTest::addColumn<QString>("dayName");
        QTest::newRow("first day of the tables") << QDate(1901, 1, 1) << 1111 << "冬月"
                                                 << "十一";
        QTest::newRow("1 January 2000 in the 11th month") << QDate(2000, 1, 1) << 1125 << "冬月"
                                                          << "廿五";
        // 2000-02-04 is 1229 and the next day is 101, so that 12th month has 29 days.
        QTest::newRow("last day of a 29-day 12th month") << QDate(2000, 2, 4) << 1229 << "腊月"
                                                         << "廿九";
        QTest::newRow("new year 2000") << QDate(2000, 2, 5) << 101 << "正月"
                                       << "初一";
        // 1 January 2001 still lies in the 12th month of the lunar year that began in 2000.
        QTest::newRow("1 January 2001 in the 12th month") << QDate(2001, 1, 1) << 1207 << "腊月"
                                                          << "初七";
        QTest::newRow("a 30-day 12th month") << QDate(1984, 2, 1) << 1230 << "腊月"
                                             << "三十";
        QTest::newRow("first day of the leap 4th month") << QDate(2020, 5, 23) << -401 << "闰四"
                                                         << "初一";
        QTest::newRow("15th of the leap 4th month") << QDate(2020, 6, 6) << -415 << "闰四"
                                                    << "十五";
        // After the leap 4th month of 2020, the next month is the ordinary 5th, with code 505.
        QTest::newRow("month after the leap month") << QDate(2020, 6, 25) << 505 << "五月"
                                                    << "初五";
        QTest::newRow("leap 6th month of 2017") << QDate(2017, 7, 23) << -601 << "闰六"
                                                << "初一";
        QTest::newRow("leap 11th month of 2033") << QDate(2033, 12, 22) << -1101 << "闰冬"
                                                 << "初一";
        // The leap 冬月 that starts on 22 December 2033 runs into January 2034, so 1 January 2034 is
        // its day 11, code -1111.
        QTest::newRow("1 January in a leap month") << QDate(2034, 1, 1) << -1111 << "闰冬"
                                                   << "十一";
        QTest::newRow("leap 3rd month of 2050") << QDate(2050, 4, 21) << -301 << "闰三"
                                                << "初一";
        QTest::newRow("new year 1916 on the Beijing meridian") << QDate(1916, 2, 3) << 101 << "正月"
                                                               << "初一";
        QTest::newRow("8th month 1978 as published") << QDate(1978, 9, 2) << 801 << "八月"
                                                     << "初一";
        QTest::newRow("last day of the tables") << QDate(2050, 12, 31) << 1118 << "冬月"
                                                << "十八";
        // A date outside the tables, or an invalid QDate, gives code 0 and empty names.
        QTest::newRow("after the tables") << QDate(2051, 1, 1) << 0 << ""
                                          << "";
        QTest::newRow("before the tables") << QDate(1900, 12, 31) << 0 << ""
                                           << "";
        QTest::newRow("far outside") << QDate(1, 1, 1) << 0 << ""
                                     << "";
        QTest::newRow("no date") << QDate() << 0 << ""
                                 << "";
    }
    void lunarDate()
    {
        QFETCH(QDate, date);
        QFETCH(int, code);
        QFETCH(QString, monthName);
        QFETCH(QString, dayName);
        QCOMPARE(LunarCode(date), code);
        QCOMPARE(LunarMonthName(date), monthName);
        QCOMPARE(LunarDayName(date), dayName);
    }

    void lunarFestival_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("festival");
        QTest::newRow("春节") << QDate(2000, 2, 5) << "春节";
        // 除夕 is the 12th month's last day, whether that is day 29 (2000-02-04, code 1229) or day
        // 30 (1984-02-01, code 1230).
        QTest::newRow("除夕 after a 29-day month") << QDate(2000, 2, 4) << "除夕";
        QTest::newRow("除夕 after a 30-day month") << QDate(1984, 2, 1) << "除夕";
        QTest::newRow("the day before 除夕") << QDate(2000, 2, 3) << "";
        QTest::newRow("元宵节") << QDate(2000, 2, 19) << "元宵节";
        QTest::newRow("端午节") << QDate(2020, 6, 25) << "端午节";
        // 2020-05-27 is day 5 of the leap 4th month, not of the 5th, so it is not 端午节; that falls
        // on 2020-06-25, code 505.
        QTest::newRow("5th of the leap 4th month") << QDate(2020, 5, 27) << "";
        QTest::newRow("七夕节") << QDate(2000, 8, 6) << "七夕节";
        QTest::newRow("中秋节") << QDate(2000, 9, 12) << "中秋节";
        QTest::newRow("重阳节") << QDate(2000, 10, 6) << "重阳节";
        QTest::newRow("腊八节") << QDate(2000, 1, 14) << "腊八节";
        QTest::newRow("an ordinary day") << QDate(2000, 3, 1) << "";
        // Outside the tables no lunar festival is given.
        QTest::newRow("last day of the tables") << QDate(2050, 12, 31) << "";
        QTest::newRow("after the tables") << QDate(2051, 2, 11) << "";
    }
    void lunarFestival()
    {
        QFETCH(QDate, date);
        QFETCH(QString, festival);
        QCOMPARE(LunarFestival(date), festival);
    }

    void yearName_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("stem");
        QTest::addColumn<QString>("animal");
        // The year name changes at the lunar new year, not on 1 January: 2000-01-20 and 2000-02-04
        // still give 己卯, and 2000-02-05 begins 庚辰.
        QTest::newRow("January in the old lunar year") << QDate(2000, 1, 20) << "己"
                                                       << "卯兔";
        QTest::newRow("除夕 in the old lunar year") << QDate(2000, 2, 4) << "己"
                                                    << "卯兔";
        QTest::newRow("new year") << QDate(2000, 2, 5) << "庚"
                                  << "辰龙";
        QTest::newRow("December") << QDate(2000, 12, 31) << "庚"
                                  << "辰龙";
        // 1984-02-02 begins 甲子, the first year of the sixty-year cycle, and the day before ends
        // 癸亥.
        QTest::newRow("first of a cycle") << QDate(1984, 2, 2) << "甲"
                                          << "子鼠";
        QTest::newRow("end of a cycle") << QDate(1984, 2, 1) << "癸"
                                        << "亥猪";
        // 1 January 2034 lies in the leap 冬月 and so belongs to the lunar year begun in 2033, 癸丑.
        QTest::newRow("leap 11th month in January") << QDate(2034, 1, 1) << "癸"
                                                    << "丑牛";
        QTest::newRow("before 1972, remainder kept positive") << QDate(1901, 6, 1) << "辛"
                                                              << "丑牛";
        // Outside the tables the Gregorian year sets the name: 1850 gives 庚戌 and 狗.
        QTest::newRow("outside the tables, by the Gregorian year") << QDate(1850, 6, 1) << "庚"
                                                                   << "戌狗";
        QTest::newRow("no date") << QDate() << ""
                                 << "";
    }
    void yearName()
    {
        QFETCH(QDate, date);
        QFETCH(QString, stem);
        QFETCH(QString, animal);
        QCOMPARE(YearStem(date), stem);
        QCOMPARE(YearAnimal(date), animal);
    }

    void solarTerm_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("term");
        QTest::newRow("小寒") << QDate(2000, 1, 6) << "小寒";
        // Only the day a term falls on gets a name; 7 January 2000, the day after 小寒, gives an
        // empty string.
        QTest::newRow("the day after 小寒") << QDate(2000, 1, 7) << "";
        QTest::newRow("大寒") << QDate(2000, 1, 21) << "大寒";
        QTest::newRow("立春") << QDate(2000, 2, 4) << "立春";
        QTest::newRow("冬至") << QDate(2000, 12, 21) << "冬至";
        QTest::newRow("冬至 a minute before midnight") << QDate(2021, 12, 21) << "冬至";
        QTest::newRow("the 15th without a term") << QDate(2000, 3, 15) << "";
        QTest::newRow("first year") << QDate(1901, 1, 6) << "小寒";
        QTest::newRow("last year") << QDate(2050, 12, 22) << "冬至";
        // Terms, like lunar dates, are given only from 1901 to 2050.
        QTest::newRow("after the tables") << QDate(2051, 1, 5) << "";
        QTest::newRow("before the tables") << QDate(1900, 12, 22) << "";
    }
    void solarTerm()
    {
        QFETCH(QDate, date);
        QFETCH(QString, term);
        QCOMPARE(SolarTerm(date), term);
    }

    // Every year of the tables has its 24 terms in order, one new year's day and the
    // 除夕 just before it: a wrong table byte or a misread index breaks one of these.
    void everyYearOfTheTables()
    {
        // The 24 terms in the order they fall from January, starting at 小寒.
        static const QStringList terms = QStringLiteral("小寒 大寒 立春 雨水 惊蛰 春分 清明 谷雨 立夏 小满 芒种 夏至 "
                                                        "小暑 大暑 立秋 处暑 白露 秋分 寒露 霜降 立冬 小雪 大雪 冬至")
                                             .split(u' ');
        for (int year = 1901; year <= 2050; ++year) {
            QStringList seen;
            QList<QDate> newYears;
            QList<QDate> eves;
            // Walks every day of the Gregorian year and collects each term, each 春节 and each 除夕 it
            // finds.
            for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1)) {
                const QString term = SolarTerm(d);
                if (!term.isEmpty())
                    seen.append(term);
                const QString festival = LunarFestival(d);
                if (festival == u"春节")
                    newYears.append(d);
                if (festival == u"除夕")
                    eves.append(d);
            }
            // The terms must be exactly these 24 in this order, so a missed, doubled or misplaced
            // term fails the check and the year is printed with the failure.
            QVERIFY2(seen == terms, qPrintable(QString::number(year)));
            QCOMPARE(newYears.size(), 1);
            // There must be one 除夕 in the year, on the day before 春节, which also puts both days in
            // the same Gregorian year.
            QCOMPARE(eves, QList<QDate>{newYears.first().addDays(-1)});
        }
    }

    void gregorianFestival_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("festival");
        QTest::newRow("元旦节") << 2004 << 1 << 1 << "元旦节";
        QTest::newRow("国庆节") << 2004 << 10 << 1 << "国庆节";
        // Floating days are counted by weekday: 9 May 2004 is the second Sunday of May, while 2
        // and 16 May, the first and third Sundays, give nothing.
        QTest::newRow("second Sunday of May") << 2004 << 5 << 9 << "母亲节";
        QTest::newRow("the Saturday before") << 2004 << 5 << 8 << "红十字";
        QTest::newRow("first Sunday of May") << 2004 << 5 << 2 << "";
        QTest::newRow("third Sunday of May") << 2004 << 5 << 16 << "";
        // 12 May 2019 is both the fixed 护士节 and the second Sunday of May, and 母亲节 is returned.
        QTest::newRow("母亲节 wins over 护士节") << 2019 << 5 << 12 << "母亲节";
        QTest::newRow("护士节 on a weekday") << 2004 << 5 << 12 << "护士节";
        QTest::newRow("third Sunday of June") << 2019 << 6 << 16 << "父亲节";
        // 25 November 2004 is the fourth Thursday of the month; 18 November, the third, gives
        // nothing.
        QTest::newRow("fourth Thursday of November") << 2004 << 11 << 25 << "感恩节";
        QTest::newRow("third Thursday of November") << 2004 << 11 << 18 << "";
        // Gregorian festivals do not depend on the lunar tables, so 2100 still gives 圣诞节.
        QTest::newRow("outside the lunar tables") << 2100 << 12 << 25 << "圣诞节";
        // Year, month and day are passed as plain ints, so impossible dates such as 30 February or
        // month 13 give an empty string.
        QTest::newRow("no such day") << 2004 << 2 << 30 << "";
        QTest::newRow("no such month") << 2004 << 13 << 1 << "";
    }
    void gregorianFestival()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(QString, festival);
        QCOMPARE(GregorianFestival(year, month, day), festival);
    }

    void starSign_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("sign");
        // Each pair tests a boundary: 狮子座 ends on 22 August and 处女座 starts on the 23rd; 摩羯座 runs
        // from 22 December to 19 January, and 水瓶座 starts on 20 January.
        QTest::newRow("last day of 狮子座") << QDate(2004, 8, 22) << "狮子座";
        QTest::newRow("first day of 处女座") << QDate(2004, 8, 23) << "处女座";
        QTest::newRow("摩羯座 in January") << QDate(2004, 1, 19) << "摩羯座";
        QTest::newRow("水瓶座 from 20 January") << QDate(2004, 1, 20) << "水瓶座";
        // 29 February, which exists only in a leap year, still falls in 双鱼座.
        QTest::newRow("29 February") << QDate(2004, 2, 29) << "双鱼座";
        QTest::newRow("射手座 up to 21 December") << QDate(2004, 12, 21) << "射手座";
        QTest::newRow("摩羯座 from 22 December") << QDate(2004, 12, 22) << "摩羯座";
        QTest::newRow("no date") << QDate() << "";
    }
    void starSign()
    {
        QFETCH(QDate, date);
        QFETCH(QString, sign);
        QCOMPARE(StarSign(date), sign);
    }

    void dayOfYear_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("day");
        QTest::newRow("1 January") << QDate(2000, 1, 1) << 1;
        // 2000 is a leap year, so 1 March is day 31 + 29 + 1 = 61; in 2001 it is day 60.
        QTest::newRow("1 March in a leap year") << QDate(2000, 3, 1) << 61;
        QTest::newRow("1 March in a common year") << QDate(2001, 3, 1) << 60;
        QTest::newRow("31 December of a leap year") << QDate(2000, 12, 31) << 366;
        // 1900 is divisible by 100 but not by 400, so it is a common year of 365 days.
        QTest::newRow("century not a leap year") << QDate(1900, 12, 31) << 365;
    }
    void dayOfYear()
    {
        QFETCH(QDate, date);
        QFETCH(int, day);
        QCOMPARE(DayOfYear(date), day);
    }
};

// QTEST_APPLESS_MAIN runs the slots without creating an application object.
QTEST_APPLESS_MAIN(TestLunar)
#include "tst_lunar.moc"
