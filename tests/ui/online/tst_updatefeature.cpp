#include "../shell/ShellFixture.h"
#include "BookFiles.h"

#include "LoopbackHttpServer.h"
#include "app/Features.h"
#include "core/install/InstallLayout.h"
#include "core/online/SelfReplace.h"
#include "core/online/ServiceAddress.h"
#include "core/online/UpdateDownload.h"
#include "core/online/UpdatePage.h"
#include "core/online/UpdateSignature.h"
#include "core/online/VersionCheck.h"
#include "ui/online/UpdateFeature.h"
#include "ui/widgets/TRestrictedWebBrowser.h"

#include <QDir>
#include <QProcess>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace lumeno;
using lumeno::test::LoopbackHttpServer;
using lumeno::test::readAll;
using lumeno::test::ShellFixture;
using lumeno::ui::UpdateFeature;

namespace {

const QByteArray kOld = "#!/bin/sh\necho old \"$@\" > ran.txt\n";
const QByteArray kNew = "#!/bin/sh\necho new \"$@\" > ran.txt\n";

// A logged-in window whose update check reads a page on a loopback server, for a program
// file in a temporary folder; `running` stands for the program that has to end first.
struct Update : ShellFixture {
    LoopbackHttpServer server;
    QTemporaryDir dir;
    QString program = dir.filePath(QStringLiteral("prog"));
    QByteArray publicKey, secretKey;
    QProcess running;

    Update()
    {
        UpdateSignature::GenerateKeyPair(&publicKey, &secretKey);
        ServiceAddress::setOverride(server.base().toString());
        QFile f(program);
        f.open(QIODevice::WriteOnly);
        f.write(kOld);
        f.close();
        f.setPermissions(f.permissions() | QFile::ExeOwner);
        server.serve(QStringLiteral("/fina/ad.aspx"), "<html><head><title>ad</title></head></html>", "text/html");
        running.start(QStringLiteral("sleep"), {QStringLiteral("600")});
        running.waitForStarted();
    }
    ~Update()
    {
        running.kill();
        running.waitForFinished();
    }
    void announce(const QString &version)
    {
        server.serve(QStringLiteral("/fina/checkver.htm"),
                     (QStringLiteral("软件更新网页\r\n") + version + QStringLiteral("\r\n下载:")
                      + server.url(QStringLiteral("dl/prog")).toString() + QStringLiteral("\r\n"))
                         .toUtf8());
    }
    // Serves `file` with a signature of `signedBytes` offered as `signedVersion`.
    void publish(const QByteArray &file, const QByteArray &signedBytes,
                 const QString &signedVersion = QStringLiteral("当前版本:2.2.0"))
    {
        const QString signedFile = dir.filePath(QStringLiteral("release"));
        QFile f(signedFile);
        f.open(QIODevice::WriteOnly);
        f.write(signedBytes);
        f.close();
        server.serve(QStringLiteral("/dl/prog"), file, "application/octet-stream");
        server.serve(QStringLiteral("/dl/prog.sig"), UpdateSignature::SignRelease(signedFile, signedVersion, secretKey),
                     "application/octet-stream");
        QFile::remove(signedFile);
    }
    UpdateFeature &open(const std::optional<QByteArray> &key = {}, qint64 sizeLimit = 0)
    {
        start();
        app::InstallFeatures(*window, book.dm());
        // The installed feature reads the program's own file; this one works on the copy.
        delete UpdateFeature::of(*window);
        UpdateFeature::Options o;
        o.programPath = program;
        o.arguments = {QStringLiteral("-s"), QStringLiteral("-h")};
        o.publicKey = key ? *key : publicKey;
        o.sizeLimit = sizeLimit;
        o.pid = running.processId();
        return *UpdateFeature::Install(*window, o);
    }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
};

} // namespace

class tst_UpdateFeature : public QObject
{
    Q_OBJECT
private slots:
    void sameVersionOpensOnlyTheAfterCheckPage();
    void refusedUpdateKeepsTheProgram_data();
    void refusedUpdateKeepsTheProgram();
    void packagedProgramIsLeftToThePackageManager();
    // Last: the closing window ends the application's event loops for good.
    void signedUpdateReplacesTheProgram();
};

void tst_UpdateFeature::signedUpdateReplacesTheProgram()
{
    Update u;
    u.announce(QStringLiteral("当前版本:2.2.0"));
    u.publish(kNew, kNew);
    UpdateFeature &feature = u.open();
    QSignalSpy handed(&feature, &UpdateFeature::handedOver);
    u.logIn();
    QVERIFY(handed.wait(30000));
    QCOMPARE(handed.first().first().toBool(), true);
    QCOMPARE(u.prompter.lastText(), UpdateFeature::doneMessage());
    QTRY_VERIFY_WITH_TIMEOUT(!u.window->isVisible(), 10000);
    QVERIFY(feature.hiddenBrowser());
    QVERIFY(!feature.hiddenBrowser()->isVisible());
    QCOMPARE(feature.hiddenBrowser()->url(), u.server.url(QStringLiteral("fina/ad.aspx")));

    // The old program file stays until the program has ended.
    QCOMPARE(readAll(u.program), kOld);
    u.running.kill();
    u.running.waitForFinished();
    QTRY_COMPARE_WITH_TIMEOUT(readAll(u.dir.filePath(QStringLiteral("ran.txt"))), QByteArray("new -s -h\n"), 20000);
    QCOMPARE(readAll(u.program), kNew);
    QTRY_COMPARE_WITH_TIMEOUT(u.files(), (QStringList{QStringLiteral("prog"), QStringLiteral("ran.txt")}), 10000);
}

// Every update the program must not take: the program file stays as it is, nothing is
// left beside it, and a fetched file that fails is told with the download failure's
// warning. An older version is not even fetched.
void tst_UpdateFeature::refusedUpdateKeepsTheProgram_data()
{
    QTest::addColumn<QString>("offered");   // line 2 of the update page
    QTest::addColumn<QString>("signedAs");  // the version in the signed message
    QTest::addColumn<QByteArray>("served"); // the file served
    QTest::addColumn<bool>("signature");    // a signature file is served
    QTest::addColumn<QByteArray>("key");    // the program's key ("own": the release key)
    QTest::addColumn<qint64>("sizeLimit");  // 0: the standard limit
    QTest::addColumn<bool>("fetched");      // the program file was asked for
    QTest::addColumn<QString>("told");      // the last message
    const QString newer = QStringLiteral("当前版本:2.2.0");
    const QByteArray own = "own";
    const QString failed = UpdateFeature::failedMessage();
    QTest::newRow("tampered file") << newer << newer << QByteArray("#!/bin/sh\necho tampered > ran.txt\n") << true
                                   << own << qint64(0) << true << failed;
    QTest::newRow("missing signature") << newer << newer << kNew << false << own << qint64(0) << true << failed;
    QTest::newRow("older version, validly signed")
        << QStringLiteral("当前版本:2.0.9") << QStringLiteral("当前版本:2.0.9") << kNew << true << own << qint64(0)
        << false << QString();
    QTest::newRow("version that cannot be compared")
        << QStringLiteral("当前版本:新版") << QStringLiteral("当前版本:新版") << kNew << true << own << qint64(0)
        << false << QString();
    // an old signed build offered as the newest one
    QTest::newRow("another version in the signed message")
        << newer << QStringLiteral("当前版本:2.0.9") << kNew << true << own << qint64(0) << true << failed;
    QTest::newRow("file over the size limit")
        << newer << newer << kNew + QByteArray(4096, '#') << true << own << qint64(1024) << true << failed;
    QTest::newRow("no key in the program")
        << newer << newer << kNew << true << QByteArray() << qint64(0) << false << failed;
}

void tst_UpdateFeature::refusedUpdateKeepsTheProgram()
{
    QFETCH(QString, offered);
    QFETCH(QString, signedAs);
    QFETCH(QByteArray, served);
    QFETCH(bool, signature);
    QFETCH(QByteArray, key);
    QFETCH(qint64, sizeLimit);
    QFETCH(bool, fetched);
    QFETCH(QString, told);
    Update u;
    u.announce(offered);
    u.publish(served, served == QByteArray("#!/bin/sh\necho tampered > ran.txt\n") ? kNew : served, signedAs);
    if (!signature)
        u.server.remove(QStringLiteral("/dl/prog.sig"));
    UpdateFeature &feature = u.open(key == "own" ? u.publicKey : key, sizeLimit);
    QSignalSpy finished(feature.check(), &VersionCheck::finished);
    u.logIn();
    QVERIFY(finished.wait(20000));
    if (told.isEmpty()) {
        QTest::qWait(200);
        QCOMPARE(u.prompter.shown.size(), 0);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(u.prompter.lastText(), told, 30000);
        QCOMPARE(u.prompter.shown.last().icon, Prompter::Icon::Warning);
    }
    QCOMPARE(u.server.requests.contains(QStringLiteral("/dl/prog")), fetched);
    QVERIFY(u.window->isVisible());
    QVERIFY(!feature.progressBar()->isVisible());
    QCOMPARE(u.files(), QStringList{QStringLiteral("prog")});
    QCOMPARE(readAll(u.program), kOld);
}

// A program the system's package manager installed tells of the new version and fetches
// nothing: the package manager replaces its files, never the program itself.
void tst_UpdateFeature::packagedProgramIsLeftToThePackageManager()
{
    Update u;
    const QString bin = u.dir.filePath(QStringLiteral("usr/bin"));
    const QString share = u.dir.filePath(QStringLiteral("usr/share/lumeno"));
    QVERIFY(QDir().mkpath(bin) && QDir().mkpath(share));
    QFile marker(QDir(share).filePath(InstallLayout::packageMarkerName()));
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();
    const QString program = QDir(bin).filePath(QStringLiteral("prog"));
    QVERIFY(QFile::rename(u.program, program));
    u.program = program;
    u.announce(QStringLiteral("当前版本:2.2.0"));
    u.publish(kNew, kNew);
    UpdateFeature &feature = u.open();
    QSignalSpy finished(feature.check(), &VersionCheck::finished);
    u.logIn();
    QVERIFY(finished.wait(20000));

    QCOMPARE(u.prompter.shown.size(), 1);
    QCOMPARE(u.prompter.shown.last().icon, Prompter::Icon::Information);
    QCOMPARE(u.prompter.lastText(), packageManagerUpdateMessage(QStringLiteral("当前版本:2.2.0")));
    QVERIFY(u.prompter.lastText().contains(QStringLiteral("2.2.0")));
    QVERIFY(!feature.download());
    QVERIFY(!u.server.requests.contains(QStringLiteral("/dl/prog")));
    QVERIFY(u.window->isVisible());
    QCOMPARE(readAll(u.program), kOld);
    QCOMPARE(QDir(bin).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("prog")});
    // The after-check page still opens.
    QTRY_COMPARE_WITH_TIMEOUT(feature.hiddenBrowser()->title(), QStringLiteral("ad"), 20000);
}

void tst_UpdateFeature::sameVersionOpensOnlyTheAfterCheckPage()
{
    Update u;
    u.announce(UpdatePage::ownVersion());
    UpdateFeature &feature = u.open();
    QSignalSpy finished(feature.check(), &VersionCheck::finished);
    u.logIn();
    QVERIFY(finished.wait(20000));
    QVERIFY(!feature.download());
    QTRY_COMPARE_WITH_TIMEOUT(feature.hiddenBrowser()->title(), QStringLiteral("ad"), 20000);
    QCOMPARE(u.server.requests.count(QStringLiteral("/fina/checkver.htm")), 1);
    QVERIFY(!u.server.requests.contains(QStringLiteral("/dl/prog")));
    QCOMPARE(u.prompter.shown.size(), 0);
}

QTEST_MAIN(tst_UpdateFeature)
#include "tst_updatefeature.moc"
