/*
 * Tests how UpdatePage reads the plain-text update page, and how PageText turns an HTTP reply into
 * that text. Parse checks the heading on the first line and compares the second line's version
 * with the program's own. It takes the download address after the first colon of the third line,
 * or of the fourth if the third has none, and returns an address only for a newer version.
 * downloadUrl then accepts the address only for http and https, and htmlText feeds FromReply's
 * output straight into Parse.
 */
#include "core/online/PageText.h"
#include "core/online/UpdatePage.h"

#include <QTest>

using lumeno::PageText;
using lumeno::UpdatePage;

class tst_UpdatePage : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void downloadUrl_data();
    void downloadUrl();
    void htmlText_data();
    void htmlText();
};

void tst_UpdatePage::parse_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("recognised");
    QTest::addColumn<QString>("address");

    const QString head = QStringLiteral("软件更新网页\r\n");
    // The rows treat 2.1.0 as the program's own number, so an equal version gives a recognised
    // page with no address.
    QTest::newRow("own version: nothing to fetch")
        << head + QStringLiteral("当前版本:2.1.0\r\n下载:http://h/new\r\n") << true << QString();
    // An older build is never fetched, nor one whose version cannot be compared.
    QTest::newRow("lower version: nothing to fetch")
        << head + QStringLiteral("当前版本:2.0.9\r\n下载:http://h/new\r\n") << true << QString();
    // 2.1 and 2.1.0 compare as the same number, so this version is not newer.
    QTest::newRow("same number written longer: nothing to fetch")
        << head + QStringLiteral("当前版本:2.1\r\n下载:http://h/new\r\n") << true << QString();
    QTest::newRow("version without a number: nothing to fetch")
        << head + QStringLiteral("当前版本:最新\r\n下载:http://h/new\r\n") << true << QString();
    // Parts are compared as numbers: 10 exceeds 1 in the second part, so this version is newer.
    QTest::newRow("numbers compared, not text")
        << head + QStringLiteral("当前版本:2.10.0\r\n下载:http://h/new\r\n") << true << QStringLiteral("http://h/new");
    // The address is trimmed of its surrounding blanks, and later lines are ignored.
    QTest::newRow("third line followed by a fourth")
        << head + QStringLiteral("当前版本:2.2.0\r\n下载: http://h/a.bin \r\n其他:http://x/\r\n") << true
        << QStringLiteral("http://h/a.bin");
    // A page with only two lines is still recognised, but has no address.
    QTest::newRow("two lines only") << head + QStringLiteral("当前版本:2.2.0\r\n") << true << QString();
    QTest::newRow("two lines, no line end") << head + QStringLiteral("当前版本:2.2.0") << true << QString();
    QTest::newRow("third line without colon, fourth with one")
        << head + QStringLiteral("当前版本:2.2.0\r\n新版本\r\n下载:http://h/b\r\n") << true
        << QStringLiteral("http://h/b");
    // Blanks and tabs around each line are trimmed before the heading and version are read.
    QTest::newRow("blanks and control characters around the lines")
        << QStringLiteral(" \t软件更新网页 \r\n  当前版本:2.1.0\t\r\n下载:http://h/c\r\n") << true << QString();
    // Splitting at the first colon keeps the port's colon inside the address.
    QTest::newRow("first colon of the line wins") << head + QStringLiteral("当前版本:2.2.0\r\n下载:http://h:8080/d\r\n")
                                                  << true << QStringLiteral("http://h:8080/d");
    QTest::newRow("bare line feeds") << QStringLiteral("软件更新网页\n当前版本:2.2.0\n下载:http://h/e\n") << true
                                     << QStringLiteral("http://h/e");
    QTest::newRow("wrong heading") << QStringLiteral("更新\r\n当前版本:2.2.0\r\n下载:http://h/f\r\n") << false
                                   << QString();
    QTest::newRow("empty page") << QString() << false << QString();
    QTest::newRow("colon beyond 300 characters after line 2")
        << head + QStringLiteral("当前版本:2.2.0\r\n") + QString(300, QLatin1Char('x')) + QStringLiteral(":http://h/g")
        << true << QString();
    QTest::newRow("address kept to 200 characters")
        << head + QStringLiteral("当前版本:2.2.0\r\n下载:http://h/") + QString(250, QLatin1Char('a')) << true
        << QStringLiteral("http://h/") + QString(191, QLatin1Char('a'));
}

void tst_UpdatePage::parse()
{
    QFETCH(QString, page);
    QFETCH(bool, recognised);
    QFETCH(QString, address);
    const UpdatePage::Result r = UpdatePage::Parse(page);
    QCOMPARE(r.recognised, recognised);
    QCOMPARE(r.address, address);
    // wantsDownload must agree with whether an address was found.
    QCOMPARE(r.wantsDownload(), !address.isEmpty());
}

void tst_UpdatePage::downloadUrl_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("http") << QStringLiteral("http://h/new") << true;
    QTest::newRow("https") << QStringLiteral("https://h/new") << true;
    // Schemes other than http and https, and addresses without a scheme, give an empty URL.
    QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
    QTest::newRow("relative") << QStringLiteral("new.bin") << false;
    QTest::newRow("ftp") << QStringLiteral("ftp://h/new") << false;
}

void tst_UpdatePage::downloadUrl()
{
    QFETCH(QString, address);
    QFETCH(bool, accepted);
    UpdatePage::Result r;
    r.address = address;
    QCOMPARE(!UpdatePage::downloadUrl(r).isEmpty(), accepted);
}

void tst_UpdatePage::htmlText_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("address");
    // <br> is matched in upper and lower case and in its self-closing form, and &amp; is decoded
    // to &.
    const QByteArray lines
        = QStringLiteral("软件更新网页<br>\r\n  当前版本:2.2.0<BR/>\n下载:http://h/x&amp;y=1<br>").toUtf8();
    QTest::newRow("html lines by <br>") << QByteArray("<html><head><title>t</title></head><body>\r\n" + lines
                                                      + "</body></html>")
                                        << QByteArray("text/html; charset=utf-8") << QStringLiteral("http://h/x&y=1");
    QTest::newRow("paragraphs") << QStringLiteral(
                                       "<html><body><p>软件更新网页</p><p>当前版本:2.2.0</p><p>下载:http://h/p</p>"
                                       "</body></html>")
                                       .toUtf8()
                                << QByteArray("text/html") << QStringLiteral("http://h/p");
    // The charset comes from the meta tag, because the Content-Type header names none. The third
    // line's label does not matter.
    QTest::newRow("gb2312 page") << QByteArray("<html><head><meta charset=\"gb2312\"></head><body>")
                                        + QByteArray::fromHex("c8edbcfeb8fcd0c2cdf8d2b3")  // 软件更新网页
                                        + "<br>" + QByteArray::fromHex("b5b1c7b0b0e6b1be") // 当前版本
                                        + ":2.2.0<br>x:http://h/g</body></html>"
                                 << QByteArray("text/html") << QStringLiteral("http://h/g");
    // Plain text is passed through with its own line ends.
    QTest::newRow("plain text as sent")
        << QStringLiteral("软件更新网页\r\n当前版本:2.2.0\r\n下载:http://h/t\r\n").toUtf8()
        << QByteArray("text/plain; charset=utf-8") << QStringLiteral("http://h/t");
}

void tst_UpdatePage::htmlText()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(QString, address);
    QCOMPARE(UpdatePage::Parse(PageText::FromReply(body, contentType)).address, address);
}

QTEST_GUILESS_MAIN(tst_UpdatePage)
#include "tst_updatepage.moc"
