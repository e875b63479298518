#pragma once
// Keeps the keyboard's place in sight: whatever widget takes the focus, by Tab, a shortcut
// or the program, every scroll area it lies in scrolls so that it shows.

class QObject;

namespace lumeno::ui {

class FocusInView
{
public:
    // Once per program; `owner` ends the watch when it goes.
    static void Install(QObject *owner);
};

} // namespace lumeno::ui
