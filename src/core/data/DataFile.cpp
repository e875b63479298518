#include "core/data/DataFile.h"

#include "core/data/Backup.h"
#include "core/data/CrashPoint.h"
#include "core/data/DataPaths.h"
#include "core/data/OwnerOnly.h"
#include "core/data/PasswordStore.h"
#include "core/data/Schema.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <filesystem>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace lumeno {

namespace {

constexpr int kSigSize = 16;
constexpr int kMask1At = 16;
constexpr int kMask2At = 136;
constexpr int kMaskLen = 100;

// Each position has its own fixed mask byte; the two stretches use different sequences.
char maskByte(int position)
{
    if (position >= kMask1At && position < kMask1At + kMaskLen)
        return char((position * 37 + 0x5A) ^ 0xA5);
    if (position >= kMask2At && position < kMask2At + kMaskLen)
        return char((position * 73 + 0xC3) ^ 0x3C);
    return 0;
}

// Applies the signature and masks to a buffer holding the file's first bytes.
void disguiseHeader(QByteArray &head, const QByteArray &signature)
{
    head.replace(0, kSigSize, signature);
    for (int i = kMask1At; i < head.size() && i < kMask2At + kMaskLen; ++i)
        head[i] = char(head[i] ^ maskByte(i));
}

// Replaces `to` with `from` in one step (both in the same folder).
bool renameOver(const QString &from, const QString &to)
{
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()),
                            ec);
    return !ec;
}

// Makes sure a file's content is on disk before it is renamed into place.
bool syncFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
#ifdef Q_OS_UNIX
    return ::fsync(f.handle()) == 0;
#else
    return f.flush();
#endif
}

QString walOf(const QString &path)
{
    return path + QStringLiteral("-wal");
}

QString journalOf(const QString &path)
{
    return path + QStringLiteral("-journal");
}

QString uniqueConnection(const char *purpose)
{
    return QString::fromLatin1(purpose) + QUuid::createUuid().toString(QUuid::Id128);
}

QString sizeText(qint64 bytes)
{
    return QLocale::system().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

// When a copy of the book failed because its disk is full: what the start needs there
// (the working copy and its compacted copy, and the day's backup when it is due), and
// how much has to be freed. Empty when the disk has that room, so the failure lies elsewhere.
QString diskFullMessage(const QString &dataFile, bool backupDue)
{
    const qint64 size = QFileInfo(dataFile).size();
    const QStorageInfo disk(QFileInfo(dataFile).absolutePath());
    const qint64 needed = size * (backupDue ? 3 : 2);
    if (!disk.isValid() || disk.bytesAvailable() >= needed)
        return {};
    return QStringLiteral("数据文件夹 %1 所在的磁盘已满：只剩 %2，打开数据文件需要约 %3（数据文件的工作副本、"
                          "压缩副本%4）。请在这个磁盘上腾出至少 %5 后再启动本程序。数据文件未作任何改动。")
        .arg(QDir::toNativeSeparators(QFileInfo(dataFile).absolutePath()), sizeText(disk.bytesAvailable()),
             sizeText(needed), backupDue ? QStringLiteral("和当天的自动备份") : QString(),
             sizeText(needed - disk.bytesAvailable()));
}

} // namespace

QByteArray DataFile::plainSignature()
{
    return QByteArray("SQLite format 3\0", kSigSize);
}

QByteArray DataFile::disguisedSignature()
{
    return QByteArray("\x1bLumenoBook\x00\x02\x01\x7f\x00", kSigSize);
}

QByteArray DataFile::sealedSignature()
{
    return QByteArray("\x1bLumenoSealed\x00\x01\x7f", kSigSize);
}

namespace {
DataFile::SealedCheck g_sealedCheck;
}

void DataFile::setSealedCheck(SealedCheck check)
{
    g_sealedCheck = std::move(check);
}

DataFile::Form DataFile::formOf(const QString &path)
{
    QFile f(path);
    if (!f.exists())
        return Form::Missing;
    if (!f.open(QIODevice::ReadOnly))
        return Form::Unreadable;
    const QByteArray head = f.read(kSigSize);
    if (head == plainSignature())
        return Form::Plain;
    if (head == disguisedSignature())
        return Form::Disguised;
    if (head == sealedSignature())
        return Form::Sealed;
    return Form::Unknown;
}

bool DataFile::transform(const QString &path, const QByteArray &targetSignature)
{
    QFile f(path);
    if (!f.exists() || !f.open(QIODevice::ReadWrite))
        return false;
    QByteArray head = f.read(kMask2At + kMaskLen);
    if (head.left(kSigSize) == targetSignature)
        return true;
    disguiseHeader(head, targetSignature);
    f.seek(0);
    f.write(head);
    return true;
}

bool DataFile::RestoreDataFile(const QString &path)
{
    return transform(path, plainSignature());
}

bool DataFile::DisguiseDataFile(const QString &path)
{
    return transform(path, disguisedSignature());
}

bool DataFile::ReplaceFile(const QString &source, const QString &target, bool disguise, QString *error,
                           const char *crashPoint)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = in.errorString();
        return false;
    }
    QSaveFile out(target);
    // Closed to others before the first byte is written, whatever mode an old target had.
    if (!out.open(QIODevice::WriteOnly)
        || !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                               | QFileDevice::WriteUser)) {
        if (error)
            *error = out.errorString();
        return false;
    }
    QByteArray head = in.read(kMask2At + kMaskLen);
    if (disguise && head.left(kSigSize) == plainSignature())
        disguiseHeader(head, disguisedSignature());
    bool ok = out.write(head) == head.size();
    while (ok && !in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        ok = out.write(chunk) == chunk.size();
    }
    if (!ok) {
        if (error)
            *error = out.errorString();
        out.cancelWriting();
        return false;
    }
    if (crashPoint) {
        out.flush();
        CrashPoint::reach(crashPoint);
    }
    if (!out.commit()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    return true;
}

bool DataFile::LooksHealthy(const QString &path, QString *error, Check check)
{
    const QString name = uniqueConnection("check-");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            const QString statement = check == Check::Full ? QStringLiteral("pragma integrity_check(1)")
                                                           : QStringLiteral("pragma quick_check(1)");
            if (q.exec(statement) && q.next()) {
                ok = q.value(0).toString() == QLatin1String("ok");
                if (!ok && error)
                    *error = q.value(0).toString();
            } else if (error) {
                *error = q.lastError().text();
            }
            q.finish();
            db.close();
        } else if (error) {
            *error = db.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

DataFile::Kind DataFile::KindOf(const QString &path)
{
    const QString name = uniqueConnection("kind-");
    Kind kind = Kind::Foreign;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            QStringList tables;
            if (q.exec(QStringLiteral("select name from sqlite_master where type='table'")))
                while (q.next())
                    tables << q.value(0).toString().toLower();
            bool complete = true;
            for (const QString &table : Schema::coreTables())
                complete = complete && tables.contains(table.toLower());
            if (complete && q.exec(QStringLiteral("select SqlVer from dSysCfg")))
                kind = q.next() && Schema::IsNewerThanProgram(q.value(0).toString()) ? Kind::Newer : Kind::Book;
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return kind;
}

bool DataFile::IsHealthyBook(const QString &path, QString *error)
{
    const Form form = formOf(path);
    if (form == Form::Sealed)
        return !g_sealedCheck || g_sealedCheck(path, error);
    if (form != Form::Plain && form != Form::Disguised) {
        if (error)
            *error = QStringLiteral("不是本程序的数据文件");
        return false;
    }
    QTemporaryDir scratch;
    const QString copy = scratch.filePath(QStringLiteral("check.dat"));
    if (!scratch.isValid() || !ReplaceFile(path, copy, false, error))
        return false;
    RestoreDataFile(copy);
    if (!LooksHealthy(copy, error))
        return false;
    if (KindOf(copy) == Kind::Foreign) {
        if (error)
            *error = QStringLiteral("不是本程序的数据文件");
        return false;
    }
    return true;
}

bool DataFile::HasLog(const QString &path)
{
    for (const QString &log : {walOf(path), journalOf(path)})
        if (QFileInfo(log).size() > 0)
            return true;
    return false;
}

bool DataFile::FoldLog(const QString &path, QString *error)
{
    if (!HasLog(path))
        return true;
    if (formOf(path) == Form::Disguised) {
        // Renaming a plain copy over the file keeps the log beside content it belongs to.
        const QString plain = path + QStringLiteral(".plain-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
        QString copyError;
        const bool copied = ReplaceFile(path, plain, false, &copyError) && RestoreDataFile(plain) && syncFile(plain)
                            && renameOver(plain, path);
        if (!copied) {
            QFile::remove(plain);
            if (error)
                *error = copyError.isEmpty() ? QStringLiteral("无法改写数据文件") : copyError;
            return false;
        }
    }
    const QString name = uniqueConnection("recover-");
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            // Reading replays a committed log or rolls back an unfinished transaction;
            // leaving the log mode checkpoints the rest and removes the log.
            if (!q.exec(QStringLiteral("select count(*) from sqlite_master")))
                failure = q.lastError().text();
            else if (!q.exec(QStringLiteral("pragma journal_mode=DELETE")))
                failure = q.lastError().text();
            // A journal the engine read past without an error holds nothing it would undo:
            // the engine rolls back every journal it counts as hot before it reads, and
            // fails when it cannot. Such a journal (its header never written, as when a
            // session is killed while it opens the journal) is removed under the write
            // lock, so that no other writer can own it meanwhile.
            if (failure.isEmpty() && QFileInfo::exists(journalOf(path))) {
                if (!q.exec(QStringLiteral("begin immediate")))
                    failure = q.lastError().text();
                else {
                    QFile::remove(journalOf(path));
                    q.exec(QStringLiteral("commit"));
                }
            }
            q.finish();
            db.close();
        } else {
            failure = db.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!HasLog(path))
        return true;
    if (error)
        *error = failure.isEmpty() ? QStringLiteral("日志文件仍在") : failure;
    return false;
}

bool DataFile::LeaveAtRest(const QString &path)
{
    if (HasLog(path))
        return false;
    return ReplaceFile(path, path, true, nullptr, "disguise");
}

bool DataFile::CompactDataFile(const QString &path)
{
    const QString target = path + QStringLiteral(".compact-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    const QString name = uniqueConnection("compact-");
    // The engine would make the copy readable by others; an empty file it may write into is made first.
    bool ok = OwnerOnly::createEmptyFile(target);
    if (ok) {
        ok = false;
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("vacuum into ?"));
            q.addBindValue(target);
            ok = q.exec();
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    ok = ok && syncFile(target) && renameOver(target, path);
    QFile::remove(target);
    return ok;
}

DataFile::OpenResult DataFile::PrepareDataFile(const DataPaths &paths, QString *message)
{
    const QString dataFile = paths.dataFile();
    bool created = false;
    QString error;

    switch (formOf(dataFile)) {
    case Form::Missing:
        // A first run, or a new folder for a portable book: the book the build ships.
        OwnerOnly::makeDir(paths.dir());
        if (!Schema::CreateDataFile(dataFile, PasswordStore::HashPassword(PasswordStore::initialPassword()), &error)) {
            *message = QStringLiteral("无法在 %1 创建数据文件：%2").arg(paths.dir(), error);
            return OpenResult::Failed;
        }
        created = true;
        break;
    case Form::Unreadable: *message = QStringLiteral("数据文件 %1 无法读取。").arg(dataFile); return OpenResult::Failed;
    case Form::Unknown:
        *message = QStringLiteral("文件 %1 不是本程序的数据文件，文件未作任何改动。").arg(dataFile);
        return OpenResult::NotABook;
    case Form::Sealed:
        // An encrypted book is opened with its key, never here.
        *message = QStringLiteral("数据文件 %1 已加密，需要先输入登录密码。文件未作任何改动。").arg(dataFile);
        return OpenResult::Failed;
    case Form::Plain:
    case Form::Disguised: break;
    }

    // Whether today's backup is still to be made is decided by the last session's work,
    // before folding in its log touches the file.
    const QDate today = QDate::currentDate();
    const bool backupDue = !created && BackupIsDue(dataFile, today);

    // A session that ended without its shutdown may have left committed work in the log.
    // The working copy below would not carry it, so it is folded in first or nothing goes on.
    if (!FoldLog(dataFile, &error)) {
        *message = QStringLiteral("数据文件 %1 旁的日志未能并入数据文件（%2）。为免丢失数据，"
                                  "数据文件和日志都未作改动。")
                       .arg(dataFile, error);
        return OpenResult::Failed;
    }

    // Working copies of a start that was killed are of no use to anybody.
    const QDir dir(paths.dir());
    for (const QString &stale :
         dir.entryList({QStringLiteral("*~~*.dat*"), QStringLiteral("data.dat.plain-*")}, QDir::Files))
        QFile::remove(dir.filePath(stale));

    const QString working = paths.newWorkingCopy();
    if (!ReplaceFile(dataFile, working, false, &error)) {
        QFile::remove(working);
        const QString full = diskFullMessage(dataFile, backupDue);
        *message = full.isEmpty() ? QStringLiteral("无法复制数据文件 %1：%2").arg(dataFile, error) : full;
        return OpenResult::Failed;
    }
    RestoreDataFile(working);
    // The full check matches every index against its table; it runs before the day's
    // backup, so that no file it refuses is ever copied into the backups.
    if (!LooksHealthy(working, &error, backupDue ? Check::Full : Check::Quick)) {
        QFile::remove(working);
        *message = QStringLiteral("数据文件 %1 已损坏，无法打开（%2）。文件未作任何改动，"
                                  "请从 autobackup 文件夹中的备份恢复。")
                       .arg(dataFile, error);
        return OpenResult::Damaged;
    }
    switch (KindOf(working)) {
    case Kind::Book: break;
    case Kind::Foreign:
        QFile::remove(working);
        *message = QStringLiteral("文件 %1 不是本程序的数据文件，文件未作任何改动。").arg(dataFile);
        return OpenResult::NotABook;
    case Kind::Newer:
        QFile::remove(working);
        *message = QStringLiteral("这个数据文件由较新版本的程序建立，请升级本程序后再打开。");
        return OpenResult::TooNew;
    }
    // Only a file that passed the full check enters the backups. Keeping the ten newest
    // healthy ones checks each of them, which the program does beside its open window.
    if (backupDue)
        WriteBackup(dataFile, paths.backupDir(), today);

    CompactDataFile(working);
    // The working copy is a complete plain book beside the data file: renaming it over
    // the data file replaces the book in one step. No log is beside the file now, so
    // none can be replayed into content it does not belong to.
    if (!syncFile(working) || !renameOver(working, dataFile)) {
        QFile::remove(working);
        *message = QStringLiteral("无法写入数据文件 %1。").arg(dataFile);
        return OpenResult::Failed;
    }
    return created ? OpenResult::Created : OpenResult::Ready;
}

} // namespace lumeno
