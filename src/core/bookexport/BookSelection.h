#pragma once
// The part of a book snapshot an export writes: the entries of the period that touch the
// chosen accounts (a transfer or loan as one entry of its two batches), each chosen
// account's balance where the period begins, and its balance at the end of every month.

#include "core/bookexport/BookExportOptions.h"
#include "core/bookexport/BookSnapshot.h"

#include <QSet>

namespace lumeno {

struct BookEntry {
    int first = -1;  // index into BookSnapshot::batches
    int second = -1; // the other batch of a transfer or loan; -1 for a batch on its own
};

struct BalanceCheck {
    QDate day; // the balance after every entry of this day
    int finaId = 0;
    Money balance;
};

struct OpeningBalance {
    int finaId = 0;
    Money balance;
};

class BookSelection
{
public:
    BookSelection(const BookSnapshot &book, const BookExportOptions &options);

    const BookSnapshot &book() const { return m_book; }
    bool selected(int finaId) const { return m_selected.contains(finaId); }
    const QList<BookEntry> &entries() const { return m_entries; }
    // Balances before the period, for the chosen accounts that had any; empty without a start.
    const QList<OpeningBalance> &openings() const { return m_openings; }
    // By day, then account: every chosen account in use by then, at each month's end
    // (or the period's last day).
    const QList<BalanceCheck> &checks() const { return m_checks; }
    // The period actually covered: the chosen bounds, or the first and last entry.
    QDate start() const { return m_start; }
    QDate end() const { return m_end; }
    // The chosen accounts the export names, in the book's order.
    QList<int> accountsInUse() const;

    const SnapshotBatch &batch(int index) const { return m_book.batches[index]; }

private:
    const BookSnapshot &m_book;
    QSet<int> m_selected;
    QSet<int> m_inUse;
    QList<BookEntry> m_entries;
    QList<OpeningBalance> m_openings;
    QList<BalanceCheck> m_checks;
    QDate m_start;
    QDate m_end;
};

} // namespace lumeno
