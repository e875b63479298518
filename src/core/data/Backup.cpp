/*
 * Makes the daily copy of the data file, keeps ten healthy copies, and puts a checked copy back in
 * place of the book. BackupDataFile runs BackupIsDue, then WriteBackup, then PruneBackups with the
 * data file's extension. Copy names carry the date as yyyyMMdd, so reversed name order lists the
 * newest first. RestoreFromBackup stages and checks the backup, keeps the current file and its
 * logs aside, then renames the staged copy over the data file. A restore chosen while the book is
 * open waits in one process-wide string until TakeRestoreRequest empties it.
 */
#include "core/data/Backup.h"

#include "core/data/DataFile.h"
#include "core/data/DataPaths.h"
#include "core/data/OwnerOnly.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <utility>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace lumeno {

namespace {

// The engine's log files sit beside a database under its name plus one of these suffixes, so an
// aside name must be clear of them and a book's own logs move with it.
const QStringList kBesideSuffixes = {QStringLiteral("-wal"), QStringLiteral("-journal"), QStringLiteral("-shm")};

std::filesystem::path fsPath(const QString &path)
{
    return std::filesystem::path(path.toStdU16String());
}

bool syncFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
#ifdef Q_OS_UNIX
    // fsync puts the content on disk before the rename makes it the data file; elsewhere only Qt's
    // buffer is flushed.
    return ::fsync(f.handle()) == 0;
#else
    return f.flush();
#endif
}

// A name in the data folder that nothing else uses, with none of the engine's files beside it.
QString asideName(const DataPaths &paths, const QString &tag)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // Tries names until one is free: a second restore in the same second gets
    // data-<tag>-<stamp>-2.dat.
    for (int n = 1;; ++n) {
        const QString base
            = QStringLiteral("data-%1-%2%3.dat").arg(tag, stamp, n == 1 ? QString() : QStringLiteral("-%1").arg(n));
        const QString path = QDir(paths.dir()).filePath(base);
        bool free = !QFileInfo::exists(path);
        for (const QString &suffix : kBesideSuffixes)
            free = free && !QFileInfo::exists(path + suffix);
        if (free)
            return path;
    }
}

// Keeps the book under `aside` without ever leaving the data file's place empty: a second
// name for the same file where the file system allows it, a full copy otherwise.
bool keepAside(const QString &dataFile, const QString &aside, QString *error)
{
    std::error_code ec;
    // A hard link shares the data file's content under the aside name, so the data file never
    // moves; when linking fails, a full copy is made instead.
    std::filesystem::create_hard_link(fsPath(dataFile), fsPath(aside), ec);
    if (!ec)
        return true;
    return DataFile::ReplaceFile(dataFile, aside, false, error);
}

} // namespace

bool BackupIsDue(const QString &dataFile, const QDate &today)
{
    const QFileInfo info(dataFile);
    // Only the date counts, so a file changed at any time today is not due; a missing or
    // unreadable file is never due.
    return info.exists() && info.isReadable() && info.lastModified().date() != today;
}

bool WriteBackup(const QString &dataFile, const QString &backupDir, const QDate &today)
{
    QDir dir(backupDir);
    if (!dir.exists() && !OwnerOnly::makeDir(backupDir))
        return false;
    const QFileInfo info(dataFile);
    // A data file without an extension gives the copy a bare name data_yyyyMMdd.
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    // A second call on the same day replaces that day's copy.
    const QString target = dir.filePath(QStringLiteral("data_") + today.toString(QStringLiteral("yyyyMMdd")) + suffix);
    // A full disk or an unwritable folder leaves no partial copy behind.
    return DataFile::ReplaceFile(dataFile, target, false, nullptr, "backup");
}

void PruneBackups(const QString &backupDir, const QString &suffix)
{
    constexpr int kKept = 10;
    QDir dir(backupDir);
    const QStringList names = dir.entryList({QLatin1Char('*') + suffix}, QDir::Files, QDir::Name | QDir::Reversed);
    if (names.size() <= kKept)
        return;
    // With twelve files where the newest is damaged and the rest healthy, the damaged one is kept
    // because no newer healthy copy exists yet. Ten healthy copies are then counted, and the last
    // file is removed without being checked.
    int healthy = 0;
    for (const QString &name : names) {
        if (healthy >= kKept)
            dir.remove(name);
        else if (DataFile::IsHealthyBook(dir.filePath(name)))
            ++healthy;
        else if (healthy > 0)
            dir.remove(name); // a newer healthy copy stands in for it
    }
}

bool BackupDataFile(const QString &dataFile, const QString &backupDir, const QDate &today)
{
    if (!QDir(backupDir).exists() && !OwnerOnly::makeDir(backupDir))
        return false;
    // Pruning runs only after a new copy was written.
    if (!BackupIsDue(dataFile, today) || !WriteBackup(dataFile, backupDir, today))
        return false;
    const QString suffix = QFileInfo(dataFile).suffix();
    PruneBackups(backupDir, suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    return true;
}

QStringList ListBackups(const QString &backupDir)
{
    const QDir dir(backupDir);
    QStringList paths;
    // Only names ending in .dat are listed.
    const QStringList names = dir.entryList({QStringLiteral("data_*.dat")}, QDir::Files, QDir::Name | QDir::Reversed);
    for (const QString &name : names)
        paths << dir.filePath(name);
    return paths;
}

QString NewestHealthyBackup(const QString &backupDir)
{
    // Each health check copies the file, so this takes longer the more damaged copies lie ahead of
    // a healthy one.
    for (const QString &backup : ListBackups(backupDir))
        if (DataFile::IsHealthyBook(backup))
            return backup;
    return {};
}

QString BackupCaption(const QString &backup)
{
    const QString name = QFileInfo(backup).fileName();
    // Position 5 skips "data_", and the next eight characters are read as the date; a name whose
    // digits do not form a date is shown alone.
    const QDate day = QDate::fromString(name.mid(5, 8), QStringLiteral("yyyyMMdd"));
    return day.isValid() ? QStringLiteral("%1（%2）").arg(day.toString(QStringLiteral("yyyy-MM-dd")), name) : name;
}

namespace {
// Holds one request at a time; a later request replaces an earlier one.
QString g_restoreRequest;
}

void RequestRestoreAtShutdown(const QString &backup)
{
    g_restoreRequest = backup;
}

QString TakeRestoreRequest()
{
    // Returns the request and leaves the string empty, so a request is carried out once.
    return std::exchange(g_restoreRequest, QString());
}

bool RestoreFromBackup(const DataPaths &paths, const QString &backup, const QString &asideTag, QString *keptAs,
                       QString *error)
{
    const QString dataFile = paths.dataFile();
    const QString staging = paths.newWorkingCopy();
    // Removes the staged copy on every failure and reports the reason.
    auto fail = [&](const QString &why) {
        QFile::remove(staging);
        if (error)
            *error = why;
        return false;
    };

    QString why;
    // The backup is copied as it is and never opened in place, so checking it cannot change it.
    if (!DataFile::ReplaceFile(backup, staging, false, &why))
        return fail(QStringLiteral("无法读取备份 %1：%2").arg(backup, why));
    // An encrypted copy is checked with the key of the book in use, and put back sealed.
    if (DataFile::formOf(staging) == DataFile::Form::Sealed) {
        if (!DataFile::IsHealthyBook(staging, &why))
            return fail(QStringLiteral("备份 %1 已损坏（%2）。").arg(backup, why));
    } else {
        // A disguised copy gets the plain header so the engine can open it; the restored book is
        // left plain.
        DataFile::RestoreDataFile(staging);
        if (!DataFile::LooksHealthy(staging, &why))
            return fail(QStringLiteral("备份 %1 已损坏（%2）。").arg(backup, why));
    }

    QString aside;
    // With no data file, nothing is kept aside and keptAs ends up empty.
    if (QFileInfo::exists(dataFile)) {
        aside = asideName(paths, asideTag);
        if (!keepAside(dataFile, aside, &why))
            return fail(QStringLiteral("无法保存当前的数据文件：%1").arg(why));
        // A log belongs to the book kept aside; beside the restored file it would be
        // replayed into content it does not belong to.
        for (const QString &suffix : kBesideSuffixes) {
            if (!QFileInfo::exists(dataFile + suffix))
                continue;
            std::error_code ec;
            // The log leaves the data file's name before the restored book takes it.
            std::filesystem::rename(fsPath(dataFile + suffix), fsPath(aside + suffix), ec);
            if (ec)
                return fail(QStringLiteral("无法移开日志文件 %1。").arg(dataFile + suffix));
        }
    }

    std::error_code ec;
    // The comma expression runs the rename, then tests ec; the sync comes first so the name only
    // ever points to content already on disk.
    if (!syncFile(staging) || (std::filesystem::rename(fsPath(staging), fsPath(dataFile), ec), ec))
        return fail(QStringLiteral("无法写入数据文件 %1。").arg(dataFile));
    if (keptAs)
        *keptAs = aside;
    return true;
}

} // namespace lumeno
