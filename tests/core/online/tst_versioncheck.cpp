/*
 * Tests VersionCheck against a loopback HTTP server reached through ServiceAddress::setOverride. A
 * check fetches fina/checkver.htm under the service base and parses it as the update page. It may
 * emit downloadWanted with the address and the offered version line, then afterCheck with the
 * fina/ad.aspx address, and finally finished. The override is set before each VersionCheck is
 * built. The tests expect one request per check and no signals other than finished when nothing
 * answers.
 */
#include "LoopbackHttpServer.h"
#include "core/online/ServiceAddress.h"
#include "core/online/VersionCheck.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using lumeno::ServiceAddress;
using lumeno::VersionCheck;
using lumeno::test::LoopbackHttpServer;

class tst_VersionCheck : public QObject
{
    Q_OBJECT
private slots:
    void serviceBase_data();
    void serviceBase();
    void updatePage_data();
    void updatePage();
    void checkedOnce();
    void unreachableIsSilent();
};

void tst_VersionCheck::serviceBase_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("page");
    // A base without a trailing slash gets one, so the page path is added after svc instead of
    // replacing it.
    QTest::newRow("trailing slash added")
        << QStringLiteral("http://127.0.0.1:8080/svc") << QStringLiteral("http://127.0.0.1:8080/svc/fina/checkver.htm");
    QTest::newRow("as given") << QStringLiteral("https://127.0.0.1/")
                              << QStringLiteral("https://127.0.0.1/fina/checkver.htm");
    // Refused texts make setOverride return false. The expected page then comes from whatever base
    // ServiceAddress still holds, so the test does not assume which one.
    QTest::newRow("not http refused") << QStringLiteral("file:///tmp/") << QString();
    QTest::newRow("relative refused") << QStringLiteral("fina/") << QString();
}

void tst_VersionCheck::serviceBase()
{
    QFETCH(QString, text);
    QFETCH(QString, page);
    QCOMPARE(ServiceAddress::setOverride(text), !page.isEmpty());
    const QUrl expected = page.isEmpty() ? ServiceAddress::page(QStringLiteral("fina/checkver.htm")) : QUrl(page);
    QCOMPARE(VersionCheck::updatePage(), expected);
}

void tst_VersionCheck::updatePage_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("download");
    QTest::addColumn<bool>("afterCheck");

    const QByteArray head = QStringLiteral("软件更新网页\r\n").toUtf8();
    QTest::newRow("same version") << head + QStringLiteral("当前版本:2.1.0\r\n下载:http://127.0.0.1/n\r\n").toUtf8()
                                  << QString() << true;
    QTest::newRow("lower version") << head + QStringLiteral("当前版本:2.0.9\r\n下载:http://127.0.0.1/n\r\n").toUtf8()
                                   << QString() << true;
    QTest::newRow("third line then a fourth")
        << head + QStringLiteral("当前版本:2.2.0\r\n下载:http://127.0.0.1/n2\r\n说明:新功能\r\n").toUtf8()
        << QStringLiteral("http://127.0.0.1/n2") << true;
    QTest::newRow("two lines only") << head + QStringLiteral("当前版本:2.2.0\r\n").toUtf8() << QString() << true;
    // Text that is not the update page still leads to afterCheck, just without a download.
    QTest::newRow("not the update page") << QByteArray("hello") << QString() << true;
    // A body with this unreachable-page text suppresses afterCheck, unlike the other rows.
    QTest::newRow("browser's unreachable page") << QStringLiteral("无法访问网页").toUtf8() << QString() << false;
}

void tst_VersionCheck::updatePage()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, download);
    QFETCH(bool, afterCheck);

    LoopbackHttpServer server;
    server.serve(QStringLiteral("/fina/checkver.htm"), page);
    // The override must be set before Start so that the request goes to this server.
    QVERIFY(ServiceAddress::setOverride(server.base().toString()));
    VersionCheck check;
    QSignalSpy wanted(&check, &VersionCheck::downloadWanted);
    QSignalSpy after(&check, &VersionCheck::afterCheck);
    QSignalSpy finished(&check, &VersionCheck::finished);
    check.Start();
    QVERIFY(finished.wait(10000));

    // Exactly one request, to the version page only; the ad.aspx address is emitted but not
    // fetched.
    QCOMPARE(server.requests, QStringList{QStringLiteral("/fina/checkver.htm")});
    QCOMPARE(wanted.size(), download.isEmpty() ? 0 : 1);
    if (!download.isEmpty()) {
        QCOMPARE(wanted.first().first().toUrl(), QUrl(download));
        // the version the download must be signed as
        QCOMPARE(wanted.first().at(1).toString(), QStringLiteral("当前版本:2.2.0"));
    }
    QCOMPARE(after.size(), afterCheck ? 1 : 0);
    if (afterCheck)
        QCOMPARE(after.first().first().toUrl(), server.url(QStringLiteral("fina/ad.aspx")));
}

void tst_VersionCheck::checkedOnce()
{
    LoopbackHttpServer server;
    server.serve(QStringLiteral("/fina/checkver.htm"),
                 QStringLiteral("软件更新网页\r\n当前版本:2.2.0\r\n下载:http://127.0.0.1/n\r\n").toUtf8());
    QVERIFY(ServiceAddress::setOverride(server.base().toString()));
    VersionCheck check;
    QSignalSpy wanted(&check, &VersionCheck::downloadWanted);
    QSignalSpy finished(&check, &VersionCheck::finished);
    check.Start();
    // A second Start while the first check is running must not send another request.
    check.Start();
    QVERIFY(finished.wait(10000));
    // A Start after finished is ignored too; the short wait gives any extra request or signal time
    // to appear.
    check.Start();
    QTest::qWait(50);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(wanted.size(), 1);
    QCOMPARE(server.requests.size(), 1);
}

void tst_VersionCheck::unreachableIsSilent()
{
    // A port that was just free: nothing listens there.
    QTcpServer probe;
    // Listening on port 0 picks a free port, and closing it leaves no listener, so the request
    // fails to connect.
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    QVERIFY(ServiceAddress::setOverride(QStringLiteral("http://127.0.0.1:%1/").arg(port)));
    VersionCheck check;
    QSignalSpy wanted(&check, &VersionCheck::downloadWanted);
    QSignalSpy after(&check, &VersionCheck::afterCheck);
    QSignalSpy finished(&check, &VersionCheck::finished);
    check.Start();
    // A failed connection still ends with finished, but emits neither downloadWanted nor
    // afterCheck.
    QVERIFY(finished.wait(10000));
    QCOMPARE(wanted.size(), 0);
    QCOMPARE(after.size(), 0);
}

QTEST_GUILESS_MAIN(tst_VersionCheck)
#include "tst_versioncheck.moc"
