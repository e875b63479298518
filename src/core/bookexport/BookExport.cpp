/*
 * Runs one export from start to finish. It checks the dates, reads a snapshot of the book, narrows
 * it to a selection, and hands that to the writer for the chosen format, which writes into a
 * QSaveFile. Progress uses one 0..100 scale: reading fills 0 to 40, writing 40 to 99, and 100
 * comes only after commit. A stop or a write failure cancels the save file, so the target stays as
 * it was.
 */
#include "core/bookexport/BookExport.h"

#include "core/bookexport/BookSelection.h"
#include "core/bookexport/BookWriter.h"

#include <QSaveFile>

namespace lumeno {

BookExportResult BookExport::Run(const QSqlDatabase &db, const BookExportOptions &options, const Progress &progress)
{
    BookExportResult result;
    // A reversed range is refused before anything is read; a range open at either end is accepted.
    if (options.from.isValid() && options.to.isValid() && options.to < options.from) {
        result.error = QStringLiteral("结束日期早于开始日期");
        return result;
    }
    // Reading is about two fifths of the work, writing the rest.
    int shown = -1;
    // Calls back only when the percentage changes. With no callback it always says go on.
    auto tell = [&progress, &shown](int percent) {
        if (!progress || percent == shown)
            return true;
        shown = percent;
        return progress(percent);
    };
    if (!tell(0)) {
        result.outcome = BookExportResult::Stopped;
        return result;
    }
    const BookSnapshot book = BookSnapshot::Read(db, [&tell](qint64 done, qint64 total) {
        // For example, 300 of 1000 rows read gives 12.
        return tell(total > 0 ? int(40 * done / total) : 40);
    });
    if (book.stopped) {
        result.outcome = BookExportResult::Stopped;
        return result;
    }
    const BookSelection selection(book, options);
    if (!tell(40)) {
        result.outcome = BookExportResult::Stopped;
        return result;
    }

    QSaveFile file(options.path);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = file.errorString();
        return result;
    }
    const std::unique_ptr<BookWriter> writer = BookWriter::For(options.format);
    bool stopped = false;
    const bool written = writer->write(selection, file, [&](qint64 done, qint64 total) {
        // For example, 50 of 200 entries written gives 40 + 14 = 54.
        stopped = !tell(40 + (total > 0 ? int(59 * done / total) : 59));
        return !stopped;
    });
    if (!written) {
        // Discards the temporary file, so the target stays as it was.
        file.cancelWriting();
        if (stopped) {
            result.outcome = BookExportResult::Stopped;
        } else {
            result.error = file.errorString();
        }
        return result;
    }
    if (!file.commit()) {
        result.error = file.errorString();
        return result;
    }
    // The final 100 is sent after commit. Its answer is ignored, because the file is already in
    // place.
    tell(100);
    result.outcome = BookExportResult::Written;
    result.entries = selection.entries().size();
    return result;
}

} // namespace lumeno
