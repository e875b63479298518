#pragma once
// The rotating tips of the status bar's tip pane: from login on, every ten seconds the
// next of five tips, so the first appears ten seconds after login and they repeat every
// fifty seconds. Before login the pane keeps its starting text.

#include <QObject>
#include <QStringList>

class QTimer;

namespace lumeno::ui {

class MainStatusBar;

class TipRotator : public QObject
{
    Q_OBJECT
public:
    explicit TipRotator(MainStatusBar *bar, QObject *parent = nullptr);

    // The tips by counter value: index 1 is shown first, index 0 last.
    static QStringList tips();

    // Starts the rotation; the login does this.
    void start();
    bool started() const { return m_started; }
    // The ten-second timer, so that a test can make it tick.
    QTimer *timer() const { return m_timer; }

private:
    void tick();

    MainStatusBar *m_bar;
    QTimer *m_timer;
    int m_counter = 0;
    bool m_started = false;
};

} // namespace lumeno::ui
