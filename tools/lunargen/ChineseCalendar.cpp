/*
 * Turns computed new moons and solar terms into a table of lunar months. Build must run first: it
 * fills the new-moon days (with published corrections applied), the 24 term days of each year and
 * the principal-term days. It then cuts each span between winter solstices into numbered months.
 * TermDayNumber, TermDay and MonthOf read those vectors, so their results mean something only
 * after Build returned true. MonthOf and HasPrincipalTerm use binary search, which needs month
 * starts and principal terms in ascending order.
 */
#include "ChineseCalendar.h"

#include "Astronomy.h"
#include "Corrections.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace lunargen {

namespace {

// m_terms holds 24 entries per year from this year on; TermDayNumber does not check bounds, so its
// year must lie in this range.
constexpr int kFirstTermYear = 1899;
constexpr int kLastTermYear = 2052;

// Lunations from late 1899 to the spring of 2053, with margin on both sides.
constexpr int kFirstLunation = -1240;
constexpr int kLastLunation = 660;

} // namespace

long ChineseCalendar::TermDayNumber(int year, int n) const
{
    // For example year 1900 with n = 24 gives index 1 * 24 + 23 = 47.
    return m_terms[static_cast<std::size_t>((year - kFirstTermYear) * 24 + n - 1)];
}

int ChineseCalendar::TermDay(int year, int n) const
{
    int y = 0, m = 0, d = 0;
    CivilDate(TermDayNumber(year, n), y, m, d);
    return d;
}

int ChineseCalendar::MonthOf(long dayNumber) const
{
    // upper_bound finds the first month starting after the day; the month before it is the only
    // one that can hold the day.
    const auto it = std::upper_bound(m_months.begin(), m_months.end(), dayNumber,
                                     [](long day, const LunarMonth &m) { return day < m.start; });
    if (it == m_months.begin())
        return -1;
    const auto index = static_cast<int>(it - m_months.begin()) - 1;
    const LunarMonth &m = m_months[static_cast<std::size_t>(index)];
    // A day past the end of that month, such as one after the last month built, gives -1.
    return dayNumber < m.start + m.length ? index : -1;
}

bool ChineseCalendar::HasPrincipalTerm(long from, long to) const
{
    // The range is half open, so a term on day `to` belongs to the next month.
    const auto it = std::lower_bound(m_principal.begin(), m_principal.end(), from);
    return it != m_principal.end() && *it < to;
}

bool ChineseCalendar::Build()
{
    std::size_t corrected = 0;
    for (int k = kFirstLunation; k <= kLastLunation; ++k) {
        long day = ChinaDay(NewMoon(k));
        for (const NewMoonCorrection &c : kNewMoonCorrections) {
            // Only an exact day match is replaced, and corrected must end equal to the table size,
            // so every entry has to meet exactly one computed new moon.
            if (day == DayNumber(c.year, c.month, c.day)) {
                day = DayNumber(c.publishedYear, c.publishedMonth, c.publishedDay);
                ++corrected;
            }
        }
        m_newMoons.push_back(day);
    }
    // A correction that no longer meets its computed date means the astronomy moved.
    if (corrected != std::size(kNewMoonCorrections)) {
        std::fprintf(stderr, "%zu of %zu corrections met their computed new moon\n", corrected,
                     std::size(kNewMoonCorrections));
        return false;
    }

    for (int year = kFirstTermYear; year <= kLastTermYear; ++year) {
        for (int n = 1; n <= 24; ++n) {
            // Term 1 (小寒) lies at 285 degrees; each further term is 15 degrees on.
            const double longitude = std::fmod(285.0 + 15.0 * (n - 1), 360.0);
            // Terms n and n + 1 for odd n share Gregorian month (n + 1) / 2; e.g. n = 24 gives
            // month 12 and longitude 285 + 345 = 630, which is 270 degrees.
            const int month = (n + 1) / 2;
            // Odd terms are searched from the 6th of the month, even ones from the 21st.
            const double guess = JulianDayOf(DayNumber(year, month, n % 2 ? 6 : 21));
            const long day = ChinaDay(SolarLongitudeTime(longitude, guess));
            int y = 0, m = 0, d = 0;
            CivilDate(day, y, m, d);
            if (m != month) {
                std::fprintf(stderr, "term %d of %d falls outside its month\n", n, year);
                return false;
            }
            m_terms.push_back(day);
            // Even terms are the principal terms, the ones that decide the leap month.
            if (n % 2 == 0)
                m_principal.push_back(day);
        }
    }
    std::sort(m_principal.begin(), m_principal.end());

    // The year from one winter solstice to the next, counted in months from the one
    // that holds the first solstice (month 11) to the one before the month of the next.
    auto monthOfSolstice = [this](int year) {
        const long solstice = TermDayNumber(year, 24);
        const auto it = std::upper_bound(m_newMoons.begin(), m_newMoons.end(), solstice);
        // upper_bound gives the first new moon after the solstice day, so a new moon on that day
        // itself starts month 11.
        return static_cast<std::size_t>(it - m_newMoons.begin()) - 1;
    };

    int lunarYear = 1900;
    for (int year = 1900; year <= 2051; ++year) {
        const std::size_t first = monthOfSolstice(year);
        const std::size_t last = monthOfSolstice(year + 1);
        // first holds this solstice; last holds the next one and belongs to the following year.
        const std::size_t count = last - first;
        if (count != 12 && count != 13) {
            std::fprintf(stderr, "%zu months between the solstices of %d and %d\n", count, year, year + 1);
            return false;
        }
        std::size_t leap = last;
        if (count == 13) {
            for (std::size_t i = first; i < last; ++i) {
                if (!HasPrincipalTerm(m_newMoons[i], m_newMoons[i + 1])) {
                    leap = i;
                    break;
                }
            }
            if (leap == last) {
                std::fprintf(stderr, "no month without a principal term after the solstice of %d\n", year);
                return false;
            }
        }
        // Starting at 10 makes the first non-leap month 11; a leap month keeps the number of the
        // month before it.
        int number = 10;
        for (std::size_t i = first; i < last; ++i) {
            LunarMonth month;
            month.start = m_newMoons[i];
            month.length = static_cast<int>(m_newMoons[i + 1] - m_newMoons[i]);
            if (i == leap) {
                month.leap = true;
            } else {
                // 12 wraps to 1, and month 1 opens the next lunarYear.
                number = number % 12 + 1;
                if (number == 1)
                    ++lunarYear;
            }
            month.number = number;
            month.lunarYear = lunarYear;
            if (month.length != 29 && month.length != 30) {
                std::fprintf(stderr, "a month of %d days starts on day %ld\n", month.length, month.start);
                return false;
            }
            m_months.push_back(month);
        }
        // Twelve numbered months counted from 11 must end at 10.
        if (number != 10) {
            std::fprintf(stderr, "the year after the solstice of %d ends with month %d\n", year, number);
            return false;
        }
    }
    return true;
}

} // namespace lunargen
