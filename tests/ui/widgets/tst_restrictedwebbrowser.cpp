#include "LoopbackHttpServer.h"
#include "ui/widgets/TRestrictedWebBrowser.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using lumeno::ui::TRestrictedWebBrowser;

namespace {

// Records the keys and context-menu requests the page itself receives.
const QString kPage
    = QStringLiteral("<html><body style='height:3000px'><p>页</p><script>"
                     "window.seen = [];"
                     "document.addEventListener('keydown', function (e) { window.seen.push(e.key); });"
                     "document.addEventListener('contextmenu', function () { window.seen.push('menu'); });"
                     "</script></body></html>");

QString seen(QWebEngineView &view)
{
    QString result;
    bool done = false;
    view.page()->runJavaScript(QStringLiteral("window.seen ? window.seen.join(',') : ''"), [&](const QVariant &v) {
        result = v.toString();
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        return QStringLiteral("<no answer>");
    return result;
}

bool load(QWebEngineView &view)
{
    QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
    view.setHtml(kPage, QUrl(QStringLiteral("http://127.0.0.1:9/")));
    return loaded.wait(20000) && loaded.first().first().toBool();
}

QWidget *input(QWebEngineView &view)
{
    return view.focusProxy() ? view.focusProxy() : &view;
}

// Input reaches a page only once its renderer is up; until then the engine drops it.
// Types "b" until the page has seen one, then forgets what it saw.
bool readyForInput(QWebEngineView &view)
{
    view.activateWindow();
    if (!QTest::qWaitForWindowActive(&view))
        return false;
    input(view)->setFocus();
    for (int i = 0; i < 100; ++i) {
        QTest::keyClick(input(view), Qt::Key_B);
        if (QTest::qWaitFor([&] { return seen(view).contains(QLatin1Char('b')); }, 200)) {
            bool cleared = false;
            view.page()->runJavaScript(QStringLiteral("window.seen = [];"), [&](const QVariant &) { cleared = true; });
            return QTest::qWaitFor([&] { return cleared; }, 10000);
        }
    }
    return false;
}

// A page of links to addresses a web view must not hand to the desktop, one band each.
const QByteArray kLinks = "<html><body style='margin:0'>"
                          "<a href='mailto:someone@example.test' style='display:block;height:60px'>mail</a>"
                          "<a href='lumeno-test:open-me' style='display:block;height:60px'>custom</a>"
                          "<a href='file:///etc/hostname' style='display:block;height:60px'>file</a>"
                          "<a href='page2.html' style='display:block;height:60px'>web</a>"
                          "<script>window.seen = [];"
                          "document.addEventListener('keydown', function (e) { window.seen.push(e.key); });"
                          "</script></body></html>";

// The offscreen platform has no desktop services of its own; this stands in for them as
// the desktop does it, by starting xdg-open with the address.
class DesktopHandler : public QObject
{
    Q_OBJECT
public slots:
    void open(const QUrl &url) { QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString()}); }
};

QMenu *shownMenu(QWidget &view)
{
    for (QMenu *menu : view.findChildren<QMenu *>())
        if (menu->isVisible())
            return menu;
    return nullptr;
}

} // namespace

class tst_RestrictedWebBrowser : public QObject
{
    Q_OBJECT
private slots:
    void f5NeverReachesThePage_data();
    void f5NeverReachesThePage();
    void noContextMenu_data();
    void noContextMenu();
    void otherSchemesReachNothing_data();
    void otherSchemesReachNothing();
    void initTestCase();

private:
    QTemporaryDir m_bin;
    QString m_ran;
};

// The desktop's handler for other schemes is xdg-open; this one only notes that it ran.
void tst_RestrictedWebBrowser::initTestCase()
{
    m_ran = m_bin.filePath(QStringLiteral("xdg-open.ran"));
    QFile tool(m_bin.filePath(QStringLiteral("xdg-open")));
    QVERIFY(tool.open(QIODevice::WriteOnly));
    tool.write("#!/bin/sh\necho \"$@\" >> '" + m_ran.toLocal8Bit() + "'\n");
    tool.close();
    QVERIFY(tool.setPermissions(tool.permissions() | QFile::ExeOwner | QFile::ExeUser));
    qputenv("PATH", QFile::encodeName(m_bin.path()) + ':' + qgetenv("PATH"));
    qunsetenv("BROWSER");
    qunsetenv("DEFAULT_BROWSER");
    static DesktopHandler desktop;
    for (const QString &scheme : {QStringLiteral("mailto"), QStringLiteral("lumeno-test"), QStringLiteral("file")})
        QDesktopServices::setUrlHandler(scheme, &desktop, "open");
}

void tst_RestrictedWebBrowser::f5NeverReachesThePage_data()
{
    QTest::addColumn<bool>("restricted");
    QTest::addColumn<QString>("expected");
    // The plain view shows that the keys do arrive when nothing stops them.
    QTest::newRow("plain view") << false << QStringLiteral("F5,a");
    QTest::newRow("restricted view") << true << QStringLiteral("a");
}

void tst_RestrictedWebBrowser::f5NeverReachesThePage()
{
    QFETCH(bool, restricted);
    QFETCH(QString, expected);
    std::unique_ptr<QWebEngineView> view(restricted ? new TRestrictedWebBrowser(false) : new QWebEngineView);
    view->resize(400, 300);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    QVERIFY(load(*view));
    QVERIFY(readyForInput(*view));
    QSignalSpy started(view.get(), &QWebEngineView::loadStarted);
    QTest::keyClick(input(*view), Qt::Key_F5);
    QTest::keyClick(input(*view), Qt::Key_A);
    QTRY_VERIFY_WITH_TIMEOUT(seen(*view).endsWith(QLatin1Char('a')), 10000);
    QCOMPARE(seen(*view), expected);
    QCOMPARE(started.size(), 0);
}

void tst_RestrictedWebBrowser::noContextMenu_data()
{
    QTest::addColumn<bool>("restricted");
    QTest::newRow("plain view") << false;
    QTest::newRow("restricted view") << true;
}

void tst_RestrictedWebBrowser::noContextMenu()
{
    QFETCH(bool, restricted);
    std::unique_ptr<QWebEngineView> view(restricted ? new TRestrictedWebBrowser(false) : new QWebEngineView);
    view->resize(400, 300);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    QVERIFY(load(*view));
    QVERIFY(readyForInput(*view));
    QWidget *target = input(*view);
    QTest::mouseClick(target, Qt::RightButton, {}, QPoint(50, 50));
    // The page saw the right click in both cases; only the plain view answers with a menu.
    QTRY_VERIFY_WITH_TIMEOUT(seen(*view).contains(QStringLiteral("menu")), 10000);
    if (!restricted) {
        QTRY_VERIFY_WITH_TIMEOUT(shownMenu(*view), 10000);
        return;
    }
    // The engine asks for its menu after the page has seen the click; give that request
    // the same chance the plain view's menu got.
    QTest::qWait(500);
    QVERIFY(!shownMenu(*view));
    QVERIFY(!QApplication::activePopupWidget());
}

// A click on a link, or a script, asks for a mail, custom-scheme or local-file address:
// the restricted view stays on its page and starts no handler; a web link still opens.
// The plain view shows that the desktop's handler is reached when nothing stops it.
void tst_RestrictedWebBrowser::otherSchemesReachNothing_data()
{
    QTest::addColumn<bool>("restricted");
    QTest::addColumn<int>("band");       // the link clicked, -1 for none
    QTest::addColumn<QString>("script"); // run instead of a click
    QTest::addColumn<QString>("ends");   // the page shown at the end
    QTest::addColumn<bool>("handed");    // the desktop's handler was started
    QTest::newRow("plain view, mail link") << false << 0 << QString() << QStringLiteral("/links.html") << true;
    QTest::newRow("mail link") << true << 0 << QString() << QStringLiteral("/links.html") << false;
    QTest::newRow("custom-scheme link") << true << 1 << QString() << QStringLiteral("/links.html") << false;
    QTest::newRow("file link") << true << 2 << QString() << QStringLiteral("/links.html") << false;
    QTest::newRow("mail from script") << true << -1 << QStringLiteral("location.href='mailto:x@example.test'")
                                      << QStringLiteral("/links.html") << false;
    QTest::newRow("custom scheme from script")
        << true << -1 << QStringLiteral("location.href='lumeno-test:from-script'") << QStringLiteral("/links.html")
        << false;
    QTest::newRow("custom scheme in a frame")
        << true << -1
        << QStringLiteral(
               "var f=document.createElement('iframe');f.src='lumeno-test:frame';document.body.appendChild(f)")
        << QStringLiteral("/links.html") << false;
    QTest::newRow("window.open") << true << -1 << QStringLiteral("window.open('lumeno-test:window')")
                                 << QStringLiteral("/links.html") << false;
    QTest::newRow("web link still opens") << true << 3 << QString() << QStringLiteral("/page2.html") << false;
}

void tst_RestrictedWebBrowser::otherSchemesReachNothing()
{
    QFETCH(bool, restricted);
    QFETCH(int, band);
    QFETCH(QString, script);
    QFETCH(QString, ends);
    QFETCH(bool, handed);
    QFile::remove(m_ran);
    lumeno::test::LoopbackHttpServer server;
    server.serve(QStringLiteral("/links.html"), kLinks, "text/html");
    server.serve(QStringLiteral("/page2.html"), "<html><body>2</body></html>", "text/html");

    std::unique_ptr<QWebEngineView> view(restricted ? new TRestrictedWebBrowser(false) : new QWebEngineView);
    view->resize(400, 300);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    QSignalSpy loaded(view.get(), &QWebEngineView::loadFinished);
    view->setUrl(server.url(QStringLiteral("links.html")));
    QVERIFY(loaded.wait(20000));
    QVERIFY(loaded.first().first().toBool());
    if (band >= 0) {
        QVERIFY(readyForInput(*view));
        QTest::mouseClick(input(*view), Qt::LeftButton, {}, QPoint(20, band * 60 + 30));
    } else {
        view->page()->runJavaScript(script);
    }
    if (handed) {
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_ran), 10000);
    } else if (ends != QLatin1String("/links.html")) {
        QTRY_COMPARE_WITH_TIMEOUT(view->url().path(), ends, 10000);
    } else {
        // a refused address leaves nothing to wait for: give a handler time to show up
        QTest::qWait(2000);
    }
    QVERIFY2(handed == QFile::exists(m_ran), QFile::exists(m_ran) ? "the desktop's handler was started" : "");
    QCOMPARE(view->url().path(), ends);
}

QTEST_MAIN(tst_RestrictedWebBrowser)
#include "tst_restrictedwebbrowser.moc"
