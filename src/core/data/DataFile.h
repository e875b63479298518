#pragma once
// The data file at rest: a SQLite database whose first bytes are disguised, so that
// the book is not opened by accident with other tools. Also the safe replacement of
// files, so that a crash or a full disk never leaves a half-written book behind.

#include <QByteArray>
#include <QString>

namespace lumeno {

class DataPaths;

class DataFile
{
public:
    // The engine's own header and the program's signature in its place.
    static QByteArray plainSignature();
    static QByteArray disguisedSignature();

    enum class Form { Missing, Unreadable, Plain, Disguised, Unknown };
    static Form formOf(const QString &path);

    // Convert a file in place. False when it does not exist or cannot be opened for
    // reading and writing; true otherwise, also when it already has the wanted form.
    static bool RestoreDataFile(const QString &path);
    static bool DisguiseDataFile(const QString &path);

    // Rebuilds the database without free pages; the file is replaced only when the
    // compacted copy is complete. False on any failure, with the file unchanged.
    static bool CompactDataFile(const QString &path);

    // Copies `source` over `target` through a file written beside the target and
    // renamed over it; `disguise` turns the copy into the disguised form on the way.
    static bool ReplaceFile(const QString &source, const QString &target, bool disguise = false,
                            QString *error = nullptr);

    // Engine-level check of a plain database file ("ok" from a quick check).
    static bool LooksHealthy(const QString &path, QString *error);

    enum class OpenResult { Ready, Missing, NotABook, Damaged, Failed };
    // Everything that happens to the file before the connection opens: the day's
    // backup, the working copy, restoring and checking it, compaction, and the plain
    // compacted file put back in place. Runs on any thread; opens no shared connection.
    static OpenResult PrepareDataFile(const DataPaths &paths, QString *message);

private:
    static bool transform(const QString &path, const QByteArray &targetSignature);
};

} // namespace lumeno
