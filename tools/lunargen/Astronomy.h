#pragma once
// Positions of the Sun and the Moon good to well under a minute of time over 1900-2052:
// enough to tell on which civil day of UTC+8 a new moon or a solar term falls.

namespace lunargen {

// Days since 1970-01-01 of a Gregorian date, and back.
long DayNumber(int year, int month, int day);
void CivilDate(long dayNumber, int &year, int &month, int &day);

// Difference between dynamical and universal time, in seconds, for a decimal year.
double DeltaT(double year);

// Apparent geocentric longitude of the Sun in degrees [0, 360) at a Julian ephemeris day.
double ApparentSolarLongitude(double jde);

// Julian ephemeris day of the true new moon of lunation k (k = 0 is the one of 2000-01-06).
double NewMoon(int k);

// Julian ephemeris day at which the apparent solar longitude reaches `degrees`,
// searched from the estimate `guess` (within some days of the answer).
double SolarLongitudeTime(double degrees, double guess);

// The civil day (day number) of UTC+8 on which an instant in dynamical time falls.
long ChinaDay(double jde);

// Julian day of 0h UT on a day number.
double JulianDayOf(long dayNumber);

} // namespace lunargen
