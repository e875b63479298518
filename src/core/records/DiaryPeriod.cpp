/*
 * Computes diary periods by date arithmetic: period starts, the signed distance from today's
 * period, and the texts of selectors and lists. relation first moves today to the start of its own
 * period through periodStart, so the two are compared period against period, and relationWord
 * turns that result into a word. The type codes 1 to 4 taken by typeText and dateText follow the
 * DiaryKind values.
 */
#include "core/records/DiaryPeriod.h"

#include <QLocale>
#include <cstdlib>

namespace lumeno {

QDate DiaryPeriod::mondayOfIsoWeek(int year, int week)
{
    // 4 January always lies in week 1.
    const QDate jan4(year, 1, 4);
    // Steps back from 4 January to its Monday: in 2015, 4 January is a Sunday (7), so week 1
    // starts on 29 December 2014 and week 2 on 5 January.
    const QDate week1 = jan4.addDays(1 - jan4.dayOfWeek());
    return week1.addDays(7LL * (week - 1));
}

QDate DiaryPeriod::periodStart(DiaryKind kind, const QDate &day)
{
    switch (kind) {
    case DiaryKind::Day: return day;
    // dayOfWeek runs from 1 for Monday to 7, so a Wednesday moves back two days.
    case DiaryKind::Week: return day.addDays(1 - day.dayOfWeek());
    case DiaryKind::Month: return QDate(day.year(), day.month(), 1);
    case DiaryKind::Year: return QDate(day.year(), 1, 1);
    }
    return day;
}

DiaryRelation DiaryPeriod::relation(DiaryKind kind, const QDate &start, const QDate &today)
{
    const QDate now = periodStart(kind, today);
    qint64 diff = 0;
    switch (kind) {
    case DiaryKind::Day: diff = now.daysTo(start); break;
    // When start is a Monday, the day count is an exact multiple of seven.
    case DiaryKind::Week: diff = now.daysTo(start) / 7; break;
    case DiaryKind::Month:
        // Counting months from year zero ignores month lengths: a start in 2005-01 against today
        // in 2004-12 gives 24061 - 24060 = 1, so Later by one.
        diff = (qint64(start.year()) * 12 + start.month()) - (qint64(now.year()) * 12 + now.month());
        break;
    case DiaryKind::Year: diff = start.year() - now.year(); break;
    }
    DiaryRelation r;
    r.when = diff < 0 ? DiaryRelation::Earlier : diff > 0 ? DiaryRelation::Later : DiaryRelation::Same;
    // The sign is already kept in `when`, so only the size is stored.
    r.distance = int(std::llabs(diff));
    return r;
}

QString DiaryPeriod::relationWord(DiaryKind kind, const DiaryRelation &relation)
{
    // DiaryKind starts at 1, so Day takes index 0 of each table below.
    const int k = int(kind) - 1;
    static const char16_t *const earlier[] = {u"昨天", u"上周", u"上月", u"去年"};
    static const char16_t *const same[] = {u"今天", u"本周", u"本月", u"今年"};
    static const char16_t *const later[] = {u"明天", u"下周", u"下月", u"明年"};
    switch (relation.when) {
    case DiaryRelation::Same: return QString::fromUtf16(same[k]);
    case DiaryRelation::Earlier:
        // Only a distance of one gets the neighbouring word; two days back is 历史.
        return relation.distance == 1 ? QString::fromUtf16(earlier[k]) : QStringLiteral("历史");
    case DiaryRelation::Later: return relation.distance == 1 ? QString::fromUtf16(later[k]) : QStringLiteral("未来");
    }
    return {};
}

QString DiaryPeriod::dayEntry(int day)
{
    // A width of 4 pads on the left with spaces: 5 gives "   5日".
    return QStringLiteral("%1日").arg(day, 4);
}

QString DiaryPeriod::monthBoxEntry(int month)
{
    return QStringLiteral("%1月").arg(month, 3);
}

QString DiaryPeriod::monthListEntry(int month)
{
    return QStringLiteral("%1月").arg(month, 2);
}

QString DiaryPeriod::yearEntry(int year)
{
    return QStringLiteral("%1年").arg(year, 4);
}

QString DiaryPeriod::weekEntry(int year, int week)
{
    const QDate monday = mondayOfIsoWeek(year, week);
    const QDate sunday = monday.addDays(6);
    // The width of -2 left-aligns the week number, giving "1 周"; months and days are not padded.
    return QStringLiteral("%1周:%2.%3-%4.%5")
        .arg(week, -2)
        .arg(monday.month())
        .arg(monday.day())
        .arg(sunday.month())
        .arg(sunday.day());
}

int DiaryPeriod::firstYear(int currentYear)
{
    return qMin(2005, currentYear);
}

int DiaryPeriod::lastYear(int currentYear)
{
    return qMax(2030, currentYear);
}

QString DiaryPeriod::typeText(int type)
{
    switch (type) {
    case 1: return QStringLiteral("日记");
    case 2: return QStringLiteral("周记");
    case 3: return QStringLiteral("月记");
    case 4: return QStringLiteral("年记");
    default: return {};
    }
}

QString DiaryPeriod::dateText(int type, const QDate &date)
{
    switch (type) {
    case 1: return date.toString(QStringLiteral("yyyy-MM-dd"));
    case 2: {
        // The date is taken as the week's Monday; weekNumber gives its ISO week, and the range
        // ends six days later.
        const QDate sunday = date.addDays(6);
        return QStringLiteral("%1周:%2-%3")
            .arg(date.weekNumber())
            .arg(date.toString(QStringLiteral("MM.dd")), sunday.toString(QStringLiteral("MM.dd")));
    }
    case 3: return date.toString(QStringLiteral("yyyy年MM月"));
    case 4: return date.toString(QStringLiteral("yyyy年"));
    default: return {};
    }
}

QString DiaryPeriod::dayTitle(const QDate &day)
{
    // Day names come from the Chinese locale, whatever the system's locale is.
    return QStringLiteral("日记 ") + day.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ')
           + QLocale(QLocale::Chinese, QLocale::China).dayName(day.dayOfWeek(), QLocale::LongFormat);
}

} // namespace lumeno
