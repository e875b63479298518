#pragma once
// The Chinese calendar of 1900-2051 derived from new moons and solar terms in UTC+8:
// month 11 holds the winter solstice, and in a year of 13 months the first month
// without a principal term is the leap month.

#include <vector>

namespace lunargen {

struct LunarMonth {
    long start = 0; // day number of its first day
    int length = 0; // 29 or 30
    int number = 0; // 1 to 12
    bool leap = false;
    int lunarYear = 0; // the Gregorian year in which its month 1 begins
};

class ChineseCalendar
{
public:
    // Computes everything; false (with a message on standard error) when the
    // rules cannot be applied, which would mean the astronomy went wrong.
    bool Build();

    const std::vector<LunarMonth> &Months() const { return m_months; }

    // Day of the month of solar term n (1 = 小寒 ... 24 = 冬至) in a Gregorian year.
    int TermDay(int year, int n) const;

    // Index into Months() of the month that holds the day, or -1.
    int MonthOf(long dayNumber) const;

private:
    long TermDayNumber(int year, int n) const;
    bool HasPrincipalTerm(long from, long to) const;

    std::vector<long> m_newMoons;
    std::vector<long> m_terms;     // (year - kFirstTermYear) * 24 + n - 1
    std::vector<long> m_principal; // sorted day numbers of the 12 principal terms
    std::vector<LunarMonth> m_months;
};

} // namespace lunargen
