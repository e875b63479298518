#include "core/data/SecureDelete.h"

#include "core/data/Sql.h"

#include <QSqlQuery>

namespace lumeno {

SecureDelete::SecureDelete(const QSqlDatabase &db) : m_db(db)
{
    m_previous = sql::scalar(m_db, QStringLiteral("pragma secure_delete")).toInt();
    sql::exec(m_db, QStringLiteral("pragma secure_delete=1"));
}

SecureDelete::~SecureDelete()
{
    QSqlQuery q(m_db);
    q.exec(QStringLiteral("pragma secure_delete=%1").arg(m_previous));
}

bool SecureDelete::FoldLogNow(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    // busy flag, log frames, frames folded; a file without a log answers 0, -1, -1
    if (!q.exec(QStringLiteral("pragma wal_checkpoint(TRUNCATE)")) || !q.next())
        return false;
    return q.value(0).toInt() == 0;
}

} // namespace lumeno
