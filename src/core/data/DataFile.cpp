#include "core/data/DataFile.h"

#include "core/data/DataPaths.h"
#include "core/online/Backup.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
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
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()),
                            std::filesystem::path(to.toStdU16String()), ec);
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

QString uniqueConnection(const char *purpose)
{
    return QString::fromLatin1(purpose) + QUuid::createUuid().toString(QUuid::Id128);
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

bool DataFile::ReplaceFile(const QString &source, const QString &target, bool disguise, QString *error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = in.errorString();
        return false;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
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
    if (!out.commit()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    return true;
}

bool DataFile::LooksHealthy(const QString &path, QString *error)
{
    const QString name = uniqueConnection("check-");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("pragma quick_check")) && q.next()) {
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

bool DataFile::CompactDataFile(const QString &path)
{
    const QString target = path + QStringLiteral(".compact-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    const QString name = uniqueConnection("compact-");
    bool ok = false;
    {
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
    BackupDataFile(dataFile, paths.backupDir(), QDate::currentDate());

    switch (formOf(dataFile)) {
    case Form::Missing:
        *message = QStringLiteral("数据文件 %1 不存在，程序无法运行。").arg(dataFile);
        return OpenResult::Missing;
    case Form::Unreadable:
        *message = QStringLiteral("数据文件 %1 无法读取。").arg(dataFile);
        return OpenResult::Failed;
    case Form::Unknown:
        *message = QStringLiteral("文件 %1 不是本程序的数据文件，文件未作任何改动。").arg(dataFile);
        return OpenResult::NotABook;
    case Form::Plain:
    case Form::Disguised:
        break;
    }

    // A run that ended without its shutdown may have left the engine's journal beside
    // a plain file; opening the file once lets the engine finish or undo that work.
    if (QFile::exists(dataFile + QStringLiteral("-journal")) || QFile::exists(dataFile + QStringLiteral("-wal"))) {
        if (formOf(dataFile) == Form::Plain) {
            const QString name = uniqueConnection("recover-");
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                db.setDatabaseName(dataFile);
                if (db.open()) {
                    QSqlQuery q(db);
                    q.exec(QStringLiteral("select count(*) from sqlite_master"));
                    q.finish();
                    db.close();
                }
            }
            QSqlDatabase::removeDatabase(name);
        }
    }

    const QString working = paths.newWorkingCopy();
    QString error;
    if (!ReplaceFile(dataFile, working, false, &error)) {
        *message = QStringLiteral("无法复制数据文件 %1：%2").arg(dataFile, error);
        return OpenResult::Failed;
    }
    RestoreDataFile(working);
    if (!LooksHealthy(working, &error)) {
        QFile::remove(working);
        *message = QStringLiteral("数据文件 %1 已损坏，无法打开（%2）。文件未作任何改动，"
                                  "请从 autobackup 文件夹中的备份恢复。").arg(dataFile, error);
        return OpenResult::Damaged;
    }
    CompactDataFile(working);
    QFile::remove(dataFile + QStringLiteral("-journal"));
    QFile::remove(dataFile + QStringLiteral("-wal"));
    QFile::remove(dataFile + QStringLiteral("-shm"));
    // The working copy is a complete plain book beside the data file: renaming it over
    // the data file replaces the book in one step.
    if (!syncFile(working) || !renameOver(working, dataFile)) {
        QFile::remove(working);
        *message = QStringLiteral("无法写入数据文件 %1。").arg(dataFile);
        return OpenResult::Failed;
    }
    return OpenResult::Ready;
}

} // namespace lumeno
