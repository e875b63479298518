/*
 * Walks the focus chain from `area` onward and gives the focus to the first visible, enabled
 * descendant that takes Tab focus.
 */
#include "ui/widgets/FocusFirst.h"

#include <QWidget>

namespace lumeno::ui {

bool FocusFirst(QWidget *area)
{
    if (!area)
        return false;
    for (QWidget *w = area->nextInFocusChain(); w && w != area; w = w->nextInFocusChain()) {
        // Widgets outside `area` and widgets that pass their focus to a proxy are skipped.
        if (!area->isAncestorOf(w) || w->focusProxy())
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(area) && w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}

} // namespace lumeno::ui
