#pragma once
// Where the program's own files are and who looks after the program. A program beside its
// files (a build tree, a portable copy) keeps them in its own folder; a program installed
// under a prefix lives in <prefix>/bin with its files in <prefix>/share/lumeno. A program
// that the system's package manager installed carries the package's marker there and is
// updated by that package manager, never by replacing its own file.

#include <QString>

namespace lumeno {

class InstallLayout
{
public:
    explicit InstallLayout(const QString &programDir);
    // The layout of the running program (needs the application object).
    static InstallLayout ofRunningProgram();

    // The file the package puts into the share folder to say who installed the program.
    static QString packageMarkerName() { return QStringLiteral("installed-by-package"); }

    QString programDir() const { return m_programDir; }
    // Installed under a prefix: the program's folder is named bin and has ../share/lumeno beside it.
    bool isInstalled() const;
    // Installed by the system's package manager: the package's marker is in the share folder.
    bool managedByPackageManager() const;
    // The folder of the program's read-only files (help pages, the seed of a new book,
    // translations): share/lumeno when installed, the program's own folder otherwise.
    QString filesDir() const;
    // A file under filesDir(), by its relative path.
    QString file(const QString &relative) const;

    // The per-user folder of books for an installed program: $XDG_DATA_HOME/lumeno
    // (~/.local/share/lumeno when the variable is unset).
    static QString userDataDir();
    // The data folder a start uses when no folder was chosen: the program's own folder for
    // a program beside its files that may write there; the per-user folder for an installed
    // program (its folder holds system files, even where this user could write it) and for
    // one whose folder is read-only.
    QString defaultDataDir() const;

private:
    QString shareDir() const;
    QString m_programDir;
};

// How the user learns of a newer version.
enum class UpdateWay {
    SelfReplace,    // fetch the new program file and put it in place of this one
    PackageManager, // tell the user; the system's package manager updates the program
};

UpdateWay updateWayFor(const InstallLayout &layout);

// What the user is told when a newer version exists and the package manager updates the program.
QString packageManagerUpdateMessage(const QString &announcedVersion);

} // namespace lumeno
