/*
 * Turns a Gregorian date into a lunar month and day from one compact record per year, and derives
 * the other Chinese-calendar answers from that. LunarCode expands the year's record into month
 * lengths and numbers for the window that starts with the month holding 1 January, then walks the
 * date's day offset through it. The month name, day name, festival and the year behind stem and
 * animal all read its code, so its 0 outside the tables comes through as empty text. Solar terms
 * read their own per-month table, while Gregorian festivals and star signs use only the fixed
 * lists here.
 */
#include "core/calendar/Lunar.h"

#include "core/calendar/LunarTables.h"

#include <QStringView>

#include <array>
#include <cstdlib>

namespace lumeno::calendar {

namespace {

// Index 0 of the month numerals and day names stands for "no lunar date", so that a date
// outside the tables reads as empty text instead of past the end of a list.
constexpr std::array<QStringView, 13> kMonthNumerals = {
    u"", u"正", u"二", u"三", u"四", u"五", u"六", u"七", u"八", u"九", u"十", u"冬", u"腊",
};

constexpr std::array<QStringView, 31> kDayNames = {
    u"",     u"初一", u"初二", u"初三", u"初四", u"初五", u"初六", u"初七", u"初八", u"初九", u"初十",
    u"十一", u"十二", u"十三", u"十四", u"十五", u"十六", u"十七", u"十八", u"十九", u"二十", u"廿一",
    u"廿二", u"廿三", u"廿四", u"廿五", u"廿六", u"廿七", u"廿八", u"廿九", u"三十",
};

// YearStem indexes this with the lunar year minus 1974 modulo 10, and YearAnimal indexes the next
// list with the year minus 1972 modulo 12, so 1974 gives 甲 and 1972 gives 子鼠.
constexpr std::array<QStringView, 10> kStems = {
    u"甲", u"乙", u"丙", u"丁", u"戊", u"己", u"庚", u"辛", u"壬", u"癸",
};

constexpr std::array<QStringView, 12> kBranchAnimals = {
    u"子鼠", u"丑牛", u"寅虎", u"卯兔", u"辰龙", u"巳蛇", u"午马", u"未羊", u"申猴", u"酉鸡", u"戌狗", u"亥猪",
};

// A month's first term sits at 2·month − 1 and its second at 2·month: January gives 小寒 and 大寒,
// December gives 大雪 and 冬至.
constexpr std::array<QStringView, 25> kSolarTerms = {
    u"",     u"小寒", u"大寒", u"立春", u"雨水", u"惊蛰", u"春分", u"清明", u"谷雨", u"立夏", u"小满", u"芒种", u"夏至",
    u"小暑", u"大暑", u"立秋", u"处暑", u"白露", u"秋分", u"寒露", u"霜降", u"立冬", u"小雪", u"大雪", u"冬至",
};

struct FixedDay {
    int month;
    int day;
    QStringView name;
};

constexpr FixedDay kFixedDays[] = {
    {1, 1, u"元旦节"},   {2, 2, u"湿地日"},   {2, 10, u"气象节"},  {2, 14, u"情人节"},  {3, 3, u"爱耳日"},
    {3, 8, u"妇女节"},   {3, 12, u"植树节"},  {3, 14, u"警察日"},  {3, 15, u"消费节"},  {3, 21, u"森林日"},
    {3, 22, u"水日"},    {3, 23, u"气象日"},  {4, 1, u"愚人节"},   {4, 7, u"卫生日"},   {4, 22, u"地球日"},
    {5, 1, u"劳动节"},   {5, 4, u"青年节"},   {5, 8, u"红十字"},   {5, 12, u"护士节"},  {5, 15, u"家庭日"},
    {5, 17, u"电信日"},  {5, 18, u"博物馆"},  {5, 19, u"助残日"},  {5, 23, u"牛奶日"},  {5, 31, u"无烟日"},
    {6, 1, u"儿童节"},   {6, 5, u"环境日"},   {6, 6, u"爱眼日"},   {6, 23, u"体育日"},  {6, 25, u"土地日"},
    {6, 26, u"反毒品"},  {7, 1, u"建党节"},   {7, 11, u"人口日"},  {8, 1, u"建军节"},   {9, 8, u"扫盲日"},
    {9, 10, u"教师节"},  {9, 17, u"和平日"},  {9, 20, u"爱牙日"},  {9, 22, u"聋人节"},  {9, 27, u"旅游日"},
    {10, 1, u"国庆节"},  {10, 4, u"动物日"},  {10, 6, u"老人节"},  {10, 7, u"住房日"},  {10, 9, u"邮政日"},
    {10, 15, u"盲人节"}, {10, 16, u"粮食日"}, {10, 31, u"万圣节"}, {11, 8, u"记者日"},  {11, 9, u"消防日"},
    {11, 17, u"大学生"}, {12, 9, u"足球日"},  {12, 24, u"平安夜"}, {12, 25, u"圣诞节"},
};

// A weekday in a given week of the month: (day - 1) / 7 == week, counted from 0.
struct WeekDay {
    int month;
    int dayOfWeek; // 1 = Monday ... 7 = Sunday
    int week;
    QStringView name;
};

// Week 1 is days 8 to 14, so 母亲节 is May's second Sunday; 感恩节, a Thursday in week 3, falls on 22 to
// 28 November.
constexpr WeekDay kWeekDays[] = {
    {5, 7, 1, u"母亲节"},
    {6, 7, 2, u"父亲节"},
    {11, 4, 3, u"感恩节"},
};

struct SignLimit {
    int lastDay;
    QStringView first;
    QStringView second;
};

constexpr std::array<SignLimit, 12> kStarSigns = {{
    {19, u"摩羯座", u"水瓶座"},
    {18, u"水瓶座", u"双鱼座"},
    {20, u"双鱼座", u"白羊座"},
    {19, u"白羊座", u"金牛座"},
    {20, u"金牛座", u"双子座"},
    {21, u"双子座", u"巨蟹座"},
    {22, u"巨蟹座", u"狮子座"},
    {22, u"狮子座", u"处女座"},
    {22, u"处女座", u"天秤座"},
    {23, u"天秤座", u"天蝎座"},
    {21, u"天蝎座", u"射手座"},
    {21, u"射手座", u"摩羯座"},
}};

bool InTables(int year)
{
    return year >= kFirstTableYear && year <= kLastTableYear;
}

// C++ % keeps the dividend's sign, so −73 % 10 is −3 and this returns 7. Years before 1974 and
// 1972 need this: 1901 gives 辛 and 丑牛.
int PositiveMod(int value, int divisor)
{
    const int r = value % divisor;
    return r < 0 ? r + divisor : r;
}

// The Gregorian year whose stem and branch name the lunar year of the date: a date early in
// the year that still lies in the 11th or 12th lunar month belongs to the year before.
int LunarYearOf(const QDate &date)
{
    const QString month = LunarMonthName(date);
    // Only January to March are checked, and contains() also catches leap forms such as 闰冬.
    // Outside the tables the name is empty, so the Gregorian year stands.
    if (date.month() <= 3 && (month.contains(u'冬') || month.contains(u'腊')))
        return date.year() - 1;
    return date.year();
}

} // namespace

int DayOfYear(const QDate &date)
{
    if (!date.isValid())
        return 0;
    // Example: 1 March of a leap year gives 1 + 31 + 29 = 61.
    static constexpr std::array<int, 12> kMonthDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int days = date.day();
    for (int m = 1; m < date.month(); ++m)
        days += m == 2 && QDate::isLeapYear(date.year()) ? 29 : kMonthDays[static_cast<std::size_t>(m - 1)];
    return days;
}

int LunarCode(const QDate &date)
{
    if (!date.isValid() || !InTables(date.year()))
        return 0;
    const int year = date.year();
    const auto &record = kLunarYearTable[static_cast<std::size_t>(year - kFirstTableYear)];
    const int first = record[0] & 0x80 ? 12 : 11;
    const int jan1 = record[0] & 0x7F;
    const int mask = record[1] * 256 + record[2];
    const int leap = record[3];

    std::array<int, 16> length{};
    for (std::size_t k = 0; k < length.size(); ++k)
        length[k] = mask & (1 << (15 - k)) ? 30 : 29;

    // Month numbers of the window; a leap month carries the number of the month before it,
    // negated, and the month after a leap month continues from that number.
    std::array<int, 17> number{};
    // Example: first 11 and leap 4 give 11, 12, 1, 2, 3, 4, −4, 5 and so on, with 12 % 12 + 1
    // wrapping to 1. A negative number never equals leap, so the leap month is inserted once.
    number[0] = first;
    for (std::size_t k = 0; k < length.size(); ++k) {
        if (leap != 0 && number[k] == leap)
            number[k + 1] = -leap;
        else
            number[k + 1] = (number[k] < 0 ? -number[k] : number[k]) % 12 + 1;
    }

    // e is the day's offset from 1 January, and f is the offset of the last day of window month 0.
    // With 1 January on lunar day 20 of a 30-day month, f is 10, and e = 10 gives day 30.
    const int e = DayOfYear(date) - 1;
    int f = length[0] - jan1;
    int month = 0;
    int day = 0;
    if (e <= f) {
        month = first;
        // 31 December never lies in the first window month of its own year, so this goes
        // back one year at most.
        if (year > kFirstTableYear && LunarCode(QDate(year - 1, 12, 31)) < 0)
            month = -month;
        day = jan1 + e;
    } else {
        std::size_t i = 1;
        // After the walk, e lies in (f, f + length[i]], so the day runs from 1 to length[i]; the
        // bound stops at the last window month.
        while (i + 1 < length.size() && e > f + length[i]) {
            f += length[i];
            ++i;
        }
        month = number[i];
        day = e - f;
    }
    // The sign covers the whole code, so dividing by 100 keeps the negated month and abs() % 100
    // gives the day.
    return month > 0 ? month * 100 + day : month * 100 - day;
}

QString LunarMonthName(const QDate &date)
{
    const int m = LunarCode(date) / 100;
    if (m < 0)
        return QChar(u'闰') + kMonthNumerals[static_cast<std::size_t>(-m)].toString();
    if (m > 0)
        return kMonthNumerals[static_cast<std::size_t>(m)].toString() + u'月';
    return {};
}

QString LunarDayName(const QDate &date)
{
    return kDayNames[static_cast<std::size_t>(std::abs(LunarCode(date)) % 100)].toString();
}

QString LunarFestival(const QDate &date)
{
    const int code = LunarCode(date);
    if (code == 0)
        return {};
    const int d = std::abs(code) % 100;
    const QString n = LunarMonthName(date);
    // Names are compared, so a leap month such as 闰五 never matches 五月; these festivals fall only
    // in regular months.
    if (d == 1 && n == u"正月")
        return QStringLiteral("春节");
    if (d == 5 && n == u"五月")
        return QStringLiteral("端午节");
    if (d == 7 && n == u"七月")
        return QStringLiteral("七夕节");
    if (d == 8 && n == u"腊月")
        return QStringLiteral("腊八节");
    if (d == 9 && n == u"九月")
        return QStringLiteral("重阳节");
    if (d == 15 && n == u"八月")
        return QStringLiteral("中秋节");
    if (d == 15 && n == u"正月")
        return QStringLiteral("元宵节");
    // 除夕 holds when the next day is in 正月 and this one is not, which is the last day of the month
    // before 正月.
    if (d != 1 && d != 5 && d != 7 && d != 8 && d != 9 && d != 15 && n != u"正月"
        && LunarMonthName(date.addDays(1)) == u"正月")
        return QStringLiteral("除夕");
    return {};
}

QString YearStem(const QDate &date)
{
    if (!date.isValid())
        return {};
    return kStems[static_cast<std::size_t>(PositiveMod(LunarYearOf(date) - 1974, 10))].toString();
}

QString YearAnimal(const QDate &date)
{
    if (!date.isValid())
        return {};
    return kBranchAnimals[static_cast<std::size_t>(PositiveMod(LunarYearOf(date) - 1972, 12))].toString();
}

QString SolarTerm(const QDate &date)
{
    if (!date.isValid() || !InTables(date.year()))
        return {};
    // Example: March 2000 reads entry (2000 − 1901) · 12 + 2 = 1190.
    const int entry
        = kSolarTermTable[static_cast<std::size_t>((date.year() - kFirstTableYear) * 12 + date.month() - 1)];
    const int day = date.day();
    // Before the 15th, only the first term can match; a high nibble of 9 puts it on the 6th. The
    // 15th itself falls to the second branch and matches only a low nibble of 0.
    if (day < 15)
        return day == 15 - (entry >> 4) ? kSolarTerms[static_cast<std::size_t>(2 * date.month() - 1)].toString()
                                        : QString();
    return day == 15 + (entry & 0x0F) ? kSolarTerms[static_cast<std::size_t>(2 * date.month())].toString() : QString();
}

QString GregorianFestival(int year, int month, int day)
{
    const QDate date(year, month, day);
    if (!date.isValid())
        return {};
    for (const WeekDay &w : kWeekDays) {
        // Weekday days are tried first, so when 8 or 12 May is the second Sunday, 母亲节 is returned
        // instead of 红十字 or 护士节.
        if (w.month == month && w.dayOfWeek == date.dayOfWeek() && (day - 1) / 7 == w.week)
            return w.name.toString();
    }
    for (const FixedDay &f : kFixedDays) {
        if (f.month == month && f.day == day)
            return f.name.toString();
    }
    return {};
}

QString StarSign(const QDate &date)
{
    if (!date.isValid())
        return {};
    const SignLimit &s = kStarSigns[static_cast<std::size_t>(date.month() - 1)];
    // Example: 20 January is after lastDay 19, so it gives 水瓶座.
    return (date.day() <= s.lastDay ? s.first : s.second).toString();
}

} // namespace lumeno::calendar
