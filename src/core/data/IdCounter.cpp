/*
 * Reserves a block of numbers by reading the counter's last value and storing the last number
 * handed out, both inside one transaction.
 */
#include "core/data/IdCounter.h"

#include "core/data/DbTransaction.h"
#include "core/data/Sql.h"

namespace lumeno {

int IdCounter::Reserve(const QSqlDatabase &db, const QString &counter, int count)
{
    DbTransaction t(db);
    const QVariant last = sql::scalar(db, QStringLiteral("select IDValue from dIDInfo where IDType=?"), {counter});
    // A missing counter counts as 0. Reserving 3 from a stored 10 returns 11 and stores 13; a new
    // counter returns 1 and stores `count`.
    const int first = (last.isValid() ? last.toInt() : 0) + 1;
    if (last.isValid())
        sql::exec(db, QStringLiteral("update dIDInfo set IDValue=? where IDType=?"), {first + count - 1, counter});
    else
        sql::exec(db, QStringLiteral("insert into dIDInfo(IDType, IDValue) values(?, ?)"), {counter, first + count - 1});
    t.commit();
    return first;
}

} // namespace lumeno
