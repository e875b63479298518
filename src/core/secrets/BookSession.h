#pragma once
// The encrypted book in use: its key from the login to the shutdown, and a change of
// encryption chosen on the password page, carried out when the book is closed. Empty
// while the book in use is not encrypted.

#include "core/secrets/BookKey.h"
#include "core/secrets/Keyring.h"

#include <optional>

namespace lumeno {

class BookSession
{
public:
    static bool IsEncrypted();
    static const BookKey &key();
    // The key opened at the login; kept copies sealed under it can be checked from now on.
    static void Begin(BookKey key);
    static void End();

    // Turning encryption on (`keyring` and `key` for the new seal) or off, once the book is
    // closed; the program then starts again.
    struct Change {
        bool encrypt = false;
        std::optional<Keyring> keyring;
    };
    static void RequestEncryption(Keyring keyring, BookKey key);
    static void RequestDecryption();
    static bool HasRequest();
    // The waiting change, cleared; its key (for encrypting) goes to `key`.
    static std::optional<Change> TakeRequest(BookKey *key);
};

} // namespace lumeno
