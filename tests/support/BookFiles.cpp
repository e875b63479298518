/*
 * Reads, spoils and queries book files for tests, each helper working on whole files or on
 * throwaway copies through SQLite connections of its own.
 */
#include "BookFiles.h"

#include "core/data/DataFile.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace lumeno::test {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // An unreadable file gives an empty array, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray damaged(QByteArray bytes)
{
    // Bytes 4096 to 12287, the second and third 4096-byte pages, become 0xEE. Shorter inputs are
    // changed only up to their end.
    for (int i = 4096; i < 4096 * 3 && i < bytes.size(); ++i)
        bytes[i] = char(0xEE);
    return bytes;
}

QVariant scalarIn(const QString &book, const QString &statement)
{
    QTemporaryDir scratch;
    const QString copy = scratch.filePath(QStringLiteral("copy.dat"));
    // The book is copied and the copy restored to plain form, so the original is never opened.
    DataFile::ReplaceFile(book, copy);
    DataFile::RestoreDataFile(copy);
    QVariant value;
    {
        // The connection lives in an inner scope so its handles are gone before removeDatabase. A
        // failed statement or no row gives an invalid value.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        db.setDatabaseName(copy);
        db.open();
        QSqlQuery q(db);
        if (q.exec(statement) && q.next())
            value = q.value(0);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    return value;
}

void execOn(const QString &path, const QStringList &statements)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture-raw"));
        db.setDatabaseName(path);
        // Any failure to open or to run a statement stops the test run through qFatal.
        if (!db.open())
            qFatal("cannot open %s", qPrintable(path));
        QSqlQuery q(db);
        for (const QString &statement : statements)
            if (!q.exec(statement))
                qFatal("%s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture-raw"));
}

} // namespace lumeno::test
