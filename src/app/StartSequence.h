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
    std::function<void()> detachActions;              // start-up task 0
    std::function<void()> resetPages;                 // pages back to the first, not logged in
    std::function<void(const QString &)> setTitle;
    std::function<void()> prepareWindow;              // embedded dialogs, pickers, panels
};

struct StartOptions {
    DataPaths paths{QString()};
    QString programPath;
    std::chrono::milliseconds taskLimit{10000};
};

enum class StartOutcome {
    Ready,        // the book is open and the window prepared
    NoConnection, // missing, foreign or damaged data file: the warning was shown
    TimedOut,     // a start-up task stalled or failed: the program ends
    StepFailed,   // a statement failed during preparation: shown, the window still opens
};

StartOutcome RunStartSequence(TDM &dm, const StartOptions &options, const StartWindowHooks &hooks);

// Saves the presets, closes the connection and leaves the data file disguised on disk.
void RunShutdownSequence(TDM &dm, const DataPaths &paths);

} // namespace lumeno::app
