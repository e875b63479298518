/*
 * Tests the start and shutdown sequences in process against real book files, the ordering rules of
 * the startup task runner, and the per-book single-instance lock. The same binary also serves as a
 * helper: main hands off to childMain when called with --instance-child. This lets the lock tests
 * start copies of themselves that claim a book or hand over to its running copy. Book gives a test
 * a fresh temporary folder with a newly created book and StartOptions pointing at it.
 * RecordingPrompter records each message the sequence would show, and its queued answers reply to
 * the sequence's questions.
 */
#include "BookFiles.h"
#include "TestSupport.h"

#include "app/SingleInstance.h"
#include "app/StartSequence.h"
#include "app/StartupTaskRunner.h"
#include "core/data/Backup.h"
#include "core/data/DataFile.h"
#include "core/data/Schema.h"
#include "core/data/Sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <mutex>
#include <thread>

using namespace lumeno;
using namespace lumeno::app;
using lumeno::test::RecordingPrompter;

using namespace lumeno::test;

namespace {

// In child mode this program plays a copy of the program on a book folder for the
// single-instance tests.
int childMain(const QString &mode, const QString &bookDir)
{
    // The lock is keyed on the book folder; claim either takes it or reports that a copy is
    // already running.
    SingleInstance instance(bookDir);
    // "first" claims the book and prints "claimed" so the parent knows the lock is held, then
    // waits for an activation; the 20-second timer ends it with 4 if none comes.
    if (mode == QLatin1String("first")) {
        if (instance.claim() != SingleInstance::Claim::Claimed)
            return 3;
        QTextStream(stdout) << "claimed" << Qt::endl;
        QObject::connect(&instance, &SingleInstance::activationRequested, qApp, [] {
            QTextStream(stdout) << "activated" << Qt::endl;
            QCoreApplication::exit(0);
        });
        QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(4); });
        return QCoreApplication::exec();
    }
    // Any other mode must find the running copy and ask it to come forward; exit codes 5 and 6
    // tell the parent which of the two steps failed.
    if (instance.claim() != SingleInstance::Claim::Running)
        return 5; // should have found the running copy
    return instance.activateRunningCopy() ? 0 : 6;
}

struct Book {
    QTemporaryDir dir;
    StartOptions options;
    Book()
    {
        options.paths = DataPaths(dir.path());
        options.programPath = QStringLiteral("/opt/lumeno/lumeno");
        QString error;
        // Every test that uses Book starts with a newly created book under this fixed password.
        Schema::CreateDataFile(options.paths.dataFile(), QStringLiteral("417395"), &error);
    }
};

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void runnerRunsEverySlotOnce()
    {
        StartupTaskRunner runner;
        std::mutex m;
        QList<int> order;
        std::atomic<int> running{0};
        std::atomic<bool> overlapped{false};
        // Slots 13 and 16 get no task. Slots 14 and 15 pass 0 as their last argument, which makes
        // slot 0 their prerequisite; the others pass -1 for none.
        for (int slot : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 17}) {
            runner.setTask(
                slot,
                [&, slot](void *) {
                    // fetch_add returns the earlier count, so a non-zero value means another task
                    // was running at the same moment; the 2 ms sleep widens the window in which an
                    // overlap would show.
                    if (running.fetch_add(1) != 0)
                        overlapped = true;
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    {
                        std::lock_guard g(m);
                        order << slot;
                    }
                    running.fetch_sub(1);
                },
                nullptr, slot == 14 || slot == 15 ? 0 : -1);
        }
        QVERIFY(runner.Run());
        // No two tasks were seen running together in this run.
        QVERIFY(!overlapped);
        QCOMPARE(order.size(), 16);
        // Slot 15 waits for its prerequisite, so slot 0 is recorded before it.
        QVERIFY(order.indexOf(0) < order.indexOf(15));
        for (int empty : {13, 16}) // named by a list but empty: done, nothing ran
            QVERIFY(runner.isDone(empty));
        // Slot 18 reports not done even after a successful run.
        QVERIFY(!runner.isDone(18));
    }

    void prerequisiteIsWaitedFor()
    {
        // The slot with the prerequisite comes first in every list: it must wait, not be skipped.
        StartupTaskRunner runner;
        std::atomic<bool> zeroDone{false};
        std::atomic<bool> sawZero{false};
        // Two workers: one holds only slot 15, the other 1, 2, 3 and then 0. Slot 15 must block
        // until the other worker reaches slot 0, the last in its list.
        runner.setWorkerLists({QStringLiteral("15"), QStringLiteral("1, 2, 3, 0")});
        runner.setTask(0, [&](void *) { zeroDone = true; });
        runner.setTask(
            15, [&](void *) { sawZero = zeroDone.load(); }, nullptr, 0);
        QVERIFY(runner.Run());
        QVERIFY(runner.isDone(15));
        QVERIFY(sawZero);
    }

    void stalledOrFailedTaskEndsTheWait_data()
    {
        QTest::addColumn<bool>("throws");
        QTest::newRow("stalled") << false;
        QTest::newRow("failed") << true;
    }
    void stalledOrFailedTaskEndsTheWait()
    {
        QFETCH(bool, throws);
        // The flag is shared through a pointer, so the spinning task, which may outlive this
        // function after Run gives up, still reads valid memory.
        auto release = std::make_shared<std::atomic<bool>>(false);
        StartupTaskRunner runner;
        runner.setTask(5, [release, throws](void *) {
            if (throws)
                throw std::runtime_error("task failed");
            while (!*release)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
        QElapsedTimer t;
        t.start();
        // Slot 5 either throws or spins until released; either way, Run with a 300 ms limit must
        // return false.
        QVERIFY(!runner.Run(std::chrono::milliseconds(300)));
        // Run must have waited close to the full 300 ms; the 10 ms margin allows for timer
        // granularity.
        QVERIFY(t.elapsed() >= 290);
        *release = true;
    }

    // A start that cannot finish its tasks in time says so before the program ends; the
    // workers it leaves behind hold nothing of the finished start sequence.
    void timedOutStartIsTold()
    {
        Book book;
        // A zero limit leaves the tasks no time, so the outcome is TimedOut whatever they do.
        book.options.taskLimit = std::chrono::milliseconds(0);
        RecordingPrompter prompter;
        TDM dm(QStringLiteral("start-test"));
        QCOMPARE(RunStartSequence(dm, book.options, {}), StartOutcome::TimedOut);
        QVERIFY(!dm.IsOpen());
        QCOMPARE(prompter.shown.size(), 1);
        QCOMPARE(prompter.shown.first().icon, Prompter::Icon::Critical);
    }

    // Long file work shows its note while it runs and takes it away afterwards.
    void fileWorkShowsItsNote()
    {
        std::atomic<bool> noted{false};
        QStringList notes;
        // The work spins until the note callback sets noted, so it can only finish if the note is
        // shown while it is still running.
        WaitWithProgress(
            [&] {
                while (!noted)
                    std::this_thread::yield();
            },
            QStringLiteral("正在准备数据文件…"),
            [&](const QString &text) {
                notes << text;
                noted = true;
            },
            std::chrono::milliseconds(0));
        // The expected order is the note text, then an empty string that takes the note away.
        QCOMPARE(notes, (QStringList{QStringLiteral("正在准备数据文件…"), QString()}));
    }

    void startAndShutdownOnARealBook()
    {
        Book book;
        RecordingPrompter prompter;
        TDM dm(QStringLiteral("start-test"));
        QString title;
        bool detached = false;
        StartWindowHooks hooks;
        hooks.detachActions = [&] { detached = true; };
        hooks.setTitle = [&](const QString &t) { title = t; };

        // pretend the book was last used three days ago and by an older program
        {
            TDM raw(QStringLiteral("raw"));
            QVERIFY(raw.Connect(book.options.paths.dataFile()));
            const int acc = raw.NewId(QStringLiteral("FinaID"));
            raw.ExecSql(
                QStringLiteral(
                    "insert into dFinaInfo(FinaID, FinaTypeID, FinaName, CurBal, IsUpdate) values(?, 1, 'x', 50, 1)"),
                {acc});
            raw.ExecSql(QStringLiteral("insert into tFinaBal(FinaID, BeginDate, BeginBal, EndDate) values(?, "
                                       "'2026-01-01 00:00:00', 0, '2050-12-31 00:00:00')"),
                        {acc});
            // The old AppVer and title let the test see the version stamped anew and the stored
            // title passed to setTitle.
            raw.ExecSql(QStringLiteral("update dSysCfg set BusiDate=?, AppVer='old', SoftTitle='我的账本'"),
                        {sql::dateTimeText(QDateTime::currentDateTime().addDays(-3))});
        }
        // Replacing the file by itself with the disguise flag set leaves the book in its at-rest
        // form before the start.
        QVERIFY(DataFile::ReplaceFile(book.options.paths.dataFile(), book.options.paths.dataFile(), true));

        // A ready start must call both hooks, detachActions and setTitle.
        QCOMPARE(RunStartSequence(dm, book.options, hooks), StartOutcome::Ready);
        QVERIFY(detached);
        QCOMPARE(title, QStringLiteral("我的账本"));
        QVERIFY(dm.IsOpen());
        QVERIFY(dm.DictionariesLoaded());
        const SysCfg cfg = dm.ReadSysCfg();
        QCOMPARE(cfg.appVer, QStringLiteral("当前版本:2.1.0"));
        QCOMPARE(cfg.busiDate.date(), QDate::currentDate());
        QCOMPARE(sql::scalar(dm.db(), QStringLiteral("select count(*) from tFinaBal")).toInt(), 2); // the day-close ran
        // The row the day-close ended stops at the old business date three days back; the row
        // count went from 1 to 2.
        QCOMPARE(
            sql::scalar(dm.db(), QStringLiteral("select EndDate from tFinaBal where EndBal is not null")).toString(),
            sql::dateText(QDate::currentDate().addDays(-3)));
        QVERIFY(prompter.shown.isEmpty());

        // The remembered text must survive shutdown and come back as the first FinaPay preset on
        // the next start.
        dm.RememberText(QStringLiteral("FinaPay"), QStringLiteral("早饭"));
        RunShutdownSequence(dm, book.options.paths);
        QVERIFY(!dm.IsOpen());
        QCOMPARE(DataFile::formOf(book.options.paths.dataFile()), DataFile::Form::Disguised);

        // the second start of the day runs no day-close and finds the presets
        QCOMPARE(RunStartSequence(dm, book.options, hooks), StartOutcome::Ready);
        // The count stays at 2: the business date is now today, so no second day-close runs.
        QCOMPARE(sql::scalar(dm.db(), QStringLiteral("select count(*) from tFinaBal")).toInt(), 2);
        QCOMPARE(dm.presets().list(QStringLiteral("FinaPay")).value(0), QStringLiteral("早饭"));
        RunShutdownSequence(dm, book.options.paths);
    }

    void clockSetBackRunsNoDayClose()
    {
        Book book;
        RecordingPrompter prompter;
        {
            TDM raw(QStringLiteral("raw"));
            QVERIFY(raw.Connect(book.options.paths.dataFile()));
            // The business date is set two days ahead of the clock; the start must not treat that
            // as a new day, so IsUpdate stays 1.
            raw.ExecSql(
                QStringLiteral("insert into dFinaInfo(FinaID, FinaTypeID, CurBal, IsUpdate) values(1, 1, 0, 1)"));
            raw.ExecSql(QStringLiteral("update dSysCfg set BusiDate=?"),
                        {sql::dateTimeText(QDateTime::currentDateTime().addDays(2))});
        }
        TDM dm(QStringLiteral("start-test"));
        QCOMPARE(RunStartSequence(dm, book.options, {}), StartOutcome::Ready);
        QCOMPARE(sql::scalar(dm.db(), QStringLiteral("select IsUpdate from dFinaInfo")).toInt(), 1);
        RunShutdownSequence(dm, book.options.paths);
    }

    void unusableBookOpensNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        // A file that is not a book, and a folder where the file should be. Both must end with
        // NoConnection and a single message naming the path.
        QTest::newRow("foreign file") << QByteArray("PK\x03\x04 a zip file, not a book").repeated(30);
        QTest::newRow("a folder in its place") << QByteArray();
    }
    void unusableBookOpensNothing()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        StartOptions options;
        options.paths = DataPaths(dir.path());
        // Empty content selects the folder case.
        if (content.isEmpty()) {
            QVERIFY(QDir().mkdir(options.paths.dataFile()));
        } else {
            QFile f(options.paths.dataFile());
            f.open(QIODevice::WriteOnly);
            f.write(content);
        }
        RecordingPrompter prompter;
        TDM dm(QStringLiteral("start-test"));
        QCOMPARE(RunStartSequence(dm, options, {}), StartOutcome::NoConnection);
        QVERIFY(!dm.IsOpen());
        QCOMPARE(prompter.shown.size(), 1);
        QCOMPARE(prompter.shown.first().caption, QStringLiteral("友情提示"));
        QVERIFY(prompter.lastText().contains(options.paths.dataFile()));
        // The foreign file must be left byte for byte as it was.
        if (!content.isEmpty())
            QCOMPARE(readAll(options.paths.dataFile()), content);
    }

    void firstRunCreatesTheBookAndSaysWhere()
    {
        QTemporaryDir dir;
        StartOptions options;
        // The "portable" folder does not exist yet, so the start must create the book. It must
        // show one information message with the path, and show nothing on the next start.
        options.paths = DataPaths(dir.filePath(QStringLiteral("portable")));
        RecordingPrompter prompter;
        TDM dm(QStringLiteral("start-test"));
        QCOMPARE(RunStartSequence(dm, options, {}), StartOutcome::Ready);
        QVERIFY(dm.IsOpen());
        QCOMPARE(prompter.shown.size(), 1);
        QCOMPARE(prompter.shown.first().icon, Prompter::Icon::Information);
        QVERIFY(prompter.lastText().contains(options.paths.dataFile()));
        RunShutdownSequence(dm, options.paths);

        QCOMPARE(RunStartSequence(dm, options, {}), StartOutcome::Ready);
        QCOMPARE(prompter.shown.size(), 1); // told once
        RunShutdownSequence(dm, options.paths);
    }

    void damagedBookOffersTheNewestHealthyBackup_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("restore") << true;
        QTest::newRow("decline") << false;
    }
    void damagedBookOffersTheNewestHealthyBackup()
    {
        QFETCH(bool, yes);
        Book book;
        const QString backups = book.options.paths.backupDir();
        QVERIFY(QDir().mkpath(backups));
        {
            TDM raw(QStringLiteral("raw"));
            QVERIFY(raw.Connect(book.options.paths.dataFile()));
            raw.ExecSql(QStringLiteral("insert into tFinaBatch(FinaID, MyMemo) values(1, 'from the backup')"));
        }
        // The healthy book is copied out as the older backup before anything is damaged.
        QVERIFY(
            DataFile::ReplaceFile(book.options.paths.dataFile(), backups + QStringLiteral("/data_20261210.dat"), true));
        const QByteArray wrecked = damaged(readAll(book.options.paths.dataFile()));
        // The newer backup starts as a copy of the older one and is then overwritten with its
        // damaged form. It has the later name but no healthy content, so the offer must skip it
        // and name the older copy.
        QFile::copy(backups + QStringLiteral("/data_20261210.dat"), backups + QStringLiteral("/data_20261211.dat"));
        QFile newer(backups + QStringLiteral("/data_20261211.dat"));
        QVERIFY(newer.open(QIODevice::ReadWrite));
        const QByteArray good = newer.readAll();
        newer.seek(0);
        newer.write(damaged(good));
        newer.close();
        QFile data(book.options.paths.dataFile());
        QVERIFY(data.open(QIODevice::WriteOnly | QIODevice::Truncate));
        data.write(wrecked);
        data.close();

        RecordingPrompter prompter;
        // The queued answer replies to the restore question.
        prompter.answers << yes;
        TDM dm(QStringLiteral("start-test"));
        const StartOutcome outcome = RunStartSequence(dm, book.options, {});
        QCOMPARE(prompter.shown.first().text,
                 QStringLiteral("数据文件已损坏。是否用自动备份 data_20261210.dat 恢复？"));
        const QStringList aside = QDir(book.dir.path()).entryList({QStringLiteral("data-damaged-*.dat")}, QDir::Files);
        // Declining leaves the damaged file exactly as it was and sets nothing aside.
        if (!yes) {
            QCOMPARE(outcome, StartOutcome::NoConnection);
            QCOMPARE(readAll(book.options.paths.dataFile()), wrecked);
            QVERIFY(aside.isEmpty());
            return;
        }
        QCOMPARE(outcome, StartOutcome::Ready);
        QCOMPARE(sql::scalar(dm.db(), QStringLiteral("select MyMemo from tFinaBatch")).toString(),
                 QStringLiteral("from the backup"));
        // On restore, the damaged file is kept under a data-damaged-* name, and the closing
        // message names it.
        QCOMPARE(aside.size(), 1);
        QCOMPARE(readAll(book.dir.filePath(aside.first())), wrecked); // kept, not deleted
        QVERIFY(prompter.lastText().contains(aside.first()));
        RunShutdownSequence(dm, book.options.paths);
    }

    // An empty, unknown or foreign data file is offered the newest healthy backup as a
    // damaged one is; the file is kept aside under a new name, never deleted.
    void fileThatIsNoBookOffersTheNewestHealthyBackup_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("empty file") << QStringLiteral("empty");
        QTest::newRow("unknown file") << QStringLiteral("unknown");
        QTest::newRow("another program's database") << QStringLiteral("foreign");
    }
    void fileThatIsNoBookOffersTheNewestHealthyBackup()
    {
        QFETCH(QString, kind);
        Book book;
        const DataPaths paths = book.options.paths;
        QVERIFY(QDir().mkpath(paths.backupDir()));
        // The entry goes into the book before it is copied out as the only backup, so seeing it
        // after the start proves that backup was restored.
        execOn(paths.dataFile(),
               {QStringLiteral("insert into tFinaBatch(FinaID, MyMemo) values(1, 'from the backup')")});
        QVERIFY(
            DataFile::ReplaceFile(paths.dataFile(), paths.backupDir() + QStringLiteral("/data_20261210.dat"), true));
        // The book is removed and then replaced according to the kind: a database with an
        // unrelated table, the row's non-book bytes, or an empty file.
        QVERIFY(QFile::remove(paths.dataFile()));
        if (kind == QLatin1String("foreign")) {
            execOn(paths.dataFile(), {QStringLiteral("create table notes(body text)")});
        } else {
            QFile f(paths.dataFile());
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (kind == QLatin1String("unknown"))
                f.write(QByteArray("PK\x03\x04 a zip file, not a book").repeated(30));
        }
        // The original bytes are kept to compare with the file set aside under a data-unknown-*
        // name.
        const QByteArray original = readAll(paths.dataFile());

        RecordingPrompter prompter;
        prompter.answers << true;
        TDM dm(QStringLiteral("start-test"));
        QCOMPARE(RunStartSequence(dm, book.options, {}), StartOutcome::Ready);
        const QString question = prompter.shown.first().text;
        QVERIFY2(question.contains(QStringLiteral("不是本程序的数据文件"))
                     && question.contains(QStringLiteral("data_20261210.dat")),
                 qPrintable(question));
        QCOMPARE(sql::scalar(dm.db(), QStringLiteral("select MyMemo from tFinaBatch")).toString(),
                 QStringLiteral("from the backup"));
        const QStringList aside = QDir(book.dir.path()).entryList({QStringLiteral("data-unknown-*.dat")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(readAll(book.dir.filePath(aside.first())), original);
        QVERIFY(prompter.lastText().contains(aside.first()));
        RunShutdownSequence(dm, paths);
    }

    // A book made by a newer version of the program: refused with a clear message, and left
    // exactly as it is (not stamped back, not compacted, not backed up).
    void newerBookIsRefusedUntouched_data()
    {
        QTest::addColumn<QString>("version");
        // The row names give the two cases: a higher major version, and a minor part of 10.
        QTest::newRow("next major") << QStringLiteral("2.0");
        QTest::newRow("tenth minor") << QStringLiteral("1.10");
    }
    void newerBookIsRefusedUntouched()
    {
        QFETCH(QString, version);
        Book book;
        const DataPaths paths = book.options.paths;
        execOn(paths.dataFile(), {QStringLiteral("update dSysCfg set SqlVer='%1'").arg(version)});
        // Disguised and dated yesterday, the book is in the state in which a start would otherwise
        // take a daily backup; the test expects none to appear.
        QVERIFY(DataFile::DisguiseDataFile(paths.dataFile()));
        {
            QFile f(paths.dataFile());
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
        }
        const QByteArray before = readAll(paths.dataFile());

        RecordingPrompter prompter;
        TDM dm(QStringLiteral("start-test"));
        QCOMPARE(RunStartSequence(dm, book.options, {}), StartOutcome::NoConnection);
        QCOMPARE(prompter.shown.size(), 1);
        QCOMPARE(prompter.lastText(), QStringLiteral("这个数据文件由较新版本的程序建立，请升级本程序后再打开。"));
        // A shutdown after a refused start must leave the file unchanged and create no backup.
        RunShutdownSequence(dm, paths);
        QCOMPARE(readAll(paths.dataFile()), before);
        QCOMPARE(ListBackups(paths.backupDir()), QStringList());
    }

    // The engine's log could not be folded in (another reader held the file): writing the
    // disguise would part the book from its log, so the book stays plain until the next start.
    void shutdownWithALogLeftLeavesTheBookPlain()
    {
        Book book;
        RecordingPrompter prompter;
        TDM dm(QStringLiteral("start-test"));
        QCOMPARE(RunStartSequence(dm, book.options, {}), StartOutcome::Ready);
        dm.ExecSql(QStringLiteral("insert into tFinaBatch(FinaID, MyMemo) values(1, 'saved')"));
        {
            // The read transaction stays open across RunShutdownSequence. The query is finished
            // and rolled back only afterwards, and this is what keeps the log in place.
            QSqlDatabase reader = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
            reader.setDatabaseName(book.options.paths.dataFile());
            QVERIFY(reader.open());
            QSqlQuery q(reader);
            QVERIFY(reader.transaction());
            QVERIFY(q.exec(QStringLiteral("select count(*) from tFinaBatch")) && q.next());
            RunShutdownSequence(dm, book.options.paths);
            QVERIFY(DataFile::HasLog(book.options.paths.dataFile()));
            QCOMPARE(DataFile::formOf(book.options.paths.dataFile()), DataFile::Form::Plain);
            q.finish();
            reader.rollback();
        }
        // The connection is removed only after its QSqlDatabase and QSqlQuery objects have left
        // the inner block, so none still uses it.
        QSqlDatabase::removeDatabase(QStringLiteral("reader"));
        // The next start picks up the left log, so the saved row is there, and a clean shutdown
        // then disguises the book.
        QCOMPARE(RunStartSequence(dm, book.options, {}), StartOutcome::Ready);
        QCOMPARE(sql::scalar(dm.db(), QStringLiteral("select MyMemo from tFinaBatch")).toString(),
                 QStringLiteral("saved"));
        RunShutdownSequence(dm, book.options.paths);
        QCOMPARE(DataFile::formOf(book.options.paths.dataFile()), DataFile::Form::Disguised);
    }

    void restoreChosenWhileOpenRunsAfterShutdown()
    {
        Book book;
        RecordingPrompter prompter;
        const QString backup = book.options.paths.backupDir() + QStringLiteral("/data_20261201.dat");
        QVERIFY(QDir().mkpath(book.options.paths.backupDir()));
        QVERIFY(DataFile::ReplaceFile(book.options.paths.dataFile(), backup, true));
        TDM dm(QStringLiteral("start-test"));
        QCOMPARE(RunStartSequence(dm, book.options, {}), StartOutcome::Ready);
        dm.ExecSql(QStringLiteral("insert into tFinaBatch(FinaID, MyMemo) values(1, 'after the backup')"));
        QVERIFY(!RunPendingRestore(book.options.paths)); // nothing asked for

        // The request is only recorded. RunPendingRestore, run after shutdown, carries it out and
        // sets the replaced book aside as data-replaced-*.
        RequestRestoreAtShutdown(backup);
        RunShutdownSequence(dm, book.options.paths);
        QVERIFY(RunPendingRestore(book.options.paths));
        const QStringList aside = QDir(book.dir.path()).entryList({QStringLiteral("data-replaced-*.dat")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        // The file set aside still holds the entry written after the backup was taken.
        QCOMPARE(scalarIn(book.dir.filePath(aside.first()), QStringLiteral("select MyMemo from tFinaBatch")).toString(),
                 QStringLiteral("after the backup"));

        QCOMPARE(RunStartSequence(dm, book.options, {}), StartOutcome::Ready);
        // The restored backup predates that entry, so the table is empty.
        QCOMPARE(sql::scalar(dm.db(), QStringLiteral("select count(*) from tFinaBatch")).toInt(), 0);
        RunShutdownSequence(dm, book.options.paths);
    }

    // One running copy per book, whichever program file and whichever path to the folder.
    void singleInstancePerBook()
    {
        const QString self = QCoreApplication::applicationFilePath();
        QTemporaryDir books;
        QVERIFY(QDir(books.path()).mkpath(QStringLiteral("a")) && QDir(books.path()).mkpath(QStringLiteral("b")));
        // The symlink gives a second path to book a.
        QVERIFY(QFile::link(books.filePath(QStringLiteral("a")), books.filePath(QStringLiteral("a-link"))));
        const QString copy = books.filePath(QStringLiteral("copy"));
        // A copy of this test binary shows that the check does not depend on the program file.
        QVERIFY(QFile::copy(self, copy));
        QFile::setPermissions(copy, QFile::permissions(self));

        QProcess first;
        first.start(self,
                    {QStringLiteral("--instance-child"), QStringLiteral("first"), books.filePath(QStringLiteral("a"))});
        // Waiting for "claimed" ensures the lock is held before any other copy starts.
        QVERIFY(first.waitForReadyRead(10000));
        QCOMPARE(first.readLine().trimmed(), QByteArray("claimed"));

        // another book runs beside it
        QProcess other;
        other.start(self,
                    {QStringLiteral("--instance-child"), QStringLiteral("first"), books.filePath(QStringLiteral("b"))});
        QVERIFY(other.waitForReadyRead(10000));
        QCOMPARE(other.readLine().trimmed(), QByteArray("claimed"));

        // the same book from another program file and another path hands over and ends
        QProcess second;
        second.start(copy, {QStringLiteral("--instance-child"), QStringLiteral("second"),
                            books.filePath(QStringLiteral("a-link"))});
        // The second copy exits 0 after activating the first, which prints "activated" and also
        // exits 0.
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(first.waitForFinished(10000));
        QVERIFY(first.readAll().contains("activated"));
        QCOMPARE(first.exitCode(), 0);

        // Book b's holder never gets an activation, so it is killed rather than left to its
        // 20-second timer.
        other.kill();
        other.waitForFinished();
    }

    // The lock says the book is in use, but the program holding it cannot be reached (it
    // runs on another machine, or reached the folder through another mount): the start says so.
    void unreachableRunningCopyIsTold()
    {
        QTemporaryDir book;
        // A lock held by this process has no program behind it to answer a hand-over.
        QLockFile held(SingleInstance::lockFileName(book.path()));
        QVERIFY(held.tryLock());
        SingleInstance instance(book.path());
        QCOMPARE(instance.claim(), SingleInstance::Claim::Running);
        RecordingPrompter prompter;
        // The hand-over fails, and a single warning names the book folder in native form.
        QVERIFY(!HandOverToRunningCopy(instance));
        QCOMPARE(prompter.shown.size(), 1);
        QCOMPARE(prompter.shown.first().icon, Prompter::Icon::Warning);
        QVERIFY(prompter.lastText().contains(QDir::toNativeSeparators(instance.bookDir())));
        QVERIFY(prompter.lastText().contains(QStringLiteral("无法与它联系")));
    }

    void lockOfADeadProcessIsTakenOver()
    {
        QTemporaryDir book;
        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--instance-child"), QStringLiteral("first"), book.path()});
        QVERIFY(holder.waitForReadyRead(10000));
        // The killed helper leaves its lock file on disk; claim must see that the holder is gone
        // and take the lock over.
        holder.kill();
        holder.waitForFinished();
        QVERIFY(QFile::exists(SingleInstance::lockFileName(book.path())));
        SingleInstance instance(book.path());
        QCOMPARE(instance.claim(), SingleInstance::Claim::Claimed);
    }
};

int main(int argc, char *argv[])
{
    // The application object comes first, so child mode can run an event loop. Exactly four
    // arguments led by --instance-child select child mode; otherwise the tests run.
    QCoreApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--instance-child")
        return childMain(QString::fromLatin1(argv[2]), QString::fromLocal8Bit(argv[3]));
    TestStartup t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_startup.moc"
