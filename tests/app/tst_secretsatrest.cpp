#include "BookFiles.h"
#include "TestSupport.h"

#include "app/StartSequence.h"
#include "core/data/Backup.h"
#include "core/data/DataFile.h"
#include "core/data/PasswordStore.h"
#include "core/data/Schema.h"
#include "core/data/Sql.h"
#include "core/data/TDM.h"
#include "core/data/WebPasswordVault.h"
#include "ui/shell/ActionList.h"
#include "ui/shell/TfrmMain.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace lumeno;
using namespace lumeno::app;
using namespace lumeno::test;

namespace {

const QString kLogin = QStringLiteral("Login-明文-4711");
const QString kAnswer = QStringLiteral("Answer-明文-0815");
const QString kWeb = QStringLiteral("WebPwd-明文-2342");

// Every file that holds a secret in clear, with the secret found.
QStringList filesInClear(const QStringList &files)
{
    QStringList found;
    for (const QString &file : files)
        for (const QString &secret : {kLogin, kAnswer, kWeb})
            if (readAll(file).contains(secret.toUtf8()))
                found << QFileInfo(file).fileName() + QLatin1Char(':') + secret;
    return found;
}

QStringList bookFiles(const DataPaths &paths)
{
    QStringList files;
    const QDir dir(paths.dir());
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        files << dir.filePath(name);
    const QDir backups(paths.backupDir());
    for (const QString &name : backups.entryList(QDir::Files | QDir::Hidden))
        files << backups.filePath(name);
    return files;
}

void setModified(const QString &file, const QDateTime &when)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
}

} // namespace

class TestSecretsAtRest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // A book of an older program keeps its login password, recovery answer and web
    // passwords in clear, and so do its daily copies. After its first start and login no
    // file of the book holds any of them in clear, while the program still runs, and
    // every copy put back opens with its own password and gives its passwords back.
    void olderBookLeavesNothingInClear()
    {
        QTemporaryDir dir;
        const DataPaths paths(dir.path());
        QString error;
        QVERIFY2(Schema::CreateDataFile(paths.dataFile(), kLogin, &error), qPrintable(error));
        {
            TDM raw(QStringLiteral("raw"));
            QVERIFY(raw.Connect(paths.dataFile()));
            raw.ExecSql(QStringLiteral("update dSysCfg set PwdFoundEnabled=1, PwdQuestion='问?', PwdAnswer=?"),
                        {kAnswer});
            raw.ExecSql(QStringLiteral("insert into dWebInfo(WebType, WebName, WebUrl, LoginUser, LoginPwd) "
                                       "values('论坛', '站', 'http://a.test', 'me', ?)"),
                        {kWeb});
        }
        // copies kept on earlier days, one disguised and one plain, and the book last
        // written yesterday, so that this start takes today's copy too
        QVERIFY(QDir().mkpath(paths.backupDir()));
        const QString disguisedCopy = QDir(paths.backupDir()).filePath(QStringLiteral("data_20260101.dat"));
        const QString plainCopy = QDir(paths.backupDir()).filePath(QStringLiteral("data_20260102.dat"));
        QVERIFY(DataFile::ReplaceFile(paths.dataFile(), disguisedCopy, true));
        QVERIFY(DataFile::ReplaceFile(paths.dataFile(), plainCopy, false));
        QVERIFY(DataFile::ReplaceFile(paths.dataFile(), paths.dataFile(), true));
        setModified(paths.dataFile(), QDateTime::currentDateTime().addDays(-1));
        QCOMPARE(filesInClear(bookFiles(paths)).size(), 3 * 3);

        RecordingPrompter prompter;
        TDM dm(QStringLiteral("secrets"));
        StartOptions options;
        options.paths = paths;
        options.programPath = QStringLiteral("/opt/lumeno/lumeno");
        QCOMPARE(RunStartSequence(dm, options, {}), StartOutcome::Ready);
        QCOMPARE(ListBackups(paths.backupDir()).size(), 3);
        QCOMPARE(DataFile::formOf(disguisedCopy), DataFile::Form::Disguised);

        {
            ui::TfrmMain window(dm);
            window.actions().DetachHandlers();
            window.ResetPages();
            window.show();
            QCoreApplication::processEvents();
            auto *field = window.findChild<QLineEdit *>(QStringLiteral("LoginPwdEdit"));
            field->setText(kLogin);
            QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("LoginButton")), Qt::LeftButton);
            QVERIFY(window.loggedIn());
            QVERIFY(prompter.shown.isEmpty());

            // the program still runs: the book, its log and every copy
            const QStringList inClear = filesInClear(bookFiles(paths));
            QVERIFY2(inClear.isEmpty(), qPrintable(inClear.join(QLatin1Char(' '))));
            QCOMPARE(QDir(paths.backupDir()).entryList(QDir::Files | QDir::Hidden).size(), 3);
        }
        RunShutdownSequence(dm, paths);
        const QStringList atRest = filesInClear(bookFiles(paths));
        QVERIFY2(atRest.isEmpty(), qPrintable(atRest.join(QLatin1Char(' '))));
        WebPasswordVault::instance().Lock();

        // nothing lost: each copy opens with its own password
        for (const QString &backup : ListBackups(paths.backupDir())) {
            QTemporaryDir scratch;
            const QString copy = scratch.filePath(QStringLiteral("copy.dat"));
            QVERIFY(DataFile::ReplaceFile(backup, copy));
            QVERIFY(DataFile::RestoreDataFile(copy));
            TDM restored(QStringLiteral("restored"));
            QVERIFY(restored.Connect(copy));
            const SysCfg cfg = restored.ReadSysCfg();
            QVERIFY2(PasswordStore::VerifyPassword(cfg.loginPwd, kLogin), qPrintable(backup));
            QCOMPARE(PasswordStore::OpenRecovery(cfg.pwdAnswer, kAnswer).value_or(QString()), kLogin);
            WebPasswordVault &vault = WebPasswordVault::instance();
            QVERIFY(!vault.Unlock(restored.db(), kLogin));
            QCOMPARE(vault.Open(sql::scalar(restored.db(), QStringLiteral("select LoginPwd from dWebInfo")).toString())
                         .value_or(QString()),
                     kWeb);
            vault.Lock();
        }
    }
};

QTEST_MAIN(TestSecretsAtRest)
#include "tst_secretsatrest.moc"
