#include "TestSupport.h"

#include "core/data/Backup.h"
#include "core/data/DataFile.h"
#include "core/data/DataPaths.h"
#include "core/data/OwnerOnly.h"
#include "core/data/Schema.h"
#include "core/data/TDM.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace lumeno;
using namespace lumeno::test;

namespace {

int modeOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

void setMode(const QString &path, int mode)
{
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);
}

// Every file and folder under `dir` (the folder itself not counted) that is not the
// owner's alone, with its mode.
QStringList openToOthers(const QString &dir)
{
    QStringList found;
    QDirIterator it(dir, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const int want = QFileInfo(path).isDir() ? 0700 : 0600;
        if (modeOf(path) != want)
            found << QStringLiteral("%1 %2")
                         .arg(QDir(dir).relativeFilePath(path))
                         .arg(modeOf(path), 4, 8, QLatin1Char('0'));
    }
    found.sort();
    return found;
}

QStringList namesIn(const QString &dir)
{
    QStringList names;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(dir).relativeFilePath(it.next());
    names.sort();
    return names;
}

void touchYesterday(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
}

} // namespace

class TestOwnerOnly : public QObject
{
    Q_OBJECT
private slots:
    // A book an older program left open to everybody: folder 0755, files 0644. The start
    // narrows every file of the program once and says which; the folder the user chose
    // and a file of their own in it keep their modes. Everything the start, the session
    // (the book while it is open, its log) and the shutdown write afterwards is the
    // owner's alone, and a second start finds nothing to narrow.
    void olderBookIsNarrowedOnceAndStaysClosed()
    {
        QTemporaryDir dir;
        const DataPaths paths(dir.path());
        QString error;
        QVERIFY(Schema::CreateDataFile(paths.dataFile(), QStringLiteral("417395"), &error));
        QVERIFY(QDir().mkdir(paths.backupDir()));
        QVERIFY(QFile::copy(paths.dataFile(), QDir(paths.backupDir()).filePath(QStringLiteral("data_20200101.dat"))));
        QVERIFY(QFile::copy(paths.dataFile(), dir.filePath(QStringLiteral("data-damaged-20200101-101010.dat"))));
        QVERIFY(QFile::copy(paths.dataFile(), dir.filePath(QStringLiteral("notes.txt"))));
        for (const QString &name : namesIn(dir.path()))
            setMode(dir.filePath(name), 0644);
        setMode(paths.backupDir(), 0755);
        setMode(dir.path(), 0755);
        touchYesterday(paths.dataFile()); // the day's backup is due

        const QStringList narrowed = OwnerOnly::NarrowBook(dir.path());
        QCOMPARE(narrowed, (QStringList{QStringLiteral("data-damaged-20200101-101010.dat"), QStringLiteral("data.dat"),
                                        QStringLiteral("autobackup"), QStringLiteral("autobackup/data_20200101.dat")}));
        QVERIFY(OwnerOnly::NarrowBook(dir.path()).isEmpty());

        QString message;
        QCOMPARE(DataFile::PrepareDataFile(paths, &message), DataFile::OpenResult::Ready);
        {
            TDM dm(QStringLiteral("owner-only"));
            QVERIFY(dm.Connect(paths.dataFile(), &error));
            dm.ExecSql(QStringLiteral("update dSysCfg set SoftTitle='一个账本'"));
            QVERIFY(QFileInfo::exists(paths.dataFile() + QStringLiteral("-wal")));
            QCOMPARE(openToOthers(dir.path()), QStringList{QStringLiteral("notes.txt 0644")});
            dm.Close();
        }
        QVERIFY(DataFile::LeaveAtRest(paths.dataFile()));
        QCOMPARE(namesIn(paths.backupDir()).size(), 2); // the day's backup was made
        QCOMPARE(openToOthers(dir.path()), QStringList{QStringLiteral("notes.txt 0644")});
        QCOMPARE(modeOf(dir.path()), 0755);
        QVERIFY(OwnerOnly::NarrowBook(dir.path()).isEmpty());
    }

    // Folders the program makes for a book, a new book, its backups, a copy kept aside
    // by a restore and a compacted file are all the owner's alone, also under a umask
    // that would let everybody read them.
    void newFilesAndFoldersAreOwnerOnly()
    {
        QTemporaryDir root;
        const mode_t previous = ::umask(022);
        const DataPaths paths(root.filePath(QStringLiteral("a/b/book")));
        QString message;
        QCOMPARE(DataFile::PrepareDataFile(paths, &message), DataFile::OpenResult::Created);
        QVERIFY(DataFile::CompactDataFile(paths.dataFile()));
        QVERIFY(DataFile::LeaveAtRest(paths.dataFile()));
        QVERIFY(WriteBackup(paths.dataFile(), paths.backupDir(), QDate(2026, 1, 2)));
        QString keptAs;
        QString error;
        QVERIFY(RestoreFromBackup(paths, ListBackups(paths.backupDir()).value(0), QStringLiteral("replaced"), &keptAs,
                                  &error));
        QVERIFY(!keptAs.isEmpty());
        ::umask(previous);
        QCOMPARE(openToOthers(root.filePath(QStringLiteral("a"))), QStringList());
        QCOMPARE(modeOf(root.filePath(QStringLiteral("a"))), 0700);
        QCOMPARE(namesIn(paths.dir()).size(), 3); // the book, the copy kept aside, the backup
    }
};

QTEST_GUILESS_MAIN(TestOwnerOnly)
#include "tst_owneronly.moc"
