/*
 * Drives the 从备份恢复 item on a freshly started shell through each outcome of a restore: no backups,
 * a cancelled list, a damaged file chosen, a choice left unconfirmed, and a completed request.
 * Each row seeds the backup folder and queues the prompter's list choice and yes/no answer. It
 * then runs the item and checks what was offered and the request that TakeRestoreRequest hands
 * back.
 */
#include "../shell/ShellFixture.h"

#include "core/data/Backup.h"
#include "core/data/DataFile.h"
#include "ui/backup/BackupRestoreFeature.h"
#include "ui/widgets/GroupBarLink.h"

#include <QDir>
#include <QFile>

using namespace lumeno;
using lumeno::test::ShellFixture;

class TestBackupRestore : public QObject
{
    Q_OBJECT
private slots:
    // "从备份恢复" on 基础资料: the kept backups are offered newest first; only a chosen,
    // healthy, confirmed backup is handed to the shutdown, and the window closes for it.
    void restoreItem_data()
    {
        QTest::addColumn<bool>("withBackups");
        QTest::addColumn<int>("choice"); // -1: the user cancels the list
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("requested");
        // With an empty backup folder only an information message is shown, so neither queued
        // answer is used.
        QTest::newRow("no backups yet") << false << -1 << false << QString();
        QTest::newRow("list cancelled") << true << -1 << false << QString();
        // Choice 0 is the first offered entry, which is the damaged file because the list is
        // newest first.
        QTest::newRow("damaged backup chosen") << true << 0 << true << QString();
        QTest::newRow("not confirmed") << true << 1 << false << QString();
        // Choice 1 is the healthy backup, so its file name is the only request that may come back.
        QTest::newRow("restored") << true << 1 << true << QStringLiteral("data_20261210.dat");
    }
    void restoreItem()
    {
        QFETCH(bool, withBackups);
        QFETCH(int, choice);
        QFETCH(bool, confirm);
        QFETCH(QString, requested);
        ShellFixture f;
        const QString backups = f.book.paths().backupDir();
        if (withBackups) {
            QVERIFY(QDir().mkpath(backups));
            // The healthy backup is made from the book's own data file, so it passes the check
            // that the other file fails.
            QVERIFY(DataFile::ReplaceFile(f.book.dataFile(), backups + QStringLiteral("/data_20261210.dat"), true));
            QFile damaged(backups + QStringLiteral("/data_20261211.dat"));
            QVERIFY(damaged.open(QIODevice::WriteOnly));
            // The second file carries the expected signature but only filler after it, and it is
            // dated a day later, so it heads the list.
            damaged.write(DataFile::disguisedSignature() + QByteArray(8192, '\xEE'));
        }
        ui::TfrmMain &w = f.start();
        ui::BackupRestoreFeature::Install(w, f.book.dm());
        f.logIn();
        QVERIFY(w.item(QStringLiteral("从备份恢复"))->isEnabled());
        // With -1 nothing is queued, which stands for the user cancelling the list.
        if (choice >= 0)
            f.prompter.choices << choice;
        // The yes/no answer is queued for every row, even those that never reach the confirmation.
        f.prompter.answers << confirm;

        w.runItem(QStringLiteral("从备份恢复"));
        // Entries read as date then file name, with the 2026-12-11 file before the 2026-12-10 one.
        if (withBackups)
            QCOMPARE(f.prompter.offered, (QStringList{QStringLiteral("2026-12-11（data_20261211.dat）"),
                                                      QStringLiteral("2026-12-10（data_20261210.dat）")}));
        else
            QCOMPARE(f.count(Prompter::Icon::Information), 1);
        // Picking the damaged file gives one warning and no request.
        if (choice == 0)
            QCOMPARE(f.warnings(), 1);
        // Only the file name is compared, since the request carries the backup folder's path.
        const QString request = TakeRestoreRequest();
        QCOMPARE(QFileInfo(request).fileName(), requested);
        // The window is hidden exactly when a restore was requested.
        QCOMPARE(w.isVisible(), requested.isEmpty());
        QVERIFY(QFile::exists(f.book.dataFile())); // nothing moves while the book is open
    }
};

QTEST_MAIN(TestBackupRestore)
#include "tst_backuprestore.moc"
