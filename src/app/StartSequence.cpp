#include "app/StartSequence.h"

#include "app/StartupTaskRunner.h"
#include "core/data/DataFile.h"
#include "core/data/DbError.h"
#include "core/data/DbTransaction.h"
#include "core/data/PasswordStore.h"
#include "core/data/Prompter.h"
#include "core/data/Schema.h"
#include "core/data/Sql.h"
#include "core/data/TDM.h"
#include "core/ledger/RunningBalance.h"
#include "core/online/Shortcut.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

namespace lumeno::app {

namespace {

const QString kAppVer = QStringLiteral("当前版本:2.1.0");

struct OpenTaskResult {
    DataFile::OpenResult result = DataFile::OpenResult::Failed;
    QString message;
};

// Steps 8 to 13: everything done with the open book before the window is prepared.
void prepareBook(TDM &dm, const StartOptions &options, const StartWindowHooks &hooks)
{
    const QSqlDatabase db = dm.db();
    Schema::Upgrade(db, options.programPath);
    // A book from before the password was hashed keeps it readable until this start.
    PasswordStore::ConvertPlainPassword(db);
    Schema::EnsureColumns(db);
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
        sql::exec(db, QStringLiteral("update dSysCfg set BusiDate=?"), {sql::dateTimeText(now.addMSecs(-now.time().msec()))});
        t.commit();
    }
    if (cfg.present && cfg.appVer != kAppVer)
        sql::exec(db, QStringLiteral("update dSysCfg set AppVer=?"), {kAppVer});

    dm.LoadDictionaries();
}

} // namespace

StartOutcome RunStartSequence(TDM &dm, const StartOptions &options, const StartWindowHooks &hooks)
{
    OpenTaskResult open;
    StartupTaskRunner runner;
    runner.setTask(0, [&](void *) {
        if (hooks.detachActions)
            hooks.detachActions();
    });
    runner.setTask(9, [](void *) {});
    runner.setTask(10, [](void *) {
        // The program writes dates as yyyy-MM-dd and times as HH:mm:ss wherever it formats them.
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    });
    runner.setTask(14, [](void *) {}, nullptr, 0);
    runner.setTask(15, [&](void *) {
        open.result = DataFile::PrepareDataFile(options.paths, &open.message);
    }, nullptr, 0);
    runner.setTask(17, [](void *) { AuthoriseInFirewall(); });
    if (!runner.Run(options.taskLimit))
        return StartOutcome::TimedOut;

    // The connection belongs to the thread that opens it: the main thread.
    if (open.result == DataFile::OpenResult::Ready) {
        QString error;
        if (!dm.Connect(options.paths.dataFile(), &error)) {
            open.result = DataFile::OpenResult::Failed;
            open.message = error;
        }
    }

    CreateQuickLaunchShortcut(options.programPath, QCoreApplication::applicationName());
    if (hooks.resetPages)
        hooks.resetPages();

    if (open.result != DataFile::OpenResult::Ready) {
        ShowWarning(open.message);
        return StartOutcome::NoConnection;
    }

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
    if (!dm.IsOpen())
        return;
    try {
        dm.CloseDictionaries();
    } catch (const DbError &e) {
        Prompter::current().message(Prompter::Icon::Critical, QCoreApplication::applicationName(), e.message());
    }
    dm.Close();
    DataFile::ReplaceFile(paths.dataFile(), paths.dataFile(), true);
}

} // namespace lumeno::app
