#pragma once
// The encrypted book on disk: the signature, the keyring in the clear, then the whole
// plain book sealed under its key with libsodium's secretstream (XChaCha20-Poly1305) in
// chunks of 1 MiB, the last one marked final, so that a cut, a reordered or a changed
// chunk is found. Every write goes to a file beside the target, synced and renamed over it.

#include "core/secrets/BookKey.h"
#include "core/secrets/Keyring.h"

#include <QString>
#include <optional>

namespace lumeno {

class SealedBook
{
public:
    // What went wrong, so that the message can tell a wrong password from a damaged file
    // and from content that is not what was sealed.
    enum class Failure {
        None,
        Missing,        // no such file, or it cannot be read
        NotSealed,      // not an encrypted book
        Damaged,        // the file's structure is broken: cut short, an unreadable keyring
        WrongSecret,    // the password (answer, code) opens no slot of the keyring
        Authentication, // the key is right but the content fails its check: changed on disk
        WriteFailed,    // the target could not be written; nothing was replaced
    };
    static QString describe(Failure failure, const QString &path);

    // The keyring of a sealed file.
    static std::optional<Keyring> ReadKeyring(const QString &path, Failure *failure = nullptr);

    // Seals the plain file `plain` into `target` under `key`, with `keyring` in front.
    // `crashPoint` names the moment between writing the new file and renaming it.
    static Failure Seal(const QString &plain, const QString &target, const Keyring &keyring, const BookKey &key,
                        const char *crashPoint = nullptr);
    // Opens `sealed` into the plain file `target` (owner-only); `target` appears only when
    // every chunk passed its check.
    static Failure Open(const QString &sealed, const QString &target, const BookKey &key);
    // Checks every chunk of `sealed` without writing anything.
    static Failure Verify(const QString &sealed, const BookKey &key);
    // Whether the first chunk of `sealed` opens with `key`: the quick way to tell which
    // key a kept copy was sealed under.
    static bool FirstChunkOpens(const QString &sealed, const BookKey &key);
    // Puts a new keyring in front of the same sealed content: the key stays, so the
    // content is copied, not sealed again.
    static Failure Rewrap(const QString &sealed, const Keyring &keyring, const char *crashPoint = nullptr);
};

} // namespace lumeno
