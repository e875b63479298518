#pragma once
// The book as a ledger / hledger journal: account and commodity declarations, one
// transaction per entry, shares at their cost, and balance assertions per account at the
// end of each month.

#include "core/bookexport/BookWriter.h"

namespace lumeno {

class JournalWriter final : public BookWriter
{
public:
    bool write(const BookSelection &selection, QIODevice &out, const Progress &progress) const override;

    // One part of an account name the journal reads back whole: no ":" (it divides the
    // parts; written "："), no run of blanks or tab (they end the name), no ";" (a comment),
    // no "(" or "[" in front (virtual postings).
    static QString component(const QString &name);
    // A description or comment on one line: line breaks become blanks, ";" becomes "；".
    static QString oneLine(const QString &text);
};

} // namespace lumeno
