/*
 * Picks from a snapshot what an export writes. The constructor does all the work: it marks the
 * chosen accounts, pairs the two batches of each transfer or loan, walks the time-ordered batches
 * once for opening balances and entries, fixes the period, then walks them again for month-end
 * balances. The getters only read what it built, and the snapshot is held by reference, so it must
 * outlive the selection.
 */
#include "core/bookexport/BookSelection.h"

#include <QMap>

namespace lumeno {

BookSelection::BookSelection(const BookSnapshot &book, const BookExportOptions &options)
    : m_book(book)
{
    // An empty account list in the options chooses every account.
    for (const SnapshotAccount &a : book.accounts)
        if (options.accounts.isEmpty() || options.accounts.contains(a.finaId))
            m_selected.insert(a.finaId);

    // The two batches of each transfer or loan record.
    QHash<int, int> partnerOf;
    {
        QHash<int, int> firstOfRecord;
        // The first batch of a SpeciID waits and the second becomes its partner both ways; a third
        // with the same SpeciID finds the first already paired and stays on its own. Batches of
        // accounts missing from the snapshot never pair.
        for (int i = 0; i < book.batches.size(); ++i) {
            const int speci = book.batches[i].speciId;
            if (speci == 0 || !book.account(book.batches[i].finaId))
                continue;
            const auto it = firstOfRecord.constFind(speci);
            if (it == firstOfRecord.constEnd()) {
                firstOfRecord.insert(speci, i);
            } else if (!partnerOf.contains(*it)) {
                partnerOf.insert(*it, i);
                partnerOf.insert(i, *it);
            }
        }
    }

    auto inPeriod = [&options](const QDate &d) {
        return (!options.from.isValid() || d >= options.from) && (!options.to.isValid() || d <= options.to);
    };
    QMap<int, Money> before; // balance of each chosen account before the period
    QSet<int> taken;
    for (int i = 0; i < book.batches.size(); ++i) {
        const SnapshotBatch &b = book.batches[i];
        // A batch already taken as an earlier entry's second side is skipped, so a transfer gives
        // one entry.
        if (!book.account(b.finaId) || taken.contains(i))
            continue;
        const QDate day = b.when.date();
        // Batches before the start only add to the opening balances.
        if (options.from.isValid() && day < options.from) {
            if (m_selected.contains(b.finaId))
                before[b.finaId] += b.amount;
            continue;
        }
        if (!inPeriod(day))
            continue;
        BookEntry e{i, partnerOf.value(i, -1)};
        if (e.second >= 0)
            taken.insert(e.second);
        const bool touches = m_selected.contains(b.finaId)
                             || (e.second >= 0 && m_selected.contains(book.batches[e.second].finaId));
        if (!touches)
            continue;
        m_entries.append(e);
        for (int side : {e.first, e.second})
            if (side >= 0 && m_selected.contains(book.batches[side].finaId))
                m_inUse.insert(book.batches[side].finaId);
    }
    for (auto it = before.begin(); it != before.end(); ++it) {
        m_openings.append({it.key(), it.value()});
        m_inUse.insert(it.key());
    }

    // Without a chosen start the period begins on the first entry's day. With no entries and no
    // bounds, start stays invalid and no checks are made.
    m_start = options.from.isValid() ? options.from
              : m_entries.isEmpty()  ? QDate()
                                     : book.batches[m_entries.first().first].when.date();
    m_end = options.to.isValid() ? options.to
            : m_entries.isEmpty() ? m_start
                                  : book.batches[m_entries.last().first].when.date();
    if (!m_start.isValid() || !m_end.isValid() || m_end < m_start)
        return;

    // Month ends within the period, and its last day.
    QList<QDate> days;
    // Gives one check day per month: the month's last day, or the period's end if earlier. From
    // the 15th of January to the 10th of March this gives 31 January, the last day of February and
    // 10 March.
    for (QDate d(m_start.year(), m_start.month(), 1); d <= m_end; d = d.addMonths(1)) {
        const QDate last(d.year(), d.month(), d.daysInMonth());
        days.append(last < m_end ? last : m_end);
    }
    // Balances as the book's batches add up, the same sums the written entries give.
    QHash<int, Money> sum;
    QSet<int> seen;
    qsizetype next = 0;
    // Emits checks only for days strictly before `day`. It runs before a batch is added, so a
    // check day includes every batch of that day.
    auto emitUpTo = [&](const QDate &day) {
        while (next < days.size() && days[next] < day) {
            for (const SnapshotAccount &a : book.accounts)
                if (seen.contains(a.finaId) && m_inUse.contains(a.finaId))
                    m_checks.append({days[next], a.finaId, sum.value(a.finaId)});
            ++next;
        }
    };
    // Sums run from the book's first batch, so checks give whole balances, not movements within
    // the period.
    for (const SnapshotBatch &b : book.batches) {
        if (!m_selected.contains(b.finaId))
            continue;
        emitUpTo(b.when.date());
        sum[b.finaId] += b.amount;
        seen.insert(b.finaId);
    }
    // The day after the end emits the check days left after the last batch.
    emitUpTo(m_end.addDays(1));
}

QList<int> BookSelection::accountsInUse() const
{
    QList<int> out;
    for (const SnapshotAccount &a : m_book.accounts)
        if (m_inUse.contains(a.finaId))
            out.append(a.finaId);
    return out;
}

} // namespace lumeno
