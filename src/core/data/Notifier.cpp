#include "core/data/Notifier.h"

#include <QMetaObject>

namespace lumeno {

Notifier &Notifier::instance()
{
    static Notifier notifier;
    return notifier;
}

void Notifier::post(Notice notice, int param)
{
    Notifier *n = &instance();
    // A notice already on its way says the same: a step that writes twenty entries makes
    // the listeners read the book once, not twenty times.
    const QPair<int, int> key{int(notice), param};
    if (n->m_pending.contains(key))
        return;
    n->m_pending.insert(key);
    QMetaObject::invokeMethod(
        n,
        [n, notice, param, key] {
            n->m_pending.remove(key);
            emit n->delivered(notice, param);
        },
        Qt::QueuedConnection);
}

} // namespace lumeno
