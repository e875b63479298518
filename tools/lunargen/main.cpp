// Prints src/core/calendar/LunarTables.cpp, the lunar year and solar term tables of
// 1901-2050, computed from the astronomy of tools/lunargen. With --days it prints instead
// the lunar date of every day of the range ("yyyymmdd code", code = month * 100 + day,
// negative in a leap month), which the tests hold the decoded table against.

#include "Astronomy.h"
#include "ChineseCalendar.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace lunargen;

namespace {

constexpr int kFirstYear = 1901;
constexpr int kLastYear = 2050;

using YearRecord = std::array<std::uint8_t, 4>;

int LunarCodeOf(const ChineseCalendar &calendar, long dayNumber)
{
    const int index = calendar.MonthOf(dayNumber);
    if (index < 0)
        return 0;
    const LunarMonth &m = calendar.Months()[static_cast<std::size_t>(index)];
    const int code = m.number * 100 + static_cast<int>(dayNumber - m.start) + 1;
    return m.leap ? -code : code;
}

bool MakeYearRecord(const ChineseCalendar &calendar, int year, YearRecord &record)
{
    const auto &months = calendar.Months();
    const long jan1 = DayNumber(year, 1, 1);
    const long dec31 = DayNumber(year, 12, 31);
    const int index = calendar.MonthOf(jan1);
    if (index < 0)
        return false;
    const LunarMonth &first = months[static_cast<std::size_t>(index)];
    if (first.number != 11 && first.number != 12)
        return false;
    record[0] = static_cast<std::uint8_t>((first.number == 12 ? 0x80 : 0) | (jan1 - first.start + 1));

    // Sixteen months from the one holding 1 January; months past the last lunar year
    // of the range are left short, as the calendar is not given for them.
    unsigned mask = 0;
    int leap = 0;
    for (int k = 0; k < 16; ++k) {
        const std::size_t i = static_cast<std::size_t>(index + k);
        if (i >= months.size() || months[i].lunarYear > kLastYear)
            continue;
        if (months[i].length == 30)
            mask |= 1u << (15 - k);
        // A leap month that 1 January already lies in is found from the year before.
        if (k > 0 && months[i].leap && months[i].start <= dec31)
            leap = months[i].number;
    }
    record[1] = static_cast<std::uint8_t>(mask >> 8);
    record[2] = static_cast<std::uint8_t>(mask & 0xFF);
    record[3] = static_cast<std::uint8_t>(leap);
    return true;
}

// Reads the table back the way the calendar library does, to prove the encoding.
int DecodeLunarCode(const std::vector<YearRecord> &table, int year, long dayNumber)
{
    if (year < kFirstYear || year > kLastYear)
        return 0;
    const YearRecord &r = table[static_cast<std::size_t>(year - kFirstYear)];
    const int jan1 = r[0] & 0x7F;
    const unsigned mask = static_cast<unsigned>(r[1]) << 8 | r[2];
    const int leap = r[3];
    std::array<int, 16> length{};
    std::array<int, 17> number{};
    for (int k = 0; k < 16; ++k)
        length[static_cast<std::size_t>(k)] = (mask >> (15 - k)) & 1 ? 30 : 29;
    number[0] = r[0] & 0x80 ? 12 : 11;
    for (std::size_t k = 0; k < 16; ++k) {
        if (leap != 0 && number[k] == leap)
            number[k + 1] = -leap;
        else if (number[k] < 0)
            number[k + 1] = -number[k] + 1 > 12 ? 1 : -number[k] + 1;
        else
            number[k + 1] = number[k] + 1 > 12 ? 1 : number[k] + 1;
    }
    const long e = dayNumber - DayNumber(year, 1, 1);
    long f = length[0] - jan1;
    int month = 0;
    long day = 0;
    if (e <= f) {
        month = number[0];
        if (year > kFirstYear && DecodeLunarCode(table, year - 1, dayNumber - e - 1) < 0)
            month = -month;
        day = jan1 + e;
    } else {
        std::size_t i = 1;
        while (e > f + length[i]) {
            f += length[i];
            ++i;
        }
        month = number[i];
        day = e - f;
    }
    return month > 0 ? static_cast<int>(month * 100 + day) : static_cast<int>(month * 100 - day);
}

std::uint8_t TermByte(const ChineseCalendar &calendar, int year, int month, bool &ok)
{
    const int firstDay = calendar.TermDay(year, 2 * month - 1);
    const int secondDay = calendar.TermDay(year, 2 * month);
    if (firstDay > 15 || firstDay < 0 || secondDay < 15 || secondDay > 30)
        ok = false;
    return static_cast<std::uint8_t>((15 - firstDay) << 4 | (secondDay - 15));
}

} // namespace

int main(int argc, char **argv)
{
    const bool days = argc > 1 && std::strcmp(argv[1], "--days") == 0;
    if (argc > 2 || (argc == 2 && !days)) {
        std::fprintf(stderr, "usage: lunargen [--days]\n");
        return 2;
    }

    ChineseCalendar calendar;
    if (!calendar.Build())
        return 1;

    std::vector<YearRecord> years;
    for (int y = kFirstYear; y <= kLastYear; ++y) {
        YearRecord r{};
        if (!MakeYearRecord(calendar, y, r)) {
            std::fprintf(stderr, "1 January %d does not lie in month 11 or 12\n", y);
            return 1;
        }
        years.push_back(r);
    }

    const long firstDay = DayNumber(kFirstYear, 1, 1);
    const long lastDay = DayNumber(kLastYear, 12, 31);
    for (long d = firstDay; d <= lastDay; ++d) {
        int y = 0, m = 0, dd = 0;
        CivilDate(d, y, m, dd);
        const int expected = LunarCodeOf(calendar, d);
        const int decoded = DecodeLunarCode(years, y, d);
        if (expected != decoded) {
            std::fprintf(stderr, "%04d-%02d-%02d: table reads %d, calendar says %d\n", y, m, dd, decoded, expected);
            return 1;
        }
    }

    if (days) {
        for (long d = firstDay; d <= lastDay; ++d) {
            int y = 0, m = 0, dd = 0;
            CivilDate(d, y, m, dd);
            std::printf("%04d%02d%02d %d\n", y, m, dd, LunarCodeOf(calendar, d));
        }
        return 0;
    }

    bool termsOk = true;
    std::vector<std::uint8_t> terms;
    for (int y = kFirstYear; y <= kLastYear; ++y)
        for (int m = 1; m <= 12; ++m)
            terms.push_back(TermByte(calendar, y, m, termsOk));
    if (!termsOk) {
        std::fprintf(stderr, "a solar term day does not fit its half of the month\n");
        return 1;
    }

    std::printf("// Written by tools/lunargen from the new moons and solar terms computed for UTC+8,\n"
                "// with the corrections of tools/lunargen/Corrections.h. Do not edit; regenerate with\n"
                "//   lunargen > src/core/calendar/LunarTables.cpp\n"
                "\n"
                "#include \"core/calendar/LunarTables.h\"\n"
                "\n"
                "namespace lumeno::calendar {\n"
                "\n"
                "const std::array<std::array<std::uint8_t, 4>, kTableYears> kLunarYearTable = {{\n");
    for (int y = kFirstYear; y <= kLastYear; ++y) {
        const YearRecord &r = years[static_cast<std::size_t>(y - kFirstYear)];
        std::printf("    {0x%02X, 0x%02X, 0x%02X, 0x%02X}, // %d\n", r[0], r[1], r[2], r[3], y);
    }
    std::printf("}};\n"
                "\n"
                "const std::array<std::uint8_t, kTableYears * 12> kSolarTermTable = {\n");
    for (int y = kFirstYear; y <= kLastYear; ++y) {
        std::printf("   ");
        for (int m = 0; m < 12; ++m)
            std::printf(" 0x%02X,", terms[static_cast<std::size_t>((y - kFirstYear) * 12 + m)]);
        std::printf(" // %d\n", y);
    }
    std::printf("};\n"
                "\n"
                "} // namespace lumeno::calendar\n");
    return 0;
}
