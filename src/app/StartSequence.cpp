#include "app/StartSequence.h"

#include "app/StartupTaskRunner.h"
#include "core/data/Backup.h"
#include "core/data/BackupSecrets.h"
#include "core/data/CrashPoint.h"
#include "core/data/DataFile.h"
#include "core/data/DbError.h"
#include "core/data/DbTransaction.h"
#include "core/data/PasswordStore.h"
#include "core/data/ProgramVersion.h"
#include "core/data/Prompter.h"
#include "core/data/Schema.h"
#include "core/data/Sql.h"
#include "core/data/TDM.h"
#include "core/data/WebPasswordVault.h"
#include "core/desktop/Shortcut.h"
#include "core/ledger/RunningBalance.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLocale>
#include <QTimer>
#include <QtConcurrent>

#include <atomic>
#include <memory>

namespace lumeno::app {

namespace {

// What the file preparation hands back to the main thread.
struct Prepared {
    DataFile::OpenResult result = DataFile::OpenResult::Failed;
    QString message;
    QString backup; // the newest healthy backup, looked up for a damaged book
};

// A damaged book and a file that is no book (empty, unknown, another program's
// database) can both be replaced by a backup.
bool restorable(DataFile::OpenResult result)
{
    return result == DataFile::OpenResult::Damaged || result == DataFile::OpenResult::NotABook;
}

Prepared prepare(const DataPaths &paths)
{
    Prepared p;
    p.result = DataFile::PrepareDataFile(paths, &p.message);
    if (restorable(p.result))
        p.backup = NewestHealthyBackup(paths.backupDir());
    return p;
}

const QString kPreparing = QStringLiteral("正在准备数据文件…");

// A damaged or unknown data file with a healthy backup: the user may put the backup in
// its place. The file is kept aside, never deleted. True when the book was replaced and prepared.
bool offerRestore(Prepared &p, const StartOptions &options, const StartWindowHooks &hooks)
{
    const QString backupName = QFileInfo(p.backup).fileName();
    const bool damaged = p.result == DataFile::OpenResult::Damaged;
    const QString question
        = damaged
              ? QStringLiteral("数据文件已损坏。是否用自动备份 %1 恢复？").arg(backupName)
              : QStringLiteral("数据文件 %1 不是本程序的数据文件。是否用自动备份 %2 恢复？原来的文件将另存，不会删除。")
                    .arg(QDir::toNativeSeparators(options.paths.dataFile()), backupName);
    if (!AskYesNo(question))
        return false;
    bool restored = false;
    QString keptAs;
    QString error;
    Prepared again;
    WaitWithProgress(
        [&] {
            restored
                = RestoreFromBackup(options.paths, p.backup,
                                    damaged ? QStringLiteral("damaged") : QStringLiteral("unknown"), &keptAs, &error);
            if (restored)
                again = prepare(options.paths);
        },
        kPreparing, hooks.progress, options.progressDelay);
    if (!restored) {
        p.message = error;
        return false;
    }
    p = again;
    if (p.result == DataFile::OpenResult::Ready || p.result == DataFile::OpenResult::Created)
        ShowInfo(damaged ? QStringLiteral("已用自动备份 %1 恢复数据文件。损坏的文件保存为 %2，未作删除。")
                               .arg(backupName, QFileInfo(keptAs).fileName())
                         : QStringLiteral("已用自动备份 %1 恢复数据文件。原来的文件保存为 %2，未作删除。")
                               .arg(backupName, QFileInfo(keptAs).fileName()));
    return true;
}

// Pruning the backups checks each one kept, a pass over a large file each: it runs beside
// the open window, and the shutdown waits for it.
QFuture<void> g_pruning;

// Steps 8 to 13: everything done with the open book before the window is prepared.
void prepareBook(TDM &dm, const StartOptions &options, const StartWindowHooks &hooks)
{
    const QSqlDatabase db = dm.db();
    Schema::Upgrade(db, options.programPath);
    // A book from before the password was hashed keeps it readable until this start, and
    // so do its kept copies: those are sealed first, so that a crash in between leaves the
    // book to start the same work again.
    if (PasswordStore::HasPlainSecrets(db) || WebPasswordVault::HasPlainPasswords(db))
        SealSecretsInBackups(options.paths.backupDir(), std::nullopt);
    PasswordStore::ConvertPlainPassword(db);
    Schema::EnsureColumns(db);
    PasswordStore::NoteInitialPassword(db);
    Schema::EnsureIndexes(db);

    SysCfg cfg = dm.ReadSysCfg();
    const QString title = cfg.softTitle.isEmpty() ? Schema::defaultTitle() : cfg.softTitle;
    QCoreApplication::setApplicationName(title);
    if (hooks.setTitle)
        hooks.setTitle(title);

    const QDateTime now = QDateTime::currentDateTime();
    if (cfg.present && (!cfg.busiDate.isValid() || now.date() > cfg.busiDate.date())) {
        DbTransaction t(db);
        CloseBalanceDay(db, cfg.busiDate.isValid() ? cfg.busiDate.date() : now.date().addDays(-1), now.date());
        sql::exec(db, QStringLiteral("update dSysCfg set BusiDate=?"),
                  {sql::dateTimeText(now.addMSecs(-now.time().msec()))});
        t.commit();
        CrashPoint::reach("day-close");
    }
    if (cfg.present && cfg.appVer != ProgramVersion::text())
        sql::exec(db, QStringLiteral("update dSysCfg set AppVer=?"), {ProgramVersion::text()});

    dm.LoadDictionaries();
}

} // namespace

StartOutcome RunStartSequence(TDM &dm, const StartOptions &options, const StartWindowHooks &hooks)
{
    // The workers are detached and may outlive a timed-out wait, so the tasks hold what
    // they use themselves rather than referring to this function's locals.
    auto opened = std::make_shared<std::atomic<bool>>(false);
    StartupTaskRunner runner;
    runner.setTask(0, [detach = hooks.detachActions](void *) {
        if (detach)
            detach();
    });
    runner.setTask(9, [](void *) {});
    runner.setTask(10, [](void *) {
        // The program writes dates as yyyy-MM-dd and times as HH:mm:ss wherever it formats them.
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    });
    runner.setTask(
        14, [](void *) {}, nullptr, 0);
    // Opening the data file: its preparation runs right after the tasks, outside their
    // limit; this slot keeps its place after slot 0.
    runner.setTask(
        15, [opened](void *) { *opened = true; }, nullptr, 0);
    runner.setTask(17, [](void *) { AuthoriseInFirewall(); });
    if (!runner.Run(options.taskLimit) || !*opened) {
        Prompter::current().message(Prompter::Icon::Critical, QCoreApplication::applicationName(),
                                    QStringLiteral("程序启动时有任务未能按时完成，程序将退出。请重新启动程序。"));
        return StartOutcome::TimedOut;
    }

    Prepared p;
    WaitWithProgress([&p, paths = options.paths] { p = prepare(paths); }, kPreparing, hooks.progress,
                     options.progressDelay);
    if (restorable(p.result) && !p.backup.isEmpty())
        offerRestore(p, options, hooks);

    // The connection belongs to the thread that opens it: the main thread.
    const bool created = p.result == DataFile::OpenResult::Created;
    if (p.result == DataFile::OpenResult::Ready || created) {
        QString error;
        if (!dm.Connect(options.paths.dataFile(), &error)) {
            p.result = DataFile::OpenResult::Failed;
            p.message = error;
        }
    }

    const QStringList launcherArgs = options.chosenDataDir.isEmpty()
                                         ? QStringList()
                                         : QStringList{QStringLiteral("--data-dir"), options.chosenDataDir};
    RemoveStaleShortcuts(QCoreApplication::applicationName());
    CreateQuickLaunchShortcut(options.programPath, QCoreApplication::applicationName(), launcherArgs);
    if (hooks.resetPages)
        hooks.resetPages();

    if (!dm.IsOpen()) {
        ShowWarning(p.message);
        return StartOutcome::NoConnection;
    }
    g_pruning.waitForFinished();
    g_pruning = QtConcurrent::run(
        [dir = options.paths.backupDir(), suffix = QLatin1Char('.') + QFileInfo(options.paths.dataFile()).suffix()] {
            PruneBackups(dir, suffix);
        });
    if (created)
        ShowInfo(QStringLiteral("文件夹 %1 中没有数据文件，已新建一个数据文件：%2")
                     .arg(QDir::toNativeSeparators(options.paths.dir()),
                          QDir::toNativeSeparators(options.paths.dataFile())));

    try {
        prepareBook(dm, options, hooks);
    } catch (const DbError &e) {
        Prompter::current().message(Prompter::Icon::Critical, QCoreApplication::applicationName(), e.message());
        return StartOutcome::StepFailed;
    }
    if (hooks.prepareWindow)
        hooks.prepareWindow();
    return StartOutcome::Ready;
}

void RunShutdownSequence(TDM &dm, const DataPaths &paths)
{
    g_pruning.waitForFinished();
    if (!dm.IsOpen())
        return;
    try {
        dm.CloseDictionaries();
    } catch (const DbError &e) {
        Prompter::current().message(Prompter::Icon::Critical, QCoreApplication::applicationName(), e.message());
    }
    dm.Close();
    // With a log still beside the file, writing the disguise would separate the two:
    // the book stays plain and the next start folds the log in.
    DataFile::LeaveAtRest(paths.dataFile());
}

bool RunPendingRestore(const DataPaths &paths)
{
    const QString backup = TakeRestoreRequest();
    if (backup.isEmpty())
        return false;
    QString keptAs;
    QString error;
    if (RestoreFromBackup(paths, backup, QStringLiteral("replaced"), &keptAs, &error))
        ShowInfo(QStringLiteral("已用自动备份 %1 恢复数据文件，原来的数据文件保存为 %2。程序将重新启动。")
                     .arg(QFileInfo(backup).fileName(), keptAs));
    else
        ShowWarning(QStringLiteral("未能用自动备份恢复数据文件：%1 数据文件未作改动，程序将重新启动。").arg(error));
    return true;
}

void WaitWithProgress(const std::function<void()> &work, const QString &note,
                      const std::function<void(const QString &)> &progress, std::chrono::milliseconds delay)
{
    QEventLoop loop;
    QFutureWatcher<void> watcher;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    bool shown = false;
    QTimer later;
    later.setSingleShot(true);
    QObject::connect(&later, &QTimer::timeout, &loop, [&] {
        if (progress) {
            progress(note);
            shown = true;
        }
    });
    watcher.setFuture(QtConcurrent::run(work));
    later.start(delay);
    if (!watcher.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    watcher.waitForFinished();
    if (shown)
        progress(QString());
}

} // namespace lumeno::app
