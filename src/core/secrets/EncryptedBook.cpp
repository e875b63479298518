/*
 * Moves an encrypted book between its sealed file and a plain working form beside it, and seals or
 * opens the book and its kept copies when encryption is turned on or off. Prepare opens or resumes
 * the working form at start, and LeaveAtRest seals it over data.dat at shutdown; both use the name
 * WorkingForm gives. Encrypt and Decrypt rewrite each file in place through a temporary plain file
 * named by besideName, putting its modification time back afterwards. CheckSealedCopiesWith
 * installs a closure in DataFile that opens sealed copies under a held duplicate of the key.
 */
#include "core/secrets/EncryptedBook.h"

#include "core/data/Backup.h"
#include "core/data/OwnerOnly.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>
#include <memory>
#include <sodium.h>

namespace lumeno {

namespace {

using Failure = SealedBook::Failure;

// Example: data.dat with "plain" gives data.dat.plain- followed by the first 8 hex digits of a
// random UUID, the shape that Prepare's stale-file patterns match.
QString besideName(const QString &path, const char *purpose)
{
    return path + QLatin1Char('.') + QLatin1String(purpose) + QLatin1Char('-')
           + QUuid::createUuid().toString(QUuid::Id128).left(8);
}

void removeWithLogs(const QString &path)
{
    // The file and its three sidecar names are each removed if present; a missing name is passed
    // over.
    for (const QString &suffix :
         {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(path + suffix);
}

// Keeps a kept copy's modification time, which says the day it stands for.
void keepTime(const QString &path, const QDateTime &modified)
{
    QFile f(path);
    // When the file cannot be opened, its time stays as the rewrite left it.
    if (f.open(QIODevice::ReadWrite))
        f.setFileTime(modified, QFileDevice::FileModificationTime);
}

// Seals the plain or disguised file `path` in place.
bool sealInPlace(const QString &path, const Keyring &keyring, const BookKey &key, const char *crashPoint)
{
    const QString plain = besideName(path, "plain");
    // The file is first moved aside to the temporary name and then sealed back to its own path.
    // The && chain stops at the first failure, and the temporary name is removed whatever the
    // outcome.
    bool ok = DataFile::ReplaceFile(path, plain) && DataFile::RestoreDataFile(plain)
              && SealedBook::Seal(plain, path, keyring, key, crashPoint) == Failure::None;
    QFile::remove(plain);
    return ok;
}

// Opens the sealed file `path` in place, into the disguised form.
bool openInPlace(const QString &path, const BookKey &key, const char *crashPoint)
{
    const QString plain = besideName(path, "plain");
    // Opening writes the plain content to the temporary name, which then replaces the sealed file
    // at path.
    bool ok = SealedBook::Open(path, plain, key) == Failure::None
              && DataFile::ReplaceFile(plain, path, true, nullptr, crashPoint);
    QFile::remove(plain);
    return ok;
}

} // namespace

bool EncryptedBook::IsEncrypted(const DataPaths &paths)
{
    return DataFile::formOf(paths.dataFile()) == DataFile::Form::Sealed;
}

QString EncryptedBook::WorkingForm(const DataPaths &paths)
{
    return paths.dataFile() + QStringLiteral(".work");
}

bool EncryptedBook::SealedUnder(const QString &sealed, const BookKey &key)
{
    return SealedBook::FirstChunkOpens(sealed, key);
}

void EncryptedBook::CheckSealedCopiesWith(const BookKey &key)
{
    if (key.isNull()) {
        DataFile::setSealedCheck({});
        return;
    }
    // The key is duplicated into a shared_ptr because std::function needs a copyable callable and
    // BookKey only moves; the duplicate lives as long as the installed check.
    auto held = std::make_shared<BookKey>(key.Duplicate());
    DataFile::setSealedCheck([held](const QString &path, QString *error) {
        // A copy whose first chunk does not open under this key was sealed under another one and
        // passes as healthy.
        if (!SealedBook::FirstChunkOpens(path, *held))
            return true;
        // The scratch folder and the opened copy in it are removed when the check returns.
        QTemporaryDir scratch;
        const QString plain = scratch.filePath(QStringLiteral("check.dat"));
        const Failure f = SealedBook::Open(path, plain, *held);
        if (f != Failure::None) {
            if (error)
                *error = SealedBook::describe(f, path);
            return false;
        }
        // A copy that opens must also pass the health check, and any kind but a foreign file
        // passes the kind test.
        return DataFile::LooksHealthy(plain, error) && DataFile::KindOf(plain) != DataFile::Kind::Foreign;
    });
}

DataFile::OpenResult EncryptedBook::Prepare(const DataPaths &paths, const BookKey &key, QString *message)
{
    const QString dataFile = paths.dataFile();
    const QString work = WorkingForm(paths);
    const QDate today = QDate::currentDate();
    const bool backupDue = BackupIsDue(dataFile, today);
    QString error;

    // Half-written files of a killed session are of no use: the sealed file stands whole.
    const QDir dir(paths.dir());
    // The patterns need a dot, a dash or six further characters after the name, so the working
    // form data.dat.work itself does not match and survives for the check below.
    for (const QString &stale : dir.entryList({QStringLiteral("data.dat.work.*"), QStringLiteral("data.dat.plain-*"),
                                               QStringLiteral("data.dat.compact-*"), QStringLiteral("data.dat.??????")},
                                              QDir::Files | QDir::Hidden))
        QFile::remove(dir.filePath(stale));

    // Whether the working form exists is all that tells a killed session from a clean start.
    const bool leftover = QFileInfo::exists(work);
    if (leftover) {
        // A session that was killed: its working form holds work newer than the sealed file.
        if (!DataFile::FoldLog(work, &error)) {
            *message = QStringLiteral("上次未正常关闭留下的账本工作文件 %1 的日志未能并入（%2）。为免丢失数据，"
                                      "文件都未作改动。")
                           .arg(work, error);
            return DataFile::OpenResult::Failed;
        }
    } else {
        const Failure f = SealedBook::Open(dataFile, work, key);
        if (f != Failure::None) {
            *message = SealedBook::describe(f, dataFile);
            // A write failure is reported as a failure to open; any other opening error reports
            // the sealed file itself as damaged.
            return f == Failure::WriteFailed ? DataFile::OpenResult::Failed : DataFile::OpenResult::Damaged;
        }
    }
    // The full check runs only on a day a backup is due; other days take the quick one.
    if (!DataFile::LooksHealthy(work, &error, backupDue ? DataFile::Check::Full : DataFile::Check::Quick)) {
        if (leftover) {
            // Kept aside, never deleted; the sealed file opens at the next start.
            const QString aside = QDir(paths.dir())
                                      .filePath(QStringLiteral("data-work-damaged-%1.dat")
                                                    .arg(QUuid::createUuid().toString(QUuid::Id128).left(8)));
            QFile::rename(work, aside);
            *message = QStringLiteral("上次未正常关闭留下的账本工作文件已损坏（%1），已另存为 %2。"
                                      "请重新启动程序，打开上次正常关闭时的账本。")
                           .arg(error, QFileInfo(aside).fileName());
        } else {
            // This working form was just made from the sealed file, so it is removed with its
            // sidecars, and the sealed file is left unchanged.
            removeWithLogs(work);
            *message = QStringLiteral("数据文件 %1 已损坏，无法打开（%2）。文件未作任何改动，"
                                      "请从 autobackup 文件夹中的备份恢复。")
                           .arg(dataFile, error);
        }
        return DataFile::OpenResult::Damaged;
    }
    switch (DataFile::KindOf(work)) {
    case DataFile::Kind::Book: break;
    case DataFile::Kind::Foreign:
        removeWithLogs(work);
        *message = QStringLiteral("文件 %1 不是本程序的数据文件，文件未作任何改动。").arg(dataFile);
        return DataFile::OpenResult::NotABook;
    case DataFile::Kind::Newer:
        removeWithLogs(work);
        *message = QStringLiteral("这个数据文件由较新版本的程序建立，请升级本程序后再打开。");
        return DataFile::OpenResult::TooNew;
    }
    // The kept copy is the sealed file itself: a backup is never in the clear.
    if (backupDue)
        WriteBackup(dataFile, paths.backupDir(), today);
    // Compaction works on the working form, so the sealed file keeps its bytes until shutdown.
    DataFile::CompactDataFile(work);
    return DataFile::OpenResult::Ready;
}

bool EncryptedBook::LeaveAtRest(const DataPaths &paths, const BookKey &key)
{
    const QString work = WorkingForm(paths);
    // No working form means this session opened nothing, and the sealed file already stands.
    if (!QFileInfo::exists(work))
        return true;
    QString error;
    if (!DataFile::FoldLog(work, &error))
        return false;
    // The keyring comes from the current data.dat, so the new seal keeps the same ways in; when it
    // cannot be read, the working form is kept.
    const std::optional<Keyring> keyring = SealedBook::ReadKeyring(paths.dataFile());
    if (!keyring || SealedBook::Seal(work, paths.dataFile(), *keyring, key, "seal") != Failure::None)
        return false;
    // The working form goes only after the seal has succeeded.
    removeWithLogs(work);
    return true;
}

bool EncryptedBook::Encrypt(const DataPaths &paths, const Keyring &keyring, const BookKey &key, QString *error,
                            const std::function<void(int)> &progress)
{
    const QString dataFile = paths.dataFile();
    // A pending log is folded into the book first, so its last changes are in what gets sealed.
    if (DataFile::HasLog(dataFile) && !DataFile::FoldLog(dataFile, error))
        return false;
    // The kept copies first: a crash in between leaves a plain book whose copies are
    // sealed, and the next turn on starts the same work again.
    const QStringList backups = ListBackups(paths.backupDir());
    for (int i = 0; i < backups.size(); ++i) {
        const QString &backup = backups.at(i);
        const DataFile::Form form = DataFile::formOf(backup);
        // Copies already sealed, under any key, are left alone; a copy that fails to seal keeps
        // its old form, and no error is reported for it.
        if (form == DataFile::Form::Plain || form == DataFile::Form::Disguised) {
            const QDateTime modified = QFileInfo(backup).lastModified();
            if (sealInPlace(backup, keyring, key, "seal-backup"))
                keepTime(backup, modified);
        }
        if (progress)
            progress(90 * (i + 1) / (backups.size() + 1));
    }
    const QDateTime modified = QFileInfo(dataFile).lastModified();
    if (!sealInPlace(dataFile, keyring, key, "encrypt")) {
        if (error)
            *error = SealedBook::describe(Failure::WriteFailed, dataFile);
        return false;
    }
    // Sealing is no day's work: the day's backup is still made when it was due.
    keepTime(dataFile, modified);
    if (progress)
        progress(100);
    return true;
}

bool EncryptedBook::Decrypt(const DataPaths &paths, const BookKey &key, QString *error,
                            const std::function<void(int)> &progress)
{
    const QString dataFile = paths.dataFile();
    // The time is read before the rewrite so it can be put back afterwards.
    const QDateTime modified = QFileInfo(dataFile).lastModified();
    // The book first: a crash afterwards leaves copies that its key still opens.
    if (!openInPlace(dataFile, key, "decrypt")) {
        if (error)
            *error = SealedBook::describe(Failure::WriteFailed, dataFile);
        return false;
    }
    keepTime(dataFile, modified);
    const QStringList backups = ListBackups(paths.backupDir());
    for (int i = 0; i < backups.size(); ++i) {
        const QString &backup = backups.at(i);
        // Only copies whose first chunk opens under this key are opened.
        if (DataFile::formOf(backup) == DataFile::Form::Sealed && SealedUnder(backup, key)) {
            const QDateTime backupTime = QFileInfo(backup).lastModified();
            if (openInPlace(backup, key, "decrypt-backup"))
                keepTime(backup, backupTime);
        }
        if (progress)
            progress(10 + 90 * (i + 1) / backups.size());
    }
    if (progress)
        progress(100);
    return true;
}

int EncryptedBook::Rewrap(const DataPaths &paths, const BookKey &key, const Keyring &keyring,
                          const QString &oldPassword, const QString &newPassword, bool *bookOk)
{
    *bookOk = SealedBook::Rewrap(paths.dataFile(), keyring, "rewrap") == Failure::None;
    // bookOk is set before the copies are touched, and they are rewrapped whether or not the book
    // was.
    int rewrapped = 0;
    for (const QString &backup : ListBackups(paths.backupDir())) {
        if (DataFile::formOf(backup) != DataFile::Form::Sealed)
            continue;
        // A copy under the current key takes keyring as it stands.
        if (SealedUnder(backup, key)) {
            rewrapped += SealedBook::Rewrap(backup, keyring, "rewrap-backup") == Failure::None ? 1 : 0;
            continue;
        }
        std::optional<Keyring> own = SealedBook::ReadKeyring(backup);
        if (!own)
            continue;
        // A copy under an older key needs its own key, unlocked with the old password; a copy that
        // password does not open is skipped.
        const BookKey ownKey = own->Unlock(Keyring::Way::Password, oldPassword);
        if (ownKey.isNull())
            continue;
        // The new password slot wraps that copy's own key, so its content stays sealed as it was.
        own->Add(Keyring::Way::Password, newPassword, ownKey);
        rewrapped += SealedBook::Rewrap(backup, *own, "rewrap-backup") == Failure::None ? 1 : 0;
    }
    return rewrapped;
}

} // namespace lumeno
