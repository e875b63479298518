#pragma once
// The occurrences of recurring entries that have come due, and handling each one once:
// posting it (through the entry operations, so balances and their history stay right)
// or skipping it, together with moving its template on, in one transaction. A program
// killed at any moment thus neither posts an occurrence twice nor forgets one.

#include "core/data/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace lumeno {

class TDM;

struct DueOccurrence {
    int recurId = 0;
    int seq = 0; // the occurrence's number in its template's rule, from 0
    QDate date;
    QString name;
    QString kindText;
    QString accounts;
    Money amount;
    bool autoPost = false;
    // Whether an earlier occurrence of the same template is still waiting: those are
    // handled in date order.
    bool waitsForEarlier = false;
};

class RecurringPosting
{
public:
    enum class Outcome { Done, Refused, AlreadyHandled };

    // Every occurrence due on or before `today` of the templates that are not paused, from
    // the first one not handled, in date order (then template, then occurrence).
    static QList<DueOccurrence> DueOccurrences(TDM &dm, const QDate &today);

    // Posts occurrence `seq` of a template, dated on its own due date, and moves the
    // template on. `amount` changes the amount of this occurrence only (for entries with
    // lines, the first line takes the difference). Refused, with the warning shown, when
    // the entry cannot be written; AlreadyHandled when the occurrence is not the
    // template's next (posted or skipped meanwhile). Throws DbError.
    static Outcome Post(TDM &dm, int recurId, int seq, std::optional<Money> amount = std::nullopt);
    // Moves the template past occurrence `seq` without an entry.
    static Outcome Skip(TDM &dm, int recurId, int seq);

    // Posts every due occurrence of the templates marked to post by themselves, one
    // transaction each, in date order. Returns one line per posted occurrence; a template
    // whose entry is refused stays due and is left for the user's list.
    static QStringList PostAutomatic(TDM &dm, const QDate &today);
    // "2026-03-31 房租 支出 3000.00元"
    static QString describe(const DueOccurrence &d);

    // Occurrences listed at most for one template, so a rule of every day left for years
    // still gives a list one can work through.
    static constexpr int MaxListed = 400;
};

} // namespace lumeno
