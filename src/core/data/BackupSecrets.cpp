#include "core/data/BackupSecrets.h"

#include "core/data/Backup.h"
#include "core/data/DataFile.h"
#include "core/data/DbError.h"
#include "core/data/PasswordStore.h"
#include "core/data/Sql.h"
#include "core/data/WebPasswordVault.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <new>

namespace lumeno {

namespace {

// A plain working copy of one kept copy, removed with its owner.
class WorkingCopy
{
public:
    explicit WorkingCopy(const QString &backup)
        : m_path(QDir(QFileInfo(backup).absolutePath())
                     .filePath(QStringLiteral(".sealing-%1.tmp").arg(QUuid::createUuid().toString(QUuid::Id128))))
    {
        m_ok = DataFile::ReplaceFile(backup, m_path) && DataFile::RestoreDataFile(m_path);
    }
    ~WorkingCopy() { QFile::remove(m_path); }
    WorkingCopy(const WorkingCopy &) = delete;
    WorkingCopy &operator=(const WorkingCopy &) = delete;
    bool ok() const { return m_ok; }
    QString path() const { return m_path; }

private:
    QString m_path;
    bool m_ok = false;
};

bool hasColumn(const QSqlDatabase &db, const QString &table, const QString &column)
{
    return sql::scalar(db, QStringLiteral("select count(*) from pragma_table_info(?) where name=?"), {table, column})
               .toInt()
           > 0;
}

// The password the copy's web passwords are sealed under, read before its settings are
// converted; nothing when it cannot be known yet.
std::optional<QString> copyPassword(const QSqlDatabase &db, const std::optional<QString> &loginPassword)
{
    QSqlQuery q = sql::exec(db, QStringLiteral("select LoginPwd from dSysCfg"));
    if (!q.next())
        return QString();
    const QString stored = q.value(0).toString();
    if (stored.isEmpty() || !PasswordStore::IsHash(stored))
        return stored;
    // A copy whose hash the password in force does not match is sealed under that password
    // all the same: nothing stays in clear, and it opens again once that password is set.
    return loginPassword;
}

// Seals what the open copy keeps in clear; true when it changed.
bool sealCopy(const QSqlDatabase &db, const std::optional<QString> &loginPassword)
{
    const bool webBook = hasColumn(db, QStringLiteral("dWebInfo"), QStringLiteral("LoginPwd"));
    const bool plainWeb = webBook && WebPasswordVault::HasPlainPasswords(db);
    if (!plainWeb && !PasswordStore::HasPlainSecrets(db))
        return false;
    const std::optional<QString> password = copyPassword(db, loginPassword);
    bool changed = PasswordStore::ConvertPlainPassword(db);
    if (plainWeb && password) {
        if (!hasColumn(db, QStringLiteral("dSysCfg"), QStringLiteral("WebKeySalt")))
            sql::exec(db, QStringLiteral("alter table dSysCfg add WebKeySalt TEXT"));
        changed = WebPasswordVault::SealPlainPasswords(db, *password) || changed;
    }
    return changed;
}

bool sealBackup(const QString &backup, const std::optional<QString> &loginPassword)
{
    const WorkingCopy work(backup);
    if (!work.ok())
        return false;
    const QString name = QStringLiteral("seal-backup-") + QUuid::createUuid().toString(QUuid::Id128);
    bool changed = false;
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(work.path());
        if (db.open()) {
            QSqlQuery q(db);
            // The copy's old pages never go to a journal on disk; a failed copy is dropped whole.
            q.exec(QStringLiteral("pragma journal_mode=MEMORY"));
            q.finish();
            try {
                changed = sealCopy(db, loginPassword);
                ok = true;
            } catch (const DbError &) {
            } catch (const WebPasswordVault::Unavailable &) {
            } catch (const std::bad_alloc &) {}
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!ok || !changed)
        return false;
    // Free pages of the copy may still hold old text; the rebuilt file has none.
    if (!DataFile::CompactDataFile(work.path()))
        return false;
    const QDateTime modified = QFileInfo(backup).lastModified();
    const bool disguised = DataFile::formOf(backup) == DataFile::Form::Disguised;
    if (!DataFile::ReplaceFile(work.path(), backup, disguised))
        return false;
    QFile f(backup);
    if (f.open(QIODevice::ReadWrite))
        f.setFileTime(modified, QFileDevice::FileModificationTime);
    return true;
}

} // namespace

int SealSecretsInBackups(const QString &backupDir, const std::optional<QString> &loginPassword)
{
    int rewritten = 0;
    for (const QString &backup : ListBackups(backupDir))
        rewritten += sealBackup(backup, loginPassword) ? 1 : 0;
    return rewritten;
}

} // namespace lumeno
