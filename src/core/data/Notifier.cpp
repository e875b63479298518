#include "core/data/Notifier.h"

#include <QMetaObject>
#include <QPair>
#include <QSet>

namespace lumeno {

namespace {

// The notices posted and not yet delivered.
QSet<QPair<int, int>> &pending()
{
    static QSet<QPair<int, int>> notices;
    return notices;
}

} // namespace

Notifier &Notifier::instance()
{
    static Notifier notifier;
    return notifier;
}

void Notifier::post(Notice notice, int param)
{
    Notifier *n = &instance();
    // A notice already on its way says the same: a step that writes twenty entries makes
    // the listeners read the book once, not twenty times. EntrySaved is the one change
    // notice of the book's figures; its param is the month (yyyymm) of an income or
    // expense entry written, else 0.
    const QPair<int, int> key{int(notice), param};
    if (pending().contains(key))
        return;
    pending().insert(key);
    QMetaObject::invokeMethod(
        n,
        [n, notice, param, key] {
            pending().remove(key);
            emit n->delivered(notice, param);
        },
        Qt::QueuedConnection);
}

} // namespace lumeno
