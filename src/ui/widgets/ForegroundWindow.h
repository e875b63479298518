#pragma once
// Brings a top-level window to the front with the keyboard, even when the request does
// not come from a click in the program itself (a hot key, a second start). On X11 the
// program's last event time may be older than the user's last focus change, and the
// server or the window manager would then ignore a plain activation.

class QWidget;

namespace lumeno::ui {

class ForegroundWindow
{
public:
    // Shows `window` if hidden, raises it and gives it the keyboard.
    static void Bring(QWidget *window);
};

} // namespace lumeno::ui
