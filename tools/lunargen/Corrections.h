#pragma once
// Where the calendar as published in China differs from the computation, the published
// date wins. Each entry names the computed first day of a lunar month, the published one
// and why they differ.

namespace lunargen {

struct NewMoonCorrection {
    int year, month, day;
    int publishedYear, publishedMonth, publishedDay;
    const char *why;
};

// From 1912 to 1928 the calendar was reckoned on the meridian of Beijing, UTC+7:45:40,
// so a new moon in the first 14 minutes 20 seconds of a UTC+8 day fell on the day
// before. Later, the published calendars came from the lunar ephemerides of their
// time, which put two new moons before midnight that modern theory puts just after it.
inline constexpr NewMoonCorrection kNewMoonCorrections[] = {
    {1914, 11, 18, 1914, 11, 17, "new moon 00:01:43 UTC+8, 23:47 at Beijing"},
    {1916, 2, 4, 1916, 2, 3, "new moon 00:05:16 UTC+8, 23:51 at Beijing; Spring Festival on 3 February"},
    {1920, 11, 11, 1920, 11, 10, "new moon 00:04:50 UTC+8, 23:50 at Beijing"},
    {1933, 7, 23, 1933, 7, 22, "new moon 00:03:03 UTC+8; month 6 published from 22 July"},
    {1978, 9, 3, 1978, 9, 2, "new moon 00:08:55 UTC+8; month 8 published from 2 September"},
};

// Not corrected, kept as computed:
// - Two months where the table of python3-lunardate starts the month a day late although
//   the new moon is hours from midnight, an error of that table: month 11 of 1954 begins
//   on 25 November (new moon 20:30 UTC+8) and month 11 of 1956 on 2 December (16:12).
// - Solar terms within 30 seconds of midnight, closer than the computation can promise,
//   kept on the computed day: 立夏 1911 (7 May 00:00:28 UTC+8), 雨水 1923 (19 February
//   23:59:54), 冬至 1951 (23 December 00:00:08), 大寒 1979 (20 January 23:59:59).

} // namespace lunargen
