/*
 * Gives the book's files owner-only read and write, and its folders owner-only access. This
 * happens both when they are created and when existing ones are found open to group or others.
 * Folder creation works upward through missing parents so each one gets the same mode. On Unix,
 * the empty file gets its mode when it is opened rather than afterwards.
 */
#include "core/data/OwnerOnly.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace lumeno {

namespace {

constexpr QFileDevice::Permissions kFileMode
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
constexpr QFileDevice::Permissions kDirMode = kFileMode | QFileDevice::ExeOwner | QFileDevice::ExeUser;
// Having any one of these group or other bits set marks a path as open to others.
constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                             | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// The names the program gives the files it keeps in a book folder.
const QStringList kBookPatterns = {
    QStringLiteral("data.dat"),   QStringLiteral("data.dat-*"), QStringLiteral("data.dat.*"),
    QStringLiteral("data.lock"),  QStringLiteral("*~~*.dat*"),  QStringLiteral("data-*.dat*"),
    QStringLiteral(".sealing-*"),
};

bool openToOthers(const QString &path)
{
    return (QFile::permissions(path) & kOthers) != 0;
}

} // namespace

bool OwnerOnly::restrictFile(const QString &path)
{
    return QFileInfo::exists(path) && QFile::setPermissions(path, kFileMode);
}

bool OwnerOnly::makeDir(const QString &path)
{
    const QString absolute = QDir(path).absolutePath();
    if (QFileInfo(absolute).isDir())
        return true;
    const QString parent = QFileInfo(absolute).absolutePath();
    // The recursion stops at the root, whose parent path is itself.
    if (parent != absolute && !makeDir(parent))
        return false;
    // A failed mkdir still counts as success when the folder exists by then, for example when
    // another process made it in the meantime.
    return QDir().mkdir(absolute, kDirMode) || QFileInfo(absolute).isDir();
}

bool OwnerOnly::createEmptyFile(const QString &path)
{
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    // O_EXCL refuses an existing file; that case still succeeds when the existing file can be
    // narrowed to owner-only.
    if (fd < 0)
        return errno == EEXIST && restrictFile(path);
    ::close(fd);
    return true;
#else
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::NewOnly) && f.setPermissions(kFileMode);
#endif
}

QStringList OwnerOnly::NarrowBook(const QString &dir)
{
    QStringList narrowed;
    const QDir book(dir);
    // Hidden and System are included so that dot-names such as ".sealing-*" are listed as well.
    for (const QString &name : book.entryList(kBookPatterns, QDir::Files | QDir::Hidden | QDir::System)) {
        const QString path = book.filePath(name);
        if (openToOthers(path) && restrictFile(path))
            narrowed << name;
    }
    const QString backups = book.filePath(QStringLiteral("autobackup"));
    if (!QFileInfo(backups).isDir())
        return narrowed;
    // The backup folder gets the folder mode, since it needs execute to be entered.
    if (openToOthers(backups) && QFile::setPermissions(backups, kDirMode))
        narrowed << QStringLiteral("autobackup");
    const QDir backupDir(backups);
    // Every file in the backup folder is narrowed, not only those that match the book's name
    // patterns.
    for (const QString &name : backupDir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString path = backupDir.filePath(name);
        if (openToOthers(path) && restrictFile(path))
            narrowed << QStringLiteral("autobackup/") + name;
    }
    return narrowed;
}

} // namespace lumeno
