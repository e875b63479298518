#pragma once
// When a recurring entry falls due: every N days, weeks, months (on a day of the month or
// its last day) or years, from a first date, with no end, an end date or a count.
// Occurrence n is worked out from the first date each time, so a month on the 31st falls
// on the last day of shorter months and comes back to the 31st afterwards.

#include <QDate>
#include <QString>
#include <optional>

namespace lumeno {

enum class RecurUnit : int { Day = 0, Week = 1, Month = 2, Year = 3 };

struct RecurRule {
    RecurUnit unit = RecurUnit::Month;
    int every = 1;
    // Months and years: the day of the month (1 to 31; a short month takes its last day),
    // or 0 for the last day of the month. Unused for days and weeks.
    int day = 0;
    QDate first;
    QDate end;     // invalid: no end date
    int count = 0; // 0: no count

    // The rule of an entry dated `first`, falling on the same day of the month.
    static RecurRule starting(const QDate &first, RecurUnit unit, int every);

    // The date of occurrence n (from 0); nullopt past the end date or the count.
    std::optional<QDate> occurrence(int n) const;
    // A message saying what is wrong, or empty when the rule can be used.
    QString problem() const;
    // "每2周", "每月31日", "每月最后一天", "每年2月29日".
    QString text() const;
    static QString unitName(RecurUnit unit);
};

} // namespace lumeno
