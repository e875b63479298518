/*
 * Runs the built lumeno program as a child process to check its --import command from the outside.
 * It covers help, a dry run, an import and a repeat, refusals with exit codes, a bank statement
 * that needs a saved column template, failures and oversized sums, hostile files under a memory
 * cap, and a truncated file. runProgram isolates each child in a temporary home, can add
 * environment variables, and can wrap the program in prlimit. makeBook builds a book whose only
 * entry is the opening of 微信零钱, and entries counts tFinaBatch rows so a test can see what an
 * import added. Each test makes its own book.
 */
#include "BookFiles.h"
#include "TestSupport.h"

#include "app/SingleInstance.h"
#include "core/data/DataFile.h"
#include "core/data/DataPaths.h"
#include "core/data/PasswordStore.h"
#include "core/data/Schema.h"
#include "core/data/TDM.h"
#include "core/import/BankTemplate.h"
#include "core/import/BillReaders.h"
#include "core/ledger/Accounts.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace lumeno;

// The command line's import, run on the built program as a script runs it.
namespace {

// Path of a sample bill under the test data directory given at build time by LUMENO_TEST_DATA_DIR.
QString fixture(const char *name)
{
    return QStringLiteral(LUMENO_TEST_DATA_DIR "/core/import/data/") + QString::fromLatin1(name);
}

// out is already split into non-empty lines. code stays -1 when the child ran past the timeout.
struct Run {
    int code = -1;
    QStringList out;
    QString err;
};

// Runs the program; with `memoryCap` (bytes of address space) under that limit.
Run runProgram(const QStringList &args, const QString &home, const QStringList &extraEnv = {}, qint64 memoryCap = 0)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Each item is NAME=value split at the first '='. E.g. LUMENO_CRASH_POINT=throw:import-written
    // gives the name LUMENO_CRASH_POINT and the value throw:import-written.
    for (const QString &e : extraEnv)
        env.insert(e.section(QLatin1Char('='), 0, 0), e.section(QLatin1Char('='), 1));
    p.setProcessEnvironment(env);
    const QString program = qEnvironmentVariable("LUMENO_BIN_DIR") + QStringLiteral("/lumeno");
    // prlimit --as caps the child's address space at `memoryCap` bytes, so allocations beyond it
    // fail inside the child.
    if (memoryCap > 0)
        p.start(QStringLiteral("prlimit"), QStringList{QStringLiteral("--as=%1").arg(memoryCap), program} + args);
    else
        p.start(program, args);
    Run r;
    // On timeout the Run keeps code -1 and no output.
    if (!p.waitForFinished(120000))
        return r;
    r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// A book at rest with one account, 微信零钱.
void makeBook(const DataPaths &paths)
{
    QDir().mkpath(paths.dir());
    QString error;
    QVERIFY(Schema::CreateDataFile(paths.dataFile(), PasswordStore::HashPassword(PasswordStore::initialPassword()),
                                   &error));
    {
        TDM dm(QStringLiteral("fixture"));
        QVERIFY(dm.Connect(paths.dataFile()));
        dm.LoadDictionaries();
        Accounts::Save(dm, {0, AccountType::Cash, QStringLiteral("微信零钱"), Money::fromUnits(1000), QString()},
                       Money());
        dm.CloseDictionaries();
    }
    QVERIFY(DataFile::LeaveAtRest(paths.dataFile()));
}

// The arguments that import `file` into the book at `paths` onto `account`.
QStringList importArgs(const DataPaths &paths, const QString &file, const QString &account = QStringLiteral("微信零钱"))
{
    return {QStringLiteral("--data-dir"), paths.dir(), QStringLiteral("--import"), file, QStringLiteral("--account"),
            account};
}

int entries(const DataPaths &paths)
{
    // After makeBook the count is 1 (the opening), and each imported line adds one row.
    return test::scalarIn(paths.dataFile(), QStringLiteral("select count(*) from tFinaBatch")).toInt();
}

} // namespace

class TestImportCommand : public QObject
{
    Q_OBJECT
private slots:
    void helpListsImport()
    {
        QTemporaryDir home;
        const Run r = runProgram({QStringLiteral("--help")}, home.path());
        QCOMPARE(r.code, 0);
        // runProgram splits the output into lines, so they are joined back before searching for
        // each option.
        const QString all = r.out.join(QLatin1Char('\n'));
        for (const char *option : {"--import", "--account", "--dry-run"})
            QVERIFY2(all.contains(QLatin1String(option)), option);
    }

    void importsThenFindsEverythingTwice()
    {
        // One bill is read three times: a dry run that writes nothing, an import, and a repeat
        // that finds every imported line already in the book.
        QTemporaryDir home;
        const DataPaths paths(home.filePath(QStringLiteral("book")));
        makeBook(paths);
        const QStringList args = importArgs(paths, fixture("wechat.csv"));

        Run dry = runProgram(args + QStringList{QStringLiteral("--dry-run")}, home.path());
        QCOMPARE(dry.code, 0);
        // no payment method is mapped yet: the transfers' far sides have no account
        QCOMPARE(dry.out.value(0), QStringLiteral("读取 10 行：将导入 5，重复 0，跳过 5"));
        QCOMPARE(entries(paths), 1); // the opening only

        const Run first = runProgram(args, home.path());
        QCOMPARE(first.code, 0);
        QCOMPARE(first.out.value(0), QStringLiteral("读取 10 行：导入 5，重复 0，跳过 5"));
        // Six lines in all: the summary plus five more, two of which are checked by content.
        QCOMPARE(first.out.size(), qsizetype(6));
        QVERIFY(first.out.contains(QStringLiteral("第 20 行：已全额退款")));
        QVERIFY(first.out.contains(QStringLiteral("第 24 行：金额无法识别：¥abc")));
        QCOMPARE(entries(paths), 6);
        // 1000 - 35.5 + 5000 - 48 + 50 - 16.5
        QCOMPARE(test::scalarIn(paths.dataFile(), QStringLiteral("select CurBal from dFinaInfo")).toLongLong(),
                 Money::fromUnits(5950).raw());

        const Run again = runProgram(args, home.path());
        QCOMPARE(again.code, 0);
        // Run again on the same book, the five lines all count as repeats and no rows are added.
        QCOMPARE(again.out.value(0), QStringLiteral("读取 10 行：导入 0，重复 5，跳过 5"));
        QCOMPARE(entries(paths), 6);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("holdBook");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // Codes here: 1 for an account not in the book, 4 for a file that is missing or not a
        // bill, 3 for a book held by another instance.
        QTest::newRow("unknown account") << fixture("wechat.csv") << "信用卡" << false << 1
                                         << "没有名为「信用卡」的账户";
        // A source file of this test serves as a file that is not a bill.
        QTest::newRow("not a bill") << QStringLiteral(LUMENO_TEST_DATA_DIR "/app/tst_importcommand.cpp") << "微信零钱"
                                    << false << 4 << "无法识别";
        QTest::newRow("no such file") << "/nonexistent/bill.csv"
                                      << "微信零钱" << false << 4 << "文件不存在";
        QTest::newRow("book open") << fixture("wechat.csv") << "微信零钱" << true << 3 << "另一个程序打开";
    }
    void refusals()
    {
        QFETCH(QString, file);
        QFETCH(QString, account);
        QFETCH(bool, holdBook);
        QFETCH(int, code);
        QFETCH(QString, message);
        QTemporaryDir home;
        const DataPaths paths(home.filePath(QStringLiteral("book")));
        makeBook(paths);
        const QByteArray before = test::readAll(paths.dataFile());
        std::unique_ptr<app::SingleInstance> running;
        if (holdBook) {
            // The claim stands for another program holding the book until `running` is destroyed.
            running = std::make_unique<app::SingleInstance>(paths.dir());
            QCOMPARE(running->claim(), app::SingleInstance::Claim::Claimed);
        }
        const Run r = runProgram(importArgs(paths, file, account), home.path());
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // A refusal prints nothing on standard output, not even a summary.
        QVERIFY(r.out.isEmpty());
        // a file that cannot be read, or a book in use, is not even opened; an unknown
        // account is found only in the opened book, which gains nothing
        if (code == 1)
            QCOMPARE(entries(paths), 1);
        else
            QVERIFY(test::readAll(paths.dataFile()) == before);
    }

    // A bank's statement goes through with the template saved in the book, and is refused
    // with a reason without one.
    void bankStatementNeedsItsTemplate()
    {
        QTemporaryDir home;
        const DataPaths paths(home.filePath(QStringLiteral("book")));
        makeBook(paths);
        const QStringList args = importArgs(paths, fixture("cmb.csv"));
        // Without a template the cmb.csv statement is refused with code 4, and the book keeps only
        // its opening.
        const Run refused = runProgram(args, home.path());
        QCOMPARE(refused.code, 4);
        QVERIFY2(refused.err.contains(QStringLiteral("列模板")), qPrintable(refused.err));
        QCOMPARE(entries(paths), 1);

        // The book is taken out of its at-rest state before being opened directly here. It is put
        // back with LeaveAtRest before the child runs.
        QVERIFY(DataFile::RestoreDataFile(paths.dataFile()));
        {
            TDM dm(QStringLiteral("fixture"));
            QVERIFY(dm.Connect(paths.dataFile()));
            BankTemplate t;
            t.name = QStringLiteral("招商银行借记卡");
            // The template is keyed by the header key the reader finds in this very file, so the
            // later import matches it.
            t.headerKey = BillReaders::ReadFile(fixture("cmb.csv")).headerKey;
            // Only the date, amount and counterparty columns are mapped, by their positions in the
            // statement.
            t.columns[BankTemplate::Date] = 0;
            t.columns[BankTemplate::Amount] = 2;
            t.columns[BankTemplate::Counterparty] = 5;
            BankStatement::Save(dm.db(), t);
        }
        QVERIFY(DataFile::LeaveAtRest(paths.dataFile()));
        const Run done = runProgram(args, home.path());
        QCOMPARE(done.code, 0);
        // Five lines go in and one is skipped. The skipped line is reported with its line number
        // and the impossible date 20240231.
        QCOMPARE(done.out.value(0), QStringLiteral("读取 6 行：导入 5，重复 0，跳过 1"));
        QCOMPARE(done.out.value(1), QStringLiteral("第 12 行：日期无法识别：20240231"));
        QCOMPARE(entries(paths), 6);
    }

    // Whatever fails unexpectedly ends in one line and exit code 5; a sum that does not fit
    // is refused with exit code 1. The book is as it was either way.
    void failuresLeaveTheBookAsItWas_data()
    {
        QTest::addColumn<QStringList>("env");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // This environment entry makes the child fail with "injected failure". The test expects
        // code 5, one line on stderr, and no rows added.
        QTest::newRow("an unexpected failure") << QStringList{QStringLiteral("LUMENO_CRASH_POINT=throw:import-written")}
                                               << 1 << 5 << "操作未能完成：injected failure";
        // 1000 lines of 999,999,999,999.00 each add up to about 10^15. The expected outcome is
        // code 1 with nothing imported.
        QTest::newRow("a sum beyond the type") << QStringList{} << 1000 << 1 << "什么也没有导入";
    }
    void failuresLeaveTheBookAsItWas()
    {
        QFETCH(QStringList, env);
        QFETCH(int, rows);
        QFETCH(int, code);
        QFETCH(QString, message);
        QTemporaryDir home;
        const DataPaths paths(home.filePath(QStringLiteral("book")));
        makeBook(paths);
        // A minimal WeChat-style bill: a title line, the list marker and the column header, then
        // `rows` income lines that differ only in the transaction number.
        QByteArray bill = "微信支付账单明细\n---------微信支付账单明细列表---------\n"
                          "交易时间,交易类型,交易对方,商品,收/支,金额(元),支付方式,当前状态,交易单号,商户单号,备注\n";
        for (int i = 0; i < rows; ++i)
            bill += QStringLiteral("2024-01-03 12:00:00,转账,张三,/,收入,\"¥999,999,999,999.00\",/,已收钱,%1,/,/\n")
                        .arg(i)
                        .toUtf8();
        const QString file = home.filePath(QStringLiteral("bill.csv"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bill);
        f.close();
        const Run r = runProgram(importArgs(paths, file), home.path(), env);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // Once trimmed, standard error must be a single line.
        QCOMPARE(r.err.trimmed().count(QLatin1Char('\n')), 0);
        QCOMPARE(entries(paths), 1);
        // A "terminate" on standard error would mean the C++ runtime ended the child instead of
        // the child reporting the failure.
        QVERIFY(!r.err.contains(QStringLiteral("terminate")));
    }

    // Files built to exhaust the reader are refused quickly, within a small memory cap.
    void hostileFilesUnderAMemoryCap_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // Four inputs: 20,000 unclosed STMTRS tags, a workbook that inflates to about 256 MB, 20
        // MiB of commas with a single newline at offset 1000, and a million lines of bare commas.
        QByteArray nested = "OFXHEADER:100\n<OFX>";
        for (int i = 0; i < 20000; ++i)
            nested += "<STMTRS>";
        QTest::newRow("statement nested deep") << "s.ofx" << nested << "嵌套";
        QTest::newRow("workbook inflating to 256 MB") << "bill.xlsx" << test::readAll(fixture("bomb.xlsx"))
                                                      << "解压后太大";
        QTest::newRow("bare separators") << "bill.csv" << QByteArray(20 * 1024 * 1024, ',').replace(1000, 1, "\n")
                                         << "无法识别";
        QByteArray lines;
        for (int i = 0; i < 1000000; ++i)
            lines += ",,,,,,,,,,,,,,,,,\n";
        QTest::newRow("lines of bare separators") << "bill.csv" << lines << "无法识别";
    }
    void hostileFilesUnderAMemoryCap()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QTemporaryDir home;
        const DataPaths paths(home.filePath(QStringLiteral("book")));
        makeBook(paths);
        const QString file = home.filePath(name);
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        // The program's libraries take their share of address space before any reading.
        const Run r = runProgram(importArgs(paths, file), home.path(), {}, qint64(1536) * 1024 * 1024);
        QCOMPARE(r.code, 4);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
    }

    // A file cut off inside a quoted field names the line where the quote opened.
    void damagedFileNamesItsLine()
    {
        QTemporaryDir home;
        const DataPaths paths(home.filePath(QStringLiteral("book")));
        makeBook(paths);
        const QByteArray wechat = test::readAll(fixture("wechat.csv"));
        const QString cut = home.filePath(QStringLiteral("cut.csv"));
        QFile f(cut);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Cuts the file 8 bytes after the quote that opens the 汉堡 field: the quote is 1 byte and
        // 汉堡 is 6 bytes in UTF-8, so one more byte follows and the quote is left open.
        f.write(wechat.left(wechat.indexOf("\"汉堡") + 8));
        f.close();
        const Run r = runProgram(importArgs(paths, cut), home.path());
        QCOMPARE(r.code, 4);
        QVERIFY2(r.err.contains(QStringLiteral("第 16 行")), qPrintable(r.err));
        QCOMPARE(entries(paths), 1);
    }
};

QTEST_MAIN(TestImportCommand)
#include "tst_importcommand.moc"
