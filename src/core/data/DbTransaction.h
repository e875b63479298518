#pragma once
// Scope guard around a user operation that writes several statements: everything is
// done or nothing. Rolled back by the destructor unless commit() was reached; nested
// guards on the same connection join the outermost one.

#include <QSqlDatabase>

namespace lumeno {

class DbTransaction
{
public:
    explicit DbTransaction(const QSqlDatabase &db);
    ~DbTransaction();
    DbTransaction(const DbTransaction &) = delete;
    DbTransaction &operator=(const DbTransaction &) = delete;

    // Throws DbError when the engine refuses to commit.
    void commit();

private:
    QSqlDatabase m_db;
    bool m_outermost = false;
    bool m_done = false;
};

} // namespace lumeno
