#pragma once
// Puts "从备份恢复" on the 基础资料 page: the user picks one of the kept daily backups,
// and once the book is closed the program puts it in place, keeping the current book
// aside, and starts again on it.

namespace lumeno {
class TDM;
}

namespace lumeno::ui {

class TfrmMain;

class BackupRestoreFeature
{
public:
    static void Install(TfrmMain &window, TDM &dm);
    // The item's work: choose, check, confirm, then close the window for the restore.
    static void ChooseAndRestore(TfrmMain &window, TDM &dm);
};

} // namespace lumeno::ui
