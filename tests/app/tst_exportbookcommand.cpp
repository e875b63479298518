/*
 * Runs the built lumeno program as a child process and checks its --export-book command from the
 * outside. The checks cover the help text, each export format, the refusals with their exit codes
 * and messages, and export options given without the export. runProgram gives the child a
 * throwaway home so it reads nothing of the real user's, and collects its exit code and output.
 * makeBook builds the book the child then exports. Each test owns its own QTemporaryDir, so books
 * and targets go away when the test ends.
 */
#include "BookFiles.h"
#include "TestSupport.h"

#include "app/SingleInstance.h"
#include "core/data/DataFile.h"
#include "core/data/DataPaths.h"
#include "core/data/PasswordStore.h"
#include "core/data/Schema.h"
#include "core/data/TDM.h"
#include "core/ledger/Accounts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace lumeno;

// The command line's export of the book, run on the built program as a script runs it.
namespace {

// Outcome of one child run. code stays -1 when the program did not finish in time, so a hang fails
// the exit-code comparisons instead of passing them.
struct Run {
    int code = -1;
    QString out;
    QString err;
};

// Starts lumeno from the directory named by LUMENO_BIN_DIR with `args`, waits up to 120 seconds,
// and returns its exit code and both output streams decoded as UTF-8.
Run runProgram(const QStringList &args, const QString &home)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Pointing HOME and XDG_DATA_HOME into `home` keeps the child's settings and default data
    // location inside the temporary folder.
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    // The offscreen platform lets the program start without any display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("LUMENO_BIN_DIR") + QStringLiteral("/lumeno"), args);
    Run r;
    // On timeout the Run keeps its defaults: code -1 and empty output.
    if (!p.waitForFinished(120000))
        return r;
    r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// A book at rest with one account, 钱包, opened with 1000.
void makeBook(const DataPaths &paths)
{
    // The data file is created inside paths.dir(), so that folder has to exist first.
    QDir().mkpath(paths.dir());
    QString error;
    // The new file gets the hash of the initial password. Only the result is checked, not the
    // error text.
    QVERIFY(Schema::CreateDataFile(paths.dataFile(), PasswordStore::HashPassword(PasswordStore::initialPassword()),
                                   &error));
    {
        // The TDM lives in this inner block so its connection is closed before LeaveAtRest works
        // on the same file.
        TDM dm(QStringLiteral("fixture"));
        QVERIFY(dm.Connect(paths.dataFile()));
        dm.LoadDictionaries();
        // The 1000 opening is the book's single entry, which is why a successful export reports 1
        // (已导出 1 笔).
        Accounts::Save(dm, {0, AccountType::Cash, QStringLiteral("钱包"), Money::fromUnits(1000), QString()}, Money());
        dm.CloseDictionaries();
    }
    // The bytes of the file as left here are what the format test compares against after the child
    // has run.
    QVERIFY(DataFile::LeaveAtRest(paths.dataFile()));
}

// Whole content of `path`, or an empty array when it cannot be opened, so a missing export fails
// the contains check rather than erroring.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestExportBookCommand : public QObject
{
    Q_OBJECT
private slots:
    // --help must exit 0 and name each of the four export options on standard output.
    void helpListsExport()
    {
        QTemporaryDir home;
        const Run r = runProgram({QStringLiteral("--help")}, home.path());
        QCOMPARE(r.code, 0);
        for (const char *option : {"--export-book", "--format", "--from", "--to"})
            QVERIFY2(r.out.contains(QLatin1String(option)), option);
    }

    // Each form is written, the book stays byte for byte as it was.
    void writesEachFormWithoutTouchingTheBook_data()
    {
        // Each row pairs a --format value with a fragment that must appear in the written file for
        // the account 钱包.
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("beancount") << "beancount" << QByteArray("open Assets:Cash:X-钱包 CNY");
        QTest::newRow("ledger") << "ledger" << QByteArray("account Assets:Cash:钱包");
        QTest::newRow("qif") << "qif" << QByteArray("!Account\nN钱包\nTCash\n^\n!Type:Cash\n");
        // The CSV row expects a UTF-8 byte order mark before the header.
        QTest::newRow("csv") << "csv" << QByteArray("\xEF\xBB\xBF日期,账户,类型");
    }
    void writesEachFormWithoutTouchingTheBook()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, expected);
        QTemporaryDir home;
        const DataPaths paths(home.filePath(QStringLiteral("book")));
        makeBook(paths);
        const QByteArray before = test::readAll(paths.dataFile());
        // The target is named after the format, e.g. out.csv for the csv row.
        const QString target = home.filePath(QStringLiteral("out.") + format);
        const Run r = runProgram({QStringLiteral("--data-dir"), paths.dir(), QStringLiteral("--export-book"), target,
                                  QStringLiteral("--format"), format},
                                 home.path());
        // On a non-zero exit the child's standard error becomes the failure message.
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(r.out.startsWith(QStringLiteral("已导出 1 笔")));
        QVERIFY2(fileBytes(target).contains(expected), fileBytes(target).constData());
        // The book's bytes after the export must equal those read before it, so exporting only
        // reads the book.
        QVERIFY(test::readAll(paths.dataFile()) == before);
    }

    // Each row gives the arguments after the target, a target relative to the temporary home,
    // whether to hold the book's single-instance claim, whether to skip making the book, and the
    // expected exit code and stderr fragment. Codes seen: 1 for no book, 2 for bad options or
    // dates, 3 for a held book, 4 for an unwritable target.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("holdBook");
        QTest::addColumn<bool>("noBook");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        const QStringList csv{QStringLiteral("--format"), QStringLiteral("csv")};
        QTest::newRow("no book") << csv << "out.csv" << false << true << 1 << "找不到账本";
        QTest::newRow("unknown format") << QStringList{QStringLiteral("--format"), QStringLiteral("xls")} << "out.xls"
                                        << false << false << 2 << "--format";
        QTest::newRow("no format") << QStringList() << "out.csv" << false << false << 2 << "--format";
        // Month 13 is not a valid date, so the date is rejected with code 2.
        QTest::newRow("bad date") << csv + QStringList{QStringLiteral("--from"), QStringLiteral("2024-13-01")}
                                  << "out.csv" << false << false << 2 << "年-月-日";
        QTest::newRow("period backwards")
            << csv + QStringList{QStringLiteral("--from"), QStringLiteral("2024-02-01"), QStringLiteral("--to"),
                                 QStringLiteral("2024-01-01")}
            << "out.csv" << false << false << 2 << "早于";
        QTest::newRow("book open") << csv << "out.csv" << true << false << 3 << "另一个程序打开";
        // The nested folders are not created, so writing fails with code 4.
        QTest::newRow("folder missing") << csv << "no/such/folder/out.csv" << false << false << 4 << "无法写入";
    }
    void refusals()
    {
        QFETCH(QStringList, extra);
        QFETCH(QString, target);
        QFETCH(bool, holdBook);
        QFETCH(bool, noBook);
        QFETCH(int, code);
        QFETCH(QString, message);
        QTemporaryDir home;
        const DataPaths paths(home.filePath(QStringLiteral("book")));
        if (!noBook)
            makeBook(paths);
        // A claimed SingleInstance on the book's directory makes the book look open in another
        // program for the whole child run. It is released when `running` goes out of scope.
        std::unique_ptr<app::SingleInstance> running;
        if (holdBook) {
            running = std::make_unique<app::SingleInstance>(paths.dir());
            QCOMPARE(running->claim(), app::SingleInstance::Claim::Claimed);
        }
        const Run r = runProgram(QStringList{QStringLiteral("--data-dir"), paths.dir(), QStringLiteral("--export-book"),
                                             home.filePath(target)}
                                     + extra,
                                 home.path());
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // No refusal may leave a file at the target.
        QVERIFY(!QFile::exists(home.filePath(target)));
    }

    // --format without --export-book is a usage error, code 2, and the message names the missing
    // option.
    void exportOptionsNeedTheExport()
    {
        QTemporaryDir home;
        const Run r = runProgram({QStringLiteral("--format"), QStringLiteral("csv")}, home.path());
        QCOMPARE(r.code, 2);
        QVERIFY(r.err.contains(QStringLiteral("--export-book")));
    }
};

QTEST_MAIN(TestExportBookCommand)
#include "tst_exportbookcommand.moc"
