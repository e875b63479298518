#pragma once
// An encrypted book in its folder: the sealed file rests as data.dat, and while the program
// runs the book is opened into a plain working form beside it, owner-only, which is sealed
// again at shutdown. After a kill the working form holds the latest committed work; the
// next start takes it up and seals it at its own shutdown. Also turning encryption on and
// off, and giving the book and every kept copy new ways in.

#include "core/data/DataFile.h"
#include "core/data/DataPaths.h"
#include "core/secrets/BookKey.h"
#include "core/secrets/Keyring.h"
#include "core/secrets/SealedBook.h"

#include <QString>
#include <functional>

namespace lumeno {

class EncryptedBook
{
public:
    static bool IsEncrypted(const DataPaths &paths);
    // The plain form the connection opens while the book is in use.
    static QString WorkingForm(const DataPaths &paths);

    // The start of an unlocked book: the working form (the one a killed session left, its
    // log folded in, or a new one opened from the sealed file), checked, the day's backup
    // (a copy of the sealed file), compaction. A sealed file that is damaged or fails its
    // check is left as it is. Runs on any thread.
    static DataFile::OpenResult Prepare(const DataPaths &paths, const BookKey &key, QString *message);

    // The shutdown: the working form sealed over data.dat under the keyring data.dat
    // carries, and removed. False, with the working form left for the next start, when a
    // log could not be folded in or the seal could not be written.
    static bool LeaveAtRest(const DataPaths &paths, const BookKey &key);

    // Turning encryption on, with the book closed: the book and every kept copy sealed
    // under `key` with `keyring` in front. A copy that cannot be read stays as it was.
    // `progress` gets the share done, 0 to 100.
    static bool Encrypt(const DataPaths &paths, const Keyring &keyring, const BookKey &key, QString *error,
                        const std::function<void(int)> &progress = {});
    // Turning it off, with the book closed: the book and every kept copy sealed under
    // `key` back in the disguised form. Copies sealed under another key stay sealed.
    static bool Decrypt(const DataPaths &paths, const BookKey &key, QString *error,
                        const std::function<void(int)> &progress = {});

    // New ways in for the book and every kept copy: those sealed under `key` all take
    // `keyring` (the password, answer and code slots in force); a copy under an older key
    // (from before encryption was turned off and on again) keeps its own slots and gets a
    // password slot for `newPassword` when `oldPassword` opens it. The content is never
    // sealed again. Returns the number of kept copies rewrapped; `bookOk` says whether the
    // book itself was.
    static int Rewrap(const DataPaths &paths, const BookKey &key, const Keyring &keyring, const QString &oldPassword,
                      const QString &newPassword, bool *bookOk);

    // Lets the health checks of kept copies (pruning, restoring) look into those sealed
    // under `key`; copies under another key are taken as healthy. An empty key stops it.
    static void CheckSealedCopiesWith(const BookKey &key);

    // Whether `sealed` was sealed under `key`: its first chunk passes its check.
    static bool SealedUnder(const QString &sealed, const BookKey &key);
};

} // namespace lumeno
