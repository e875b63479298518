#pragma once
// The random key an encrypted book is sealed under, kept in memory the system never swaps
// out and wiped when it is freed. Moves, never copies.

#include <QString>

namespace lumeno {

class BookKey
{
public:
    static constexpr int kSize = 32;

    BookKey();
    ~BookKey();
    BookKey(BookKey &&other) noexcept;
    BookKey &operator=(BookKey &&other) noexcept;
    BookKey(const BookKey &) = delete;
    BookKey &operator=(const BookKey &) = delete;

    // A new random key.
    static BookKey Generate();
    // A key read from `bytes` (kSize of them); null when the size is wrong.
    static BookKey FromBytes(const unsigned char *bytes, int size);

    bool isNull() const { return m_bytes == nullptr; }
    const unsigned char *data() const { return m_bytes; }
    unsigned char *data() { return m_bytes; }
    // A second key with the same bytes, for the one who must keep it beyond this owner.
    BookKey Duplicate() const;

private:
    void allocate();
    unsigned char *m_bytes = nullptr;
};

} // namespace lumeno
