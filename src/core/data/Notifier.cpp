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
    QMetaObject::invokeMethod(
        n, [n, notice, param] { emit n->delivered(notice, param); }, Qt::QueuedConnection);
}

} // namespace lumeno
