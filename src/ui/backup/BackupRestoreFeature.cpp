/*
 * Adds the "从备份恢复" item handler to the main window. The handler lists the backups kept beside the
 * book and lets the user choose one. It then checks the chosen file and asks for confirmation, and
 * finally requests the restore at shutdown and closes the window.
 */
#include "ui/backup/BackupRestoreFeature.h"

#include "core/data/Backup.h"
#include "core/data/DataFile.h"
#include "core/data/DataPaths.h"
#include "core/data/Prompter.h"
#include "core/data/TDM.h"
#include "ui/shell/TfrmMain.h"

#include <QDir>
#include <QFileInfo>

namespace lumeno::ui {

void BackupRestoreFeature::Install(TfrmMain &window, TDM &dm)
{
    window.setItemHandler(QStringLiteral("从备份恢复"), [&window, &dm] { ChooseAndRestore(window, dm); });
}

void BackupRestoreFeature::ChooseAndRestore(TfrmMain &window, TDM &dm)
{
    // The backup folder is derived from the folder that holds the open book.
    const DataPaths paths(QFileInfo(dm.filePath()).absolutePath());
    const QStringList backups = ListBackups(paths.backupDir());
    if (backups.isEmpty()) {
        ShowInfo(QStringLiteral("文件夹 %1 中还没有自动备份。").arg(QDir::toNativeSeparators(paths.backupDir())));
        return;
    }
    QStringList captions;
    for (const QString &b : backups)
        captions << BackupCaption(b);
    const std::optional<int> picked = Prompter::current().choose(QStringLiteral("从备份恢复"),
                                                                 QStringLiteral("请选择要恢复的自动备份："), captions);
    if (!picked)
        return;
    // The chosen index maps back into backups, which are in the same order as the captions.
    const QString backup = backups.value(*picked);
    QString error;
    if (!DataFile::IsHealthyBook(backup, &error)) {
        ShowWarning(
            QStringLiteral("自动备份 %1 已损坏（%2），不能用来恢复。").arg(QFileInfo(backup).fileName(), error));
        return;
    }
    if (!AskYesNo(QStringLiteral("是否用自动备份 %1 恢复数据文件？当前的数据文件将另存保留，程序随后重新启动。")
                      .arg(QFileInfo(backup).fileName())))
        return;
    // Nothing is replaced here; the restore happens only once the window has closed.
    RequestRestoreAtShutdown(backup);
    window.close();
}

} // namespace lumeno::ui
