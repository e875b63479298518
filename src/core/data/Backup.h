#pragma once
// The daily copy of the data file into the backup folder, ten copies kept, and the way
// back: putting a kept copy in place of the book, the book itself kept aside first.

#include <QDate>
#include <QString>
#include <QStringList>

namespace lumeno {

class DataPaths;

// Copies `dataFile` to `backupDir`/data_yyyymmdd.dat unless the file was modified on
// `today`; then keeps only the ten newest files with the data
// file's extension. Never reports and never touches the data file.
// Returns true when a copy was made. The caller backs up only a file it has checked.
bool BackupDataFile(const QString &dataFile, const QString &backupDir, const QDate &today);

// The kept daily copies, newest first, as full paths.
QStringList ListBackups(const QString &backupDir);
// The newest kept copy that passes the health check; empty when none does.
QString NewestHealthyBackup(const QString &backupDir);

// Puts `backup` in place of the book. The backup is checked on a copy first; the book
// (with any log of its own) is then kept aside under a new name in the data folder,
// never deleted, and the checked copy renamed over the data file in one step. The book
// must not be open. `asideTag` goes into the name kept aside ("damaged", "replaced").
// On success `keptAs` names the file kept aside (empty when there was no book).
bool RestoreFromBackup(const DataPaths &paths, const QString &backup, const QString &asideTag, QString *keptAs,
                       QString *error);

// The label a kept copy is chosen by: its date and its file name.
QString BackupCaption(const QString &backup);

// A restore chosen while the book is open waits until the book is closed: the program
// then carries it out and starts again on the restored book.
void RequestRestoreAtShutdown(const QString &backup);
// The waiting request, cleared; empty when there is none.
QString TakeRestoreRequest();

} // namespace lumeno
