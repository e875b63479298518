#pragma once
// Where a top-level window goes on its screen: wholly inside the screen's available area
// (the screen less its panels), frame included, no larger than it asks to be, centred.
// A size remembered from a larger screen is shrunk to fit.

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace lumeno::ui {

class ScreenFit
{
public:
    // The window's own geometry (inside its frame) for a wished size on an available area.
    // The minimum size gives way when the area is smaller still.
    static QRect fitted(QSize wanted, QSize minimum, const QRect &available, const QMargins &frame);

    // Frame margins assumed before a window manager has framed the window.
    static QMargins assumedFrame() { return {4, 30, 4, 4}; }

    // Sizes and places the window on its screen with its present frame (the assumed one
    // while it has none yet).
    static void placeInside(QWidget &window);
};

} // namespace lumeno::ui
