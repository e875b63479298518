/*
 * Holds the session's key and one pending encryption change in file-scope globals, so every caller
 * sees the same state; Begin and End also point the sealed-copy check at the key.
 */
#include "core/secrets/BookSession.h"

#include "core/secrets/EncryptedBook.h"

#include <utility>

namespace lumeno {

namespace {
BookKey g_key;
std::optional<BookSession::Change> g_change;
BookKey g_changeKey;
} // namespace

bool BookSession::IsEncrypted()
{
    return !g_key.isNull();
}

const BookKey &BookSession::key()
{
    return g_key;
}

void BookSession::Begin(BookKey key)
{
    g_key = std::move(key);
    EncryptedBook::CheckSealedCopiesWith(g_key);
}

void BookSession::End()
{
    EncryptedBook::CheckSealedCopiesWith(BookKey());
    g_key = BookKey();
}

void BookSession::RequestEncryption(Keyring keyring, BookKey key)
{
    g_change = Change{true, std::move(keyring)};
    g_changeKey = std::move(key);
}

void BookSession::RequestDecryption()
{
    g_change = Change{false, std::nullopt};
    g_changeKey = BookKey();
}

bool BookSession::HasRequest()
{
    return g_change.has_value();
}

std::optional<BookSession::Change> BookSession::TakeRequest(BookKey *key)
{
    if (key)
        *key = std::move(g_changeKey);
    // Cleared even when key is null, so a key nobody claims is freed along with its request.
    g_changeKey = BookKey();
    return std::exchange(g_change, std::nullopt);
}

} // namespace lumeno
