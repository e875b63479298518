#pragma once
// The passwords of the web login book at rest: each one sealed (XChaCha20-Poly1305)
// under a key that Argon2id derives from the login password and the book's own salt.
// The key exists only in locked memory between the login and the end of the program.

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

namespace lumeno {

class WebPasswordVault
{
public:
    static WebPasswordVault &instance();
    ~WebPasswordVault();
    WebPasswordVault(const WebPasswordVault &) = delete;
    WebPasswordVault &operator=(const WebPasswordVault &) = delete;

    // At login: derives the key from the password in force (empty when no login is
    // asked), creating the book's salt on first use, and seals every password still
    // stored in clear, in one transaction. Throws DbError.
    void Unlock(const QSqlDatabase &db, const QString &loginPassword);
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

    // The login password changes: `sameTransaction` (the password's own update) and the
    // re-sealing of every stored password under a key from `newPassword` are done in one
    // transaction; the new key is used only once that has been committed. Throws DbError.
    void ChangePassword(const QSqlDatabase &db, const QString &newPassword,
                        const std::function<void()> &sameTransaction);

private:
    WebPasswordVault() = default;

    unsigned char *m_key = nullptr;
};

} // namespace lumeno
