/*
 * Starts the built program with a --service-base value plus --create-data on an empty temporary
 * folder and checks the result. http and https addresses, given as a separate argument or joined
 * with "=", are accepted: the program exits 0 and data.dat is created. Any other value ends with
 * exit code 2, an error mentioning "--service-base URL", and no book file.
 */
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The --service-base option of the real program: an address it cannot use is refused
// before anything starts.
class tst_ServiceOption : public QObject
{
    Q_OBJECT
private slots:
    void option_data();
    void option();
};

// Each row gives the option's arguments and the expected exit code: two accepted address forms and
// two refused values.
void tst_ServiceOption::option_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("http address") << QStringList{QStringLiteral("--service-base"),
                                                 QStringLiteral("http://127.0.0.1:9/svc")}
                                  << 0;
    QTest::newRow("joined form") << QStringList{QStringLiteral("--service-base=https://127.0.0.1:9/")} << 0;
    QTest::newRow("not http") << QStringList{QStringLiteral("--service-base"), QStringLiteral("file:///tmp/")} << 2;
    QTest::newRow("not an address") << QStringList{QStringLiteral("--service-base=fina")} << 2;
}

// Whether data.dat exists shows whether the program went on past its option checks, so it must
// match a zero exit code exactly.
void tst_ServiceOption::option()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QTemporaryDir dir;
    QProcess program;
    program.start(qEnvironmentVariable("LUMENO_BIN_DIR") + QStringLiteral("/lumeno"),
                  args + QStringList{QStringLiteral("--create-data"), QStringLiteral("--data-dir"), dir.path()});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), exitCode);
    QCOMPARE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("data.dat"))), exitCode == 0);
    if (exitCode != 0)
        QVERIFY(program.readAllStandardError().contains("--service-base URL"));
}

QTEST_GUILESS_MAIN(tst_ServiceOption)
#include "tst_serviceoption.moc"
