#pragma once
// The book as comma-separated values for spreadsheets: UTF-8 with a byte-order mark, one
// row per detail line (a batch without lines as one row), amounts signed as they move the
// account, the account's running balance and the batch number on every row.

#include "core/bookexport/BookWriter.h"

namespace lumeno {

class BookCsvWriter final : public BookWriter
{
public:
    bool write(const BookSelection &selection, QIODevice &out, const Progress &progress) const override;

    static QStringList header();
    // A text cell: formula-like text marked as text, quoted when it holds a comma, a quote
    // or a line break.
    static QString textCell(const QString &text);
};

} // namespace lumeno
