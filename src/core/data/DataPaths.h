#pragma once
// Where the book lives: the data directory holds the data file, its daily backups
// and the working copy made at each start.

#include <QString>

namespace lumeno {

class DataPaths
{
public:
    // `explicitDir` from --data-dir wins; otherwise the program's directory when it is
    // writable and the program is not installed under a prefix, else the per-user folder
    // $XDG_DATA_HOME/lumeno.
    static DataPaths resolve(const QString &explicitDir, const QString &programDir);
    explicit DataPaths(const QString &dir) : m_dir(dir) {}

    QString dir() const { return m_dir; }
    QString dataFile() const;
    QString backupDir() const;
    // A new working-copy name: two random numbers from 0 to 599 joined by "~~".
    QString newWorkingCopy() const;

private:
    QString m_dir;
};

} // namespace lumeno
