/*
 * Computes a window's place from plain rectangles in fitted, then applies it in placeInside using
 * the window's measured frame.
 */
#include "ui/widgets/ScreenFit.h"

#include <QScreen>
#include <QWidget>

namespace lumeno::ui {

QRect ScreenFit::fitted(QSize wanted, QSize minimum, const QRect &available, const QMargins &frame)
{
    // The room is at least 1x1, so an area smaller than the frame still gives a valid size.
    const QSize room = available.marginsRemoved(frame).size().expandedTo(QSize(1, 1));
    // The minimum is applied first, and the room then caps the result. For example, wanted
    // 800x600, minimum 400x300 and room 1000x500 give 800x500.
    const QSize size = wanted.expandedTo(minimum).boundedTo(room);
    QRect r(QPoint(0, 0), size);
    const QRect framed = r.marginsAdded(frame);
    // The framed rectangle is centred, not the bare window, so the frame is centred along with it.
    r.moveTopLeft(available.center() - framed.center());
    // Centring rounds; the frame's top left corner stays inside the area.
    r.moveLeft(qMax(r.left(), available.left() + frame.left()));
    r.moveTop(qMax(r.top(), available.top() + frame.top()));
    return r;
}

void ScreenFit::placeInside(QWidget &window)
{
    const QScreen *screen = window.screen();
    if (!screen)
        return;
    QMargins frame(window.geometry().left() - window.frameGeometry().left(),
                   window.geometry().top() - window.frameGeometry().top(),
                   window.frameGeometry().right() - window.geometry().right(),
                   window.frameGeometry().bottom() - window.geometry().bottom());
    // A window not yet shown and still without margins gets the assumed frame.
    if (frame.isNull() && !window.isVisible())
        frame = assumedFrame();
    const QRect r = fitted(window.size(), window.minimumSize(), screen->availableGeometry(), frame);
    window.resize(r.size());
    // move() places the frame's corner, so the frame offset is taken off the inner position.
    window.move(r.topLeft() - QPoint(frame.left(), frame.top()));
}

} // namespace lumeno::ui
