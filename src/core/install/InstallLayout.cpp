/*
 * Works out, from the program's own folder alone, where its read-only files and default data live
 * and how it is updated. isInstalled() is the base test that filesDir(), defaultDataDir() and
 * managedByPackageManager() all branch on, and updateWayFor() turns the package marker check into
 * the update way.
 */
#include "core/install/InstallLayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace lumeno {

namespace {

bool isWritableDir(const QString &dir)
{
    // A missing path or a plain file is never a writable folder, so no probe is made for it.
    if (!QFileInfo(dir).isDir())
        return false;
    // Writing is tested by really creating a file: QTemporaryFile fills in the XXXXXX and removes
    // the probe when it goes out of scope.
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".write-probe-XXXXXX")));
    return probe.open();
}

} // namespace

InstallLayout::InstallLayout(const QString &programDir) : m_programDir(QDir(programDir).absolutePath()) {}

InstallLayout InstallLayout::ofRunningProgram()
{
    return InstallLayout(QCoreApplication::applicationDirPath());
}

QString InstallLayout::shareDir() const
{
    // For /opt/x/bin this gives /opt/x/share/lumeno, because cleanPath folds the .. away.
    return QDir::cleanPath(m_programDir + QStringLiteral("/../share/lumeno"));
}

bool InstallLayout::isInstalled() const
{
    return QFileInfo(m_programDir).fileName() == QLatin1String("bin") && QFileInfo(shareDir()).isDir();
}

bool InstallLayout::managedByPackageManager() const
{
    return isInstalled() && QFileInfo(QDir(shareDir()).filePath(packageMarkerName())).isFile();
}

QString InstallLayout::filesDir() const
{
    return isInstalled() ? shareDir() : m_programDir;
}

QString InstallLayout::file(const QString &relative) const
{
    return QDir(filesDir()).filePath(relative);
}

QString InstallLayout::userDataDir()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("lumeno"));
}

QString InstallLayout::defaultDataDir() const
{
    if (!isInstalled() && isWritableDir(m_programDir))
        return m_programDir;
    return userDataDir();
}

UpdateWay updateWayFor(const InstallLayout &layout)
{
    return layout.managedByPackageManager() ? UpdateWay::PackageManager : UpdateWay::SelfReplace;
}

QString packageManagerUpdateMessage(const QString &announcedVersion)
{
    // The update page names versions as the book does ("当前版本:2.2.0"); the user reads the number.
    QString version = announcedVersion.trimmed();
    // Only the ASCII colon is looked for. For example, " 当前版本:2.2.0 " becomes "（2.2.0）" in the
    // message, and an empty text leaves the brackets out.
    const int colon = version.indexOf(QLatin1Char(':'));
    if (colon >= 0)
        version = version.mid(colon + 1).trimmed();
    return QStringLiteral("Lumeno 有新版本%1。\n"
                          "本程序由系统的软件包管理器安装，请用软件包管理器更新（例如 sudo apt update && sudo apt "
                          "upgrade），不必从网上下载。")
        .arg(version.isEmpty() ? QString() : QStringLiteral("（%1）").arg(version));
}

} // namespace lumeno
