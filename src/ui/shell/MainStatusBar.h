#pragma once
// The status bar under the pages: a clock with the short date and time, the blinking tip
// pane, a notice pane for what the user must know about the desktop (hidden while empty),
// the "帮助中心" pane and the version.

#include <QStatusBar>
#include <functional>

class QLabel;
class QTimer;
class QToolButton;

namespace lumeno::ui {

class MainStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    explicit MainStatusBar(QWidget *parent = nullptr);

    static QString firstTip();

    QString tip() const;
    void setTip(const QString &text);
    QString clockText() const;
    QString notice() const;
    void setNotice(const QString &text);

    // What "帮助中心" does; the pane stays off until the help window is there.
    void setHelpHandler(std::function<void()> handler);
    QToolButton *helpPane() const { return m_help; }

private:
    void tick();
    void blink();

    QLabel *m_clock;
    QLabel *m_tip;
    QLabel *m_notice;
    QToolButton *m_help;
    QLabel *m_version;
    QTimer *m_clockTimer;
    QTimer *m_blinkTimer;
    std::function<void()> m_helpHandler;
    bool m_blinkOn = true;
};

} // namespace lumeno::ui
