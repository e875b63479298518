#pragma once
// The command line's import: a bill or statement read into a book without the window,
// for scripts and for moving many files at once.

#include "core/import/BillText.h"

#include <QString>

namespace lumeno::app {

struct ImportCommand {
    QString file;
    QString account; // the account rows go to when their payment method maps to none
    bool dryRun = false;
    DayOrder dayOrder = DayOrder::Unknown; // for files whose dates read either way round
};

// Exit codes: 0 done (also when rows were skipped), 1 the book or the account is missing
// or refused the write, 3 another program has the book open, 4 the file cannot be read.
int RunImportCommand(const ImportCommand &command, const QString &dataDir, const QString &programDir,
                     const QString &programPath);

} // namespace lumeno::app
