/*
 * Builds and evaluates recurrence rules. starting fills a rule from an entry's date. occurrence
 * computes date n directly from the first date, so no earlier result is needed. problem checks the
 * fields before a rule is stored, and text renders the rule in Chinese for lists. dayOfMonth is
 * the shared helper that clamps a day to the month's length.
 */
#include "core/recurring/RecurRule.h"

namespace lumeno {

RecurRule RecurRule::starting(const QDate &first, RecurUnit unit, int every)
{
    RecurRule r;
    r.unit = unit;
    r.every = every;
    r.first = first;
    // The rule keeps the first date's own day, so a rule starting on 2024-01-31 asks for the 31st
    // in every month.
    r.day = first.isValid() ? first.day() : 0;
    return r;
}

namespace {

// The given day of a month, or its last day when the month is shorter or `day` is 0.
QDate dayOfMonth(int year, int month, int day)
{
    const int last = QDate(year, month, 1).daysInMonth();
    // (2023, 2, 31) gives 2023-02-28, and (2024, 2, 0) gives 2024-02-29.
    return QDate(year, month, day <= 0 || day > last ? last : day);
}

} // namespace

std::optional<QDate> RecurRule::occurrence(int n) const
{
    // With count 3, only n = 0, 1 and 2 give a date.
    if (n < 0 || !first.isValid() || every < 1 || (count > 0 && n >= count))
        return std::nullopt;
    // qint64 keeps n times every from overflowing int.
    const qint64 steps = qint64(n) * every;
    QDate d;
    switch (unit) {
    case RecurUnit::Day:
        d = first.addDays(steps);
        break;
    case RecurUnit::Week:
        d = first.addDays(steps * 7);
        break;
    case RecurUnit::Month: {
        // A day of the month before the first date's own day starts in the next month.
        const qint64 skip = dayOfMonth(first.year(), first.month(), day) < first ? 1 : 0;
        // Months are counted from year 0 so that adding steps carries into years. First 2024-11
        // with 3 steps gives 2024*12 + 10 + 3 = 24301, which is year 2025, month 2.
        const qint64 months = qint64(first.year()) * 12 + (first.month() - 1) + steps + skip;
        if (months / 12 > 9999)
            return std::nullopt;
        d = dayOfMonth(int(months / 12), int(months % 12) + 1, day);
        break;
    }
    case RecurUnit::Year: {
        // Same skip as for months: if the month's chosen day in the first year falls before the
        // first date, occurrence 0 is in the next year.
        const qint64 skip = dayOfMonth(first.year(), first.month(), day) < first ? 1 : 0;
        if (first.year() + steps + skip > 9999)
            return std::nullopt;
        d = dayOfMonth(int(first.year() + steps + skip), first.month(), day);
        break;
    }
    }
    // The end date is inclusive: an occurrence on it is still returned.
    if (!d.isValid() || (end.isValid() && d > end))
        return std::nullopt;
    return d;
}

QString RecurRule::problem() const
{
    if (!first.isValid())
        return QStringLiteral("请输入首次日期!");
    // Also keeps occurrence's qint64 step product far from overflow.
    if (every < 1 || every > 999)
        return QStringLiteral("周期间隔必须在1到999之间!");
    // Day 0 is allowed and means the last day of the month.
    if ((unit == RecurUnit::Month || unit == RecurUnit::Year) && (day < 0 || day > 31))
        return QStringLiteral("每月的日子必须在1到31之间!");
    if (end.isValid() && end < first)
        return QStringLiteral("结束日期不能早于首次日期!");
    if (count < 0)
        return QStringLiteral("次数不能是负数!");
    return {};
}

QString RecurRule::unitName(RecurUnit unit)
{
    switch (unit) {
    case RecurUnit::Day:
        return QStringLiteral("天");
    case RecurUnit::Week:
        return QStringLiteral("周");
    case RecurUnit::Month:
        return QStringLiteral("月");
    case RecurUnit::Year:
        return QStringLiteral("年");
    }
    return {};
}

QString RecurRule::text() const
{
    // every 1 gives "每月", and every 2 gives "每2月".
    QString s = every == 1 ? QStringLiteral("每") + unitName(unit)
                           : QStringLiteral("每%1%2").arg(every).arg(unitName(unit));
    const QString dayText = day == 0 ? QStringLiteral("最后一天") : QStringLiteral("%1日").arg(day);
    if (unit == RecurUnit::Week && first.isValid()) {
        // A week falls on the weekday of its first date: "每周三".
        static const char16_t *const days[] = {u"一", u"二", u"三", u"四", u"五", u"六", u"日"};
        // dayOfWeek runs 1 (Monday) to 7, so it is shifted to index 0 to 6.
        s += QString::fromUtf16(days[first.dayOfWeek() - 1]);
    } else if (unit == RecurUnit::Month)
        s += dayText;
    else if (unit == RecurUnit::Year)
        s += QStringLiteral("%1月").arg(first.month()) + dayText;
    if (count > 0)
        s += QStringLiteral(", 共%1次").arg(count);
    if (end.isValid())
        s += QStringLiteral(", 至%1").arg(end.toString(QStringLiteral("yyyy-MM-dd")));
    return s;
}

} // namespace lumeno
