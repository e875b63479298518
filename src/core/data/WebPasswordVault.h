#pragma once
// The passwords of the web login book at rest: each one sealed (XChaCha20-Poly1305)
// under a key that Argon2id derives from the login password and the book's own salt.
// The key exists only in locked memory between the login and the end of the program.

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

namespace lumeno {

class WebPasswordVault
{
public:
    // The key cannot be made or the login password cannot be changed now; what() is the
    // reason in words for the user (UTF-8).
    class Unavailable : public std::runtime_error
    {
    public:
        explicit Unavailable(const QString &why) : std::runtime_error(why.toStdString()), m_why(why) {}
        QString why() const { return m_why; }

    private:
        QString m_why;
    };

    // What the login tells the user when the key could not be made.
    static QString unlockFailedMessage(const QString &why)
    {
        return QStringLiteral("网址录的密码未能解锁（%1）。本次运行中网址录的密码显示为“已锁定”，不能查看或修改，"
                              "登录密码也暂不能修改。请重新启动程序后再试。")
            .arg(why);
    }

    static WebPasswordVault &instance();
    ~WebPasswordVault();
    WebPasswordVault(const WebPasswordVault &) = delete;
    WebPasswordVault &operator=(const WebPasswordVault &) = delete;

    // At login: derives the key from the password in force (empty when no login is
    // asked), creating the book's salt on first use, and seals every password still
    // stored in clear, in one transaction; the engine's log is then folded into the file at
    // once. Returns whether anything was sealed. A damaged salt with sealed passwords
    // under it is kept as it is (Unavailable), so that no password is ever stranded.
    // Throws DbError, Unavailable, std::bad_alloc (no memory for the key derivation).
    bool Unlock(const QSqlDatabase &db, const QString &loginPassword);
    // The same sealing for a copy of a book (a backup), with the key not kept.
    static bool SealPlainPasswords(const QSqlDatabase &db, const QString &loginPassword);
    static bool HasPlainPasswords(const QSqlDatabase &db);
    // Wipes the key.
    void Lock();
    bool isUnlocked() const { return m_key != nullptr; }

    // The stored form of a password; an empty one stays empty. Throws std::logic_error
    // while locked, so that nothing is ever written in clear.
    QString Seal(const QString &plain) const;
    // The password in clear; nothing when the stored form cannot be opened with this key.
    // A text that was never sealed is returned as it is.
    std::optional<QString> Open(const QString &stored) const;
    static bool IsSealed(const QString &stored);
    // Whether Open would give the password, without keeping it in clear.
    bool CanOpen(const QString &stored) const;

    // Why the login password cannot change now, empty when it can: while the key is locked
    // or a stored password does not open with it, a change would leave passwords under a
    // key that no password gives any more.
    QString ChangeRefusal(const QSqlDatabase &db) const;

    // The login password changes: `sameTransaction` (the password's own update) and the
    // re-sealing of every stored password under a key from `newPassword` are done in one
    // transaction; the new key is used only once that has been committed. Throws
    // Unavailable (with ChangeRefusal's reason) and DbError.
    void ChangePassword(const QSqlDatabase &db, const QString &newPassword,
                        const std::function<void()> &sameTransaction);

private:
    WebPasswordVault() = default;

    unsigned char *m_key = nullptr;
};

} // namespace lumeno
