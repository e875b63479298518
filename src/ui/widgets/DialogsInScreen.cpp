/*
 * Installs a process-wide event filter that fits each top-level QDialog into its screen's
 * available area whenever it is shown. The window frame is measured from the dialog, or an assumed
 * frame is used when the window system has not framed it yet.
 */
#include "ui/widgets/DialogsInScreen.h"

#include "ui/widgets/ScreenFit.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QScreen>

namespace lumeno::ui {

void DialogsInScreen::Install(QObject *owner)
{
    qApp->installEventFilter(new DialogsInScreen(owner));
}

void DialogsInScreen::fit(QWidget &dialog, const QRect &available)
{
    // Frame thickness on each side: the difference between the frame geometry and the client
    // geometry.
    QMargins frame(dialog.geometry().left() - dialog.frameGeometry().left(),
                   dialog.geometry().top() - dialog.frameGeometry().top(),
                   dialog.frameGeometry().right() - dialog.geometry().right(),
                   dialog.frameGeometry().bottom() - dialog.geometry().bottom());
    // Before the window system frames the window the two geometries agree, so the assumed frame is
    // used instead.
    if (frame.isNull())
        frame = ScreenFit::assumedFrame();
    if (available.contains(dialog.geometry().marginsAdded(frame)))
        return;
    // The layout's own minimum is what keeps the buttons; the wished size gives way to it.
    QSize minimum = dialog.minimumSize().expandedTo(dialog.minimumSizeHint());
    const QRect r = ScreenFit::fitted(dialog.size(), minimum, available, frame);
    dialog.resize(r.size());
    // The fitted rectangle includes the frame, so the client position is its corner moved in by
    // the left and top frame widths.
    dialog.move(r.topLeft() - QPoint(frame.left(), frame.top()));
}

bool DialogsInScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (dialog && dialog->isWindow()) {
            if (const QScreen *screen = dialog->screen())
                fit(*dialog, screen->availableGeometry());
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace lumeno::ui
