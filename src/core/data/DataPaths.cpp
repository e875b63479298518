/*
 * Builds every path of the book from one data folder: the book file itself, its backup folder and
 * the name of a new working copy.
 */
#include "core/data/DataPaths.h"
#include "core/data/OwnerOnly.h"

#include "core/install/InstallLayout.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

namespace lumeno {

DataPaths DataPaths::resolve(const QString &explicitDir, const QString &programDir)
{
    // An explicit folder is only made absolute, not created here; only the default folder is made,
    // and it is closed to others.
    if (!explicitDir.isEmpty())
        return DataPaths(QDir(explicitDir).absolutePath());
    const QString dir = InstallLayout(programDir).defaultDataDir();
    OwnerOnly::makeDir(dir);
    return DataPaths(dir);
}

QString DataPaths::dataFile() const
{
    return QDir(m_dir).filePath(QStringLiteral("data.dat"));
}

QString DataPaths::backupDir() const
{
    return QDir(m_dir).filePath(QStringLiteral("autobackup"));
}

QString DataPaths::newWorkingCopy() const
{
    auto *rng = QRandomGenerator::global();
    for (;;) {
        // Gives names such as "17~~342.dat"; the loop keeps drawing until it finds a name not yet
        // taken.
        const QString name = QStringLiteral("%1~~%2.dat").arg(rng->bounded(600)).arg(rng->bounded(600));
        const QString path = QDir(m_dir).filePath(name);
        if (!QFileInfo::exists(path))
            return path;
    }
}

} // namespace lumeno
