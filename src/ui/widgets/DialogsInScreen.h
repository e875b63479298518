#pragma once
// Keeps every dialog inside the available area of its screen: one that would open larger
// than the area, or partly beyond it, is shrunk (its tables give way and scroll) and moved
// in, so that its buttons stay in sight.

#include <QObject>
#include <QRect>

namespace lumeno::ui {

class DialogsInScreen : public QObject
{
    Q_OBJECT
public:
    // Once per program; watches every dialog shown while `owner` lives.
    static void Install(QObject *owner);

    // Moves and shrinks `dialog` into `available` when its framed geometry is not inside;
    // a dialog already inside stays where it is.
    static void fit(QWidget &dialog, const QRect &available);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};

} // namespace lumeno::ui
