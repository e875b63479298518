/*
 * Exercises book encryption end to end. The Book fixture creates a data file with one account,
 * keeps two backup copies in different forms, wraps one key for the password, the answer and the
 * recovery code, and encrypts. Tests unlock the sealed file's keyring to get the key, Prepare a
 * working form, change it through TDM and LeaveAtRest. On disk they check that only the working
 * form holds the secret names or amount and that every file is mode 0600. The same binary also
 * runs as a child (main with --kill-child) that repeats one rewriting path until the parent kills
 * it; the parent then checks that the book opens with all committed work.
 */
#include "BookFiles.h"
#include "TestSupport.h"

#include "core/data/Backup.h"
#include "core/data/DataFile.h"
#include "core/data/Schema.h"
#include "core/data/TDM.h"
#include "core/secrets/EncryptedBook.h"
#include "core/secrets/RecoveryCode.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <numeric>
#include <sys/stat.h>

using namespace lumeno;
using namespace lumeno::test;

namespace {

using Way = Keyring::Way;

const QString kPassword = QStringLiteral("Mein-Passwort-7");
const QString kAnswer = QStringLiteral("小白");
// A name and an amount that must be found nowhere on disk but in the working form.
const QString kAccount = QStringLiteral("Girokonto-Amsel");
const QString kAmount = QStringLiteral("98765.43");
// Added only during sessions, so it too must never appear in a sealed book or a backup.
const QString kSessionAccount = QStringLiteral("Sparbuch-Drossel");

// Moves the file's modification time days back; turnOnUseAndTurnOff uses it so Prepare writes a
// new backup for the day.
void touchDaysAgo(const QString &path, int days)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-days), QFileDevice::FileModificationTime));
}

QStringList allFiles(const QString &dir)
{
    QStringList files;
    // Hidden and system files in subfolders are listed too, so -wal and -shm files and backups are
    // scanned. Sorting lets two listings be compared for equality.
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// The files (but `except`) that hold the account's name or the amount, in UTF-8 or UTF-16.
QStringList filesGivingAway(const QString &dir, const QStringList &except = {})
{
    QStringList found;
    for (const QString &file : allFiles(dir)) {
        if (except.contains(QFileInfo(file).fileName()))
            continue;
        const QByteArray bytes = readAll(file);
        for (const QString &secret : {kAccount, kAmount, kSessionAccount}) {
            // The UTF-16 form is taken straight from QString storage in host byte order, so text
            // stored that way is caught as well as UTF-8.
            const QByteArray utf16(reinterpret_cast<const char *>(secret.utf16()), secret.size() * 2);
            if (bytes.contains(secret.toUtf8()) || bytes.contains(utf16))
                found << QFileInfo(file).fileName() + QLatin1Char(':') + secret;
        }
    }
    return found;
}

QStringList notOwnerOnly(const QString &dir)
{
    QStringList found;
    for (const QString &file : allFiles(dir)) {
        struct stat st {};
        ::stat(QFile::encodeName(file).constData(), &st);
        // Reports any file whose permission bits are not exactly read and write for the owner,
        // e.g. 0644. The stat result is not checked, so a failed stat leaves mode 0 and the file
        // is reported.
        if ((st.st_mode & 0777) != 0600)
            found << QFileInfo(file).fileName();
    }
    return found;
}

int accounts(const QSqlDatabase &db, const QString &name)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select count(*) from dFinaInfo where FinaName=?"));
    q.addBindValue(name);
    // -1 marks a failed query, so it can never equal the expected count of 1.
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

void addAccount(TDM &dm, const QString &name)
{
    const int id = dm.NewId(QStringLiteral("FinaID"));
    // kAmount is stored as text in BankLogin, so any leak shows up as the literal string the scan
    // looks for.
    dm.ExecSql(QStringLiteral("insert into dFinaInfo(FinaID, FinaTypeID, FinaName, CurBal, IsUpdate, BankLogin) "
                              "values(?, 1, ?, 987654300, 1, ?)"),
               {id, name, kAmount});
}

// A book with an account, two kept copies (plain and disguised) and encryption turned on.
struct Book {
    QTemporaryDir dir;
    // Members are set up in declaration order, and paths reads dir, so dir must stay above it.
    DataPaths paths{dir.path()};
    BookKey key = BookKey::Generate();
    QString code = RecoveryCode::Generate();
    Keyring ring;

    explicit Book(bool encrypt = true)
    {
        QString error;
        if (!Schema::CreateDataFile(paths.dataFile(), QStringLiteral("x"), &error))
            qFatal("%s", qPrintable(error));
        {
            TDM dm(QStringLiteral("fixture"));
            dm.Connect(paths.dataFile());
            addAccount(dm, kAccount);
        }
        // The first backup is taken from the at-rest form, the second after RestoreDataFile, and
        // DisguiseDataFile then sets the form the book is encrypted from.
        DataFile::LeaveAtRest(paths.dataFile());
        WriteBackup(paths.dataFile(), paths.backupDir(), QDate(2026, 1, 1));
        DataFile::RestoreDataFile(paths.dataFile());
        WriteBackup(paths.dataFile(), paths.backupDir(), QDate(2026, 1, 2));
        DataFile::DisguiseDataFile(paths.dataFile());
        // All three ways wrap the same key. The recovery code is normalised before it is added, so
        // every unlock with it normalises the same way.
        ring.Add(Way::Password, kPassword, key);
        ring.Add(Way::Answer, kAnswer, key);
        ring.Add(Way::RecoveryCode, RecoveryCode::Normalize(code), key);
        ring.setQuestion(QStringLiteral("我最爱的人叫什么?"));
        // A failure while setting up aborts the whole run through qFatal rather than failing one
        // test.
        if (encrypt && !EncryptedBook::Encrypt(paths, ring, key, &error))
            qFatal("%s", qPrintable(error));
    }
};

// The key of the sealed file, opened with the password.
BookKey unlock(const QString &sealed, Way way, const QString &secret)
{
    // A file without a readable keyring, or a secret the ring rejects, yields a null BookKey;
    // callers test the result with isNull.
    const std::optional<Keyring> ring = SealedBook::ReadKeyring(sealed);
    return ring ? ring->Unlock(way, secret) : BookKey();
}

// The paths that rewrite an encrypted book, run over and over by a child process until it
// is killed. Each tells on stdout what it has made lasting: "committed <n>" once account
// R<round>-K<n> is committed, "password <p>" once the book opens with <p>.
int childMain(const QString &mode, const QString &dir)
{
    const DataPaths paths(dir);
    QTextStream out(stdout);
    // The parent passes the recovery code and the round through the environment, not through the
    // arguments.
    const QString code = QString::fromLatin1(qgetenv("KILL_TEST_CODE"));
    const int round = qEnvironmentVariableIntValue("KILL_TEST_ROUND");
    const BookKey key = unlock(paths.dataFile(), Way::RecoveryCode, code);
    // Return codes 2 to 9 each mark one failure. The parent accepts only a crash exit from kill,
    // so any return fails the test.
    if (key.isNull())
        return 2;
    if (mode == QLatin1String("session")) {
        // n keeps counting across sessions, so names stay unique within the round. Qt::endl
        // flushes each report before the next step, so a kill cannot lose a reported commit.
        for (int n = 1;;) {
            QString message;
            if (EncryptedBook::Prepare(paths, key, &message) != DataFile::OpenResult::Ready)
                return 3;
            {
                TDM dm(QStringLiteral("child"));
                if (!dm.Connect(EncryptedBook::WorkingForm(paths)))
                    return 4;
                for (int i = 0; i < 3; ++i, ++n) {
                    addAccount(dm, QStringLiteral("R%1-K%2").arg(round).arg(n));
                    out << "committed " << n << Qt::endl;
                }
            }
            // The working form is sealed after every three accounts, so a kill can land in a
            // commit, in sealing or in the next Prepare.
            if (!EncryptedBook::LeaveAtRest(paths, key))
                return 5;
        }
    }
    if (mode == QLatin1String("rewrap")) {
        std::optional<Keyring> ring = SealedBook::ReadKeyring(paths.dataFile());
        for (int n = 0;; ++n) {
            // The password alternates between kPassword and B. The new one is added to the ring
            // before Rewrap and reported only after Rewrap sets ok.
            const QString from = n % 2 ? QStringLiteral("B") : kPassword;
            const QString to = n % 2 ? kPassword : QStringLiteral("B");
            ring->Add(Way::Password, to, key);
            bool ok = false;
            EncryptedBook::Rewrap(paths, key, *ring, from, to, &ok);
            if (!ok)
                return 6;
            out << "password " << to << Qt::endl;
        }
    }
    if (mode == QLatin1String("onoff")) {
        const std::optional<Keyring> ring = SealedBook::ReadKeyring(paths.dataFile());
        // Decrypt then Encrypt forever, so a kill may leave the book in either form; the parent
        // handles both.
        for (;;) {
            QString error;
            if (!EncryptedBook::Decrypt(paths, key, &error) || !EncryptedBook::Encrypt(paths, *ring, key, &error))
                return 7;
        }
    }
    if (mode == QLatin1String("restore")) {
        for (int day = 1;; ++day) {
            // Backup dates cycle through twenty days from 2026-02-01, so existing names are
            // written again. Each round restores one of the first three listed copies and removes
            // the replaced file kept aside.
            if (!WriteBackup(paths.dataFile(), paths.backupDir(), QDate(2026, 2, 1).addDays(day % 20)))
                return 8;
            QString keptAs;
            QString error;
            if (!RestoreFromBackup(paths, ListBackups(paths.backupDir()).value(day % 3), QStringLiteral("replaced"),
                                   &keptAs, &error))
                return 9;
            QFile::remove(keptAs);
        }
    }
    // A mode none of the branches knows returns 1.
    return 1;
}

} // namespace

class TestEncryptedBook : public QObject
{
    Q_OBJECT
private slots:
    // Turned on, the book and its kept copies give nothing away at rest nor while the book
    // is open (but the working form), every file is the owner's alone; the work of the
    // session is sealed at shutdown and is there when encryption is turned off again.
    void turnOnUseAndTurnOff()
    {
        Book book;
        const QString work = EncryptedBook::WorkingForm(book.paths);
        QVERIFY(EncryptedBook::IsEncrypted(book.paths));
        for (const QString &backup : ListBackups(book.paths.backupDir()))
            QCOMPARE(DataFile::formOf(backup), DataFile::Form::Sealed);
        // Right after encryption, neither the book nor any backup holds the secrets.
        QCOMPARE(filesGivingAway(book.dir.path()), QStringList());

        const BookKey key = unlock(book.paths.dataFile(), Way::Password, kPassword);
        QVERIFY(!key.isNull());
        touchDaysAgo(book.paths.dataFile(), 1); // the day's backup is due
        QString message;
        QCOMPARE(EncryptedBook::Prepare(book.paths, key, &message), DataFile::OpenResult::Ready);
        // The fixture's two copies plus the one Prepare wrote for the day make 3.
        QCOMPARE(ListBackups(book.paths.backupDir()).size(), 3);
        {
            TDM dm(QStringLiteral("session"));
            QVERIFY(dm.Connect(work));
            QCOMPARE(accounts(dm.db(), kAccount), 1);
            addAccount(dm, kSessionAccount);
            // While the book is open, the working form with its -wal and -shm files is the only
            // place allowed to hold the names.
            const QString name = QFileInfo(work).fileName();
            QCOMPARE(
                filesGivingAway(book.dir.path(), {name, name + QStringLiteral("-wal"), name + QStringLiteral("-shm")}),
                QStringList());
            QCOMPARE(notOwnerOnly(book.dir.path()), QStringList());
        }
        QVERIFY(EncryptedBook::LeaveAtRest(book.paths, key));
        // Leaving at rest removes the working form, and nothing readable stays behind.
        QVERIFY(!QFile::exists(work));
        QCOMPARE(filesGivingAway(book.dir.path()), QStringList());
        QCOMPARE(notOwnerOnly(book.dir.path()), QStringList());

        QString error;
        // Decrypt brings back the disguised form with the session's account in it and turns every
        // backup disguised again.
        QVERIFY(EncryptedBook::Decrypt(book.paths, key, &error));
        QCOMPARE(DataFile::formOf(book.paths.dataFile()), DataFile::Form::Disguised);
        QCOMPARE(scalarIn(book.paths.dataFile(),
                          QStringLiteral("select count(*) from dFinaInfo where FinaName='Sparbuch-Drossel'"))
                     .toInt(),
                 1);
        for (const QString &backup : ListBackups(book.paths.backupDir()))
            QCOMPARE(DataFile::formOf(backup), DataFile::Form::Disguised);
    }

    // The answer and the recovery code open the book as the password does.
    void everyWayInOpensTheBook_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("password") << int(Way::Password);
        QTest::newRow("answer") << int(Way::Answer);
        QTest::newRow("recovery code") << int(Way::RecoveryCode);
    }
    void everyWayInOpensTheBook()
    {
        QFETCH(int, way);
        Book book;
        // The recovery code is lowered before Normalize and still unlocks, so its case does not
        // matter.
        const QString secret = Way(way) == Way::Password ? kPassword
                               : Way(way) == Way::Answer ? kAnswer
                                                         : RecoveryCode::Normalize(book.code.toLower());
        const BookKey key = unlock(book.paths.dataFile(), Way(way), secret);
        QVERIFY(!key.isNull());
        QString message;
        QCOMPARE(EncryptedBook::Prepare(book.paths, key, &message), DataFile::OpenResult::Ready);
        QVERIFY(EncryptedBook::LeaveAtRest(book.paths, key));
    }

    // A changed password is wrapped into the book and into every kept copy, also one sealed
    // under an older key; a copy put back opens with today's password.
    void changedPasswordOpensEveryKeptCopy()
    {
        Book book;
        // A copy from an earlier time the book was encrypted, under another key.
        const QString older = QDir(book.paths.backupDir()).filePath(QStringLiteral("data_20250101.dat"));
        {
            const BookKey otherKey = BookKey::Generate();
            Keyring otherRing;
            otherRing.Add(Way::Password, kPassword, otherKey);
            QVERIFY(QFile::copy(ListBackups(book.paths.backupDir()).last(), older));
            const QString plain = older + QStringLiteral(".plain");
            QCOMPARE(SealedBook::Open(older, plain, book.key), SealedBook::Failure::None);
            QCOMPARE(SealedBook::Seal(plain, older, otherRing, otherKey), SealedBook::Failure::None);
            QFile::remove(plain);
        }
        const QString newPassword = QStringLiteral("Neues-Passwort-8");
        Keyring ring = book.ring;
        ring.Add(Way::Password, newPassword, book.key);
        bool bookOk = false;
        // 3 matches the number of kept copies, the older one included; the result for the book
        // itself comes through bookOk.
        QCOMPARE(EncryptedBook::Rewrap(book.paths, book.key, ring, kPassword, newPassword, &bookOk), 3);
        QVERIFY(bookOk);
        QStringList sealed = ListBackups(book.paths.backupDir());
        sealed << book.paths.dataFile();
        // Every file must refuse the old password and open with the new one, and the key it yields
        // must verify the content.
        for (const QString &file : sealed) {
            QVERIFY2(unlock(file, Way::Password, kPassword).isNull(), qPrintable(file));
            const BookKey key = unlock(file, Way::Password, newPassword);
            QVERIFY2(!key.isNull(), qPrintable(file));
            QCOMPARE(SealedBook::Verify(file, key), SealedBook::Failure::None);
        }

        // Put the oldest copy back: the next start opens it with today's password.
        QString keptAs;
        QString error;
        // keptAs receives where the replaced book was moved to.
        QVERIFY2(RestoreFromBackup(book.paths, older, QStringLiteral("replaced"), &keptAs, &error), qPrintable(error));
        const BookKey key = unlock(book.paths.dataFile(), Way::Password, newPassword);
        QVERIFY(!key.isNull());
        QString message;
        QCOMPARE(EncryptedBook::Prepare(book.paths, key, &message), DataFile::OpenResult::Ready);
        QVERIFY(EncryptedBook::LeaveAtRest(book.paths, key));
    }

    // A byte changed in the sealed book: refused as such, nothing written, the file unchanged.
    void changedByteIsRefusedAndNothingOverwritten()
    {
        Book book;
        QByteArray bytes = readAll(book.paths.dataFile());
        // Flips one bit in the middle of the file; the password still unlocks below, so the
        // keyring is intact and only the content fails its check.
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x10);
        {
            QFile f(book.paths.dataFile());
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        const QStringList before = allFiles(book.dir.path());
        const BookKey key = unlock(book.paths.dataFile(), Way::Password, kPassword);
        QVERIFY(!key.isNull());
        QString message;
        QCOMPARE(EncryptedBook::Prepare(book.paths, key, &message), DataFile::OpenResult::Damaged);
        QVERIFY(message.contains(QStringLiteral("未通过校验")));
        // A damaged book is left byte for byte as it was, and no working form or backup is
        // written.
        QCOMPARE(readAll(book.paths.dataFile()), bytes);
        QCOMPARE(allFiles(book.dir.path()), before);
    }

    // A session that was killed leaves its working form with committed work in its log:
    // the next start takes it up, and its shutdown seals it.
    void killedSessionIsSealedAtTheNextShutdown()
    {
        Book book;
        QString message;
        QCOMPARE(EncryptedBook::Prepare(book.paths, book.key, &message), DataFile::OpenResult::Ready);
        QTemporaryDir killed;
        {
            TDM dm(QStringLiteral("killed"));
            QVERIFY(dm.Connect(EncryptedBook::WorkingForm(book.paths)));
            addAccount(dm, kSessionAccount);
            // What the disk holds at the moment of the kill: the book folder as it is now.
            for (const QString &file : allFiles(book.dir.path())) {
                const QString target = killed.filePath(QDir(book.dir.path()).relativeFilePath(file));
                QDir().mkpath(QFileInfo(target).absolutePath());
                QVERIFY(QFile::copy(file, target));
            }
        }
        const DataPaths paths(killed.path());
        QVERIFY(QFileInfo::exists(EncryptedBook::WorkingForm(paths) + QStringLiteral("-wal")));
        // Prepare on the copy finds the left-over working form and takes it up.
        QCOMPARE(EncryptedBook::Prepare(paths, book.key, &message), DataFile::OpenResult::Ready);
        QVERIFY(EncryptedBook::LeaveAtRest(paths, book.key));
        QVERIFY(!QFileInfo::exists(EncryptedBook::WorkingForm(paths)));
        // Opening again shows that the sealed book now holds the session's account.
        QCOMPARE(EncryptedBook::Prepare(paths, book.key, &message), DataFile::OpenResult::Ready);
        {
            TDM dm(QStringLiteral("after"));
            QVERIFY(dm.Connect(EncryptedBook::WorkingForm(paths)));
            QCOMPARE(accounts(dm.db(), kSessionAccount), 1);
        }
        QVERIFY(EncryptedBook::LeaveAtRest(paths, book.key));
    }

    // Every path that rewrites an encrypted book, killed at random instants: afterwards the
    // book opens with the password (the one before a change, or the one after it) and the
    // recovery code, with every entry that was committed.
    void killedAtRandomInstantsOpensAfterwards_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("session: commits, shutdown sealing, opening") << QStringLiteral("session");
        QTest::newRow("password change in book and backups") << QStringLiteral("rewrap");
        QTest::newRow("turning encryption off and on") << QStringLiteral("onoff");
        QTest::newRow("backup and restore") << QStringLiteral("restore");
    }
    void killedAtRandomInstantsOpensAfterwards()
    {
        QFETCH(QString, mode);
        Book book;
        QList<int> committed; // per round, the last entry the child had committed
        // Eight rounds, each a fresh child killed after 50 to 749 milliseconds.
        for (int round = 0; round < 8; ++round) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("KILL_TEST_CODE"), RecoveryCode::Normalize(book.code));
            env.insert(QStringLiteral("KILL_TEST_ROUND"), QString::number(round));
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--kill-child"), mode, book.dir.path()});
            QVERIFY(child.waitForStarted());
            QTest::qWait(50 + int(QRandomGenerator::global()->bounded(700)));
            child.kill();
            child.waitForFinished();
            // A normal exit would mean the child stopped by itself on one of its failure codes.
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
            committed << 0;
            // Keeps the highest n the child reported as committed in this round.
            for (const QByteArray &line : child.readAllStandardOutput().split('\n'))
                if (line.startsWith("committed "))
                    committed.last() = qMax(committed.last(), line.mid(10).toInt());

            // What a start after the kill finds: the book opens with a password and the code.
            BookKey key;
            // A kill may leave the book sealed or, in onoff mode, unencrypted. A sealed book must
            // open with one of the two rewrap passwords and also with the recovery code.
            if (DataFile::formOf(book.paths.dataFile()) == DataFile::Form::Sealed) {
                key = unlock(book.paths.dataFile(), Way::Password, kPassword);
                if (key.isNull())
                    key = unlock(book.paths.dataFile(), Way::Password, QStringLiteral("B"));
                QVERIFY2(!key.isNull(), qPrintable(mode));
                QVERIFY(!unlock(book.paths.dataFile(), Way::RecoveryCode, RecoveryCode::Normalize(book.code)).isNull());
                QString message;
                QCOMPARE(EncryptedBook::Prepare(book.paths, key, &message), DataFile::OpenResult::Ready);
            } else {
                QString message;
                QCOMPARE(DataFile::PrepareDataFile(book.paths, &message), DataFile::OpenResult::Ready);
                // An unencrypted book needs no unlocking; a copy of the fixture key serves for the
                // checks that follow.
                key = book.key.Duplicate();
            }
            const bool sealed = EncryptedBook::IsEncrypted(book.paths);
            {
                TDM dm(QStringLiteral("after-kill"));
                QVERIFY(dm.Connect(sealed ? EncryptedBook::WorkingForm(book.paths) : book.paths.dataFile()));
                QCOMPARE(accounts(dm.db(), kAccount), 1);
                // The fixture's account and every account any round reported as committed must
                // still be there.
                for (int r = 0; r < committed.size(); ++r)
                    for (int n = 1; n <= committed.at(r); ++n)
                        QCOMPARE(accounts(dm.db(), QStringLiteral("R%1-K%2").arg(r).arg(n)), 1);
            }
            // Each round ends with the book sealed again, so the next child starts from an
            // encrypted book, and every backup must be sealed too.
            if (sealed)
                QVERIFY(EncryptedBook::LeaveAtRest(book.paths, key));
            else
                QVERIFY(EncryptedBook::Encrypt(book.paths, book.ring, book.key, nullptr));
            for (const QString &backup : ListBackups(book.paths.backupDir()))
                QVERIFY2(DataFile::formOf(backup) == DataFile::Form::Sealed, qPrintable(backup));
        }
        // Session rounds must have committed something at least once, or the checks above would
        // prove nothing.
        if (mode == QLatin1String("session"))
            QVERIFY(std::accumulate(committed.cbegin(), committed.cend(), 0) > 0);
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // With --kill-child and two more arguments the binary runs as the child instead of the tests;
    // the QCoreApplication exists in both cases.
    if (argc == 4 && QByteArray(argv[1]) == "--kill-child")
        return childMain(QString::fromLatin1(argv[2]), QString::fromLocal8Bit(argv[3]));
    TestEncryptedBook t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_encryptedbook.moc"
