/*
 * Exercises start-up handling of the book file and its daily backups. PrepareDataFile is run on
 * plain, disguised, missing, foreign, damaged and crashed files, and each test checks the result
 * code, the message, the bytes left on disk and the folder contents. The helpers build a book with
 * Schema::CreateDataFile, set modification times, and freeze a half-written rollback journal.
 * Backups depend on the file's modification day, so tests set it to a past day whenever a copy
 * should be due. Working copies carry names containing ~~ and must never outlast a start.
 */
#include "BookFiles.h"
#include "TestSupport.h"

#include "core/data/Backup.h"
#include "core/data/DataFile.h"
#include "core/data/PasswordStore.h"
#include "core/data/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace lumeno;

using namespace lumeno::test;

namespace {

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Truncates, so an existing file is replaced entirely by the given bytes.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QString newBook(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("data.dat"));
    QString error;
    // A book that cannot be created makes every later check meaningless, so the whole run is
    // stopped.
    if (!Schema::CreateDataFile(path, QStringLiteral("417395"), &error))
        qFatal("%s", qPrintable(error));
    return path;
}

void touch(const QString &path, const QDateTime &when)
{
    QFile f(path);
    // The file is opened only to set its modification time; backups are taken or skipped by that
    // time, not by the contents.
    f.open(QIODevice::ReadWrite);
    f.setFileTime(when, QFileDevice::FileModificationTime);
}

QDateTime yesterday()
{
    // Relative to the clock, so a file touched with it always counts as last changed before today.
    return QDateTime::currentDateTime().addDays(-1);
}

// The book and its journal as the disk holds them in the middle of a large transaction
// whose changed pages no longer fit the cache: some are written into the book already,
// their old content is in the journal.
void makeUnfinishedTransaction(const QString &book, const QString &crashedDir)
{
    // A connection of its own name can be removed afterwards without disturbing any other
    // connection.
    const QString name = QStringLiteral("unfinished");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(book);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // Ten pages of cache cannot hold 3000 new rows of 600 hex characters each, so the engine
        // writes changed pages into the book before any commit and keeps their old content in the
        // journal.
        QVERIFY(q.exec(QStringLiteral("pragma cache_size=10")));
        QVERIFY(q.exec(QStringLiteral("begin")));
        QVERIFY(q.exec(QStringLiteral("insert into tFinaBatch(FinaID, MyMemo) "
                                      "with recursive n(i) as (select 1 union all select i+1 from n where i<3000) "
                                      "select 9, hex(randomblob(300)) from n")));
        // Both files are copied while the transaction is still open, which is what a crash at that
        // moment would leave on disk.
        QVERIFY(QFile::copy(book, crashedDir + QStringLiteral("/data.dat")));
        QVERIFY(QFile::copy(book + QStringLiteral("-journal"), crashedDir + QStringLiteral("/data.dat-journal")));
        // Rolling back leaves the source book holding only what was committed earlier.
        QVERIFY(q.exec(QStringLiteral("rollback")));
    }
    // The inner scope has already destroyed the handle and the query, since removeDatabase expects
    // no live copies of the connection.
    QSqlDatabase::removeDatabase(name);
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

        // Disguising writes a 16-byte signature at the start and scrambles bytes 16 to 115 and 136
        // to 235, leaving the tail from byte 236 on as it was, so the size never changes.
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

        // A missing file is a failure, not a no-op.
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
        // Replacing the file by itself with the third argument set yields the disguised form for
        // this row.
        if (disguised)
            QVERIFY(DataFile::ReplaceFile(path, path, true));
        QString message;
        QCOMPARE(DataFile::PrepareDataFile(DataPaths(dir.path()), &message), DataFile::OpenResult::Ready);
        // Whichever form it starts in, a ready book is left plain and passes the quick check.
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
        // An empty row stands for a real book damaged by the test support helper, built at run
        // time.
        if (content.isEmpty()) {
            content = damaged(readAll(newBook(dir)));
        }
        writeAll(path, content);
        QString message;
        QCOMPARE(int(DataFile::PrepareDataFile(DataPaths(dir.path()), &message)), result);
        // The refusal names the file in its message.
        QVERIFY(message.contains(path));
        QCOMPARE(readAll(path), content); // untouched
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*~~*")}, QDir::Files), QStringList());
    }

    void firstRunCreatesTheBook_data()
    {
        QTest::addColumn<QString>("sub");
        QTest::newRow("empty folder") << QString();
        QTest::newRow("folder not made yet") << QStringLiteral("portable/book");
    }
    void firstRunCreatesTheBook()
    {
        QFETCH(QString, sub);
        QTemporaryDir dir;
        // The second row points at a folder that does not exist yet, so preparing must create the
        // folders as well as the book.
        const DataPaths paths(sub.isEmpty() ? dir.path() : dir.filePath(sub));
        QString message;
        QCOMPARE(DataFile::PrepareDataFile(paths, &message), DataFile::OpenResult::Created);
        QVERIFY(DataFile::LooksHealthy(paths.dataFile(), &message));
        // The new book stores the initial password in a form accepted by VerifyPassword, and comes
        // with items already in dFinaItemInfo.
        const QString stored = scalarIn(paths.dataFile(), QStringLiteral("select LoginPwd from dSysCfg")).toString();
        QVERIFY(PasswordStore::VerifyPassword(stored, PasswordStore::initialPassword()));
        QVERIFY(scalarIn(paths.dataFile(), QStringLiteral("select count(*) from dFinaItemInfo")).toInt() > 0);
        // the next start finds it
        QCOMPARE(DataFile::PrepareDataFile(paths, &message), DataFile::OpenResult::Ready);
    }

    // A session that ended without its shutdown leaves committed work in the log; the
    // next start must fold it in, whatever form the file itself is in.
    void committedLogIsFoldedIn_data()
    {
        QTest::addColumn<bool>("disguised");
        QTest::newRow("plain file") << false;
        QTest::newRow("disguised file") << true;
    }
    void committedLogIsFoldedIn()
    {
        QFETCH(bool, disguised);
        lumeno::test::TempBook book;
        // TempBook keeps its connection open, so the insert is committed into the log beside the
        // book, as HasLog below confirms.
        book.exec(QStringLiteral("insert into tFinaBatch(FinaID, MyMemo) values(1, 'in the log')"));
        QTemporaryDir crashed;
        const QString path = crashed.filePath(QStringLiteral("data.dat"));
        // what the disk holds while the session still runs
        QVERIFY(QFile::copy(book.dataFile(), path));
        QVERIFY(QFile::copy(book.dataFile() + QStringLiteral("-wal"), path + QStringLiteral("-wal")));
        QVERIFY(DataFile::HasLog(path));
        // Only the book is disguised; the log beside it stays as the engine wrote it.
        if (disguised)
            QVERIFY(DataFile::DisguiseDataFile(path));

        QString message;
        QCOMPARE(DataFile::PrepareDataFile(DataPaths(crashed.path()), &message), DataFile::OpenResult::Ready);
        // Folding in empties the log, and the row written only there is now in the book.
        QVERIFY(!DataFile::HasLog(path));
        QCOMPARE(scalarIn(path, QStringLiteral("select count(*) from tFinaBatch where MyMemo='in the log'")).toInt(),
                 1);
    }

    // A start killed while the connection set up its journal leaves a journal whose header
    // is zeros; the engine counts such a journal as holding nothing to undo, and so does
    // the start. A journal of a transaction cut short is still rolled back.
    void journalIsJudgedAsTheEngineJudgesIt_data()
    {
        QTest::addColumn<bool>("hot");
        QTest::addColumn<bool>("disguised");
        QTest::newRow("zero header beside a plain book") << false << false;
        QTest::newRow("zero header beside a disguised book") << false << true;
        QTest::newRow("unfinished transaction") << true << false;
    }
    void journalIsJudgedAsTheEngineJudgesIt()
    {
        QFETCH(bool, hot);
        QFETCH(bool, disguised);
        QTemporaryDir source;
        const QString book = newBook(source);
        execOn(book, {QStringLiteral("insert into tFinaBatch(FinaID, MyMemo) values(1, 'kept')")});
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("data.dat"));
        const QString journal = path + QStringLiteral("-journal");
        if (hot) {
            makeUnfinishedTransaction(book, dir.path());
            // the journal's header is written: the engine has to undo what the book holds
            QVERIFY(readAll(journal).startsWith(QByteArray::fromHex("d9d505f920a163d7")));
        } else {
            QVERIFY(QFile::copy(book, path));
            // An all-zero journal stands beside an intact copy of the book.
            writeAll(journal, QByteArray(4616, '\0'));
        }
        if (disguised)
            QVERIFY(DataFile::DisguiseDataFile(path));

        QString message;
        // In every row the start succeeds, removes the journal and leaves only the committed row:
        // the 3000 rows of the unfinished transaction are undone, and the zero journal undoes
        // nothing.
        QCOMPARE(DataFile::PrepareDataFile(DataPaths(dir.path()), &message), DataFile::OpenResult::Ready);
        QVERIFY(!QFile::exists(journal));
        QVERIFY(DataFile::LooksHealthy(path, &message, DataFile::Check::Full));
        QCOMPARE(scalarIn(path, QStringLiteral("select group_concat(MyMemo) from tFinaBatch")).toString(),
                 QStringLiteral("kept"));
    }

    // Another program's database is no book, even with some of the book's tables: it is
    // refused, left as it is, and never copied over the day's good backup.
    void foreignDatabaseIsRefusedAndNeverBackedUp_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::newRow("other tables") << QStringList{
            QStringLiteral("create table notes(id integer primary key, body text)"),
            QStringLiteral("insert into notes(body) values('not a book')")};
        QTest::newRow("a settings table only") << QStringList{QStringLiteral("create table dSysCfg(SqlVer TEXT)"),
                                                              QStringLiteral("insert into dSysCfg values('1.1')")};
    }
    void foreignDatabaseIsRefusedAndNeverBackedUp()
    {
        QFETCH(QStringList, statements);
        QTemporaryDir dir;
        const DataPaths paths(dir.path());
        const QString path = newBook(dir);
        // The book is dated to the day before so a backup of it is taken, giving one good copy to
        // protect.
        touch(path, yesterday());
        QVERIFY(BackupDataFile(path, paths.backupDir(), QDate::currentDate()));
        const QStringList backups = ListBackups(paths.backupDir());
        QCOMPARE(backups.size(), 1);
        const QByteArray good = readAll(backups.first());

        QVERIFY(QFile::remove(path));
        // With the book removed, execOn makes another program's database at the same path.
        execOn(path, statements);
        // Dated to the day before, a backup is due by date alone, so only the content check can
        // stop it.
        touch(path, yesterday());
        const QByteArray foreign = readAll(path);
        QString message;
        QCOMPARE(DataFile::PrepareDataFile(paths, &message), DataFile::OpenResult::NotABook);
        QVERIFY2(message.contains(QStringLiteral("不是本程序的数据文件")), qPrintable(message));
        QCOMPARE(readAll(path), foreign);
        QCOMPARE(ListBackups(paths.backupDir()), backups);
        QCOMPARE(readAll(backups.first()), good);
        QVERIFY(!DataFile::IsHealthyBook(path));
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*~~*")}, QDir::Files), QStringList());
    }

    // An index that lacks a row of its table passes the quick check. The first start of a
    // day runs the full check before the backup: the file is damaged, and not backed up.
    void indexLackingARowIsDamagedAndNeverBackedUp()
    {
        QTemporaryDir dir;
        const QString path = newBook(dir);
        // The index is created partial, leaving out row 2, and its stored definition is then
        // rewritten without the condition, so the engine takes it for a full index that lacks one
        // row.
        execOn(path, {QStringLiteral("create index ixProbe on tFinaBatch(MyMemo) where FinaID<>2"),
                      QStringLiteral("insert into tFinaBatch(FinaID, MyMemo) values(1, 'a'), (2, 'b')"),
                      QStringLiteral("pragma writable_schema=on"),
                      QStringLiteral("update sqlite_master set sql='create index ixProbe on tFinaBatch(MyMemo)' "
                                     "where name='ixProbe'")});
        QString error;
        // Only the full check finds the gap, and its error names the index.
        QVERIFY(DataFile::LooksHealthy(path, &error));
        QVERIFY(!DataFile::LooksHealthy(path, &error, DataFile::Check::Full));
        QVERIFY2(error.contains(QStringLiteral("ixProbe")), qPrintable(error));
        // Disguised and dated to the day before, the file looks like any book whose first start of
        // the day is due a backup.
        QVERIFY(DataFile::DisguiseDataFile(path));
        touch(path, yesterday());
        const QByteArray before = readAll(path);

        const DataPaths paths(dir.path());
        QString message;
        QCOMPARE(DataFile::PrepareDataFile(paths, &message), DataFile::OpenResult::Damaged);
        QCOMPARE(readAll(path), before);
        QCOMPARE(ListBackups(paths.backupDir()), QStringList());
    }

    // A disk too full for the working copy: the message says so and how much room is needed.
    void fullDiskSaysHowMuchRoomIsNeeded()
    {
        QTemporaryDir dir;
        const QString small = dir.filePath(QStringLiteral("small"));
        QVERIFY(QDir().mkpath(small));
        // Mounting needs privileges that may be refused; the test then skips instead of failing.
        if (QProcess::execute(QStringLiteral("mount"),
                              {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                               QStringLiteral("size=4m"), QStringLiteral("tmpfs"), small})
            != 0)
            QSKIP("a small file system cannot be mounted here");
        // The guard unmounts on every exit, including a failed check that returns early.
        const auto unmount = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {small}); });
        const DataPaths paths(small);
        QString error;
        QVERIFY(Schema::CreateDataFile(paths.dataFile(), QStringLiteral("417395"), &error));
        const qint64 size = QFileInfo(paths.dataFile()).size();
        {
            QFile filler(QDir(small).filePath(QStringLiteral("filler")));
            QVERIFY(filler.open(QIODevice::WriteOnly));
            // The filler leaves free only half the book's size, so a full working copy cannot fit;
            // for a 200000-byte book about 100000 bytes remain.
            const qint64 room = QStorageInfo(small).bytesAvailable() - size / 2;
            QVERIFY(room > 0);
            QCOMPARE(filler.write(QByteArray(room, 'x')), room);
        }
        const QByteArray before = readAll(paths.dataFile());

        QString message;
        QCOMPARE(DataFile::PrepareDataFile(paths, &message), DataFile::OpenResult::Failed);
        QVERIFY2(message.contains(QStringLiteral("磁盘已满")) && message.contains(QStringLiteral("腾出至少")),
                 qPrintable(message));
        QCOMPARE(readAll(paths.dataFile()), before);
        // Hidden files are listed too, so no leftover file of any kind escapes the check.
        QCOMPARE(QDir(small).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("data.dat"), QStringLiteral("filler")}));
    }

    void leftAtRestOnlyWithoutALog()
    {
        lumeno::test::TempBook book;
        book.exec(QStringLiteral("insert into tFinaBatch(FinaID, MyMemo) values(1, 'x')"));
        // The open connection keeps a log, so the book must not be disguised yet and stays plain.
        QVERIFY(DataFile::HasLog(book.dataFile()));
        QVERIFY(!DataFile::LeaveAtRest(book.dataFile()));
        QCOMPARE(DataFile::formOf(book.dataFile()), DataFile::Form::Plain);
        // Closing the connection folds the log in, after which disguising is allowed.
        book.dm().Close();
        QVERIFY(!DataFile::HasLog(book.dataFile()));
        QVERIFY(DataFile::LeaveAtRest(book.dataFile()));
        QCOMPARE(DataFile::formOf(book.dataFile()), DataFile::Form::Disguised);
    }

    void replaceFileFailsWithoutHarm()
    {
        QTemporaryDir dir;
        const QString path = newBook(dir);
        const QByteArray before = readAll(path);
        // A missing source fails before the target is touched.
        QVERIFY(!DataFile::ReplaceFile(dir.filePath(QStringLiteral("nope.dat")), path));
        QCOMPARE(readAll(path), before);
        // A target in a folder that does not exist fails without leaving a partial file beside the
        // source.
        QVERIFY(!DataFile::ReplaceFile(path, dir.filePath(QStringLiteral("no/such/folder/x.dat"))));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("data.dat")});
    }

    void compactionShrinksAndKeepsTheData()
    {
        lumeno::test::TempBook book;
        // 3000 rows of 400 hex characters make the file large; deleting all but ten leaves most of
        // its pages free for compaction to drop.
        book.exec(QStringLiteral("insert into tFinaBatch(FinaID, MyMemo) "
                                 "with recursive n(i) as (select 1 union all select i+1 from n where i<3000) "
                                 "select i, hex(randomblob(200)) from n"));
        book.exec(QStringLiteral("delete from tFinaBatch where FinaID>10"));
        // Closed first so no log holds pages and the size measured is the book's own.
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
        // The backup folder is created even when no copy is due.
        QVERIFY(QDir(backups).exists());

        // Modified the evening before, the file is copied under the backup day's name as
        // data_yyyyMMdd.dat.
        touch(path, QDateTime(today.addDays(-1), QTime(22, 0)));
        QVERIFY(BackupDataFile(path, backups, today));
        QCOMPARE(readAll(backups + QStringLiteral("/data_20261212.dat")), readAll(path));

        // Twelve older copies, named with two-digit days so that name order is date order, plus
        // the day's copy make thirteen; the next backup prunes the three oldest, keeping ten with
        // the fourth day first.
        for (int d = 1; d <= 12; ++d)
            QVERIFY(QFile::copy(path, backups + QStringLiteral("/data_202611%1.dat").arg(d, 2, 10, QLatin1Char('0'))));
        // Backing up again on a day that already has its copy still reports success.
        QVERIFY(BackupDataFile(path, backups, today));
        const QStringList left = QDir(backups).entryList(QDir::Files, QDir::Name);
        QCOMPARE(left.size(), 10);
        QCOMPARE(left.first(), QStringLiteral("data_20261104.dat"));
        QCOMPARE(left.last(), QStringLiteral("data_20261212.dat"));
    }

    // Damaged copies do not count toward the ten kept, so they never push a good one out;
    // they are removed only once a newer healthy copy exists.
    void damagedBackupsNeverPushOutGoodOnes()
    {
        QTemporaryDir dir;
        const QString path = newBook(dir);
        const QString backups = dir.filePath(QStringLiteral("autobackup"));
        QVERIFY(QDir().mkpath(backups));
        const QByteArray wrecked = damaged(readAll(path));
        // Ten healthy copies, then five damaged ones that are newer by name.
        for (int d = 1; d <= 10; ++d)
            QVERIFY(QFile::copy(path, backups + QStringLiteral("/data_202611%1.dat").arg(d, 2, 10, QLatin1Char('0'))));
        for (int d = 11; d <= 15; ++d)
            writeAll(backups + QStringLiteral("/data_202611%1.dat").arg(d), wrecked);

        PruneBackups(backups, QStringLiteral(".dat")); // no healthy copy is newer than the damaged ones
        QCOMPARE(QDir(backups).entryList(QDir::Files).size(), 15);

        touch(path, QDateTime(QDate(2026, 12, 11), QTime(22, 0)));
        // With a healthy copy newer than all of them, the five damaged copies go and the eleven
        // healthy ones are cut to ten: the first day goes, leaving days two to ten plus the new
        // copy.
        QVERIFY(BackupDataFile(path, backups, QDate(2026, 12, 12)));
        const QStringList left = QDir(backups).entryList(QDir::Files, QDir::Name);
        QCOMPARE(left.size(), 10);
        QCOMPARE(left.first(), QStringLiteral("data_20261102.dat"));
        QCOMPARE(left.at(8), QStringLiteral("data_20261110.dat"));
        QCOMPARE(left.last(), QStringLiteral("data_20261212.dat"));
    }

    // Only a file that passed the checks is backed up: a damaged or foreign file would
    // push one good copy a day out of the ten kept.
    void backupOnlyOfACheckedFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("backups");
        QTest::newRow("healthy") << QStringLiteral("healthy") << 1;
        QTest::newRow("damaged") << QStringLiteral("damaged") << 0;
        QTest::newRow("foreign") << QStringLiteral("foreign") << 0;
    }
    void backupOnlyOfACheckedFile()
    {
        QFETCH(QString, kind);
        QFETCH(int, backups);
        QTemporaryDir dir;
        const QString path = newBook(dir);
        if (kind == QLatin1String("damaged"))
            writeAll(path, damaged(readAll(path)));
        else if (kind == QLatin1String("foreign"))
            writeAll(path, QByteArray("not a book\n").repeated(100));
        // Dated the day before so the date rule alone would take a copy, leaving the check as the
        // only thing that decides.
        touch(path, QDateTime::currentDateTime().addDays(-1));
        QString message;
        // The result is not checked here; only the number of backups matters.
        DataFile::PrepareDataFile(DataPaths(dir.path()), &message);
        QCOMPARE(QDir(dir.filePath(QStringLiteral("autobackup"))).entryList(QDir::Files).size(), backups);
    }

    void restoreFromBackupRoundTrip()
    {
        lumeno::test::TempBook book;
        book.exec(QStringLiteral("insert into tFinaBatch(FinaID, MyMemo) values(1, 'kept')"));
        book.dm().Close();
        // Closed, disguised and dated to the day before, the book qualifies for the day's backup.
        QVERIFY(DataFile::LeaveAtRest(book.dataFile()));
        touch(book.dataFile(), QDateTime::currentDateTime().addDays(-1));
        QVERIFY(BackupDataFile(book.dataFile(), book.paths().backupDir(), QDate::currentDate()));
        // a damaged newer copy is passed over
        writeAll(book.paths().backupDir() + QStringLiteral("/data_29991231.dat"), damaged(readAll(book.dataFile())));
        const QString backup = NewestHealthyBackup(book.paths().backupDir());
        QCOMPARE(QFileInfo(backup).fileName(),
                 QStringLiteral("data_%1.dat").arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));

        // The book is returned to plain form before the connection reopens it.
        QVERIFY(DataFile::RestoreDataFile(book.dataFile()));
        QVERIFY(book.dm().Connect(book.dataFile()));
        book.exec(QStringLiteral("insert into tFinaBatch(FinaID, MyMemo) values(2, 'after the backup')"));
        book.dm().Close();
        const QByteArray current = readAll(book.dataFile());

        QString keptAs;
        QString error;
        // Restoring keeps the current book under a name starting data-replaced- and puts the
        // backup's content in its place.
        QVERIFY2(RestoreFromBackup(book.paths(), backup, QStringLiteral("replaced"), &keptAs, &error),
                 qPrintable(error));
        QCOMPARE(readAll(keptAs), current); // the book before the restore is kept, untouched
        QVERIFY(QFileInfo(keptAs).fileName().startsWith(QStringLiteral("data-replaced-")));
        // Only the backup's row remains; the row added after the backup survives only in the kept
        // copy.
        QCOMPARE(scalarIn(book.dataFile(), QStringLiteral("select group_concat(MyMemo) from tFinaBatch")).toString(),
                 QStringLiteral("kept"));
        QCOMPARE(QDir(book.dir()).entryList({QStringLiteral("*~~*")}, QDir::Files), QStringList());

        // a damaged backup is refused before anything moves
        const QByteArray restored = readAll(book.dataFile());
        QVERIFY(!RestoreFromBackup(book.paths(), book.paths().backupDir() + QStringLiteral("/data_29991231.dat"),
                                   QStringLiteral("replaced"), &keptAs, &error));
        QCOMPARE(readAll(book.dataFile()), restored);
        // Still one kept copy: the refused restore made none.
        QCOMPARE(QDir(book.dir()).entryList({QStringLiteral("data-replaced-*")}, QDir::Files).size(), 1);
    }

    void backupIntoAnUnusableFolderChangesNothing()
    {
        QTemporaryDir dir;
        const QString path = newBook(dir);
        touch(path, QDateTime(QDate(2026, 1, 1), QTime(9, 0)));
        const QString blocker = dir.filePath(QStringLiteral("autobackup"));
        // A plain file where the backup folder should be makes the folder impossible to create.
        writeAll(blocker, "a file where the folder should be");
        const QByteArray before = readAll(path);
        // Modified long before the backup day, so only the unusable folder stops the copy.
        QVERIFY(!BackupDataFile(path, blocker, QDate(2026, 12, 12)));
        QCOMPARE(readAll(path), before);
    }
};

QTEST_GUILESS_MAIN(TestDataFile)
#include "tst_datafile.moc"
