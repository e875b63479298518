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

    // Folds the write-ahead log into the file and empties it. Until then the pages a secret
    // was rewritten in keep their old content in the file. False when the engine could not
    // fold all of it now (another reader); the next fold completes it.
    static bool FoldLogNow(const QSqlDatabase &db);

private:
    QSqlDatabase m_db;
    int m_previous = 0;
};

} // namespace lumeno
