#include "core/secrets/BookKey.h"

#include <cstring>
#include <new>
#include <sodium.h>
#include <stdexcept>
#include <utility>

namespace lumeno {

BookKey::BookKey() = default;

BookKey::~BookKey()
{
    // sodium_free wipes the bytes before it gives the locked pages back.
    if (m_bytes)
        sodium_free(m_bytes);
}

BookKey::BookKey(BookKey &&other) noexcept : m_bytes(std::exchange(other.m_bytes, nullptr)) {}

BookKey &BookKey::operator=(BookKey &&other) noexcept
{
    if (this != &other) {
        if (m_bytes)
            sodium_free(m_bytes);
        m_bytes = std::exchange(other.m_bytes, nullptr);
    }
    return *this;
}

void BookKey::allocate()
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot start");
    // Guarded, locked memory: not swapped, not in a core dump where the system honours
    // the advice, and a stray read past it faults instead of leaking.
    m_bytes = static_cast<unsigned char *>(sodium_malloc(kSize));
    if (!m_bytes)
        throw std::bad_alloc();
    sodium_memzero(m_bytes, kSize);
}

BookKey BookKey::Generate()
{
    BookKey key;
    key.allocate();
    randombytes_buf(key.m_bytes, kSize);
    return key;
}

BookKey BookKey::FromBytes(const unsigned char *bytes, int size)
{
    BookKey key;
    if (size != kSize)
        return key;
    key.allocate();
    memcpy(key.m_bytes, bytes, kSize);
    return key;
}

BookKey BookKey::Duplicate() const
{
    return isNull() ? BookKey() : FromBytes(m_bytes, kSize);
}

} // namespace lumeno
