/*
 * Tests the lunar calendar panel TFRM_Date, built with a lambda that returns a fixed "today", so
 * each test chooses the month shown. Helpers find its child labels by object name. Each of the
 * kCells cells has an upper day label and a lower lunar label, and there are weekday headers,
 * month and year labels and detail lines. Other helpers pick menu actions by their data value and
 * check where the highlight widget lies. The tests cover the cell layout and colours, which lunar
 * text wins, the detail lines, choosing a day by click or ChooseDay, the month and year menus with
 * their clamping of the day, the today label, and ClampDate.
 */
#include "ui/calendar/TFRM_Date.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

using lumeno::TFRM_Date;

namespace {

// Text colours the panel is expected to use for weekend and weekday cells and headers.
const QColor kRed(0xD0, 0x10, 0x10);
const QColor kBlack(0x20, 0x20, 0x20);

// Returns null, after a warning that names the label, when the panel has no child of that name.
QLabel *Label(const TFRM_Date &panel, const QString &name)
{
    auto *label = panel.findChild<QLabel *>(name);
    if (!label)
        qWarning("no label %s", qPrintable(name));
    return label;
}

QLabel *Upper(const TFRM_Date &panel, int cell)
{
    return Label(panel, QStringLiteral("day%1").arg(cell));
}

QLabel *Lower(const TFRM_Date &panel, int cell)
{
    return Label(panel, QStringLiteral("lunar%1").arg(cell));
}

// Cells are numbered 1 to 37 from the Sunday of the first row.
int CellOf(const QDate &date)
{
    // dayOfWeek gives Monday as 1 and Sunday as 7, so % 7 turns Sunday into 0, the offset of the
    // first row. For example, 2011-01-01 is a Saturday: 6 + 1 = cell 7, and January 31 lands on
    // cell 37.
    return QDate(date.year(), date.month(), 1).dayOfWeek() % 7 + date.day();
}

QColor Colour(const QLabel *label)
{
    return label->palette().color(QPalette::WindowText);
}

// Menus are found by object name. An action that carries a submenu, as the year groups do, is
// searched one level deep. Other actions match on their data value. Returns nullptr when no action
// matches, and callers trigger the result directly.
QAction *MenuEntry(const TFRM_Date &panel, const QString &menu, int number)
{
    for (QAction *a : panel.findChild<QMenu *>(menu)->actions()) {
        if (a->menu()) {
            for (QAction *inner : a->menu()->actions())
                if (inner->data().toInt() == number)
                    return inner;
        } else if (a->data().toInt() == number) {
            return a;
        }
    }
    return nullptr;
}

// The highlight lies over exactly the cell of the chosen day.
bool HighlightOn(const TFRM_Date &panel, int cell)
{
    const QWidget *h = panel.findChild<QWidget *>(QStringLiteral("highlight"));
    // The check fails if the highlight also covers the next cell's day label. For the last cell
    // the previous cell is used instead, so the neighbour always exists.
    return h->isVisible() && h->geometry().contains(Upper(panel, cell)->geometry().center())
           && h->geometry().contains(Lower(panel, cell)->geometry().center())
           && !h->geometry().contains(
               Upper(panel, cell + 1 <= TFRM_Date::kCells ? cell + 1 : cell - 1)->geometry().center());
}

struct Panel {
    // The panel is resized to its size hint and shown so that isVisible and the label geometry are
    // meaningful in the checks.
    explicit Panel(const QDate &today) : widget(nullptr, [today] { return today; })
    {
        widget.resize(widget.sizeHint());
        widget.show();
    }
    TFRM_Date widget;
};

} // namespace

class TestCalendarPanel : public QObject
{
    Q_OBJECT
private slots:
    void cellLayout_data()
    {
        QTest::addColumn<QDate>("month");
        QTest::addColumn<int>("firstCell");
        QTest::addColumn<int>("lastCell");
        // Each expected first cell is the weekday offset plus one, and the last is the offset plus
        // the month's length. For example, 2000-02-01 is a Tuesday, giving offset 2: first cell 3,
        // and 2 + 29 = 31.
        QTest::newRow("starts on Saturday, 31 days") << QDate(2011, 1, 1) << 7 << 37;
        QTest::newRow("starts on Sunday, 28 days") << QDate(2015, 2, 1) << 1 << 28;
        QTest::newRow("leap February from Tuesday") << QDate(2000, 2, 1) << 3 << 31;
        QTest::newRow("starts on Friday, 31 days") << QDate(2020, 5, 1) << 6 << 36;
    }
    void cellLayout()
    {
        QFETCH(QDate, month);
        QFETCH(int, firstCell);
        QFETCH(int, lastCell);
        Panel p(month);
        for (int cell = 1; cell <= TFRM_Date::kCells; ++cell) {
            const bool used = cell >= firstCell && cell <= lastCell;
            QCOMPARE(Upper(p.widget, cell)->isVisible(), used);
            QCOMPARE(Lower(p.widget, cell)->isVisible(), used);
            // The weekend is decided by column: offset 0 is Sunday and 6 is Saturday. The colour
            // is checked on unused cells as well.
            const bool weekend = (cell - 1) % 7 == 0 || (cell - 1) % 7 == 6;
            QCOMPARE(Colour(Upper(p.widget, cell)), weekend ? kRed : kBlack);
            if (!used)
                continue;
            // The day shown in a used cell counts from the month's first cell.
            const int day = cell - firstCell + 1;
            QCOMPARE(Upper(p.widget, cell)->text(), QString::number(day));
            // Both labels of a cell carry the day number as a "day" property.
            QCOMPARE(Upper(p.widget, cell)->property("day").toInt(), day);
            QCOMPARE(Lower(p.widget, cell)->property("day").toInt(), day);
            QVERIFY(!Lower(p.widget, cell)->text().isEmpty());
        }
        // Seven columns, rows 32 pixels apart, the lunar text under the day.
        QCOMPARE(Upper(p.widget, 8)->x(), Upper(p.widget, 1)->x());
        QCOMPARE(Upper(p.widget, 8)->y() - Upper(p.widget, 1)->y(), 32);
        QVERIFY(Upper(p.widget, 2)->x() > Upper(p.widget, 1)->x());
        QVERIFY(Lower(p.widget, 1)->y() >= Upper(p.widget, 1)->geometry().bottom());
        // Each month is opened with its first day as today, so the highlight starts on the first
        // used cell.
        QVERIFY(HighlightOn(p.widget, firstCell));
    }

    void weekdayHeader()
    {
        Panel p(QDate(2024, 5, 9));
        const QStringList names = QStringLiteral("星期日 星期一 星期二 星期三 星期四 星期五 星期六").split(u' ');
        for (int i = 0; i < 7; ++i) {
            QLabel *w = Label(p.widget, QStringLiteral("weekday%1").arg(i));
            QCOMPARE(w->text(), names[i]);
            QCOMPARE(Colour(w), i == 0 || i == 6 ? kRed : kBlack);
            // Each weekday header shares its x position with the day labels of the first row's
            // matching column.
            QCOMPARE(w->x(), Upper(p.widget, i + 1)->x());
        }
        QCOMPARE(Label(p.widget, QStringLiteral("monthLabel"))->text(), QStringLiteral("5"));
        QCOMPARE(Label(p.widget, QStringLiteral("yearLabel"))->text(), QStringLiteral("2024"));
        QCOMPARE(Label(p.widget, QStringLiteral("backMonth"))->text(), QStringLiteral("5"));
        QCOMPARE(Label(p.widget, QStringLiteral("backYear"))->text(), QStringLiteral("2024"));
        QCOMPARE(Label(p.widget, QStringLiteral("monthLabel"))->toolTip(), QStringLiteral("按右键改变显示月份"));
        QCOMPARE(Label(p.widget, QStringLiteral("yearLabel"))->toolTip(), QStringLiteral("按右键改变显示年份"));
        QCOMPARE(Label(p.widget, QStringLiteral("todayLabel"))->toolTip(), QStringLiteral("显示今天"));
        QVERIFY(!Label(p.widget, QStringLiteral("todayPicture"))->pixmap().isNull());
        QCOMPARE(p.widget.windowTitle(), QStringLiteral("农历日历表"));
    }

    // The last rule that applies wins: day name, month name on the first, Gregorian
    // festival, solar term, lunar festival.
    void lunarText_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        const QColor grey(0x60, 0x60, 0x60);
        const QColor newMoon(0xE0, 0x20, 0x20);
        const QColor orange(0xF0, 0x80, 0x00);
        const QColor blue(0x10, 0x50, 0xD0);
        QTest::newRow("day name on a weekday") << QDate(2000, 3, 7) << "初二" << grey;
        QTest::newRow("day name on a Saturday") << QDate(2000, 3, 11) << "初六" << kRed;
        QTest::newRow("first of a month") << QDate(2000, 3, 6) << "二月" << newMoon;
        QTest::newRow("first of a leap month") << QDate(2017, 7, 23) << "闰六" << newMoon;
        QTest::newRow("Gregorian festival over the month name") << QDate(2000, 5, 4) << "青年节" << orange;
        QTest::newRow("solar term over the month name") << QDate(2001, 6, 21) << "夏至" << blue;
        QTest::newRow("solar term") << QDate(2000, 1, 6) << "小寒" << blue;
        QTest::newRow("week-based festival") << QDate(2004, 5, 9) << "母亲节" << orange;
        QTest::newRow("lunar festival over the month name") << QDate(2000, 2, 5) << "春节" << orange;
        QTest::newRow("lunar festival over a solar term") << QDate(2000, 2, 4) << "除夕" << orange;
        QTest::newRow("lunar festival over a term on a Saturday") << QDate(2000, 2, 19) << "元宵节" << orange;
    }
    // The panel opens on the date itself, so the date's cell lies in the month shown.
    void lunarText()
    {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        Panel p(date);
        // The expected colours come from the data rows. A Saturday makes a plain day name red but
        // leaves a festival orange.
        QCOMPARE(Lower(p.widget, CellOf(date))->text(), text);
        QCOMPARE(Colour(Lower(p.widget, CellOf(date))), colour);
    }

    void detailLines_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("lunar");
        QTest::addColumn<QString>("events");
        QTest::addColumn<QString>("yearName");
        QTest::addColumn<QString>("starSign");
        QTest::newRow("new year") << QDate(2000, 2, 5) << "庚辰年正月初一"
                                  << "春节"
                                  << "庚辰龙"
                                  << "水瓶座";
        QTest::newRow("term and festival run together") << QDate(2000, 2, 4) << "己卯年腊月廿九"
                                                        << "立春除夕"
                                                        << "己卯兔"
                                                        << "水瓶座";
        QTest::newRow("leap month") << QDate(2020, 5, 27) << "庚子年闰四初五"
                                    << ""
                                    << "庚子鼠"
                                    << "双子座";
        QTest::newRow("Gregorian festival") << QDate(2004, 5, 9) << "甲申年三月廿一"
                                            << "母亲节"
                                            << "甲申猴"
                                            << "金牛座";
        // 2051 is past the last year the year menu offers. The lunar date and events are empty
        // there, while the year name and star sign are still given.
        QTest::newRow("outside the tables") << QDate(2051, 3, 1) << ""
                                            << ""
                                            << "辛未羊"
                                            << "双鱼座";
    }
    void detailLines()
    {
        QFETCH(QDate, date);
        QFETCH(QString, lunar);
        QFETCH(QString, events);
        QFETCH(QString, yearName);
        QFETCH(QString, starSign);
        Panel p(date);
        QCOMPARE(Label(p.widget, QStringLiteral("chosenDateLine"))->text(),
                 QStringLiteral("选定日期为：") + date.toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(Label(p.widget, QStringLiteral("lunarLine"))->text(), lunar);
        QCOMPARE(Label(p.widget, QStringLiteral("eventsLine"))->text(), events);
        QCOMPARE(Label(p.widget, QStringLiteral("yearNameLine"))->text(), yearName);
        QCOMPARE(Label(p.widget, QStringLiteral("starSignLine"))->text(), starSign);
    }

    void pressingACellChoosesItsDay()
    {
        Panel p(QDate(2004, 5, 1));
        QSignalSpy described(&p.widget, &TFRM_Date::dateDescribed);
        const int cell = CellOf(QDate(2004, 5, 9));
        // Pressing the lower label chooses the cell's day just as pressing the upper one does.
        // Each choice emits dateDescribed once.
        QTest::mouseClick(Lower(p.widget, cell), Qt::LeftButton);
        QCOMPARE(p.widget.chosenDay(), 9);
        QCOMPARE(p.widget.describedDate(), QDate(2004, 5, 9));
        QVERIFY(HighlightOn(p.widget, cell));
        QCOMPARE(Label(p.widget, QStringLiteral("eventsLine"))->text(), QStringLiteral("母亲节"));
        QCOMPARE(described.size(), 1);

        QTest::mouseClick(Upper(p.widget, CellOf(QDate(2004, 5, 31))), Qt::LeftButton);
        QCOMPARE(p.widget.describedDate(), QDate(2004, 5, 31));
        QVERIFY(HighlightOn(p.widget, CellOf(QDate(2004, 5, 31))));
        QCOMPARE(Label(p.widget, QStringLiteral("eventsLine"))->text(), QStringLiteral("无烟日"));

        // A day the month does not have changes nothing.
        p.widget.ChooseDay(32);
        p.widget.ChooseDay(0);
        QCOMPARE(p.widget.describedDate(), QDate(2004, 5, 31));
        QCOMPARE(described.size(), 2);
    }

    void monthMenuClampsTheChosenDay_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<int>("month");
        QTest::addColumn<QDate>("shown");
        // The chosen day is cut to the new month's length: 28 in 2001, 29 in leap 2004, and 30 in
        // April. Day 15 fits every month and stays.
        QTest::newRow("31st to February") << QDate(2001, 1, 31) << 2 << QDate(2001, 2, 28);
        QTest::newRow("31st to February of a leap year") << QDate(2004, 1, 31) << 2 << QDate(2004, 2, 29);
        QTest::newRow("31st to April") << QDate(2004, 1, 31) << 4 << QDate(2004, 4, 30);
        QTest::newRow("15th to December") << QDate(2004, 1, 15) << 12 << QDate(2004, 12, 15);
    }
    void monthMenuClampsTheChosenDay()
    {
        QFETCH(QDate, start);
        QFETCH(int, month);
        QFETCH(QDate, shown);
        Panel p(start);
        MenuEntry(p.widget, QStringLiteral("monthMenu"), month)->trigger();
        QCOMPARE(p.widget.shownMonth(), month);
        QCOMPARE(p.widget.describedDate(), shown);
        QVERIFY(HighlightOn(p.widget, CellOf(shown)));
        QCOMPARE(Label(p.widget, QStringLiteral("monthLabel"))->text(), QString::number(month));
    }

    void chosenDaySurvivesAShortMonth()
    {
        // The panel keeps the chosen day apart from the shown date, so day 31 clamped to February
        // 28 becomes 31 again in March.
        Panel p(QDate(2001, 1, 31));
        MenuEntry(p.widget, QStringLiteral("monthMenu"), 2)->trigger();
        QCOMPARE(p.widget.describedDate(), QDate(2001, 2, 28));
        MenuEntry(p.widget, QStringLiteral("monthMenu"), 3)->trigger();
        QCOMPARE(p.widget.describedDate(), QDate(2001, 3, 31));
    }

    void yearMenu()
    {
        Panel p(QDate(2004, 2, 29));
        const auto groups = p.widget.findChild<QMenu *>(QStringLiteral("yearMenu"))->actions();
        // 15 groups titled by decade from 1900 to 2040, ten years each. Group g holds 1901 + 10g
        // to 1910 + 10g, which gives 1901 to 2050 in all.
        QCOMPARE(groups.size(), 15);
        QList<int> years;
        for (int g = 0; g < groups.size(); ++g) {
            QCOMPARE(groups[g]->text(), QString::number(1900 + 10 * g));
            const auto entries = groups[g]->menu()->actions();
            QCOMPARE(entries.size(), 10);
            for (QAction *a : entries) {
                QCOMPARE(a->text(), QString::number(a->data().toInt()));
                years.append(a->data().toInt());
            }
            QCOMPARE(years[g * 10], 1901 + 10 * g);
        }
        QCOMPARE(years.first(), 1901);
        QCOMPARE(years.last(), 2050);

        MenuEntry(p.widget, QStringLiteral("yearMenu"), 2005)->trigger();
        QCOMPARE(p.widget.shownYear(), 2005);
        // February 29, 2004 moved to 2005 is clamped to the 28th.
        QCOMPARE(p.widget.describedDate(), QDate(2005, 2, 28));
        QCOMPARE(Label(p.widget, QStringLiteral("yearLabel"))->text(), QStringLiteral("2005"));

        // Years without tables are not offered and not taken.
        p.widget.ShowYear(1900);
        // 1900 and 2051 lie just outside the offered range and leave the shown year at 2005.
        p.widget.ShowYear(2051);
        QCOMPARE(p.widget.shownYear(), 2005);
    }

    void rightClickOpensTheMenus_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("menu");
        QTest::newRow("month number") << "monthLabel"
                                      << "monthMenu";
        QTest::newRow("word 月") << "monthWord"
                                 << "monthMenu";
        QTest::newRow("year number") << "yearLabel"
                                     << "yearMenu";
        QTest::newRow("word 年") << "yearWord"
                                 << "yearMenu";
    }
    void rightClickOpensTheMenus()
    {
        QFETCH(QString, label);
        QFETCH(QString, menu);
        Panel p(QDate(2004, 2, 29));
        QLabel *target = Label(p.widget, label);
        // The context-menu event is sent straight to the label at local point (2, 2), with the
        // matching global position.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), target->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(target, &event);
        auto *shown = p.widget.findChild<QMenu *>(menu);
        QVERIFY(shown->isVisible());
        // The menu is closed so that it does not stay open after the test.
        shown->close();
    }

    // The month menu names the months in Chinese, even on a system in another language.
    void monthMenuEntries()
    {
        const QLocale system;
        // The default locale is English only while the panel is built and is restored at once, so
        // the menu texts are made under a non-Chinese locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Panel p(QDate(2004, 2, 29));
        QLocale::setDefault(system);
        const auto entries = p.widget.findChild<QMenu *>(QStringLiteral("monthMenu"))->actions();
        QStringList names;
        for (int m = 1; m <= entries.size(); ++m) {
            // Entry m carries month m as its data value, in calendar order.
            QCOMPARE(entries[m - 1]->data().toInt(), m);
            names << entries[m - 1]->text();
        }
        QCOMPARE(names, (QStringList{QStringLiteral("一月"), QStringLiteral("二月"), QStringLiteral("三月"),
                                     QStringLiteral("四月"), QStringLiteral("五月"), QStringLiteral("六月"),
                                     QStringLiteral("七月"), QStringLiteral("八月"), QStringLiteral("九月"),
                                     QStringLiteral("十月"), QStringLiteral("十一月"), QStringLiteral("十二月")}));
    }

    void todayReturnsToTheCurrentMonth()
    {
        const QDate today(2024, 5, 9);
        Panel p(today);
        QCOMPARE(p.widget.describedDate(), today);
        MenuEntry(p.widget, QStringLiteral("yearMenu"), 1990)->trigger();
        MenuEntry(p.widget, QStringLiteral("monthMenu"), 11)->trigger();
        // Changing the year and then the month keeps the chosen day 9.
        QCOMPARE(p.widget.describedDate(), QDate(1990, 11, 9));

        // The today label goes back to today's year and month and chooses today's day.
        QTest::mouseClick(Label(p.widget, QStringLiteral("todayLabel")), Qt::LeftButton);
        QCOMPARE(p.widget.shownYear(), 2024);
        QCOMPARE(p.widget.shownMonth(), 5);
        QCOMPARE(p.widget.describedDate(), today);
        QVERIFY(HighlightOn(p.widget, CellOf(today)));

        // A day pressed now belongs to the current month.
        QTest::mouseClick(Upper(p.widget, CellOf(QDate(2024, 5, 20))), Qt::LeftButton);
        QCOMPARE(p.widget.describedDate(), QDate(2024, 5, 20));

        MenuEntry(p.widget, QStringLiteral("yearMenu"), 2050)->trigger();
        // The today picture does the same from any year, here 2050.
        QTest::mouseClick(Label(p.widget, QStringLiteral("todayPicture")), Qt::LeftButton);
        QCOMPARE(p.widget.describedDate(), today);
    }

    void clampDate_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<QDate>("date");
        QTest::newRow("fits") << 2001 << 1 << 31 << QDate(2001, 1, 31);
        QTest::newRow("February") << 2001 << 2 << 31 << QDate(2001, 2, 28);
        QTest::newRow("leap February") << 2000 << 2 << 30 << QDate(2000, 2, 29);
        // 1900 is a century year that is not divisible by 400, so its February has 28 days.
        QTest::newRow("century February") << 1900 << 2 << 29 << QDate(1900, 2, 28);
        QTest::newRow("thirty-day month") << 2001 << 9 << 31 << QDate(2001, 9, 30);
        // A month outside 1 to 12 yields an invalid QDate instead of a clamped one.
        QTest::newRow("no such month") << 2001 << 13 << 1 << QDate();
    }
    void clampDate()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(QDate, date);
        QCOMPARE(TFRM_Date::ClampDate(year, month, day), date);
    }
};

QTEST_MAIN(TestCalendarPanel)
#include "tst_calendarpanel.moc"
