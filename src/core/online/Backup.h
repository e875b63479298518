#pragma once
// The daily copy of the data file into the backup folder, ten copies kept.

#include <QDate>
#include <QString>

namespace lumeno {

// Copies `dataFile` to `backupDir`/data_yyyymmdd.dat unless the file was modified on
// `today`; then keeps only the ten newest files with the data
// file's extension. Never reports and never touches the data file.
// Returns true when a copy was made.
bool BackupDataFile(const QString &dataFile, const QString &backupDir, const QDate &today);

} // namespace lumeno
