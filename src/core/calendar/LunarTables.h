#pragma once
// The two compact tables of the lunar calendar for the Gregorian years 1901 to 2050,
// written by tools/lunargen into LunarTables.cpp.

#include <array>
#include <cstdint>

namespace lumeno::calendar {

inline constexpr int kFirstTableYear = 1901;
inline constexpr int kLastTableYear = 2050;
inline constexpr int kTableYears = kLastTableYear - kFirstTableYear + 1;

// One record per Gregorian year, describing up to 16 lunar months from the one that holds
// 1 January. Byte 0: bit 7 set when that month is the 12th (else the 11th), bits 0-6 the
// lunar day of 1 January. Bytes 1-2, high byte first: bit 15 - k set when window month k
// has 30 days (else 29). Byte 3: the number of the leap month that follows the month of
// that number inside the window, 0 for none; a leap month that 1 January already lies in
// is not named here but found from 31 December of the year before.
extern const std::array<std::array<std::uint8_t, 4>, kTableYears> kLunarYearTable;

// One byte per Gregorian month, index (year - 1901) * 12 + month - 1: the month's first
// solar term falls on day 15 - high nibble, its second on day 15 + low nibble.
extern const std::array<std::uint8_t, kTableYears * 12> kSolarTermTable;

} // namespace lumeno::calendar
