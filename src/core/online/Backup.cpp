/*
 * Makes at most one dated copy of the data file per day, then prunes the older copies by name.
 */
#include "core/online/Backup.h"

#include "core/data/DataFile.h"

#include <QDir>
#include <QFileInfo>

namespace lumeno {

bool BackupDataFile(const QString &dataFile, const QString &backupDir, const QDate &today)
{
    QDir dir(backupDir);
    if (!dir.exists() && !QDir().mkdir(backupDir))
        return false;
    const QFileInfo info(dataFile);
    if (!info.exists() || !info.isReadable())
        return false;
    if (info.lastModified().date() == today)
        return false;

    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString target =
        dir.filePath(QStringLiteral("data_") + today.toString(QStringLiteral("yyyyMMdd")) + suffix);
    // A full disk or an unwritable folder leaves no partial copy behind.
    if (!DataFile::ReplaceFile(dataFile, target))
        return false;

    // The names embed yyyyMMdd, so name order is date order and takeFirst drops the oldest. Any
    // other file with the same extension also counts toward the ten, and with no extension the
    // pattern "*" matches every file in the folder.
    QStringList names = dir.entryList({QLatin1Char('*') + suffix}, QDir::Files, QDir::Name);
    while (names.size() > 10)
        dir.remove(names.takeFirst());
    return true;
}

} // namespace lumeno
