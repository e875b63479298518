#pragma once
// The data file at rest: a SQLite database whose first bytes are disguised, so that
// the book is not opened by accident with other tools. Also the safe replacement of
// files, so that a crash or a full disk never leaves a half-written book behind.

#include <QByteArray>
#include <QString>
#include <functional>

namespace lumeno {

class DataPaths;

class DataFile
{
public:
    // The engine's own header and the program's signature in its place.
    static QByteArray plainSignature();
    static QByteArray disguisedSignature();
    // The first bytes of an encrypted book (its format lives in core/secrets).
    static QByteArray sealedSignature();

    enum class Form { Missing, Unreadable, Plain, Disguised, Sealed, Unknown };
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
    // `crashPoint` names the moment between writing the copy and renaming it.
    static bool ReplaceFile(const QString &source, const QString &target, bool disguise = false,
                            QString *error = nullptr, const char *crashPoint = nullptr);

    // Engine-level check of a plain database file. The quick check reads every page; the
    // full check also matches every index against its table, at about three times the cost.
    enum class Check { Quick, Full };
    static bool LooksHealthy(const QString &path, QString *error, Check check = Check::Quick);
    // The same check for a book in either form, made on a temporary plain copy so that
    // the file itself is never touched. False also for what is not a book at all.
    static bool IsHealthyBook(const QString &path, QString *error = nullptr);
    // How an encrypted book is checked: set by whoever holds its key while the book is
    // open. Without it an encrypted file cannot be looked into and is taken as healthy,
    // so that no kept copy is ever removed for want of its key.
    using SealedCheck = std::function<bool(const QString &path, QString *error)>;
    static void setSealedCheck(SealedCheck check);

    // What a healthy plain database file is to this program: a book of its schema, a
    // database of some other program, or a book made by a newer version of this program.
    enum class Kind { Book, Foreign, Newer };
    static Kind KindOf(const QString &path);

    // True when the engine's write-ahead log or rollback journal lies beside the file
    // with something in it: work of the last session that may not be folded into the file.
    static bool HasLog(const QString &path);
    // Lets the engine fold a log left by a session that did not close into the file
    // (replaying committed work, undoing an unfinished transaction). A disguised file is
    // first made plain, since the log belongs to the plain content. A journal the engine
    // itself finds holds nothing to undo (a session killed before the journal's header
    // was written) is removed. False with the reason when a log is still there
    // afterwards; the log is then left as it is.
    static bool FoldLog(const QString &path, QString *error);
    // The form the book rests in between sessions: disguised, written only over a file
    // with no log beside it. False when a log was found and the book stays plain, to be
    // folded in at the next start.
    static bool LeaveAtRest(const QString &path);

    enum class OpenResult { Ready, Created, NotABook, Damaged, TooNew, Failed };
    // Everything that happens to the file before the connection opens: a new book when
    // the folder holds none, folding in a log left by a crash, the working copy,
    // restoring and checking it, the day's backup of the checked file, compaction, and
    // the plain compacted file put back in place. When the day's backup is due, the full
    // check runs before it, so that no damaged file enters the backups; other starts make
    // the quick check. What is not a book, is damaged or was made by a newer version is
    // left as it is. Runs on any thread; opens no shared connection.
    static OpenResult PrepareDataFile(const DataPaths &paths, QString *message);

private:
    static bool transform(const QString &path, const QByteArray &targetSignature);
};

} // namespace lumeno
