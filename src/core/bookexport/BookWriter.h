#pragma once
// One form of the exported book: each writer turns the chosen part of the book into the
// bytes of its file, in pieces, so that a large book never sits in memory twice.

#include "core/bookexport/BookSelection.h"

#include <QIODevice>
#include <functional>
#include <memory>

namespace lumeno {

class BookWriter
{
public:
    // Called with the entries written so far and their number; false stops the export.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    virtual ~BookWriter() = default;
    // False when the progress stopped it or the device refused a write.
    virtual bool write(const BookSelection &selection, QIODevice &out, const Progress &progress) const = 0;

    static std::unique_ptr<BookWriter> For(BookFormat format);

    // "12.50", "-0.0004", "1000.00": a point, no grouping, two to four decimals; exact.
    static QString amountText(Money amount);

protected:
    // Hands the text to the device once it has grown large (or, with `all`, whatever there
    // is), then empties it. False when the device refused the write.
    static bool flush(QString &text, QIODevice &out, bool all = false);
    // Tells the progress every few thousand entries and at the last; false when it stops.
    static bool report(const Progress &progress, qint64 done, qint64 total);
};

} // namespace lumeno
