#pragma once
// The book is its owner's alone: every file the program writes beside the book is made
// readable and writable by its owner only, and every folder it makes for the book is
// closed to others. A book left open to others by an older program is narrowed at start.

#include <QString>
#include <QStringList>

namespace lumeno {

class OwnerOnly
{
public:
    // Owner read and write, nothing for group and others. False when the file is missing
    // or its mode cannot be changed.
    static bool restrictFile(const QString &path);
    // Makes `path` and any missing folders above it; each folder made here is the owner's
    // alone, folders that already exist keep their mode.
    static bool makeDir(const QString &path);
    // Creates an empty owner-only file where none exists, so that a writer that would make
    // the file with the usual permissions (the engine) finds it already closed to others.
    static bool createEmptyFile(const QString &path);
    // Narrows the program's own files in the book folder `dir` (the book, its logs and
    // lock, working copies, copies kept aside) and the backup folder with its files, when
    // others may read them. Other files in the folder, and the folder itself, which the
    // user may have chosen for other things too, are left as they are. Returns the names
    // narrowed, relative to `dir`.
    static QStringList NarrowBook(const QString &dir);
};

} // namespace lumeno
