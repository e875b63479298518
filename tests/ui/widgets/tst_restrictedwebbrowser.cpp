#include "ui/widgets/TRestrictedWebBrowser.h"

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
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
};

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

QTEST_MAIN(tst_RestrictedWebBrowser)
#include "tst_restrictedwebbrowser.moc"
