#include "core/data/DataPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace lumeno {

namespace {
bool isWritableDir(const QString &dir)
{
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".write-probe-XXXXXX")));
    return probe.open();
}
} // namespace

DataPaths DataPaths::resolve(const QString &explicitDir, const QString &programDir)
{
    if (!explicitDir.isEmpty())
        return DataPaths(QDir(explicitDir).absolutePath());
    if (isWritableDir(programDir))
        return DataPaths(QDir(programDir).absolutePath());
    const QString user = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(user);
    return DataPaths(user);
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
        const QString name = QStringLiteral("%1~~%2.dat").arg(rng->bounded(600)).arg(rng->bounded(600));
        const QString path = QDir(m_dir).filePath(name);
        if (!QFileInfo::exists(path))
            return path;
    }
}

} // namespace lumeno
