#pragma once
// The command line's import: a bill or statement read into a book without the window,
// for scripts and for moving many files at once.

#include "core/import/BillText.h"

#include <QString>
#include <functional>

namespace lumeno::app {

struct ImportCommand {
    QString file;
    QString account; // the account rows go to when their payment method maps to none
    bool dryRun = false;
    DayOrder dayOrder = DayOrder::Unknown; // for files whose dates read either way round
};

// Exit codes: 0 done (also when rows were skipped), 1 the book or the account is missing
// or refused the write, 3 another program has the book open, 4 the file cannot be read
// (or reading it took longer than any bill would).
int RunImportCommand(const ImportCommand &command, const QString &dataDir, const QString &programDir,
                     const QString &programPath);

// Runs a command-line operation: whatever it throws ends in one line on standard error
// and exit code 5, never in an abort.
int RunCommandGuarded(const std::function<int()> &command);
constexpr int kUnexpectedFailure = 5;

} // namespace lumeno::app
