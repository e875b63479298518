#pragma once
// The small conveniences of the main window: the tray icon it hides behind when
// minimised, the system-wide hot keys Ctrl+Alt+Y and Ctrl+Alt+R, the rotating tips and
// the help window. Install() puts them into a window once, at its creation.

#include <QObject>
#include <QSystemTrayIcon>
#include <functional>

namespace lumeno::ui {

class GlobalHotKeys;
class NoticeStrip;
class THelpForm;
class TfrmMain;
class TipRotator;

class ShellConveniences : public QObject
{
    Q_OBJECT
public:
    enum HotKey { AuthorshipKey = 1, RestoreKey = 2 };

    static void Install(TfrmMain &window);
    // What Install put into a window; nullptr before.
    static ShellConveniences *of(const TfrmMain &window);

    static QString authorship();

    // Whether minimising goes to the tray: asked again at each minimising, since a tray
    // can come and go while the program runs. It asks the desktop; tests give their own answer.
    bool usesTray() const { return m_trayProbe(); }
    void setTrayProbe(std::function<bool()> probe);

    QSystemTrayIcon *trayIcon() const { return m_tray; }
    TipRotator *tips() const { return m_tips; }
    THelpForm *helpForm() const { return m_help; }

    // Tells the user what happened by itself (a budget passed, entries posted): in the
    // notice strip above the page until acknowledged, in the status bar's tip pane and,
    // while the window is hidden in the tray, as a tray message.
    void Tell(const QString &title, const QString &text);
    NoticeStrip *noticeStrip() const { return m_notices; }
    // The last tray message, for tests where no tray shows it.
    QString lastTrayMessage() const { return m_lastTrayMessage; }

    // What a hot key does, whichever way it arrives.
    void HotKeyPressed(int id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ShellConveniences(TfrmMain &window);
    void registerHotKeys();
    void trayActivated(QSystemTrayIcon::ActivationReason reason);

    TfrmMain &m_window;
    QSystemTrayIcon *m_tray;
    GlobalHotKeys *m_hotKeys;
    TipRotator *m_tips;
    THelpForm *m_help;
    NoticeStrip *m_notices = nullptr;
    std::function<bool()> m_trayProbe;
    QString m_lastTrayMessage;
};

} // namespace lumeno::ui
