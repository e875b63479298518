/*
 * Checks PasswordStore in four areas: salted hashing with exact comparison of login passwords,
 * trimming of typed login text, and sealing the password in a recovery record that only the exact
 * answer opens. The fourth is converting a book whose dSysCfg row still holds the password and the
 * answer in clear. The helpers read and write that row directly through SQL, bypassing
 * PasswordStore. This lets each test set up a state as an older program would have left it and
 * then see what PasswordStore wrote back. fileBytes closes the connection and reads the raw file,
 * so the clear-text checks cover the whole file and not only live rows.
 */
#include "TestSupport.h"

#include "core/data/PasswordStore.h"
#include "core/data/Sql.h"

#include <QFile>
#include <QTest>

using namespace lumeno;
using lumeno::test::TempBook;

namespace {

// The four password columns of dSysCfg as stored() reads them back; enabled is PwdFoundEnabled
// turned into a bool.
struct Stored {
    QString loginPwd;
    bool enabled = false;
    QString question;
    QString answer;
};

// Reads only the first row the select returns; with no row it returns a default Stored, with empty
// strings and enabled false.
Stored stored(const TempBook &book)
{
    QSqlQuery q
        = sql::exec(book.db(), QStringLiteral("select LoginPwd, PwdFoundEnabled, PwdQuestion, PwdAnswer from dSysCfg"));
    // An empty dSysCfg falls through to the default value, which a comparison then treats like a
    // row holding nothing.
    if (!q.next())
        return {};
    // Any non-zero PwdFoundEnabled counts as enabled.
    return {q.value(0).toString(), q.value(1).toInt() != 0, q.value(2).toString(), q.value(3).toString()};
}

// Writes the values exactly as given, with no hashing, so a test can put clear text where an older
// book kept it; the question is always the same fixed text, and plainBookIsConverted checks it
// survives conversion unchanged.
void store(const TempBook &book, const QString &loginPwd, bool enabled, const QString &answer)
{
    // The update has no where clause, so it changes every dSysCfg row, and with no row it writes
    // nothing.
    book.exec(QStringLiteral("update dSysCfg set LoginPwd=?, PwdFoundEnabled=?, PwdQuestion=?, PwdAnswer=?"),
              {loginPwd, enabled ? 1 : 0, QStringLiteral("我最爱的人叫什么?"), answer});
}

// The whole data file as bytes, free space included.
QByteArray fileBytes(TempBook &book)
{
    // Closes the book's connection before reading, so this is meant as the last step of a test.
    book.dm().Close();
    QFile f(book.dataFile());
    // An unreadable file gives an empty array, which the caller rejects so that the "contains
    // nothing" checks cannot pass on no data.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace

class TestPasswordStore : public QObject
{
    Q_OBJECT
private slots:
    // Each row holds the saved password, the text typed at login and whether VerifyPassword must
    // accept it; case, blanks and prefixes all count, so nothing is folded or trimmed before
    // comparing.
    void hashIsSaltedAndComparesExactly_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("matches");
        QTest::newRow("same text") << QStringLiteral("417395") << QStringLiteral("417395") << true;
        QTest::newRow("chinese text") << QStringLiteral("我的密码") << QStringLiteral("我的密码") << true;
        QTest::newRow("letter case differs") << QStringLiteral("Secret") << QStringLiteral("secret") << false;
        QTest::newRow("typed with a blank") << QStringLiteral("417395") << QStringLiteral("417395 ") << false;
        QTest::newRow("saved with blanks, typed trimmed") << QStringLiteral(" pad ") << QStringLiteral("pad") << false;
        QTest::newRow("prefix only") << QStringLiteral("417395") << QStringLiteral("41739") << false;
        QTest::newRow("empty typed") << QStringLiteral("417395") << QString() << false;
    }
    void hashIsSaltedAndComparesExactly()
    {
        QFETCH(QString, password);
        QFETCH(QString, typed);
        QFETCH(bool, matches);
        const QString hash = PasswordStore::HashPassword(password);
        QVERIFY(PasswordStore::IsHash(hash));
        QVERIFY(!hash.contains(password));
        // Two hashes of one password differ, so each call adds fresh salt, and VerifyPassword
        // cannot work by hashing the typed text again and comparing strings.
        QVERIFY(hash != PasswordStore::HashPassword(password));
        QCOMPARE(PasswordStore::VerifyPassword(hash, typed), matches);
    }

    // The empty string stands for no password: it is never turned into a hash, and VerifyPassword
    // against it fails for every input, the empty one included.
    void emptyPasswordMeansNoLogin()
    {
        QCOMPARE(PasswordStore::HashPassword(QString()), QString());
        QVERIFY(!PasswordStore::VerifyPassword(QString(), QString()));
        QVERIFY(!PasswordStore::VerifyPassword(QString(), QStringLiteral("417395")));
    }

    // Neither plain text, nor a string that merely begins like a hash record, nor the empty string
    // may count as a hash, so a clear password can't be mistaken for one already converted.
    void plainTextIsNotTakenForAHash()
    {
        QVERIFY(!PasswordStore::IsHash(QStringLiteral("417395")));
        QVERIFY(!PasswordStore::IsHash(QStringLiteral("$argon2id$not really")));
        QVERIFY(!PasswordStore::IsHash(QString()));
    }

    // Blanks, tabs, line ends, control characters and the ideographic space are stripped from both
    // ends only; a blank inside is kept, and text of blanks alone trims to empty.
    void loginTextIsTrimmedOfBlanksAndControls_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("trimmed");
        QTest::newRow("blanks") << QStringLiteral("  417395 ") << QStringLiteral("417395");
        QTest::newRow("tab and line ends") << QStringLiteral("\t417395\r\n") << QStringLiteral("417395");
        // The literal is split after the first escape because a hex escape takes every following
        // hex digit, and a, b and c would otherwise be read as part of it.
        QTest::newRow("control characters") << QStringLiteral("\x01"
                                                              "abc\x7f")
                                            << QStringLiteral("abc");
        QTest::newRow("ideographic space") << QStringLiteral("　abc　") << QStringLiteral("abc");
        QTest::newRow("inner blank kept") << QStringLiteral(" a b ") << QStringLiteral("a b");
        // QCOMPARE on QString compares contents, so an empty but non-null result also matches
        // QString().
        QTest::newRow("only blanks") << QStringLiteral(" \t ") << QString();
    }
    void loginTextIsTrimmedOfBlanksAndControls()
    {
        QFETCH(QString, typed);
        QFETCH(QString, trimmed);
        QCOMPARE(PasswordStore::TrimLoginText(typed), trimmed);
    }

    // Unlike login text, a recovery answer is never trimmed or case-folded: " Alice" opens only
    // with the leading blank, and "alice" does not open a record sealed with "Alice".
    void recoveryOpensOnlyWithTheExactAnswer_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("opens");
        QTest::newRow("exact") << QStringLiteral("Alice") << QStringLiteral("Alice") << true;
        QTest::newRow("chinese") << QStringLiteral("小明") << QStringLiteral("小明") << true;
        QTest::newRow("letter case") << QStringLiteral("Alice") << QStringLiteral("alice") << false;
        QTest::newRow("trailing blank given") << QStringLiteral("Alice") << QStringLiteral("Alice ") << false;
        QTest::newRow("blank kept in the answer") << QStringLiteral(" Alice") << QStringLiteral(" Alice") << true;
        QTest::newRow("blank missing") << QStringLiteral(" Alice") << QStringLiteral("Alice") << false;
        // An empty answer still seals a record, and the empty answer opens it.
        QTest::newRow("empty answer") << QString() << QString() << true;
        QTest::newRow("empty given") << QStringLiteral("Alice") << QString() << false;
    }
    void recoveryOpensOnlyWithTheExactAnswer()
    {
        QFETCH(QString, answer);
        QFETCH(QString, given);
        QFETCH(bool, opens);
        const QString password = QStringLiteral("s3cret 密码");
        const QString record = PasswordStore::SealRecovery(password, answer);
        QVERIFY(PasswordStore::IsRecoveryRecord(record));
        QVERIFY(!record.contains(password));
        // The containment check is skipped for an empty trimmed answer because every string
        // contains the empty string.
        if (!answer.trimmed().isEmpty())
            QVERIFY(!record.contains(answer.trimmed()));
        // OpenRecovery returns the sealed password on the right answer and an empty optional
        // otherwise.
        const std::optional<QString> opened = PasswordStore::OpenRecovery(record, given);
        QCOMPARE(opened.has_value(), opens);
        if (opens)
            QCOMPARE(*opened, password);
    }

    // ResealRecovery needs the current password, not the answer, and keeps the answer while
    // sealing the new password; RecoveryMatchesPassword likewise tests the record against a
    // password.
    void resealKeepsTheAnswerForANewPassword()
    {
        const QString record = PasswordStore::SealRecovery(QStringLiteral("old"), QStringLiteral("Alice"));
        QVERIFY(PasswordStore::RecoveryMatchesPassword(record, QStringLiteral("old")));
        QVERIFY(!PasswordStore::RecoveryMatchesPassword(record, QStringLiteral("Alice")));

        // A wrong current password gives an empty string instead of a record.
        QCOMPARE(PasswordStore::ResealRecovery(record, QStringLiteral("wrong"), QStringLiteral("new")), QString());
        const QString resealed = PasswordStore::ResealRecovery(record, QStringLiteral("old"), QStringLiteral("new"));
        QCOMPARE(PasswordStore::OpenRecovery(resealed, QStringLiteral("Alice")),
                 std::optional<QString>(QStringLiteral("new")));
        // After resealing, the old password is not accepted as the answer.
        QVERIFY(!PasswordStore::OpenRecovery(resealed, QStringLiteral("old")));
        QVERIFY(PasswordStore::RecoveryMatchesPassword(resealed, QStringLiteral("new")));
    }

    // Each row is a record that must open nothing even with the right answer; the damaged forms
    // are built from a good record split on '$'.
    void damagedRecordOpensNothing_data()
    {
        QTest::addColumn<QString>("record");
        const QString good = PasswordStore::SealRecovery(QStringLiteral("pw"), QStringLiteral("Alice"));
        // The rows below use part 3 as the cost parameters and part 5 as the base64 sealed bytes.
        QStringList parts = good.split(QLatin1Char('$'));
        QTest::newRow("plain answer") << QStringLiteral("Alice");
        QTest::newRow("empty") << QString();
        QStringList tampered = parts;
        QByteArray sealed = QByteArray::fromBase64(tampered[5].toLatin1());
        // XOR with 1 flips only the lowest bit of the last byte, so the length and the base64 stay
        // valid and only a check of the sealed content can catch it.
        sealed[sealed.size() - 1] = char(sealed.at(sealed.size() - 1) ^ 1);
        tampered[5] = QString::fromLatin1(sealed.toBase64());
        QTest::newRow("flipped bit") << tampered.join(QLatin1Char('$'));
        QStringList greedy = parts;
        // A memory cost far beyond any real record must be refused rather than attempted.
        greedy[3] = QStringLiteral("m=99999999999999,t=2");
        QTest::newRow("absurd memory") << greedy.join(QLatin1Char('$'));
        // mid(0, 6) keeps parts 0 to 5, so the record loses every part after the sealed bytes.
        QTest::newRow("cut short") << parts.mid(0, 6).join(QLatin1Char('$'));
    }
    void damagedRecordOpensNothing()
    {
        QFETCH(QString, record);
        QVERIFY(!PasswordStore::OpenRecovery(record, QStringLiteral("Alice")));
    }

    // A book written before hashing: what it holds and what the first start leaves.
    void plainBookIsConverted_data()
    {
        // changes is what ConvertPlainPassword returns, and recoverable is the expected
        // PwdFoundEnabled afterwards; only the row holding no password, recovery off and no answer
        // reports no change.
        QTest::addColumn<QString>("loginPwd");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("changes");
        QTest::addColumn<bool>("recoverable");
        QTest::newRow("password and enabled recovery")
            << QStringLiteral("旧密码abc") << true << QStringLiteral("小狗旺财") << true << true;
        // With recovery off, the answer in clear is erased and recovery stays off, yet the call
        // still reports a change.
        QTest::newRow("recovery off drops the answer")
            << QStringLiteral("旧密码abc") << false << QStringLiteral("小狗旺财") << true << false;
        QTest::newRow("recovery on with an empty answer")
            << QStringLiteral("旧密码abc") << true << QString() << true << true;
        QTest::newRow("password only") << QStringLiteral("旧密码abc") << false << QString() << true << false;
        // With no password, an enabled recovery is still sealed, and the answer then opens to the
        // empty password.
        QTest::newRow("no password, answer in clear")
            << QString() << true << QStringLiteral("小狗旺财") << true << true;
        QTest::newRow("no password, nothing else") << QString() << false << QString() << false << false;
    }
    void plainBookIsConverted()
    {
        QFETCH(QString, loginPwd);
        QFETCH(bool, enabled);
        QFETCH(QString, answer);
        QFETCH(bool, changes);
        QFETCH(bool, recoverable);
        TempBook book;
        store(book, loginPwd, enabled, answer);

        // Conversion returns true when it wrote anything to the row.
        QCOMPARE(PasswordStore::ConvertPlainPassword(book.db()), changes);
        const Stored after = stored(book);
        QCOMPARE(after.question, QStringLiteral("我最爱的人叫什么?"));
        // An empty password stays empty and is never hashed.
        if (loginPwd.isEmpty()) {
            QCOMPARE(after.loginPwd, QString());
        } else {
            QVERIFY(PasswordStore::IsHash(after.loginPwd));
            QVERIFY(PasswordStore::VerifyPassword(after.loginPwd, loginPwd));
        }
        QCOMPARE(after.enabled, recoverable);
        // A recoverable book's answer column now holds a record that the old clear answer opens,
        // giving back the old clear password.
        if (recoverable)
            QCOMPARE(PasswordStore::OpenRecovery(after.answer, answer), std::optional<QString>(loginPwd));
        else
            QCOMPARE(after.answer, QString());

        // A second start finds nothing left to convert.
        QVERIFY(!PasswordStore::ConvertPlainPassword(book.db()));
        // The stored hash is unchanged by the second call; a fresh hash would differ because of
        // its salt.
        QCOMPARE(stored(book).loginPwd, after.loginPwd);

        // Neither the password nor the answer can be read anywhere in the file.
        const QByteArray bytes = fileBytes(book);
        // The whole file is searched as UTF-8 bytes, so clear text left in pages freed by the
        // update would also fail the test.
        QVERIFY(!bytes.isEmpty());
        if (!loginPwd.isEmpty())
            QVERIFY(!bytes.contains(loginPwd.toUtf8()));
        if (!answer.isEmpty())
            QVERIFY(!bytes.contains(answer.toUtf8()));
    }

    // With only a hash stored there is no clear password to seal under the answer, so the answer
    // in clear is erased, recovery is turned off and the call reports a change.
    void answerInClearBesideAHashIsDropped()
    {
        TempBook book;
        store(book, PasswordStore::HashPassword(QStringLiteral("pw")), true, QStringLiteral("小狗旺财"));
        QVERIFY(PasswordStore::ConvertPlainPassword(book.db()));
        const Stored after = stored(book);
        QVERIFY(PasswordStore::VerifyPassword(after.loginPwd, QStringLiteral("pw")));
        QVERIFY(!after.enabled);
        QCOMPARE(after.answer, QString());
    }

    // Both save calls take the current password last; a fresh book's current password is
    // initialPassword(). Saving a new password reseals the record, so the same answer then opens
    // the new password.
    void savingThePasswordKeepsRecoveryPointingAtIt()
    {
        TempBook book;
        PasswordStore::ConvertPlainPassword(book.db());
        PasswordStore::SaveRecoverySettings(book.db(), true, QStringLiteral("我的出生日期是什么?"),
                                            QStringLiteral("1990-01-01"), PasswordStore::initialPassword());
        PasswordStore::SavePassword(book.db(), QStringLiteral("新密码"), PasswordStore::initialPassword());

        Stored s = stored(book);
        QVERIFY(PasswordStore::VerifyPassword(s.loginPwd, QStringLiteral("新密码")));
        QVERIFY(!PasswordStore::VerifyPassword(s.loginPwd, PasswordStore::initialPassword()));
        QCOMPARE(s.question, QStringLiteral("我的出生日期是什么?"));
        QCOMPARE(PasswordStore::OpenRecovery(s.answer, QStringLiteral("1990-01-01")),
                 std::optional<QString>(QStringLiteral("新密码")));

        // "设置" again with the answer left blank keeps the answer.
        PasswordStore::SaveRecoverySettings(book.db(), true, QStringLiteral("我最爱的人叫什么?"), QString(),
                                            QStringLiteral("新密码"));
        // A blank answer updates the question but keeps the sealed record as it was.
        s = stored(book);
        QCOMPARE(s.question, QStringLiteral("我最爱的人叫什么?"));
        QCOMPARE(PasswordStore::OpenRecovery(s.answer, QStringLiteral("1990-01-01")),
                 std::optional<QString>(QStringLiteral("新密码")));

        // Switching recovery off leaves nothing to open.
        PasswordStore::SaveRecoverySettings(book.db(), false, QStringLiteral("我最爱的人叫什么?"), QStringLiteral("x"),
                                            QStringLiteral("新密码"));
        // Switching recovery off erases the record even though an answer was passed.
        s = stored(book);
        QVERIFY(!s.enabled);
        QCOMPARE(s.answer, QString());
        // With recovery off, a new password leaves no record behind either.
        PasswordStore::SavePassword(book.db(), QString(), QStringLiteral("新密码"));
        // An empty new password is stored as empty, and with recovery off no record is written.
        s = stored(book);
        QCOMPARE(s.loginPwd, QString());
        QCOMPARE(s.answer, QString());
    }

    // When dSysCfg is empty, each save inserts the row instead of updating nothing, leaving
    // exactly one row.
    void savingWithoutASettingsRowCreatesIt()
    {
        TempBook book;
        book.exec(QStringLiteral("delete from dSysCfg"));
        PasswordStore::SavePassword(book.db(), QStringLiteral("pw"), QString());
        QCOMPARE(book.scalar(QStringLiteral("select count(*) from dSysCfg")).toInt(), 1);
        QVERIFY(PasswordStore::VerifyPassword(stored(book).loginPwd, QStringLiteral("pw")));

        book.exec(QStringLiteral("delete from dSysCfg"));
        PasswordStore::SaveRecoverySettings(book.db(), true, QStringLiteral("我最爱的人叫什么?"),
                                            QStringLiteral("Alice"), QString());
        QCOMPARE(book.scalar(QStringLiteral("select count(*) from dSysCfg")).toInt(), 1);
        const Stored s = stored(book);
        QVERIFY(s.enabled);
        // The current password passed here is empty, so the record seals the empty password and
        // the answer opens to an empty string.
        QCOMPARE(PasswordStore::OpenRecovery(s.answer, QStringLiteral("Alice")), std::optional<QString>(QString()));
    }
};

QTEST_GUILESS_MAIN(TestPasswordStore)
#include "tst_passwordstore.moc"
