#pragma once
// Writing the book, or a period and some accounts of it, to a file in one of four forms.
// The book is read in one read transaction and never written; the file is written beside
// its target and renamed over it, so that a failed or stopped export leaves no half file.

#include "core/bookexport/BookExportOptions.h"

#include <QSqlDatabase>
#include <functional>

namespace lumeno {

struct BookExportResult {
    enum Outcome { Written, Stopped, Failed };
    Outcome outcome = Failed;
    QString error;   // for Failed
    qint64 entries = 0; // entries written
    bool ok() const { return outcome == Written; }
};

class BookExport
{
public:
    // Called with the share done, 0..100; false stops the export.
    using Progress = std::function<bool(int percent)>;

    // Throws DbError when the book cannot be read.
    static BookExportResult Run(const QSqlDatabase &db, const BookExportOptions &options,
                                const Progress &progress = {});
};

} // namespace lumeno
