// The system-wide hot keys for real: the program on its own X server, keys sent through
// the X test extension, the window state read back from the server. This test plays the
// window manager and, where asked, the tray.

#include "TestSupport.h"

#include "ui/shell/MainStatusBar.h"
#include "ui/shell/ShellConveniences.h"
#include "ui/shell/TfrmMain.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

using namespace lumeno;

namespace {

// In child mode this program builds the main window on the X server it is given and
// prints what the status bar says about the hot keys.
int childMain(int argc, char *argv[])
{
    // The child builds widgets, so it needs a full QApplication on the display named by DISPLAY in
    // its environment.
    QApplication app(argc, argv);
    // The temporary book supplies the data manager the main window is built on.
    test::TempBook book;
    ui::TfrmMain window(book.dm());
    // The notice printed next is read only after the conveniences are installed; the parent
    // expects it to report the taken hot key.
    ui::ShellConveniences::Install(window);
    // The notice: prefix lets the parent pick the line out of the child's output.
    QTextStream(stdout) << "notice:" << window.mainStatusBar()->notice() << Qt::endl;
    return 0;
}

// Directory of the built program, taken from LUMENO_BIN_DIR.
QString binDir()
{
    return qEnvironmentVariable("LUMENO_BIN_DIR");
}

// Owns one Xvfb process and an xcb connection to it. The tests use it to act as window manager and
// tray, send keys through xdotool, and read window state back from the server. start must succeed
// before other members are used, because they rely on the connection and root window it sets.
class XServer
{
public:
    // Disconnects first, then stops the server: terminate, up to ten seconds of waiting, then
    // kill.
    ~XServer()
    {
        if (m_conn)
            xcb_disconnect(m_conn);
        if (m_proc.state() != QProcess::NotRunning) {
            m_proc.terminate();
            if (!m_proc.waitForFinished(10000))
                m_proc.kill();
            // This final wait reaps the process after a kill.
            m_proc.waitForFinished();
        }
    }

    // Starts Xvfb on a display it picks itself, so parallel runs never meet.
    bool start()
    {
        // -displayfd 1 makes Xvfb choose a free display number and write it to its standard
        // output. TCP listening is turned off.
        m_proc.start(QStringLiteral("Xvfb"),
                     {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                      QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!m_proc.waitForStarted(10000))
            return false;
        QByteArray out;
        // Reads until a full line arrives. Each wait allows 30 seconds, and a failed wait ends the
        // loop.
        while (!out.contains('\n') && m_proc.waitForReadyRead(30000))
            out += m_proc.readAllStandardOutput();
        bool ok = false;
        // E.g. output "99\n" gives display :99. Anything that is not a number makes start fail.
        const int number = out.trimmed().toInt(&ok);
        if (!ok)
            return false;
        m_display = QStringLiteral(":%1").arg(number);
        m_conn = xcb_connect(m_display.toLatin1().constData(), nullptr);
        if (!m_conn || xcb_connection_has_error(m_conn))
            return false;
        // Root window of the first screen, the parent of every window this helper creates.
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data->root;
        return true;
    }

    QString display() const { return m_display; }
    xcb_connection_t *conn() const { return m_conn; }
    xcb_window_t root() const { return m_root; }

    // Environment for programs run on this server: its DISPLAY and the xcb platform.
    // WAYLAND_DISPLAY is removed so Qt does not choose a Wayland session.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // The tray must be the one this test offers, not one found on a session bus.
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        return env;
    }

    xcb_atom_t atom(const char *name) const
    {
        // only_if_exists is 0, so the atom is created when needed. A failed reply gives
        // XCB_ATOM_NONE, and the reply xcb allocates is freed here.
        xcb_intern_atom_reply_t *r
            = xcb_intern_atom_reply(m_conn, xcb_intern_atom(m_conn, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }

    xcb_window_t newWindow(bool map)
    {
        // A plain 100×100 window on the root, mapped if `map`. It is flushed so the server has it
        // before the caller goes on.
        const xcb_window_t w = xcb_generate_id(m_conn);
        xcb_create_window(m_conn, XCB_COPY_FROM_PARENT, w, m_root, 0, 0, 100, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        if (map)
            xcb_map_window(m_conn, w);
        xcb_flush(m_conn);
        return w;
    }

    // Owning the tray selection is what makes a desktop have a tray.
    void offerTray()
    {
        // The selection owner is a new unmapped window. _NET_SYSTEM_TRAY_S0 is the tray selection
        // for screen 0.
        xcb_set_selection_owner(m_conn, newWindow(false), atom("_NET_SYSTEM_TRAY_S0"), XCB_CURRENT_TIME);
        xcb_flush(m_conn);
    }

    // What a window manager does when the user minimises a window.
    void iconify(xcb_window_t w, bool unmap)
    {
        const xcb_atom_t wmState = atom("WM_STATE");
        // WM_STATE {3, 0}: 3 is the ICCCM IconicState, and the second item names no icon window.
        // With `unmap` the window also goes off screen; without it the program has to unmap the
        // window itself.
        const uint32_t iconic[2] = {3, 0};
        xcb_change_property(m_conn, XCB_PROP_MODE_REPLACE, w, wmState, wmState, 32, 2, iconic);
        if (unmap)
            xcb_unmap_window(m_conn, w);
        xcb_flush(m_conn);
    }

    // The program's main window: the big one among its windows on the screen.
    xcb_window_t mainWindowOf(qint64 pid) const
    {
        // xdotool lists visible windows carrying this pid. The first one at least 600 pixels wide
        // is taken, and smaller ones are passed over. XCB_WINDOW_NONE means none qualified yet,
        // which the caller polls on.
        const QStringList ids = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                         QStringLiteral("--pid"), QString::number(pid)})
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &id : ids) {
            const xcb_window_t w = id.toUInt();
            xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(m_conn, xcb_get_geometry(m_conn, w), nullptr);
            const bool big = g && g->width >= 600;
            std::free(g);
            if (big)
                return w;
        }
        return XCB_WINDOW_NONE;
    }

    bool viewable(xcb_window_t w) const
    {
        xcb_get_window_attributes_reply_t *r
            = xcb_get_window_attributes_reply(m_conn, xcb_get_window_attributes(m_conn, w), nullptr);
        // True only when the server reports the window viewable, i.e. mapped with all its
        // ancestors mapped. A failed reply counts as not viewable.
        const bool v = r && r->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(r);
        return v;
    }

    xcb_window_t focus() const
    {
        xcb_get_input_focus_reply_t *r = xcb_get_input_focus_reply(m_conn, xcb_get_input_focus(m_conn), nullptr);
        // Gives XCB_WINDOW_NONE if the focus request fails.
        const xcb_window_t f = r ? r->focus : xcb_window_t(XCB_WINDOW_NONE);
        std::free(r);
        return f;
    }

    void focusOn(xcb_window_t w)
    {
        // Revert-to PointerRoot, so focus falls back to the root under the pointer if `w` goes
        // away.
        xcb_set_input_focus(m_conn, XCB_INPUT_FOCUS_POINTER_ROOT, w, XCB_CURRENT_TIME);
        xcb_flush(m_conn);
    }

    // Another program holding Ctrl+Alt+R: a passive grab of this test's own connection.
    void takeRestoreKey()
    {
        const xcb_setup_t *setup = xcb_get_setup(m_conn);
        // Fetches keysyms for the whole keycode range.
        xcb_get_keyboard_mapping_reply_t *map = xcb_get_keyboard_mapping_reply(
            m_conn, xcb_get_keyboard_mapping(m_conn, setup->min_keycode, setup->max_keycode - setup->min_keycode + 1),
            nullptr);
        // On failure QVERIFY returns only from this helper. The caller's later notice check is
        // what then fails.
        QVERIFY(map);
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(map);
        for (int i = 0; i < xcb_get_keyboard_mapping_keysyms_length(map); ++i) {
            if (syms[i] == 'r') {
                // The first keysym equal to 'r' gives the keycode: index / keysyms_per_keycode +
                // min_keycode. E.g. index 54 with 2 per keycode and min_keycode 8 gives 8 + 27 =
                // 35.
                const xcb_keycode_t code = xcb_keycode_t(setup->min_keycode + i / map->keysyms_per_keycode);
                // Grabs that key with Control plus Mod1 on the root window, so a later grab of the
                // same combination by the program fails.
                xcb_grab_key(m_conn, 0, m_root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, code, XCB_GRAB_MODE_ASYNC,
                             XCB_GRAB_MODE_ASYNC);
                break;
            }
        }
        std::free(map);
        // A round trip, so the grab is in place before anyone else asks.
        std::free(xcb_get_input_focus_reply(m_conn, xcb_get_input_focus(m_conn), nullptr));
    }

    // Runs xdotool against this server; its output, trimmed.
    QString xdotool(const QStringList &args) const
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(QStringLiteral("xdotool"), args);
        // Waits up to 20 seconds. The result is empty if xdotool cannot start or prints nothing.
        p.waitForFinished(20000);
        return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    }

private:
    // The Xvfb process that start launches and the destructor stops.
    QProcess m_proc;
    // ":N" as chosen by Xvfb; empty until start reads it.
    QString m_display;
    // Null until start connects; the destructor disconnects it.
    xcb_connection_t *m_conn = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
};

} // namespace

// Each test starts its own XServer and skips when Xvfb cannot run.
class TestHotKeys : public QObject
{
    Q_OBJECT
private slots:
    void restoreBringsTheProgramBack_data()
    {
        // The rows restore by the hot key with and without a tray, and by starting the program a
        // second time on the same data directory.
        QTest::addColumn<bool>("tray");
        QTest::addColumn<bool>("secondStart");
        QTest::newRow("Ctrl+Alt+R, minimised to the tray") << true << false;
        QTest::newRow("Ctrl+Alt+R, minimised where there is no tray") << false << false;
        QTest::newRow("a second start, minimised to the tray") << true << true;
    }
    void restoreBringsTheProgramBack()
    {
        QFETCH(bool, tray);
        QFETCH(bool, secondStart);
        XServer x;
        if (!x.start())
            QSKIP("Xvfb could not start");
        if (tray)
            x.offerTray();

        QTemporaryDir data;
        const QString program = binDir() + QStringLiteral("/lumeno");
        // --create-data makes a fresh book in `data` before the program is started on it.
        QCOMPARE(
            QProcess::execute(program, {QStringLiteral("--create-data"), QStringLiteral("--data-dir"), data.path()}),
            0);
        QProcess lumeno;
        lumeno.setProcessEnvironment(x.environment());
        // Forwarded channels put the program's output into the test log.
        lumeno.setProcessChannelMode(QProcess::ForwardedChannels);
        lumeno.start(program, {QStringLiteral("--data-dir"), data.path()});
        QVERIFY(lumeno.waitForStarted(20000));
        // Stops the program however the test ends, including after a failed check.
        const auto stop = qScopeGuard([&] {
            lumeno.terminate();
            if (!lumeno.waitForFinished(30000))
                lumeno.kill();
            lumeno.waitForFinished();
        });

        xcb_window_t window = XCB_WINDOW_NONE;
        // Polls for up to a minute until the program's main window is on the server.
        QTRY_VERIFY_WITH_TIMEOUT((window = x.mainWindowOf(lumeno.processId())) != XCB_WINDOW_NONE, 60000);

        // Minimised: with a tray the program itself takes the window off the screen.
        x.iconify(window, !tray);
        // Waits until the window is off screen, whether this test unmapped it or the program did.
        QTRY_VERIFY_WITH_TIMEOUT(!x.viewable(window), 20000);
        // Another window takes the focus, so the restore has to bring focus back and cannot simply
        // leave it where it was.
        const xcb_window_t other = x.newWindow(true);
        x.focusOn(other);
        QCOMPARE(x.focus(), other);

        if (secondStart) {
            QProcess second;
            second.setProcessEnvironment(x.environment());
            // The second start uses the same data directory and must exit 0 within a minute; the
            // running program's window is then expected back.
            second.start(program, {QStringLiteral("--data-dir"), data.path()});
            QVERIFY(second.waitForFinished(60000));
            QCOMPARE(second.exitCode(), 0);
        } else {
            // The key press goes through xdotool, as a real key press would.
            x.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+r")});
        }
        // The window must come back on screen and also regain focus.
        QTRY_VERIFY_WITH_TIMEOUT(x.viewable(window), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(x.focus(), window, 20000);
    }

    // With Ctrl+Alt+R already grabbed by this test's own connection, the child must report the key
    // as taken in its status bar notice.
    void keyTakenByAnotherProgramIsReported()
    {
        XServer x;
        if (!x.start())
            QSKIP("Xvfb could not start");
        x.takeRestoreKey();
        QProcess child;
        child.setProcessEnvironment(x.environment());
        // Runs this same test executable again with --window-child, so main hands over to
        // childMain.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--window-child")});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        QVERIFY2(out.contains(QStringLiteral("notice:热键 Ctrl+Alt+R 已被其他程序占用")), qPrintable(out));
    }
};

int main(int argc, char *argv[])
{
    // --window-child as the only argument selects child mode; anything else runs the tests.
    if (argc == 2 && QByteArray(argv[1]) == "--window-child")
        return childMain(argc, argv);
    // The parent builds no widgets, so a QCoreApplication is enough.
    QCoreApplication app(argc, argv);
    TestHotKeys t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_hotkeys.moc"
