#pragma once
// While a secret is rewritten, the engine zeroes the space the old value leaves behind;
// otherwise an old plain text could linger in the file's free pages.

#include <QSqlDatabase>

namespace lumeno {

class SecureDelete
{
public:
    explicit SecureDelete(const QSqlDatabase &db);
    ~SecureDelete();
    SecureDelete(const SecureDelete &) = delete;
    SecureDelete &operator=(const SecureDelete &) = delete;

private:
    QSqlDatabase m_db;
    int m_previous = 0;
};

} // namespace lumeno
