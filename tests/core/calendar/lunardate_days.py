"""Prints the lunar date of every day from 1901-01-01 to 2050-12-31 as python3-lunardate
gives it, one "yyyymmdd code" line a day: code = month * 100 + day, negated in a leap month."""

import datetime
import sys

from lunardate import LunarDate

day = datetime.date(1901, 1, 1)
last = datetime.date(2050, 12, 31)
lines = []
while day <= last:
    lunar = LunarDate.fromSolarDate(day.year, day.month, day.day)
    code = lunar.month * 100 + lunar.day
    lines.append("%04d%02d%02d %d" % (day.year, day.month, day.day, -code if lunar.isLeapMonth else code))
    day += datetime.timedelta(days=1)
sys.stdout.write("\n".join(lines) + "\n")
