/*
 * Adds tray, global hot keys, rotating tips, help window and notice strip to a TfrmMain, as one
 * QObject child found again by its object name. The constructor builds these parts and wires them
 * into the window. The tips start at the TipsTimer login step, the status bar's help pane opens
 * the help form, and pressed hot keys arrive queued at HotKeyPressed. An event filter on the
 * window watches for minimising and hides the window into the tray. Tell sends one message to the
 * tip pane, the notice strip and, while hidden, the tray.
 */
#include "ui/shell/ShellConveniences.h"

#include "core/data/ProgramVersion.h"
#include "core/data/Prompter.h"
#include "ui/shell/MainStatusBar.h"
#include "ui/shell/NoticeStrip.h"
#include "ui/shell/ShellPictures.h"
#include "ui/shell/THelpForm.h"
#include "ui/shell/TfrmMain.h"
#include "ui/shell/TipRotator.h"
#include "ui/widgets/GlobalHotKeys.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

namespace lumeno::ui {

ShellConveniences::ShellConveniences(TfrmMain &window)
    : QObject(&window), m_window(window), m_tray(new QSystemTrayIcon(this)), m_hotKeys(new GlobalHotKeys(this)),
      m_tips(new TipRotator(window.mainStatusBar(), this)), m_help(new THelpForm(&window))
{
    // of() looks for this exact name, so changing it would let Install add a second instance.
    setObjectName(QStringLiteral("ShellConveniences"));

    // The notice strip stands above the pages, across the window, where a menu bar would.
    m_notices = new NoticeStrip(&window);
    // The strip stays hidden until NoticeStrip::add shows it.
    window.setMenuWidget(m_notices);
    m_notices->hide();

    m_tray->setIcon(ShellPictures::appIcon());
    m_tray->setToolTip(QStringLiteral("Lumeno"));
    connect(m_tray, &QSystemTrayIcon::activated, this, &ShellConveniences::trayActivated);
    // Without a tray on the desktop a hidden window could not be brought back.
    setTrayProbe(&QSystemTrayIcon::isSystemTrayAvailable);
    window.installEventFilter(this);

    // The tips are not started here but at the login step.
    window.setLoginStep(TfrmMain::LoginStep::TipsTimer, [this] { m_tips->start(); });

    m_help->hide();
    window.mainStatusBar()->setHelpHandler([this] { m_help->ShowCentredOn(&m_window); });

    // Queued: the authorship box waits for the user, which must not happen inside the
    // windowing system's event delivery.
    connect(m_hotKeys, &GlobalHotKeys::pressed, this, &ShellConveniences::HotKeyPressed, Qt::QueuedConnection);
    registerHotKeys();
    // Registered hot keys are removed when the application quits.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, m_hotKeys, &GlobalHotKeys::removeAll);
}

void ShellConveniences::Install(TfrmMain &window)
{
    // A second Install on the same window does nothing.
    if (!of(window))
        new ShellConveniences(window);
}

ShellConveniences *ShellConveniences::of(const TfrmMain &window)
{
    return window.findChild<ShellConveniences *>(QStringLiteral("ShellConveniences"), Qt::FindDirectChildrenOnly);
}

QString ShellConveniences::authorship()
{
    return QStringLiteral("Lumeno 个人理财 %1，由 Lumeno 开发组编写。开心记账，幸福理财！")
        .arg(ProgramVersion::shortNumber());
}

void ShellConveniences::Tell(const QString &title, const QString &text)
{
    m_window.mainStatusBar()->setTip(text);
    m_notices->add(title, text);
    // A tray message is sent only while the window is hidden and the tray is in use, shown for
    // 10000 ms, and its text is recorded for lastTrayMessage.
    if (!m_window.isVisible() && usesTray()) {
        m_lastTrayMessage = title + QLatin1Char('\n') + text;
        m_tray->showMessage(title, text, QSystemTrayIcon::Information, 10000);
    }
}

void ShellConveniences::setTrayProbe(std::function<bool()> probe)
{
    m_trayProbe = std::move(probe);
    m_tray->setVisible(usesTray());
}

void ShellConveniences::registerHotKeys()
{
    // Where global hot keys are unsupported, none is registered and no notice is set.
    if (!GlobalHotKeys::supported())
        return;
    const struct {
        int id;
        QKeyCombination keys;
        const char16_t *name;
    } keys[] = {
        {AuthorshipKey, QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_Y), u"Ctrl+Alt+Y"},
        {RestoreKey, QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_R), u"Ctrl+Alt+R"},
    };
    QStringList taken;
    // Only the Taken result is reported; other results from add are ignored. Example: if only
    // Ctrl+Alt+R is taken, the notice reads "热键 Ctrl+Alt+R 已被其他程序占用"; if both are, the names are
    // joined with "、".
    for (const auto &k : keys)
        if (m_hotKeys->add(k.id, k.keys) == GlobalHotKeys::Result::Taken)
            taken << QString::fromUtf16(k.name);
    if (!taken.isEmpty())
        m_window.mainStatusBar()->setNotice(
            QStringLiteral("热键 %1 已被其他程序占用").arg(taken.join(QStringLiteral("、"))));
}

void ShellConveniences::HotKeyPressed(int id)
{
    // Ids other than the two known keys are ignored.
    if (id == AuthorshipKey)
        ShowInfo(authorship());
    else if (id == RestoreKey)
        m_window.RestoreFromHotKey();
}

void ShellConveniences::trayActivated(QSystemTrayIcon::ActivationReason reason)
{
    // Only a plain click (Trigger) restores the window; other activations do nothing.
    if (reason == QSystemTrayIcon::Trigger)
        m_window.RestoreFromHotKey();
}

bool ShellConveniences::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window && event->type() == QEvent::WindowStateChange && m_window.isMinimized()) {
        const bool tray = usesTray();
        // Tray visibility is refreshed at each minimising, following the probe's current answer.
        m_tray->setVisible(tray);
        // Hidden, the window leaves the task bar; the tray icon is the way back. Later,
        // so that the minimising has finished first.
        if (tray)
            QTimer::singleShot(0, &m_window, [this] {
                // Checked again because the window may have been restored before the deferred call
                // runs.
                if (m_window.isMinimized())
                    m_window.hide();
            });
    }
    // The event is never consumed; the window still handles it.
    return QObject::eventFilter(watched, event);
}

} // namespace lumeno::ui
