/*
 * Picks the writer for a format and gives writers their shared helpers: amount text, buffered
 * output and throttled progress.
 */
#include "core/bookexport/BookWriter.h"

#include "core/bookexport/BeancountWriter.h"
#include "core/bookexport/BookCsvWriter.h"
#include "core/bookexport/JournalWriter.h"
#include "core/bookexport/QifWriter.h"

namespace lumeno {

std::unique_ptr<BookWriter> BookWriter::For(BookFormat format)
{
    switch (format) {
    case BookFormat::Beancount: return std::make_unique<BeancountWriter>();
    case BookFormat::Ledger: return std::make_unique<JournalWriter>();
    case BookFormat::Qif: return std::make_unique<QifWriter>();
    case BookFormat::Csv: return std::make_unique<BookCsvWriter>();
    }
    // Reached only for a value outside the listed formats.
    return nullptr;
}

QString BookWriter::amountText(Money amount)
{
    // Starts from four decimals and drops zeros while more than two remain: "12.5000" becomes
    // "12.50", and "-0.0004" stays.
    QString t = amount.toString(4, false);
    // Trailing zeros beyond the second decimal say nothing.
    while (t.endsWith(QLatin1Char('0')) && t.size() - t.indexOf(QLatin1Char('.')) > 3)
        t.chop(1);
    return t;
}

bool BookWriter::flush(QString &text, QIODevice &out, bool all)
{
    // Below 65536 characters the text keeps growing, so the device sees a few large writes.
    if (!all && text.size() <= (1 << 16))
        return true;
    const QByteArray bytes = text.toUtf8();
    text.clear();
    return out.write(bytes) == bytes.size();
}

bool BookWriter::report(const Progress &progress, qint64 done, qint64 total)
{
    // Calls the progress only every 2048th entry and at the last; in between it answers true.
    return !progress || (done % 2048 != 0 && done != total) || progress(done, total);
}

} // namespace lumeno
