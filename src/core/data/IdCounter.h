#pragma once
// The book's identifier counters (dIDInfo): numbers handed out one at a time to a dialog,
// or many at once to an import, always from the same place.

#include <QSqlDatabase>
#include <QString>

namespace lumeno {

class IdCounter
{
public:
    // Hands out `count` consecutive numbers of the counter; returns the first.
    static int Reserve(const QSqlDatabase &db, const QString &counter, int count);
};

} // namespace lumeno
