/*
 * Tests the conveniences added to a started main window: the rotating status-bar tip, hiding into
 * a tray icon on minimise, the restore and authorship hotkeys, and the help bubble opened from the
 * status bar. Each test makes a fresh ShellFixture, starts its window with the login showing, and
 * calls install to get the conveniences attached to that window. Tips are advanced by emitting the
 * timer's timeout directly, so the tick count picks the expected text, not elapsed time. Tray
 * presence comes from a probe lambda the test controls, so both desktop cases run on any machine.
 */
#include "ShellFixture.h"

#include "ui/shell/MainStatusBar.h"
#include "ui/shell/ShellConveniences.h"
#include "ui/shell/THelpForm.h"
#include "ui/shell/TipRotator.h"

#include <QBitmap>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using namespace lumeno;
using lumeno::test::ShellFixture;
using lumeno::ui::ShellConveniences;
using lumeno::ui::TfrmMain;
using lumeno::ui::TipRotator;

namespace {

// Install attaches the conveniences to the window, and of(window) then finds that same instance;
// every test goes through this pair.
ShellConveniences &install(TfrmMain &window)
{
    ShellConveniences::Install(window);
    return *ShellConveniences::of(window);
}

// One tick of the tips timer, delivered whether or not the timer runs.
void tick(QTimer *timer)
{
    // Invoking the signal by name on the timer's own thread emits it at once, so the rotator has
    // advanced before tick returns; a failed invocation is recorded by QVERIFY, which leaves only
    // this helper.
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
}

} // namespace

class TestConveniences : public QObject
{
    Q_OBJECT
private slots:
    // Rows give whether to log in, how many ticks to force and the tip then expected in the status
    // bar. By the row names, five ticks close one round and the sixth starts it again, shown as
    // tips.at(1).
    void tips_data()
    {
        QTest::addColumn<bool>("login");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QString>("expected");
        const QStringList tips = TipRotator::tips();
        const QString first = ui::MainStatusBar::firstTip();
        // The text before any effective tick is the status bar's own first tip, so every row
        // without a tick after login expects it.
        QTest::newRow("before login, no tick") << false << 0 << first;
        QTest::newRow("before login, ticks change nothing") << false << 3 << first;
        QTest::newRow("login alone changes nothing") << true << 0 << first;
        QTest::newRow("first tick after login")
            << true << 1
            << QStringLiteral("最小化后，软件缩到右下角的托盘中。只要点右下角的[Lumeno]图标，软件就显示出来。");
        QTest::newRow("fourth tick")
            << true << 4
            << QStringLiteral("通过点击记账的账目，可以灵活修改已保存的单据金额，日期。如果有不当的单据可以删除。");
        QTest::newRow("fifth tick closes the round")
            << true << 5 << QStringLiteral("人不理财，财不理人；咱们好不好，一起来记帐。规划规划咱们的钱途！");
        QTest::newRow("sixth tick starts again") << true << 6 << tips.at(1);
    }
    void tips()
    {
        QFETCH(bool, login);
        QFETCH(int, ticks);
        QFETCH(QString, expected);
        ShellFixture f;
        TfrmMain &w = f.start();
        TipRotator *tips = install(w).tips();
        // Right after start, with the login still up, the timer has not been started.
        QVERIFY(!tips->timer()->isActive());
        if (login) {
            f.logIn();
            QVERIFY(w.loggedIn());
            QVERIFY(tips->timer()->isActive());
            // Logging in starts the timer at 10000 ms, which is the only place the real interval
            // is checked.
            QCOMPARE(tips->timer()->interval(), 10000);
        }
        // Ticks are delivered even when login is false, which is how the second row shows that
        // timeouts before login leave the tip alone.
        for (int i = 0; i < ticks; ++i)
            tick(tips->timer());
        QCOMPARE(w.mainStatusBar()->tip(), expected);
    }

    // trayAtStart is what the probe answers when it is set, tray what it answers at the minimise;
    // the last two rows prove the probe is asked again at the minimise rather than its first
    // answer being kept.
    void minimiseAndTrayRestore_data()
    {
        QTest::addColumn<bool>("trayAtStart");
        QTest::addColumn<bool>("tray");
        QTest::newRow("with a tray the window hides") << true << true;
        QTest::newRow("without a tray it stays minimised") << false << false;
        QTest::newRow("the tray went away since the start") << true << false;
        QTest::newRow("a tray came since the start") << false << true;
    }
    void minimiseAndTrayRestore()
    {
        QFETCH(bool, trayAtStart);
        QFETCH(bool, tray);
        ShellFixture f;
        TfrmMain &w = f.start();
        ShellConveniences &c = install(w);
        QCOMPARE(c.trayIcon()->toolTip(), QStringLiteral("Lumeno"));
        // Captured by reference, so changing desktopTray after setTrayProbe changes what the probe
        // answers later.
        bool desktopTray = trayAtStart;
        c.setTrayProbe([&] { return desktopTray; });
        // Setting the probe already shows or hides the icon according to its answer.
        QCOMPARE(c.trayIcon()->isVisible(), trayAtStart);
        desktopTray = tray;

        // The loop runs twice so that anything the first pass posts in reaction to the minimise is
        // also handled before the checks.
        w.showMinimized();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(w.isMinimized());
        // With a tray the minimised window is also hidden, leaving the icon as the way back;
        // without one it stays visible.
        QCOMPARE(w.isVisible(), !tray);
        QCOMPARE(c.trayIcon()->isVisible(), tray);

        // A right click opens no menu and brings nothing back.
        emit c.trayIcon()->activated(QSystemTrayIcon::Context);
        QCOMPARE(w.isVisible(), !tray);

        // With a tray, a left click (Trigger) on the icon restores; without one, the restore
        // hotkey is fed straight to HotKeyPressed, so no system-wide hotkey has to be registered
        // for the test.
        if (tray)
            emit c.trayIcon()->activated(QSystemTrayIcon::Trigger);
        else
            c.HotKeyPressed(ShellConveniences::RestoreKey);
        QVERIFY(w.isVisible());
        QVERIFY(!w.isMinimized());
    }

    // The authorship hotkey shows exactly one information box whose text is
    // ShellConveniences::authorship().
    void authorshipKey()
    {
        ShellFixture f;
        TfrmMain &w = f.start();
        install(w).HotKeyPressed(ShellConveniences::AuthorshipKey);
        QCOMPARE(f.count(Prompter::Icon::Information), 1);
        QCOMPARE(f.prompter.lastText(), ShellConveniences::authorship());
    }

    // byFocusLoss hides the bubble by activating the main window; otherwise key 0 means a mouse
    // click on 谢谢! and any other value is a key pressed on it.
    void helpWindow_data()
    {
        QTest::addColumn<bool>("byFocusLoss");
        QTest::addColumn<int>("key");
        QTest::newRow("clicking elsewhere hides it") << true << 0;
        QTest::newRow("谢谢! hides it") << false << 0;
        QTest::newRow("esc hides it") << false << int(Qt::Key_Escape);
        QTest::newRow("enter on 谢谢! hides it") << false << int(Qt::Key_Return);
    }
    void helpWindow()
    {
        QFETCH(bool, byFocusLoss);
        QFETCH(int, key);
        ShellFixture f;
        TfrmMain &w = f.start();
        ui::THelpForm *help = install(w).helpForm();
        QToolButton *pane = w.mainStatusBar()->helpPane();
        QVERIFY(pane->isEnabled());
        QVERIFY(!help->isVisible());

        // Two rounds show that each way of hiding leaves the bubble able to open again, centred as
        // before.
        for (int round = 0; round < 2; ++round) {
            QTest::mouseClick(pane, Qt::LeftButton);
            QVERIFY(help->isVisible());
            // Centres may differ by one pixel because halving an odd width or height rounds.
            QVERIFY(qAbs(help->frameGeometry().center().x() - w.frameGeometry().center().x()) <= 1);
            QVERIFY(qAbs(help->frameGeometry().center().y() - w.frameGeometry().center().y()) <= 1);
            if (byFocusLoss) {
                // QTRY waits until the bubble really is the active window; only then does
                // activating the main window count as the bubble losing focus.
                QTRY_VERIFY(help->isActiveWindow());
                w.activateWindow();
            } else if (key) {
                // Focus goes to the button first so the key is handled by the button itself.
                help->thanksButton()->setFocus();
                QTest::keyClick(help->thanksButton(), Qt::Key(key));
            } else
                QTest::mouseClick(help->thanksButton(), Qt::LeftButton);
            // QTRY because the hiding can follow the activation change or key a little later in
            // the event loop.
            QTRY_VERIFY(!help->isVisible());
        }
        QCOMPARE(help->thanksButton()->text(), QStringLiteral("谢谢!"));
    }

    void helpWindowHasTheShapeOfItsPicture()
    {
        ShellFixture f;
        TfrmMain &w = f.start();
        ui::THelpForm *help = install(w).helpForm();
        // The bubble's outline is a window mask; an empty region would mean no shape was set.
        const QRegion shape = help->mask();
        QVERIFY(!shape.isEmpty());
        // The corners of the bubble are cut away; its middle, the badge and the button are inside.
        QVERIFY(!shape.contains(QPoint(1, help->height() - 2)));
        QVERIFY(!shape.contains(QPoint(help->width() - 2, 2)));
        QVERIFY(shape.contains(help->rect().center()));
        QVERIFY(shape.contains(QPoint(56, 46)));
        const QRegion button(help->thanksButton()->geometry());
        // Comparing the intersection with the whole button rectangle checks that no part of the
        // button is clipped, not just one point.
        QCOMPARE(shape.intersected(button), button);
    }

    void helpLinkLeadsToTheShippedPage()
    {
        // The help link must be a file URL to a file that exists; QVERIFY2 prints the path when it
        // does not.
        const QUrl address = ui::THelpForm::helpAddress();
        QVERIFY(address.isLocalFile());
        QVERIFY2(QFileInfo(address.toLocalFile()).isFile(), qPrintable(address.toLocalFile()));
    }
};

QTEST_MAIN(TestConveniences)
#include "tst_conveniences.moc"
