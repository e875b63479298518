/*
 * Checks the vault that seals the login passwords of web sites stored in dWebInfo, under a key
 * tied to the login password and a salt row in dSysCfg. The vault is a process-wide singleton, so
 * cleanup locks it after every slot and each test unlocks it against its own TempBook. The tests
 * cover sealing of clear leftovers on unlock and a raw-file scan for any trace of the secret. They
 * then cover re-sealing on a password change inside one transaction and rollback when that change
 * fails. The rest check books without a settings row, refusals that happen before any write,
 * damaged salts, and the rule that a locked vault never writes clear text.
 */
#include "TestSupport.h"

#include "core/data/DbError.h"
#include "core/data/PasswordStore.h"
#include "core/data/Sql.h"
#include "core/data/WebPasswordVault.h"

#include <QFile>
#include <QTest>

using namespace lumeno;
using lumeno::test::TempBook;

namespace {

// The secret mixes ASCII with CJK characters, so the file scan can look for both the ASCII head
// and the UTF-8 bytes of the tail.
const QString kSecret = QStringLiteral("Tr0ub4dor&3-秘密");

qlonglong addSite(TempBook &book, const QString &loginPwd)
{
    book.exec(QStringLiteral("insert into dWebInfo(WebType, WebName, WebUrl, LoginUser, LoginPwd) "
                             "values('论坛', '站点', 'http://example.test', 'me', ?)"),
              {loginPwd});
    // Each call appends one row, so max(ID) is the row just inserted.
    return book.scalar(QStringLiteral("select max(ID) from dWebInfo")).toLongLong();
}

QString storedPwd(TempBook &book, qlonglong id)
{
    return book.scalar(QStringLiteral("select LoginPwd from dWebInfo where ID=?"), {id}).toString();
}

// The data file as bytes, free space included, after the connection has closed.
QByteArray fileBytes(TempBook &book)
{
    book.dm().Close();
    QFile f(book.dataFile());
    // An unreadable file gives empty bytes, which the caller rejects with its isEmpty check.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestWebPasswordVault : public QObject
{
    Q_OBJECT
private slots:
    // The singleton outlives each TempBook, so it is locked after every slot. The last slot relies
    // on this, because it starts by asserting the vault is locked.
    void cleanup() { WebPasswordVault::instance().Lock(); }

    void nothingReadableInTheDataFile()
    {
        TempBook book;
        WebPasswordVault &vault = WebPasswordVault::instance();
        // one password left in clear by an older program, one typed after the login
        const qlonglong old = addSite(book, kSecret);
        // Unlocking also seals the clear value left in the first row, as the loop below checks for
        // both rows.
        vault.Unlock(book.db(), QStringLiteral("417395"));
        const qlonglong typed = addSite(book, vault.Seal(kSecret + QStringLiteral("2")));
        for (const qlonglong id : {old, typed}) {
            QVERIFY(WebPasswordVault::IsSealed(storedPwd(book, id)));
            QVERIFY(!storedPwd(book, id).contains(QStringLiteral("Tr0ub")));
        }
        QCOMPARE(vault.Open(storedPwd(book, old)).value_or(QString()), kSecret);
        QCOMPARE(vault.Open(storedPwd(book, typed)).value_or(QString()), kSecret + QStringLiteral("2"));
        // The scan reads free pages too, so a clear value that was overwritten by its sealed form
        // must not linger anywhere in the file.
        const QByteArray bytes = fileBytes(book);
        QVERIFY(!bytes.isEmpty());
        QVERIFY(!bytes.contains(QStringLiteral("Tr0ub4dor").toUtf8()));
        QVERIFY(!bytes.contains(QStringLiteral("秘密").toUtf8()));
    }

    void keyFollowsTheLoginPassword()
    {
        TempBook book;
        WebPasswordVault &vault = WebPasswordVault::instance();
        vault.Unlock(book.db(), QStringLiteral("417395"));
        const qlonglong id = addSite(book, vault.Seal(kSecret));
        const QString before = storedPwd(book, id);

        // the password page's change: hash and passwords in one transaction
        vault.ChangePassword(book.db(), QStringLiteral("new-pass"), [&] {
            PasswordStore::SavePassword(book.db(), QStringLiteral("new-pass"), QStringLiteral("417395"));
        });
        QVERIFY(storedPwd(book, id) != before);
        QCOMPARE(vault.Open(storedPwd(book, id)).value_or(QString()), kSecret);

        // the next start: only the new password gives the key back
        vault.Unlock(book.db(), QStringLiteral("417395"));
        QVERIFY(!vault.Open(storedPwd(book, id)));
        vault.Unlock(book.db(), QStringLiteral("new-pass"));
        QCOMPARE(vault.Open(storedPwd(book, id)).value_or(QString()), kSecret);
    }

    void failedChangeKeepsTheOldKey()
    {
        TempBook book;
        WebPasswordVault &vault = WebPasswordVault::instance();
        vault.Unlock(book.db(), QStringLiteral("417395"));
        const qlonglong id = addSite(book, vault.Seal(kSecret));
        const QString before = storedPwd(book, id);
        // The lambda names a column that does not exist, so its DbError escapes ChangePassword.
        // The sealed value and the key held stay as they were.
        QVERIFY_THROWS_EXCEPTION(DbError, vault.ChangePassword(book.db(), QStringLiteral("new-pass"), [&] {
            sql::exec(book.db(), QStringLiteral("update dSysCfg set NoSuchColumn=1"));
        }));
        QCOMPARE(storedPwd(book, id), before);
        QCOMPARE(vault.Open(before).value_or(QString()), kSecret);
    }

    void bookWithoutSettingsRowKeepsItsPasswords()
    {
        TempBook book;
        book.exec(QStringLiteral("delete from dSysCfg"));
        WebPasswordVault &vault = WebPasswordVault::instance();
        // With an empty login password and no settings row there is no place for a salt, and the
        // count check shows that unlocking and sealing add no row.
        vault.Unlock(book.db(), QString());
        const qlonglong id = addSite(book, vault.Seal(kSecret));
        QCOMPARE(book.scalar(QStringLiteral("select count(*) from dSysCfg")).toInt(), 0);
        // a later start, and then one after a settings row has appeared
        vault.Unlock(book.db(), QString());
        QCOMPARE(vault.Open(storedPwd(book, id)).value_or(QString()), kSecret);
        // Once a settings row exists, the next Unlock writes a salt into it, and the value sealed
        // before still opens.
        book.exec(QStringLiteral("insert into dSysCfg(PwdFoundEnabled) values(0)"));
        vault.Unlock(book.db(), QString());
        QVERIFY(!book.scalar(QStringLiteral("select WebKeySalt from dSysCfg")).toString().isEmpty());
        QCOMPARE(vault.Open(storedPwd(book, id)).value_or(QString()), kSecret);
    }

    // A change that the stored passwords could not follow is refused before anything is
    // written: the salt, the passwords and the login password stay as they were.
    void changeRefusedWhenAPasswordCannotFollow_data()
    {
        // Both states must block a change: no key held, or a row the current key cannot open.
        QTest::addColumn<QString>("state");
        QTest::newRow("key locked") << QStringLiteral("locked");
        QTest::newRow("a password sealed under another key") << QStringLiteral("foreign");
    }
    void changeRefusedWhenAPasswordCannotFollow()
    {
        QFETCH(QString, state);
        TempBook book;
        WebPasswordVault &vault = WebPasswordVault::instance();
        vault.Unlock(book.db(), QStringLiteral("417395"));
        const qlonglong own = addSite(book, vault.Seal(kSecret));
        if (state == QLatin1String("foreign")) {
            // sealed under another password (a copied row, a half-done change)
            vault.Unlock(book.db(), QStringLiteral("another"));
            addSite(book, vault.Seal(QStringLiteral("foreign")));
            vault.Unlock(book.db(), QStringLiteral("417395"));
        } else {
            vault.Lock();
        }
        const QString salt = book.scalar(QStringLiteral("select WebKeySalt from dSysCfg")).toString();
        const QString before = storedPwd(book, own);
        const QString loginPwd = book.scalar(QStringLiteral("select LoginPwd from dSysCfg")).toString();
        // ChangeRefusal gives a non-empty reason in both states. ChangePassword then throws
        // Unavailable without running the lambda, and the salt, the sealed value and LoginPwd all
        // compare unchanged.
        QVERIFY(!vault.ChangeRefusal(book.db()).isEmpty());
        bool ran = false;
        QVERIFY_THROWS_EXCEPTION(WebPasswordVault::Unavailable,
                                 vault.ChangePassword(book.db(), QStringLiteral("new-pass"), [&] { ran = true; }));
        QVERIFY(!ran);
        QCOMPARE(book.scalar(QStringLiteral("select WebKeySalt from dSysCfg")).toString(), salt);
        QCOMPARE(storedPwd(book, own), before);
        QCOMPARE(book.scalar(QStringLiteral("select LoginPwd from dSysCfg")).toString(), loginPwd);
        // Unlocking again with the original password opens the first row, so nothing was
        // re-sealed.
        vault.Unlock(book.db(), QStringLiteral("417395"));
        QCOMPARE(vault.Open(storedPwd(book, own)).value_or(QString()), kSecret);
    }

    // A damaged salt is kept, so the passwords sealed under it are not stranded behind a
    // new one: with the salt repaired (or a backup) they open again.
    void damagedSaltStrandsNothing()
    {
        TempBook book;
        WebPasswordVault &vault = WebPasswordVault::instance();
        vault.Unlock(book.db(), QStringLiteral("417395"));
        const qlonglong id = addSite(book, vault.Seal(kSecret));
        const QString salt = book.scalar(QStringLiteral("select WebKeySalt from dSysCfg")).toString();
        // Cutting six characters leaves a salt that Unlock rejects with Unavailable. The vault
        // stays locked and the damaged salt is not overwritten with a new one.
        const QString damaged = salt.left(salt.size() - 6);
        book.exec(QStringLiteral("update dSysCfg set WebKeySalt=?"), {damaged});
        const QString before = storedPwd(book, id);

        QVERIFY_THROWS_EXCEPTION(WebPasswordVault::Unavailable, vault.Unlock(book.db(), QStringLiteral("417395")));
        QVERIFY(!vault.isUnlocked());
        QCOMPARE(book.scalar(QStringLiteral("select WebKeySalt from dSysCfg")).toString(), damaged);
        QCOMPARE(storedPwd(book, id), before);
        QVERIFY(!vault.ChangeRefusal(book.db()).isEmpty());

        // Putting the saved salt back brings back the same key and the sealed row opens.
        book.exec(QStringLiteral("update dSysCfg set WebKeySalt=?"), {salt});
        vault.Unlock(book.db(), QStringLiteral("417395"));
        QCOMPARE(vault.Open(storedPwd(book, id)).value_or(QString()), kSecret);
    }

    // With nothing sealed under it, a damaged salt is simply replaced.
    void damagedSaltWithNothingSealedIsReplaced()
    {
        TempBook book;
        // The malformed salt is set before any row is sealed, and the row added next holds its
        // password in clear.
        book.exec(QStringLiteral("update dSysCfg set WebKeySalt='lumeno-webkey$m=1$x'"));
        const qlonglong id = addSite(book, kSecret);
        WebPasswordVault &vault = WebPasswordVault::instance();
        // With nothing sealed under the bad salt, Unlock succeeds, replaces the salt and seals the
        // clear row.
        QVERIFY(vault.Unlock(book.db(), QStringLiteral("417395")));
        QVERIFY(WebPasswordVault::IsSealed(storedPwd(book, id)));
        QCOMPARE(vault.Open(storedPwd(book, id)).value_or(QString()), kSecret);
    }

    void lockedVaultWritesNothingInClear()
    {
        // The vault starts locked because cleanup locked it after the previous slot.
        QVERIFY(!WebPasswordVault::instance().isUnlocked());
        // Sealing without a key throws instead of returning the text, while an empty string passes
        // through as empty.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, WebPasswordVault::instance().Seal(kSecret));
        QCOMPARE(WebPasswordVault::instance().Seal(QString()), QString());
    }
};

QTEST_GUILESS_MAIN(TestWebPasswordVault)
#include "tst_webpasswordvault.moc"
