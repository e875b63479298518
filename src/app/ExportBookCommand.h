#pragma once
// The command line's export of the book: the whole book, or a period of it, written in
// one of the four forms without the window, for scripts and for version control.

#include "core/bookexport/BookExportOptions.h"

#include <QString>

namespace lumeno::app {

struct ExportBookCommand {
    QString file;
    QString format; // as given: beancount, ledger, qif, csv
    QString from;   // yyyy-MM-dd or empty
    QString to;
};

// Exit codes, as the import's: 0 written, 1 the book is missing or cannot be read,
// 2 the options are wrong, 3 another program has the book open, 4 the file cannot be written.
int RunExportBookCommand(const ExportBookCommand &command, const QString &dataDir, const QString &programDir,
                         const QString &programPath);

} // namespace lumeno::app
