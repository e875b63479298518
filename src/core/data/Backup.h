#pragma once
// The daily copy of the data file into the backup folder, ten copies kept, and the way
// back: putting a kept copy in place of the book, the book itself kept aside first.

#include <QDate>
#include <QString>
#include <QStringList>

namespace lumeno {

class DataPaths;

// True when the day's copy of `dataFile` is still to be made: the file was last
// modified before `today` (a file used today was copied at today's first start).
bool BackupIsDue(const QString &dataFile, const QDate &today);
// Copies `dataFile` to `backupDir`/data_yyyymmdd.dat, replacing a copy of that name,
// without asking whether one is due. Never touches the data file. The caller backs up
// only a file it has checked.
bool WriteBackup(const QString &dataFile, const QString &backupDir, const QDate &today);
// Keeps the ten newest healthy files with the data file's extension (`suffix`, with its
// dot) and removes older ones. A damaged file does not count: it is removed once a newer
// healthy one exists, and kept while none does. Checks each file kept, so it may take a
// while on a large book; does nothing while the folder holds ten files or fewer.
void PruneBackups(const QString &backupDir, const QString &suffix);
// The whole daily step: the copy when due, then the pruning. Never reports and never
// touches the data file. Returns true when a copy was made.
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
