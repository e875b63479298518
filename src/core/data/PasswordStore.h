#pragma once
// The login password and its recovery at rest in dSysCfg: LoginPwd holds a slow salted
// hash of the password, PwdAnswer (only while recovery is on) the password sealed under a
// key that only the recovery answer gives. Nothing readable rests in the file.

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace lumeno {

class PasswordStore
{
public:
    // The password a new book starts with; the login panel offers it pre-filled.
    static QString initialPassword() { return QStringLiteral("417395"); }

    // How hard the slow hashes and key derivations work on new records. The program keeps
    // Interactive; the tests choose Minimum so that each book they make is not seconds of
    // hashing. Stored hashes and records carry their own cost, so both kinds verify.
    enum class Cost { Interactive, Minimum };
    static void setCost(Cost cost);
    static Cost cost();

    // The stored form of a password: an empty password stays empty (no login is asked),
    // any other becomes an Argon2id hash with its own salt. Throws std::bad_alloc when the
    // hash cannot get its memory.
    static QString HashPassword(const QString &password);
    static bool IsHash(const QString &stored);
    // Whether the stored password is still the initial one, told without a hash: beside
    // LoginPwd, LoginPwdInitial keeps the stored form that is the initial password (empty
    // when it is not; a hash of a known password hides nothing). Any new LoginPwd has a
    // salt of its own and so no longer matches.
    static bool IsInitialPassword(const QSqlDatabase &db, const QString &stored);
    // Sets LoginPwdInitial once for a book that does not have it yet: the one start that
    // still computes a hash for it. Throws DbError.
    static void NoteInitialPassword(const QSqlDatabase &db);
    // Slow hashes and key derivations computed so far in this process.
    static quint64 hashesComputed();
    // Exact, case-sensitive comparison of `typed` with the stored form. An empty stored
    // form matches nothing. A plain stored text (a book not yet converted) is compared as is.
    static bool VerifyPassword(const QString &stored, const QString &typed);
    // The login panel's text without leading and trailing blanks and control characters.
    static QString TrimLoginText(const QString &typed);
    // The login drops blanks and control characters at either end of what is typed, so a
    // password that begins or ends with one could never be entered: such a password is
    // refused wherever one is set.
    static bool IsAcceptablePassword(const QString &password) { return TrimLoginText(password) == password; }
    static QString unacceptablePasswordMessage()
    {
        return QStringLiteral("登录密码的开头和结尾不能是空格或控制字符（登录时会把它们去掉），请重新输入。");
    }
    // The login: `typed` without its blanks at either end; a password that an earlier
    // program saved with such blanks is still taken when typed exactly. On success
    // `accepted` gets the password that matched.
    static bool VerifyLogin(const QString &stored, const QString &typed, QString *accepted);
    // Whether the settings still keep the login password or the recovery answer in clear.
    // Throws DbError.
    static bool HasPlainSecrets(const QSqlDatabase &db);

    // The recovery record: `password` sealed under `answer`. The record also carries the
    // answer's key sealed under the password, so that the password can be changed later
    // without asking for the answer again.
    static QString SealRecovery(const QString &password, const QString &answer);
    // The password when `answer` is exactly the recovery answer; nothing otherwise.
    static std::optional<QString> OpenRecovery(const QString &record, const QString &answer);
    // The same answer over a new password. Empty when `oldPassword` does not open the record.
    static QString ResealRecovery(const QString &record, const QString &oldPassword, const QString &newPassword);
    // Whether `oldPassword` opens the record's password side.
    static bool RecoveryMatchesPassword(const QString &record, const QString &password);
    static bool IsRecoveryRecord(const QString &text);

    // Converts a book that still keeps LoginPwd (and PwdAnswer) in plain text, and folds the
    // engine's log into the file at once so that the old text leaves the disk with it.
    // Returns whether anything was changed. Throws DbError.
    static bool ConvertPlainPassword(const QSqlDatabase &db);

    // The password page's "修改": `newPassword` exactly as typed (empty switches the login
    // off from the next start on); std::invalid_argument for one that is not acceptable. `currentPassword` is the
    // password in force, which keeps an enabled recovery record pointing at the new password. Throws DbError.
    static void SavePassword(const QSqlDatabase &db, const QString &newPassword, const QString &currentPassword);
    // The password page's "设置". A blank `answer` keeps the answer already set, if there
    // is one that `currentPassword` opens. Throws DbError.
    static void SaveRecoverySettings(const QSqlDatabase &db, bool enabled, const QString &question,
                                     const QString &answer, const QString &currentPassword);
};

} // namespace lumeno
