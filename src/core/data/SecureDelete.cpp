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

} // namespace lumeno
