#include "ui/widgets/FocusInView.h"

#include <QApplication>
#include <QScrollArea>
#include <QWidget>

namespace lumeno::ui {

void FocusInView::Install(QObject *owner)
{
    QObject::connect(qApp, &QApplication::focusChanged, owner, [](QWidget *, QWidget *now) {
        if (!now)
            return;
        // From the innermost area out, so that an area inside another is brought in sight too.
        QWidget *target = now;
        for (QWidget *w = now->parentWidget(); w; w = w->parentWidget()) {
            auto *area = qobject_cast<QScrollArea *>(w);
            if (area && area->widget() && area->widget()->isAncestorOf(now)) {
                area->ensureWidgetVisible(target, 8, 8);
                target = area;
            }
            if (w->isWindow())
                break;
        }
    });
}

} // namespace lumeno::ui
