#pragma once
// What happens between the program's start and its window being usable, and between
// the window closing and the program's end.

#include "core/data/DataPaths.h"

#include <QString>
#include <chrono>
#include <functional>

namespace lumeno {
class TDM;
}

namespace lumeno::app {

// The steps the window itself contributes; any may be left empty.
struct StartWindowHooks {
    std::function<void()> detachActions; // start-up task 0
    std::function<void()> resetPages;    // pages back to the first, not logged in
    std::function<void(const QString &)> setTitle;
    std::function<void()> prepareWindow; // embedded dialogs, pickers, panels
    // Shows a note while long file work runs (the text), hides it again (an empty text).
    std::function<void(const QString &)> progress;
};

struct StartOptions {
    DataPaths paths{QString()};
    QString programPath;
    // The folder the user chose with --data-dir; the launcher keeps it. Empty for the default.
    QString chosenDataDir;
    // The start-up tasks' limit. Preparing the data file is not held to it: its time grows
    // with the book and the disk, and a note shows while it runs.
    std::chrono::milliseconds taskLimit{10000};
    // How long file work runs before its note shows.
    std::chrono::milliseconds progressDelay{400};
};

enum class StartOutcome {
    Ready,        // the book is open and the window prepared
    NoConnection, // unreadable, foreign or damaged data file: the warning was shown
    TimedOut,     // a start-up task stalled or failed: told, and the program ends
    StepFailed,   // a statement failed during preparation: shown, the window still opens
};

StartOutcome RunStartSequence(TDM &dm, const StartOptions &options, const StartWindowHooks &hooks);

// Saves the presets, closes the connection and leaves the data file at rest: disguised,
// or plain when the engine's log could not be folded in (the next start folds it).
void RunShutdownSequence(TDM &dm, const DataPaths &paths);

// Carries out a restore from a backup that the user chose while the book was open; the
// book is closed by now. True when there was one: the program then starts again.
bool RunPendingRestore(const DataPaths &paths);

// Runs `work` off the main thread and waits for it with the event loop running, showing
// `note` through `progress` once it takes longer than `delay`.
void WaitWithProgress(const std::function<void()> &work, const QString &note,
                      const std::function<void(const QString &)> &progress, std::chrono::milliseconds delay);

} // namespace lumeno::app
