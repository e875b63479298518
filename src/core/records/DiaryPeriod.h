#pragma once
// The periods of the diary: days, ISO weeks (Monday first, week 1 holds the year's first
// Thursday), months and years; where a period lies from today and the texts that name it.

#include <QDate>
#include <QString>

namespace lumeno {

enum class DiaryKind { Day = 1, Week = 2, Month = 3, Year = 4 };

struct DiaryRelation {
    enum When { Earlier, Same, Later };
    When when = Same;
    int distance = 0; // whole days, weeks, calendar months or years; never negative
};

class DiaryPeriod
{
public:
    // The Monday of ISO week `week` of `year`; week 1 may begin in late December.
    static QDate mondayOfIsoWeek(int year, int week);
    // The first day of the period that holds `day` (the day itself, its week's Monday,
    // the first of its month, 1 January).
    static QDate periodStart(DiaryKind kind, const QDate &day);
    // Where the period starting on `start` lies from the period of `today`.
    static DiaryRelation relation(DiaryKind kind, const QDate &start, const QDate &today);
    // "昨天", "本周", "下月", "历史", "未来", ...
    static QString relationWord(DiaryKind kind, const DiaryRelation &relation);

    // The entries of the selectors.
    static QString dayEntry(int day);             // "  31日"
    static QString monthBoxEntry(int month);      // "  1月", " 12月"
    static QString monthListEntry(int month);     // " 1月", "12月"
    static QString yearEntry(int year);           // "2005年"
    static QString weekEntry(int year, int week); // "1 周:12.29-1.4"
    // The years the selectors offer: 2005 to 2030, stretched to reach `currentYear`.
    static int firstYear(int currentYear);
    static int lastYear(int currentYear);

    // How a stored entry is listed: "日记"/"周记"/"月记"/"年记" and its date text.
    static QString typeText(int type);
    static QString dateText(int type, const QDate &date);
    // The title after the relation word: "日记 2005-10-12 星期三", "周记 2005年 第41周:10.10-10.16".
    static QString dayTitle(const QDate &day);
};

} // namespace lumeno
