/*
 * Converts proleptic Gregorian dates to and from a day count that starts at 1970-01-01. It also
 * computes the times of solar and lunar events. The Sun's apparent longitude comes from the
 * truncated series tables plus frame, nutation and aberration corrections. New moons come from a
 * lunation index with periodic and planetary terms. SolarLongitudeTime inverts
 * ApparentSolarLongitude by iteration. ChinaDay subtracts DeltaT and shifts to UTC+8, which turns
 * the Julian ephemeris days from NewMoon and SolarLongitudeTime into day numbers comparable with
 * DayNumber. No state is shared between the functions.
 */
#include "Astronomy.h"

#include <cmath>
#include <cstddef>

namespace lunargen {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Multiplying degrees by kDeg gives radians; dividing radians by it gives degrees, as
// ApparentSolarLongitude does.
constexpr double kDeg = kPi / 180.0;
// Julian day of the J2000.0 epoch, the origin of tau and t in the series below.
constexpr double kJ2000 = 2451545.0;
// Julian day at the midnight that begins 1970-01-01, which is day number 0 for DayNumber,
// CivilDate, JulianDayOf and ChinaDay.
constexpr double kUnixEpochJd = 2440587.5;

// One periodic term, which Series evaluates as a * cos(b + c * tau).
struct Term {
    double a;
    double b;
    double c;
};

// Earth's heliocentric longitude and radius vector, VSOP87 truncated to the terms that
// matter at the level of an arc second (amplitudes in 1e-8 radian or AU).
constexpr Term kL0[] = {
    {175347046, 0, 0},           {3341656, 4.6692568, 6283.07585},
    {34894, 4.6261, 12566.1517}, {3497, 2.7441, 5753.3849},
    {3418, 2.8289, 3.5231},      {3136, 3.6277, 77713.7715},
    {2676, 4.4181, 7860.4194},   {2343, 6.1352, 3930.2097},
    {1324, 0.7425, 11506.7698},  {1273, 2.0371, 529.691},
    {1199, 1.1096, 1577.3435},   {990, 5.233, 5884.927},
    {902, 2.045, 26.298},        {857, 3.508, 398.149},
    {780, 1.179, 5223.694},      {753, 2.533, 5507.553},
    {505, 4.583, 18849.228},     {492, 4.205, 775.523},
    {357, 2.92, 0.067},          {317, 5.849, 11790.629},
    {284, 1.899, 796.298},       {271, 0.315, 10977.079},
    {243, 0.345, 5486.778},      {206, 4.806, 2544.314},
    {205, 1.869, 5573.143},      {202, 2.4458, 6069.777},
    {156, 0.833, 213.299},       {132, 3.411, 2942.463},
    {126, 1.083, 20.775},        {115, 0.645, 0.98},
    {103, 0.636, 4694.003},      {102, 0.976, 15720.839},
    {102, 4.267, 7.114},         {99, 6.21, 2146.17},
    {98, 0.68, 155.42},          {86, 5.98, 161000.69},
    {85, 1.3, 6275.96},          {85, 3.67, 71430.7},
    {80, 1.81, 17260.15},        {79, 3.04, 12036.46},
    {71, 1.76, 5088.63},         {74, 3.5, 3154.69},
    {74, 4.68, 801.82},          {70, 0.83, 9437.76},
    {62, 3.98, 8827.39},         {61, 1.82, 7084.9},
    {57, 2.78, 6286.6},          {56, 4.39, 14143.5},
    {56, 3.47, 6279.55},         {52, 0.19, 12139.55},
    {52, 1.33, 1748.02},         {51, 0.28, 5856.48},
    {49, 0.49, 1194.45},         {41, 5.37, 8429.24},
    {41, 2.4, 19651.05},         {39, 6.17, 10447.39},
    {37, 6.04, 10213.29},        {37, 2.57, 1059.38},
    {36, 1.71, 2352.87},         {36, 1.78, 6812.77},
    {33, 0.59, 17789.85},        {30, 0.44, 83996.85},
    {30, 2.74, 1349.87},         {25, 3.16, 4690.48},
};
// kL0 to kL5 are the coefficients of successive powers of tau; ApparentSolarLongitude combines
// them in Horner form.
constexpr Term kL1[] = {
    {628331966747, 0, 0},       {206059, 2.678235, 6283.07585},
    {4303, 2.6351, 12566.1517}, {425, 1.59, 3.523},
    {119, 5.796, 26.298},       {109, 2.966, 1577.344},
    {93, 2.59, 18849.23},       {72, 1.14, 529.69},
    {68, 1.87, 398.15},         {67, 4.41, 5507.55},
    {59, 2.89, 5223.69},        {56, 2.17, 155.42},
    {45, 0.4, 796.3},           {36, 0.47, 775.52},
    {29, 2.65, 7.11},           {21, 5.34, 0.98},
    {19, 1.85, 5486.78},        {19, 4.97, 213.3},
    {17, 2.99, 6275.96},        {16, 0.03, 2544.31},
    {16, 1.43, 2146.17},        {15, 1.21, 10977.08},
    {12, 2.83, 1748.02},        {12, 3.26, 5088.63},
    {12, 5.27, 1194.45},        {12, 2.08, 4694},
    {11, 0.77, 553.57},         {10, 1.3, 3286.6},
    {10, 4.24, 1349.87},        {9, 2.7, 242.73},
    {9, 5.64, 951.72},          {8, 5.3, 2352.87},
    {6, 2.65, 9437.76},         {6, 4.67, 4690.48},
};
constexpr Term kL2[] = {
    {52919, 0, 0},      {8720, 1.0721, 6283.0758}, {309, 0.867, 12566.152}, {27, 0.05, 3.52},   {16, 5.19, 26.3},
    {16, 3.68, 155.42}, {10, 0.76, 18849.23},      {9, 2.06, 77713.77},     {7, 0.83, 775.52},  {5, 4.66, 1577.34},
    {4, 1.03, 7.11},    {4, 3.44, 5573.14},        {3, 5.14, 796.3},        {3, 6.05, 5507.55}, {3, 1.19, 242.73},
    {3, 6.12, 529.69},  {3, 0.31, 398.15},         {3, 2.28, 553.57},       {2, 4.38, 5223.69}, {2, 3.75, 0.98},
};
constexpr Term kL3[] = {
    {289, 5.844, 6283.076}, {35, 0, 0},         {17, 5.49, 12566.15}, {3, 5.2, 155.42},
    {1, 4.72, 3.52},        {1, 5.3, 18849.23}, {1, 5.97, 242.73},
};
constexpr Term kL4[] = {{114, 3.142, 0}, {8, 4.13, 6283.08}, {1, 3.84, 12566.15}};
constexpr Term kL5[] = {{1, 3.14, 0}};

// Radius-vector terms, summed the same way; after the 1e8 scale they are used only for the
// aberration correction.
constexpr Term kR0[] = {
    {100013989, 0, 0},
    {1670700, 3.0984635, 6283.07585},
    {13956, 3.05525, 12566.1517},
    {3084, 5.1985, 77713.7715},
    {1628, 1.1739, 5753.3849},
    {1576, 2.8469, 7860.4194},
    {925, 5.453, 11506.77},
    {542, 4.564, 3930.21},
    {472, 3.661, 5884.927},
    {346, 0.964, 5507.553},
    {329, 5.9, 5223.694},
    {307, 0.299, 5573.143},
    {243, 4.273, 11790.629},
    {212, 5.847, 1577.344},
    {186, 5.022, 10977.079},
    {175, 3.012, 18849.228},
};
constexpr Term kR1[] = {
    {103019, 1.10749, 6283.07585}, {1721, 1.0644, 12566.1517}, {702, 3.142, 0},
    {32, 1.02, 18849.23},          {31, 2.84, 5507.55},        {25, 1.32, 5223.69},
};
constexpr Term kR2[] = {{4359, 5.7846, 6283.0758}, {124, 5.579, 12566.152}};

// Sums every term of one table. tau is in Julian millennia from J2000, so each c is a rate in
// radians per millennium.
template <std::size_t N> double Series(const Term (&terms)[N], double tau)
{
    double sum = 0;
    for (const Term &t : terms)
        sum += t.a * std::cos(t.b + t.c * tau);
    return sum;
}

double Normalize(double degrees)
{
    // std::fmod keeps the sign of its argument, so -30 stays -30 and is then shifted to 330, while
    // 725 becomes 5; the result lies in [0, 360).
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0 ? degrees + 360.0 : degrees;
}

// Nutation in longitude (IAU 1980), the terms above 0.005 arc second; result in degrees.
double NutationInLongitude(double t)
{
    // Each argument is a cubic polynomial in t, Julian centuries from J2000, converted from
    // degrees to radians before use.
    const double d = (297.85036 + 445267.111480 * t - 0.0019142 * t * t + t * t * t / 189474) * kDeg;
    const double m = (357.52772 + 35999.050340 * t - 0.0001603 * t * t - t * t * t / 300000) * kDeg;
    const double mm = (134.96298 + 477198.867398 * t + 0.0086972 * t * t + t * t * t / 56250) * kDeg;
    const double f = (93.27191 + 483202.017538 * t - 0.0036825 * t * t + t * t * t / 327270) * kDeg;
    const double om = (125.04452 - 1934.136261 * t + 0.0020708 * t * t + t * t * t / 450000) * kDeg;
    // Each row gives integer multipliers of the five arguments and a coefficient s0 + s1 * t in
    // units of 0.0001 arc second.
    struct Nut {
        int d, m, mm, f, om;
        double s0, s1;
    };
    static constexpr Nut kTerms[] = {
        {0, 0, 0, 0, 1, -171996, -174.2}, {-2, 0, 0, 2, 2, -13187, -1.6}, {0, 0, 0, 2, 2, -2274, -0.2},
        {0, 0, 0, 0, 2, 2062, 0.2},       {0, 1, 0, 0, 0, 1426, -3.4},    {0, 0, 1, 0, 0, 712, 0.1},
        {-2, 1, 0, 2, 2, -517, 1.2},      {0, 0, 0, 2, 1, -386, -0.4},    {0, 0, 1, 2, 2, -301, 0},
        {-2, -1, 0, 2, 2, 217, -0.5},     {-2, 0, 1, 0, 0, -158, 0},      {-2, 0, 0, 2, 1, 129, 0.1},
        {0, 0, -1, 2, 2, 123, 0},         {2, 0, 0, 0, 0, 63, 0},         {0, 0, 1, 0, 1, 63, 0.1},
        {2, 0, -1, 2, 2, -59, 0},         {0, 0, -1, 0, 1, -58, -0.1},    {0, 0, 1, 2, 1, -51, 0},
        {-2, 0, 2, 0, 0, 48, 0},          {0, 0, -2, 2, 1, 46, 0},        {2, 0, 0, 2, 2, -38, 0},
        {0, 0, 2, 2, 2, -31, 0},          {0, 0, 2, 0, 0, 29, 0},         {-2, 0, 1, 2, 2, 29, 0},
        {0, 0, 0, 2, 0, 26, 0},           {-2, 0, 0, 2, 0, -22, 0},       {0, 0, -1, 2, 1, 21, 0},
        {0, 2, 0, 0, 0, 17, -0.1},
    };
    double sum = 0;
    for (const Nut &n : kTerms) {
        const double arg = n.d * d + n.m * m + n.mm * mm + n.f * f + n.om * om;
        sum += (n.s0 + n.s1 * t) * std::sin(arg);
    }
    // Scales the 0.0001 arc second units to arc seconds and then to degrees; the leading row alone
    // contributes up to about 17.2 arc seconds.
    return sum * 0.0001 / 3600.0;
}

} // namespace

// Returns the number of days from 1970-01-01 to a proleptic Gregorian date; month and day are
// expected in their usual ranges. For 1970-01-01 the year becomes 1969, era 4, yoe 369, doy 306
// and doe 135080, and 4 * 146097 + 135080 - 719468 = 0.
long DayNumber(int year, int month, int day)
{
    // Counts whole eras of 400 years so that the arithmetic stays in non-negative numbers.
    year -= month <= 2;
    // Subtracting 399 first makes the division round down for negative years, so year -1 gives era
    // -1, not 0.
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long yoe = year - era * 400;
    // Day of a year that starts in March, so a leap day falls at its end. March gives 0, April
    // gives (153 + 2) / 5 = 31 and January gives 306.
    const long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    // Adds 365 days for each past year of the era plus the leap days among them, skipping
    // centuries not divisible by 400.
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Inverse of DayNumber, so 0 gives 1970-01-01. Adding 719468 makes the count start at 0000-03-01,
// so that eras of 146097 days and March-based years apply.
void CivilDate(long dayNumber, int &year, int &month, int &day)
{
    dayNumber += 719468;
    const long era = (dayNumber >= 0 ? dayNumber : dayNumber - 146096) / 146097;
    const long doe = dayNumber - era * 146097;
    // Year within the era, 0 to 399. The three corrections remove leap days, so the division by
    // 365 lands on the right year even on 29 February and on the era's last day.
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp is the month counted from March, 0 to 11; (5 * doy + 2) / 153 undoes the month-length
    // formula used in DayNumber.
    const long mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February count as part of the March-based year before, so one is added back to
    // give the civil year.
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// Difference TT - UT in seconds for a fractional year y, taken from the range that contains y;
// ChinaDay passes a year estimated from a Julian ephemeris day.
double DeltaT(double y)
{
    // Piecewise polynomials fitted to the observed values, extrapolated after 2005.
    if (y < 1920) {
        const double t = y - 1900;
        return -2.79 + 1.494119 * t - 0.0598939 * t * t + 0.0061966 * t * t * t - 0.000197 * t * t * t * t;
    }
    if (y < 1941) {
        const double t = y - 1920;
        return 21.20 + 0.84493 * t - 0.076100 * t * t + 0.0020936 * t * t * t;
    }
    if (y < 1961) {
        const double t = y - 1950;
        return 29.07 + 0.407 * t - t * t / 233 + t * t * t / 2547;
    }
    if (y < 1986) {
        const double t = y - 1975;
        return 45.45 + 1.067 * t - t * t / 260 - t * t * t / 718;
    }
    if (y < 2005) {
        const double t = y - 2000;
        return 63.86 + 0.3345 * t - 0.060374 * t * t + 0.0017275 * t * t * t + 0.000651814 * t * t * t * t
               + 0.00002373599 * t * t * t * t * t;
    }
    if (y < 2050) {
        const double t = y - 2000;
        return 62.92 + 0.32217 * t + 0.005589 * t * t;
    }
    // From 2050 on, a parabola in centuries since 1820 applies, with a linear term that vanishes
    // at 2150.
    const double u = (y - 1820) / 100;
    return -20 + 32 * u * u - 0.5628 * (2150 - y);
}

// Apparent geocentric longitude of the Sun in degrees, in [0, 360), for a Julian ephemeris day.
// tau is in Julian millennia and t in Julian centuries from J2000.
double ApparentSolarLongitude(double jde)
{
    const double tau = (jde - kJ2000) / 365250.0;
    const double t = tau * 10;
    // The L series divided by 1e8 give Earth's heliocentric longitude in radians; converting to
    // degrees and adding 180 gives the Sun as seen from Earth.
    const double l
        = (Series(kL0, tau)
           + tau
                 * (Series(kL1, tau)
                    + tau
                          * (Series(kL2, tau)
                             + tau * (Series(kL3, tau) + tau * (Series(kL4, tau) + tau * Series(kL5, tau))))))
          / 1e8;
    const double r = (Series(kR0, tau) + tau * (Series(kR1, tau) + tau * Series(kR2, tau))) / 1e8;
    // Geocentric longitude in the FK5 frame, then nutation and aberration.
    double lambda = l / kDeg + 180.0;
    lambda += -0.09033 / 3600.0;
    lambda += NutationInLongitude(t);
    // Aberration shrinks as the distance r grows; at r = 1 it is about 20.5 arc seconds.
    lambda += -20.4898 / 3600.0 / r;
    return Normalize(lambda);
}

double NewMoon(int k)
{
    const double t = k / 1236.85;
    const double t2 = t * t;
    const double t3 = t2 * t;
    const double t4 = t3 * t;
    double jde = 2451550.09766 + 29.530588861 * k + 0.00015437 * t2 - 0.000000150 * t3 + 0.00000000073 * t4;
    // Terms with a single m carry e, and the 2m term carries e squared.
    const double e = 1 - 0.002516 * t - 0.0000074 * t2;
    const double m = (2.5534 + 29.10535670 * k - 0.0000014 * t2 - 0.00000011 * t3) * kDeg;
    const double mm = (201.5643 + 385.81693528 * k + 0.0107582 * t2 + 0.00001238 * t3 - 0.000000058 * t4) * kDeg;
    const double f = (160.7108 + 390.67050284 * k - 0.0016118 * t2 - 0.00000227 * t3 + 0.000000011 * t4) * kDeg;
    const double om = (124.7746 - 1.56375588 * k + 0.0020672 * t2 + 0.00000215 * t3) * kDeg;

    jde += -0.40720 * std::sin(mm) + 0.17241 * e * std::sin(m) + 0.01608 * std::sin(2 * mm) + 0.01039 * std::sin(2 * f)
           + 0.00739 * e * std::sin(mm - m) - 0.00514 * e * std::sin(mm + m) + 0.00208 * e * e * std::sin(2 * m)
           - 0.00111 * std::sin(mm - 2 * f) - 0.00057 * std::sin(mm + 2 * f) + 0.00056 * e * std::sin(2 * mm + m)
           - 0.00042 * std::sin(3 * mm) + 0.00042 * e * std::sin(m + 2 * f) + 0.00038 * e * std::sin(m - 2 * f)
           - 0.00024 * e * std::sin(2 * mm - m) - 0.00017 * std::sin(om) - 0.00007 * std::sin(mm + 2 * m)
           + 0.00004 * std::sin(2 * mm - 2 * f) + 0.00004 * std::sin(3 * m) + 0.00003 * std::sin(mm + m - 2 * f)
           + 0.00003 * std::sin(2 * mm + 2 * f) - 0.00003 * std::sin(mm + m + 2 * f)
           + 0.00003 * std::sin(mm - m + 2 * f) - 0.00002 * std::sin(mm - m - 2 * f) - 0.00002 * std::sin(3 * mm + m)
           + 0.00002 * std::sin(4 * mm);

    // Perturbations by the planets.
    struct Planetary {
        double a0, a1, a2, amplitude;
    };
    static constexpr Planetary kPlanetary[] = {
        {299.77, 0.107408, -0.009173, 0.000325}, {251.88, 0.016321, 0, 0.000165}, {251.83, 26.651886, 0, 0.000164},
        {349.42, 36.412478, 0, 0.000126},        {84.66, 18.206239, 0, 0.000110}, {141.74, 53.303771, 0, 0.000062},
        {207.14, 2.453732, 0, 0.000060},         {154.84, 7.306860, 0, 0.000056}, {34.52, 27.261239, 0, 0.000047},
        {207.19, 0.121824, 0, 0.000042},         {291.34, 1.844379, 0, 0.000040}, {161.72, 24.198154, 0, 0.000037},
        {239.56, 25.513099, 0, 0.000035},        {331.55, 3.592518, 0, 0.000023},
    };
    // Each angle grows linearly with k, and the first also with t2. The amplitudes are in days and
    // all lie under 0.0004.
    for (const Planetary &p : kPlanetary)
        jde += p.amplitude * std::sin((p.a0 + p.a1 * k + p.a2 * t2) * kDeg);
    return jde;
}

// Finds the Julian ephemeris day at which the Sun's apparent longitude equals degrees, starting
// from guess. Each step turns the angular error into days at 365.2422 days per 360 degrees, so an
// error of 1 degree moves the estimate by about 1.0146 days.
double SolarLongitudeTime(double degrees, double guess)
{
    double jde = guess;
    for (int i = 0; i < 20; ++i) {
        double diff = degrees - ApparentSolarLongitude(jde);
        // Wraps the difference into [-180, 180) so the step takes the short way round: a target of
        // 0 with a current value of 359.5 gives +0.5, not -359.5.
        diff = std::fmod(diff + 540.0, 360.0) - 180.0;
        jde += diff * 365.2422 / 360.0;
        // Stops once the error falls below 1e-9 degree, or else after 20 steps, and returns the
        // last estimate in both cases.
        if (std::fabs(diff) < 1e-9)
            break;
    }
    return jde;
}

double JulianDayOf(long dayNumber)
{
    // Julian day at 0h UT of the day number, so 0 gives 2440587.5.
    return static_cast<double>(dayNumber) + kUnixEpochJd;
}

// Day number of the civil date at UTC+8 on which the instant jde falls. DeltaT, taken for the year
// estimated from jde, converts dynamical time to UT, and adding 8 / 24 moves it to local time
// before flooring.
long ChinaDay(double jde)
{
    const double year = 2000.0 + (jde - kJ2000) / 365.2425;
    const double ut = jde - DeltaT(year) / 86400.0;
    // floor rather than truncation keeps instants before 1970 on the right day: a value of -0.2
    // gives -1, not 0.
    return static_cast<long>(std::floor(ut + 8.0 / 24.0 - kUnixEpochJd));
}

} // namespace lunargen
