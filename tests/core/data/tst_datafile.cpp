#include "TestSupport.h"

#include "core/data/DataFile.h"
#include "core/data/Schema.h"
#include "core/online/Backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace lumeno;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QString newBook(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("data.dat"));
    QString error;
    if (!Schema::CreateDataFile(path, QStringLiteral("417395"), &error))
        qFatal("%s", qPrintable(error));
    return path;
}

void touch(const QString &path, const QDateTime &when)
{
    QFile f(path);
    f.open(QIODevice::ReadWrite);
    f.setFileTime(when, QFileDevice::FileModificationTime);
}

} // namespace

class TestDataFile : public QObject
{
    Q_OBJECT
private slots:
    void disguiseAndRestoreRoundTrip()
    {
        QTemporaryDir dir;
        const QString path = newBook(dir);
        const QByteArray plain = readAll(path);

        QVERIFY(DataFile::DisguiseDataFile(path));
        const QByteArray disguised = readAll(path);
        QCOMPARE(disguised.left(16), DataFile::disguisedSignature());
        QCOMPARE(disguised.size(), plain.size());
        QVERIFY(disguised.mid(16, 100) != plain.mid(16, 100));
        QCOMPARE(disguised.mid(116, 20), plain.mid(116, 20)); // bytes 116 to 135 stay plain
        QVERIFY(disguised.mid(136, 100) != plain.mid(136, 100));
        QCOMPARE(disguised.mid(236), plain.mid(236));

        QVERIFY(DataFile::DisguiseDataFile(path)); // a second disguise changes nothing
        QCOMPARE(readAll(path), disguised);

        QVERIFY(DataFile::RestoreDataFile(path));
        QCOMPARE(readAll(path), plain);
        QVERIFY(DataFile::RestoreDataFile(path)); // restoring a plain file changes nothing
        QCOMPARE(readAll(path), plain);

        QVERIFY(!DataFile::RestoreDataFile(dir.filePath(QStringLiteral("missing.dat"))));
    }

    void prepareOpensPlainAndDisguisedBooks_data()
    {
        QTest::addColumn<bool>("disguised");
        QTest::newRow("plain") << false;
        QTest::newRow("disguised") << true;
    }
    void prepareOpensPlainAndDisguisedBooks()
    {
        QFETCH(bool, disguised);
        QTemporaryDir dir;
        const QString path = newBook(dir);
        if (disguised)
            QVERIFY(DataFile::ReplaceFile(path, path, true));
        QString message;
        QCOMPARE(DataFile::PrepareDataFile(DataPaths(dir.path()), &message), DataFile::OpenResult::Ready);
        QCOMPARE(DataFile::formOf(path), DataFile::Form::Plain);
        QVERIFY(DataFile::LooksHealthy(path, &message));
        // no working copy is left behind, and the day's backup is not taken of a file made today
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*~~*")}, QDir::Files), QStringList());
        QCOMPARE(QDir(dir.filePath(QStringLiteral("autobackup"))).entryList(QDir::Files), QStringList());
    }

    void refusesWhatIsNotABook_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("result");
        QTest::newRow("text file") << QByteArray("hello, this is not a book at all, just some text\n").repeated(20)
                                   << int(DataFile::OpenResult::NotABook);
        QTest::newRow("damaged book") << QByteArray() << int(DataFile::OpenResult::Damaged);
    }
    void refusesWhatIsNotABook()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, result);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("data.dat"));
        if (content.isEmpty()) {
            newBook(dir);
            QByteArray bytes = readAll(newBook(dir));
            // wreck the page that holds the schema, keeping the header
            for (int i = 4096; i < 4096 * 3 && i < bytes.size(); ++i)
                bytes[i] = char(0xEE);
            content = bytes;
        }
        writeAll(path, content);
        QString message;
        QCOMPARE(int(DataFile::PrepareDataFile(DataPaths(dir.path()), &message)), result);
        QVERIFY(message.contains(path));
        QCOMPARE(readAll(path), content); // untouched
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*~~*")}, QDir::Files), QStringList());
    }

    void missingBook()
    {
        QTemporaryDir dir;
        QString message;
        QCOMPARE(DataFile::PrepareDataFile(DataPaths(dir.path()), &message), DataFile::OpenResult::Missing);
        QVERIFY(!message.isEmpty());
    }

    void replaceFileFailsWithoutHarm()
    {
        QTemporaryDir dir;
        const QString path = newBook(dir);
        const QByteArray before = readAll(path);
        QVERIFY(!DataFile::ReplaceFile(dir.filePath(QStringLiteral("nope.dat")), path));
        QCOMPARE(readAll(path), before);
        QVERIFY(!DataFile::ReplaceFile(path, dir.filePath(QStringLiteral("no/such/folder/x.dat"))));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("data.dat")});
    }

    void compactionShrinksAndKeepsTheData()
    {
        lumeno::test::TempBook book;
        book.exec(QStringLiteral("insert into tFinaBatch(FinaID, MyMemo) "
                                 "with recursive n(i) as (select 1 union all select i+1 from n where i<3000) "
                                 "select i, hex(randomblob(200)) from n"));
        book.exec(QStringLiteral("delete from tFinaBatch where FinaID>10"));
        book.dm().Close();
        const qint64 before = QFileInfo(book.dataFile()).size();
        QVERIFY(DataFile::CompactDataFile(book.dataFile()));
        QVERIFY(QFileInfo(book.dataFile()).size() < before / 2);
        QString error;
        QVERIFY(DataFile::LooksHealthy(book.dataFile(), &error));
        QVERIFY(book.dm().Connect(book.dataFile()));
        QCOMPARE(book.scalar(QStringLiteral("select count(*) from tFinaBatch")).toInt(), 10);
    }

    void backupOncePerDayKeepingTen()
    {
        QTemporaryDir dir;
        const QString path = newBook(dir);
        const QString backups = dir.filePath(QStringLiteral("autobackup"));
        const QDate today(2026, 12, 12);

        touch(path, QDateTime(today, QTime(9, 0)));
        QVERIFY(!BackupDataFile(path, backups, today)); // modified today: no copy
        QVERIFY(QDir(backups).exists());

        touch(path, QDateTime(today.addDays(-1), QTime(22, 0)));
        QVERIFY(BackupDataFile(path, backups, today));
        QCOMPARE(readAll(backups + QStringLiteral("/data_20261212.dat")), readAll(path));

        for (int d = 1; d <= 12; ++d)
            writeAll(backups + QStringLiteral("/data_202611%1.dat").arg(d, 2, 10, QLatin1Char('0')), "old");
        QVERIFY(BackupDataFile(path, backups, today));
        const QStringList left = QDir(backups).entryList(QDir::Files, QDir::Name);
        QCOMPARE(left.size(), 10);
        QCOMPARE(left.first(), QStringLiteral("data_20261104.dat"));
        QCOMPARE(left.last(), QStringLiteral("data_20261212.dat"));
    }

    void backupIntoAnUnusableFolderChangesNothing()
    {
        QTemporaryDir dir;
        const QString path = newBook(dir);
        touch(path, QDateTime(QDate(2026, 1, 1), QTime(9, 0)));
        const QString blocker = dir.filePath(QStringLiteral("autobackup"));
        writeAll(blocker, "a file where the folder should be");
        const QByteArray before = readAll(path);
        QVERIFY(!BackupDataFile(path, blocker, QDate(2026, 12, 12)));
        QCOMPARE(readAll(path), before);
    }
};

QTEST_GUILESS_MAIN(TestDataFile)
#include "tst_datafile.moc"
