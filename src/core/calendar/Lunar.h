#pragma once
// Describes a Gregorian date in the terms of the Chinese calendar (lunar month and day,
// year stem and animal, solar terms, festivals) and gives its Western star sign.
// The lunar answers cover 1901 to 2050; outside that range they are 0 or empty.

#include <QDate>
#include <QString>

namespace lumeno::calendar {

// month * 100 + day, negative in a leap month (the 15th of the leap 4th month is -415),
// 0 outside 1901-2050.
int LunarCode(const QDate &date);

// "正月" ... "腊月"; a leap month is "闰" and the numeral alone ("闰四").
QString LunarMonthName(const QDate &date);

// "初一" ... "三十".
QString LunarDayName(const QDate &date);

// "春节", "元宵节", "端午节", "七夕节", "中秋节", "重阳节", "腊八节", "除夕" or empty.
QString LunarFestival(const QDate &date);

// The heavenly stem of the lunar year (one character) and its branch and animal (two).
QString YearStem(const QDate &date);
QString YearAnimal(const QDate &date);

// The name of the solar term that falls on the day, or empty.
QString SolarTerm(const QDate &date);

// The commemoration day on a Gregorian date, or empty.
QString GregorianFestival(int year, int month, int day);

// "白羊座" and the others.
QString StarSign(const QDate &date);

// 1 for 1 January.
int DayOfYear(const QDate &date);

} // namespace lumeno::calendar
