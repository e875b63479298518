/*
 * Runs the built program as separate processes and checks what a user sees from outside:
 * command-line options and exit codes, first use of an empty folder, one running copy per book,
 * and what survives a kill. startProgram gives each run a scratch home and an offscreen display,
 * so launchers and data stay out of the real home. waitFor gives each condition up to 60 seconds.
 * makeBook writes a book at rest whose business date lies three days back, so the next start has a
 * day-close to commit. After each kill, the book is reopened directly through DataFile and TDM so
 * its entries can be counted.
 */
#include "BookFiles.h"
#include "TestSupport.h"

#include "app/SingleInstance.h"
#include "core/data/Backup.h"
#include "core/data/DataFile.h"
#include "core/data/DataPaths.h"
#include "core/data/PasswordStore.h"
#include "core/data/ProgramVersion.h"
#include "core/data/Schema.h"
#include "core/data/Sql.h"
#include "core/data/TDM.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/types.h>

using namespace lumeno;
using lumeno::test::scalarIn;

// The built program itself, started as a user starts it, offscreen.
namespace {

QString programFile()
{
    // The path comes from LUMENO_BIN_DIR with no check, so with the variable unset it becomes the
    // root-level path "/lumeno".
    return qEnvironmentVariable("LUMENO_BIN_DIR") + QStringLiteral("/lumeno");
}

// Each run gets a home of its own, so its launcher lands in a scratch folder.
void startProgram(QProcess &p, const QString &program, const QStringList &args, const QString &home,
                  const QString &crashPoint = {})
{
    // Starts from the system environment and overrides HOME and XDG_DATA_HOME, so anything the
    // program writes under the user's home lands in the scratch folder. The offscreen platform
    // lets it run without a display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The crash point is set only when one is given, so ordinary runs never carry the variable,
    // not even as an empty value.
    if (!crashPoint.isEmpty())
        env.insert(QStringLiteral("LUMENO_CRASH_POINT"), crashPoint);
    p.setProcessEnvironment(env);
    p.start(program, args);
}

bool waitFor(const std::function<bool()> &condition)
{
    // Polls the condition while processing events for up to 60 seconds. It returns false on
    // timeout, so the caller's QVERIFY fails instead of hanging.
    return QTest::qWaitFor(condition, 60000);
}

// A book at rest with a few entries, last used three days ago, so that the next start
// commits its day-close.
void makeBook(const DataPaths &paths, int entries)
{
    QDir().mkpath(paths.dir());
    QString error;
    // The book is created with the hash of the initial password.
    QVERIFY(Schema::CreateDataFile(paths.dataFile(), PasswordStore::HashPassword(PasswordStore::initialPassword()),
                                   &error));
    {
        // The connection lives in its own scope, so it is closed before LeaveAtRest works on the
        // file.
        TDM dm(QStringLiteral("fixture"));
        QVERIFY(dm.Connect(paths.dataFile()));
        // One account with a balance period running to 2050 gives the day-close an open period to
        // close; the crash test later expects exactly one closed row.
        dm.ExecSql(QStringLiteral(
            "insert into dFinaInfo(FinaID, FinaTypeID, FinaName, CurBal, IsUpdate) values(1, 1, '钱包', 0, 1)"));
        dm.ExecSql(QStringLiteral("insert into tFinaBal(FinaID, BeginDate, BeginBal, EndDate) "
                                  "values(1, '2026-01-01 00:00:00', 0, '2050-12-31 00:00:00')"));
        // Entry i gets the memo "entry i" and amount i. The crash tests count rows by this memo
        // pattern, so 20 entries must come back as 20.
        for (int i = 1; i <= entries; ++i)
            dm.ExecSql(QStringLiteral("insert into tFinaBatch(FinaID, MyMemo, OccurBal) values(1, ?, ?)"),
                       {QStringLiteral("entry %1").arg(i), i});
        // A business date three days back makes the next start see a new day and commit a
        // day-close, which the day-close crash row depends on.
        dm.ExecSql(QStringLiteral("update dSysCfg set BusiDate=?"),
                   {sql::dateTimeText(QDateTime::currentDateTime().addDays(-3))});
    }
    // Puts the file in its at-rest form; after a clean stop the tests expect this form back as
    // Disguised.
    QVERIFY(DataFile::LeaveAtRest(paths.dataFile()));
}

} // namespace

class TestProgram : public QObject
{
    Q_OBJECT
private slots:
    // --help must exit 0 and name every option, --version must print exactly the name and version,
    // and an unknown option must exit 2 with usage text on stderr, recognised by its --data-dir
    // mention.
    void helpListsEveryOption()
    {
        QProcess p;
        p.start(programFile(), {QStringLiteral("--help")});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        for (const char *option : {"--data-dir", "--create-data", "--version", "--help"})
            QVERIFY2(out.contains(QLatin1String(option)), option);

        // The same QProcess is reused; each start follows a finished run, so output from the
        // earlier run has already been read.
        p.start(programFile(), {QStringLiteral("--version")});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
                 QStringLiteral("Lumeno ") + ProgramVersion::number());

        p.start(programFile(), {QStringLiteral("--no-such-option")});
        QVERIFY(p.waitForFinished(30000));
        // Exit code 2 marks a usage error, kept apart from 0 for success.
        QCOMPARE(p.exitCode(), 2);
        QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains(QLatin1String("--data-dir")));
    }

    // The portable-book command on an empty folder: a new book, a program that runs on it,
    // and a launcher that opens that folder again.
    void firstRunInAnEmptyFolder()
    {
        QTemporaryDir root;
        // A launcher is made for a book folder outside the system's temporary folder only.
        QTemporaryDir bookRoot(QDir::current().filePath(QStringLiteral("program-book-XXXXXX")));
        // The book lies two folders deep in folders that do not exist yet, so the program must
        // create them.
        const DataPaths paths(bookRoot.filePath(QStringLiteral("new/book")));
        QProcess first;
        startProgram(first, programFile(), {QStringLiteral("--data-dir"), paths.dir()}, root.path());
        // The data file appearing shows the first run has made the book; only then does the second
        // start, so it finds a running copy.
        QVERIFY(waitFor([&] { return QFile::exists(paths.dataFile()); }));

        QProcess second;
        startProgram(second, programFile(), {QStringLiteral("--data-dir"), paths.dir()}, root.path());
        // The second start must end on its own, because it hands over instead of opening the book.
        QVERIFY(second.waitForFinished(60000));
        QCOMPARE(second.exitCode(), 0); // the running program answered

        // terminate sends SIGTERM, which lets the program run its normal shutdown; the book must
        // then be Disguised and healthy.
        first.terminate();
        QVERIFY(first.waitForFinished(60000));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
        QCOMPARE(DataFile::formOf(paths.dataFile()), DataFile::Form::Disguised);
        QVERIFY(DataFile::IsHealthyBook(paths.dataFile()));

        QStringList launchers;
        // Launchers are looked for under the scratch home's XDG data folder that startProgram set,
        // and exactly one must exist.
        QDirIterator it(root.path() + QStringLiteral("/.local/share/applications"), {QStringLiteral("*.desktop")});
        while (it.hasNext())
            launchers << it.next();
        QCOMPARE(launchers.size(), 1);
        QFile launcher(launchers.first());
        QVERIFY(launcher.open(QIODevice::ReadOnly));
        // The launcher command must quote both the option and the folder, so a folder path with
        // spaces still arrives as one argument.
        QVERIFY(
            QString::fromUtf8(launcher.readAll()).contains(QStringLiteral("\"--data-dir\" \"%1\"").arg(paths.dir())));
    }

    // Two copies of the program, one book: the second start raises the first and ends;
    // another book runs beside it.
    void secondStartOnOneBookRaisesTheFirst()
    {
        QTemporaryDir root;
        // A copy of the binary in another folder shows that the single-instance check goes by the
        // book, not by the program file.
        const QString copy = root.filePath(QStringLiteral("elsewhere/lumeno"));
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("elsewhere"))));
        QVERIFY(QFile::copy(programFile(), copy));
        // Gives the copy the original's permissions so that it can be started.
        QFile::setPermissions(copy, QFile::permissions(programFile()));
        const DataPaths one(root.filePath(QStringLiteral("one")));
        const DataPaths other(root.filePath(QStringLiteral("other")));
        // Both books start at rest; a running program turns its book Plain, which is how the waits
        // below know a program has opened it.
        makeBook(one, 3);
        makeBook(other, 1);

        QProcess first;
        startProgram(first, programFile(), {QStringLiteral("--data-dir"), one.dir()}, root.path());
        QVERIFY(waitFor([&] { return DataFile::formOf(one.dataFile()) == DataFile::Form::Plain; }));

        QProcess beside;
        startProgram(beside, copy, {QStringLiteral("--data-dir"), other.dir()}, root.path());
        QVERIFY(waitFor([&] { return DataFile::formOf(other.dataFile()) == DataFile::Form::Plain; }));

        QProcess second;
        // Started from the copy on the book the first program holds: it must end with 0 while both
        // earlier programs keep running.
        startProgram(second, copy, {QStringLiteral("--data-dir"), one.dir()}, root.path());
        QVERIFY(second.waitForFinished(60000));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);
        QCOMPARE(beside.state(), QProcess::Running);

        // After a normal stop, each book must be back in the Disguised form.
        for (QProcess *p : {&first, &beside}) {
            p->terminate();
            QVERIFY(p->waitForFinished(60000));
            QCOMPARE(p->exitCode(), 0);
        }
        QCOMPARE(DataFile::formOf(one.dataFile()), DataFile::Form::Disguised);
        QCOMPARE(DataFile::formOf(other.dataFile()), DataFile::Form::Disguised);
    }

    // Killed the moment its connection opens a journal (while it sets up the write-ahead
    // log): whatever journal is left, the next start opens the book with every entry.
    void killedWhileOpeningItsJournalOpensNextTime()
    {
        QTemporaryDir root;
        const DataPaths paths(root.filePath(QStringLiteral("book")));
        makeBook(paths, 20);
        // The SQLite rollback journal that sits beside the data file while a transaction is open.
        const QString journal = paths.dataFile() + QStringLiteral("-journal");
        bool caught = false;
        // The kill has to land while the journal exists, which depends on timing, so up to ten
        // runs are tried. Every run, caught or not, must still leave a book that opens with all 20
        // entries.
        for (int attempt = 0; attempt < 10 && !caught; ++attempt) {
            QProcess program;
            startProgram(program, programFile(), {QStringLiteral("--data-dir"), paths.dir()}, root.path());
            QVERIFY(program.waitForStarted(30000));
            QElapsedTimer clock;
            clock.start();
            // Spins without sleeping, so the kill follows the journal's appearance as closely as
            // possible; after 60 seconds it kills anyway.
            while (!QFile::exists(journal) && clock.elapsed() < 60000) {}
            ::kill(pid_t(program.processId()), SIGKILL);
            QVERIFY(program.waitForFinished(30000));
            // Whether the journal is still on disk after the process died decides whether this run
            // counts as caught.
            caught = QFile::exists(journal);
            QString message;
            // Only the next start's file preparation is run, in process. It must report Ready and
            // leave no write-ahead log behind.
            const DataFile::OpenResult result = DataFile::PrepareDataFile(paths, &message);
            QVERIFY2(result == DataFile::OpenResult::Ready, qPrintable(message));
            QVERIFY(!DataFile::HasLog(paths.dataFile()));
            QCOMPARE(scalarIn(paths.dataFile(),
                              QStringLiteral("select count(*) from tFinaBatch where MyMemo like 'entry %'"))
                         .toInt(),
                     20);
        }
        // If no run was caught, the test is skipped rather than passed, because the case it
        // targets never happened.
        if (!caught)
            QSKIP("the program was never stopped with its journal on disk");
    }

    // The program killed at the worst moments: the next start finds every committed
    // entry and a healthy file.
    void killedAtTheWorstMomentLosesNothing_data()
    {
        // Each row names a crash point. The program reports reaching it on stderr as "crash-point
        // <name>", and the test then kills it.
        QTest::addColumn<QString>("point");
        QTest::newRow("right after a commit") << QStringLiteral("day-close");
        QTest::newRow("during the shutdown disguise") << QStringLiteral("disguise");
        QTest::newRow("during the daily backup") << QStringLiteral("backup");
    }
    void killedAtTheWorstMomentLosesNothing()
    {
#ifndef LUMENO_CRASH_POINTS
        // Without crash points compiled in, the program never reports one, so there is nothing to
        // wait for.
        QSKIP("built without crash points");
#endif
        QFETCH(QString, point);
        QTemporaryDir root;
        const DataPaths paths(root.filePath(QStringLiteral("book")));
        makeBook(paths, 20);
        // For the backup point the data file is dated yesterday, so this start finds no copy for
        // today and takes the daily backup.
        if (point == QLatin1String("backup")) {
            QFile f(paths.dataFile());
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
        }

        QProcess program;
        startProgram(program, programFile(), {QStringLiteral("--data-dir"), paths.dir()}, root.path(), point);
        if (point == QLatin1String("disguise")) {
            // the book is plain while in use; a stop then runs the shutdown
            QVERIFY(waitFor([&] { return DataFile::formOf(paths.dataFile()) == DataFile::Form::Plain; }));
            // Terminating starts the shutdown, and the disguise crash point is reached during it.
            program.terminate();
        }
        QByteArray err;
        // Stderr is collected across polls, because the crash-point line may arrive in pieces; the
        // wait also ends if the program exits early.
        QVERIFY(waitFor([&] {
            err += program.readAllStandardError();
            return err.contains("crash-point " + point.toLatin1()) || program.state() == QProcess::NotRunning;
        }));
        // If the program has already exited, the point was never reached, and the collected stderr
        // becomes the failure text.
        QVERIFY2(program.state() == QProcess::Running, err.constData());
        // kill sends SIGKILL, so nothing after the crash point runs.
        program.kill();
        QVERIFY(program.waitForFinished(30000));

        QString message;
        // The book must open as Ready and pass the health check before its entries are counted.
        const DataFile::OpenResult result = DataFile::PrepareDataFile(paths, &message);
        QVERIFY2(result == DataFile::OpenResult::Ready, qPrintable(message));
        QVERIFY(DataFile::LooksHealthy(paths.dataFile(), &message));
        TDM dm(QStringLiteral("after-crash"));
        QVERIFY(dm.Connect(paths.dataFile()));
        QCOMPARE(
            sql::scalar(dm.db(), QStringLiteral("select count(*) from tFinaBatch where MyMemo like 'entry %'")).toInt(),
            20);
        // For the other two points the day-close had committed before the kill, so it must be
        // kept: today's business date and exactly one closed balance row.
        if (point != QLatin1String("backup")) {
            // the day-close the killed run committed
            QCOMPARE(dm.ReadSysCfg().busiDate.date(), QDate::currentDate());
            QCOMPARE(
                sql::scalar(dm.db(), QStringLiteral("select count(*) from tFinaBal where EndBal is not null")).toInt(),
                1);
        }
        dm.Close();
        // Every file listed as a backup must be a healthy book, so a copy cut short by the kill
        // must not show up under a backup name.
        for (const QString &backup : ListBackups(paths.backupDir()))
            QVERIFY2(DataFile::IsHealthyBook(backup), qPrintable(backup));
    }
};

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
