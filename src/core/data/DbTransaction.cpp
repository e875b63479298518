/*
 * Opens an engine transaction only for the outermost guard on a connection, counting live guards
 * per connection name in one shared table; inner guards neither commit nor roll back.
 */
#include "core/data/DbTransaction.h"

#include "core/data/DbError.h"

#include <QHash>
#include <QSqlError>

namespace lumeno {

namespace {
// Depth of open guards per connection; only the main thread writes.
QHash<QString, int> &depths()
{
    static QHash<QString, int> d;
    return d;
}
} // namespace

DbTransaction::DbTransaction(const QSqlDatabase &db) : m_db(db)
{
    int &depth = depths()[m_db.connectionName()];
    m_outermost = depth == 0;
    if (m_outermost && !m_db.transaction())
        throw DbError(m_db.lastError().text());
    // The depth grows only after a successful begin, so a begin that throws leaves the count as it
    // was.
    ++depth;
}

DbTransaction::~DbTransaction()
{
    --depths()[m_db.connectionName()];
    if (m_outermost && !m_done)
        m_db.rollback();
}

void DbTransaction::commit()
{
    m_done = true;
    // A failed commit is rolled back before throwing, and m_done is already set, so the destructor
    // rolls back nothing more.
    if (m_outermost && !m_db.commit()) {
        const QString error = m_db.lastError().text();
        m_db.rollback();
        throw DbError(error);
    }
}

} // namespace lumeno
