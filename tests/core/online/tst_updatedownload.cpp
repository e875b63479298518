/*
 * Drives a signed update from end to end. The lumeno-sign tool makes keys and signs a release for
 * a version number, and a loopback HTTP server serves the file and its .sig. UpdateDownload
 * fetches and checks both into SelfReplace::newFile, and SelfReplace::Start leaves a script that
 * swaps the program in once a given process has ended. initTestCase must run first, because every
 * test reads the keys it writes into m_keys. The refused cases check that a failure leaves the
 * program directory holding only the old program.
 */
#include "BookFiles.h"
#include "LoopbackHttpServer.h"
#include "core/online/SelfReplace.h"
#include "core/online/UpdateDownload.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using lumeno::SelfReplace;
using lumeno::UpdateDownload;
using lumeno::test::LoopbackHttpServer;
using lumeno::test::readAll;

namespace {

// The tool's directory comes from LUMENO_BIN_DIR. If that is unset, the path starts at the root
// and initTestCase fails its executable check.
QString signTool()
{
    return qEnvironmentVariable("LUMENO_BIN_DIR") + QStringLiteral("/lumeno-sign");
}

// A failed check inside this helper returns only from the helper; the calling test is already
// marked failed but goes on to its next line.
void writeFile(const QString &path, const QByteArray &bytes, bool executable = false)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
    f.close();
    // The program file must be executable to be started; the swap test later checks that the
    // replaced file keeps this bit.
    if (executable)
        QVERIFY(f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser));
}

// Runs the signing tool; its standard output, or a failed check.
QByteArray runTool(const QStringList &args, int expectedCode = 0)
{
    QProcess p;
    p.start(signTool(), args);
    // Timeouts and unexpected exit codes are returned as text, so a QCOMPARE against the expected
    // output prints the reason instead of a bare mismatch.
    if (!p.waitForFinished(30000))
        return "did not finish";
    if (p.exitCode() != expectedCode)
        return "exit " + QByteArray::number(p.exitCode()) + ": " + p.readAllStandardError();
    // Trimmed so that keygen's hex key is measured without its line end.
    return p.readAllStandardOutput().trimmed();
}

// The number each release is signed for; signing for a different number is how the version cases
// differ.
const QString kNumber = QStringLiteral("2.2.0");
// The version line as the update page offers it. UpdateDownload receives this text, and a
// signature made for kNumber is accepted, so verification links the number in this line to the
// signed one.
const QString kOffered = QStringLiteral("当前版本:2.2.0");
// Each program writes old or new, followed by its arguments, into ran.txt in the working
// directory. This shows which file ran and what it was given.
const QByteArray kOld = "#!/bin/sh\necho old \"$@\" > ran.txt\n";
const QByteArray kNew = "#!/bin/sh\necho new \"$@\" > ran.txt\n";

} // namespace

class tst_UpdateDownload : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void signedUpdateReplacesProgramAndStartsIt();
    void refused_data();
    void refused();
    void keyIsNeverOverwritten();

private:
    // Holds both key pairs, the signed release files and their .sig files for the whole run.
    QTemporaryDir m_keys;
    // Raw public key of release.key. m_otherKey is only checked for its size here; the other-key
    // case signs with other.key itself.
    QByteArray m_publicKey;
    QByteArray m_otherKey;
};

void tst_UpdateDownload::initTestCase()
{
    QVERIFY(QFileInfo(signTool()).isExecutable());
    const QByteArray hex = runTool({QStringLiteral("keygen"), m_keys.filePath(QStringLiteral("release.key"))});
    // keygen prints the public key as hex: 64 characters decode to 32 bytes.
    QCOMPARE(hex.size(), 64);
    m_publicKey = QByteArray::fromHex(hex);
    m_otherKey = QByteArray::fromHex(runTool({QStringLiteral("keygen"), m_keys.filePath(QStringLiteral("other.key"))}));
    QCOMPARE(m_otherKey.size(), 32);
}

void tst_UpdateDownload::signedUpdateReplacesProgramAndStartsIt()
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("prog"));
    writeFile(program, kOld, true);
    const QString release = m_keys.filePath(QStringLiteral("release.bin"));
    writeFile(release, kNew);
    // sign writes release.bin.sig beside the file and prints nothing on success.
    QCOMPARE(runTool({QStringLiteral("sign"), m_keys.filePath(QStringLiteral("release.key")), release, kNumber}),
             QByteArray());
    QCOMPARE(runTool({QStringLiteral("verify"), QString::fromLatin1(m_publicKey.toHex()), release, kNumber}),
             QByteArray());
    // the same file and signature offered as another version do not verify
    QCOMPARE(
        runTool({QStringLiteral("verify"), QString::fromLatin1(m_publicKey.toHex()), release, QStringLiteral("2.1.9")},
                1),
        QByteArray());

    LoopbackHttpServer server;
    // The signature is served at the file's address with .sig appended, which the download is
    // expected to fetch as well.
    server.serve(QStringLiteral("/dl/prog"), kNew, "application/octet-stream");
    server.serve(QStringLiteral("/dl/prog.sig"), readAll(release + QStringLiteral(".sig")), "application/octet-stream");

    UpdateDownload download(server.url(QStringLiteral("dl/prog")), kOffered, SelfReplace::newFile(program),
                            m_publicKey);
    // The default limit is 512 MiB, that is 536870912 bytes.
    QCOMPARE(download.sizeLimit(), qint64(512) * 1024 * 1024);
    QSignalSpy done(&download, &UpdateDownload::done);
    QSignalSpy failed(&download, &UpdateDownload::failed);
    QSignalSpy progress(&download, &UpdateDownload::progress);
    download.Start();
    QVERIFY(done.wait(20000));
    QCOMPARE(failed.size(), 0);
    QVERIFY(!progress.isEmpty());
    // The last progress report carries the full byte count of the served file.
    QCOMPARE(progress.last().at(0).toLongLong(), qint64(kNew.size()));
    QCOMPARE(readAll(SelfReplace::newFile(program)), kNew);
    // The partial download file is gone once the verified file is in place.
    QVERIFY(!QFile::exists(UpdateDownload::partialFile(SelfReplace::newFile(program))));

    // A stand-in for the running program: the file is not touched while it runs.
    QProcess running;
    running.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    QVERIFY(running.waitForStarted());
    QString error;
    // The arguments include a blank and a single quote, so the script must pass them through
    // unchanged. The process ID given is the one the script waits on.
    QVERIFY2(SelfReplace::Start(program, {QStringLiteral("-s"), QStringLiteral("a b'c")}, running.processId(), &error),
             qPrintable(error));
    QVERIFY(QFile::exists(SelfReplace::scriptFile(program)));
    // While that process runs, the old program is unchanged and nothing has been started.
    QCOMPARE(readAll(program), kOld);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("ran.txt"))));

    running.kill();
    QVERIFY(running.waitForFinished());
    // Killing the awaited process lets the script swap and start the new file, which writes
    // ran.txt in the program's directory.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath(QStringLiteral("ran.txt"))), 20000);
    // "new -s a b'c" shows that the new program ran with both arguments intact.
    QTRY_COMPARE_WITH_TIMEOUT(readAll(dir.filePath(QStringLiteral("ran.txt"))), QByteArray("new -s a b'c\n"), 5000);
    QCOMPARE(readAll(program), kNew);
    QVERIFY(QFileInfo(program).isExecutable());
    // The new file has been moved into place, and the script then deletes itself.
    QVERIFY(!QFile::exists(SelfReplace::newFile(program)));
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(SelfReplace::scriptFile(program)), 5000);
}

void tst_UpdateDownload::refused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("failure");
    // Every case fails with Signature, except an absent file or one larger than the limit, which
    // fail as Download.
    QTest::newRow("tampered file") << QStringLiteral("tampered") << int(UpdateDownload::Failure::Signature);
    QTest::newRow("missing signature") << QStringLiteral("missing") << int(UpdateDownload::Failure::Signature);
    QTest::newRow("signed by another key") << QStringLiteral("other") << int(UpdateDownload::Failure::Signature);
    QTest::newRow("signature cut short") << QStringLiteral("short") << int(UpdateDownload::Failure::Signature);
    QTest::newRow("file missing") << QStringLiteral("nofile") << int(UpdateDownload::Failure::Download);
    QTest::newRow("signed as another version") << QStringLiteral("version") << int(UpdateDownload::Failure::Signature);
    QTest::newRow("larger than the limit") << QStringLiteral("large") << int(UpdateDownload::Failure::Download);
}

void tst_UpdateDownload::refused()
{
    QFETCH(QString, kind);
    QFETCH(int, failure);

    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("prog"));
    writeFile(program, kOld, true);
    const QString release = m_keys.filePath(QStringLiteral("refused.bin"));
    writeFile(release, kNew);
    // Only the other case signs with a key whose public half the download was not given.
    const QString key
        = m_keys.filePath(kind == QLatin1String("other") ? QStringLiteral("other.key") : QStringLiteral("release.key"));
    QCOMPARE(runTool({QStringLiteral("sign"), key, release,
                      kind == QLatin1String("version") ? QStringLiteral("2.1.5") : kNumber}),
             QByteArray());
    QByteArray signature = readAll(release + QStringLiteral(".sig"));
    QByteArray served = kNew;
    // Replacing new with bad keeps the length, so only the signature check can catch the change.
    if (kind == QLatin1String("tampered"))
        served.replace("new", "bad");
    // Dropping one byte leaves a signature too short to verify.
    if (kind == QLatin1String("short"))
        signature.chop(1);

    LoopbackHttpServer server;
    if (kind != QLatin1String("nofile"))
        server.serve(QStringLiteral("/dl/prog"), served, "application/octet-stream");
    if (kind != QLatin1String("missing"))
        server.serve(QStringLiteral("/dl/prog.sig"), signature, "application/octet-stream");
    // A verified file from an earlier run must not survive a refused one either.
    writeFile(SelfReplace::newFile(program), kNew);

    UpdateDownload download(server.url(QStringLiteral("dl/prog")), kOffered, SelfReplace::newFile(program),
                            m_publicKey);
    if (kind == QLatin1String("large"))
        download.setSizeLimit(kNew.size() - 1);
    QSignalSpy done(&download, &UpdateDownload::done);
    QSignalSpy failed(&download, &UpdateDownload::failed);
    download.Start();
    QVERIFY(failed.wait(20000));
    QCOMPARE(done.size(), 0);
    QCOMPARE(int(failed.first().first().value<UpdateDownload::Failure>()), failure);
    // Hidden files are listed too, so a leftover partial file or new file would show. The verified
    // copy written beforehand must be gone as well.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("prog")});
    QCOMPARE(readAll(program), kOld);
    QString error;
    // With no new file present, Start refuses and must not create a script.
    QVERIFY(!SelfReplace::Start(program, {}, QCoreApplication::applicationPid(), &error));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("prog")});
}

void tst_UpdateDownload::keyIsNeverOverwritten()
{
    const QString key = m_keys.filePath(QStringLiteral("release.key"));
    const QByteArray before = readAll(key);
    // keygen on an existing key path exits 1 and prints nothing.
    QVERIFY(runTool({QStringLiteral("keygen"), key}, 1).isEmpty());
    QCOMPARE(readAll(key), before);
    // The private key file must not be readable by group or others.
    QCOMPARE(QFile::permissions(key) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
}

QTEST_GUILESS_MAIN(tst_UpdateDownload)
#include "tst_updatedownload.moc"
