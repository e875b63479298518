/*
 * Keeps one sealed copy of the book's key per way in, each sealed with XChaCha20-Poly1305 under a
 * key that Argon2id makes from that way's secret, a random salt and the slot's own cost. Add
 * derives a key and seals, and Unlock derives again and opens; both bind the slot to its way
 * through the additional data. Serialize writes the slots and the recovery question as compact
 * JSON. Parse reads that JSON back and refuses the whole keyring for any malformed, out-of-range
 * or repeated slot, or when there is no password slot. Add and Unlock call sodium_init before they
 * use libsodium.
 */
#include "core/secrets/Keyring.h"

#include "core/data/PasswordStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>
#include <new>
#include <sodium.h>

namespace lumeno {

namespace {

// Serialize writes this as "v", and Parse refuses any other value; a missing "v" reads as 0 and is
// refused too.
constexpr int kVersion = 1;

QString wayName(Keyring::Way way)
{
    // These names are what the file stores and what additionalData binds into each box, so
    // changing one makes earlier files fail to parse and their slots fail to open.
    switch (way) {
    case Keyring::Way::Password: return QStringLiteral("password");
    case Keyring::Way::Answer: return QStringLiteral("answer");
    case Keyring::Way::RecoveryCode: return QStringLiteral("code");
    }
    // Reached only for a value outside the three enumerators, and then the name is empty.
    return {};
}

std::optional<Keyring::Way> wayOf(const QString &name)
{
    // Reverses wayName by trying each way in turn; an unknown or empty name gives nothing, which
    // Parse treats as a broken slot.
    for (Keyring::Way way : {Keyring::Way::Password, Keyring::Way::Answer, Keyring::Way::RecoveryCode})
        if (wayName(way) == name)
            return way;
    return std::nullopt;
}

// The slot's sealed key is bound to its way, so a slot moved to another way opens nothing.
QByteArray additionalData(Keyring::Way way)
{
    // For example, Way::Password gives "lumeno-book-key/password".
    return QByteArrayLiteral("lumeno-book-key/") + wayName(way).toLatin1();
}

// The key that seals the book's key in one slot, wiped when it goes.
class SlotKey
{
public:
    // Locking keeps the key bytes out of swap, and sodium_munlock zeroes them before unlocking;
    // with copying deleted, no second unlocked copy can exist.
    SlotKey() { sodium_mlock(m_bytes.data(), m_bytes.size()); }
    ~SlotKey() { sodium_munlock(m_bytes.data(), m_bytes.size()); }
    SlotKey(const SlotKey &) = delete;
    SlotKey &operator=(const SlotKey &) = delete;
    unsigned char *data() { return m_bytes.data(); }

private:
    std::array<unsigned char, crypto_aead_xchacha20poly1305_ietf_KEYBYTES> m_bytes{};
};

// Fills the whole key with Argon2id output from the secret's UTF-8 bytes and the salt, at the
// given cost. The salt must hold crypto_pwhash_SALTBYTES bytes, which Add creates and Parse
// checks. The UTF-8 copy is wiped before any throw, and a nonzero result becomes std::bad_alloc.
void derive(SlotKey &key, const QString &secret, const QByteArray &salt, unsigned long long ops, size_t mem)
{
    QByteArray utf8 = secret.toUtf8();
    const int rc = crypto_pwhash(key.data(), crypto_aead_xchacha20poly1305_ietf_KEYBYTES, utf8.constData(),
                                 size_t(utf8.size()), reinterpret_cast<const unsigned char *>(salt.constData()), ops,
                                 mem, crypto_pwhash_ALG_ARGON2ID13);
    sodium_memzero(utf8.data(), size_t(utf8.size()));
    if (rc != 0)
        throw std::bad_alloc();
}

QString b64(const QByteArray &b)
{
    return QString::fromLatin1(b.toBase64());
}

std::optional<QByteArray> fromB64(const QJsonValue &v)
{
    // Decoding is strict, so a stray character makes the field invalid instead of being dropped. A
    // missing field decodes to an empty array, which the size checks in Parse then reject.
    const auto r = QByteArray::fromBase64Encoding(v.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!r)
        return std::nullopt;
    return *r;
}

} // namespace

const Keyring::Slot *Keyring::slot(Way way) const
{
    // Add and Parse each keep at most one slot per way, so the first match is the only one.
    for (const Slot &s : m_slots)
        if (s.way == way)
            return &s;
    return nullptr;
}

void Keyring::Add(Way way, const QString &secret, const BookKey &key)
{
    if (sodium_init() < 0)
        throw std::bad_alloc();
    // The login's own cost: what the password hash of the book asks of a login.
    const bool minimum = PasswordStore::cost() == PasswordStore::Cost::Minimum;
    Slot s;
    s.way = way;
    // Each slot keeps its own cost, so Unlock derives with the cost the slot was sealed with even
    // after the book's setting changes.
    s.ops = minimum ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    s.mem = minimum ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    s.salt = QByteArray(crypto_pwhash_SALTBYTES, Qt::Uninitialized);
    // A fresh salt and nonce on every seal mean that sealing the same key under the same secret
    // twice gives different boxes.
    randombytes_buf(s.salt.data(), size_t(s.salt.size()));
    s.nonce = QByteArray(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES, Qt::Uninitialized);
    randombytes_buf(s.nonce.data(), size_t(s.nonce.size()));
    SlotKey slotKey;
    derive(slotKey, secret, s.salt, s.ops, s.mem);
    const QByteArray ad = additionalData(way);
    // Room for the key plus the authentication tag that the AEAD appends.
    s.box = QByteArray(BookKey::kSize + crypto_aead_xchacha20poly1305_ietf_ABYTES, Qt::Uninitialized);
    unsigned long long boxSize = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        reinterpret_cast<unsigned char *>(s.box.data()), &boxSize, key.data(), BookKey::kSize,
        reinterpret_cast<const unsigned char *>(ad.constData()), size_t(ad.size()), nullptr,
        reinterpret_cast<const unsigned char *>(s.nonce.constData()), slotKey.data());
    // The old slot is removed only after derivation and sealing, so a throw from derive leaves the
    // way's earlier slot in place.
    Remove(way);
    m_slots.append(s);
}

void Keyring::Remove(Way way)
{
    m_slots.removeIf([way](const Slot &s) { return s.way == way; });
}

bool Keyring::Has(Way way) const
{
    return slot(way) != nullptr;
}

BookKey Keyring::Unlock(Way way, const QString &secret) const
{
    const Slot *s = slot(way);
    // A way with no slot gives a null key at once, without paying for a derivation.
    if (!s || sodium_init() < 0)
        return {};
    SlotKey slotKey;
    // Uses the slot's stored salt and cost, and can throw std::bad_alloc just as Add can.
    derive(slotKey, secret, s->salt, s->ops, s->mem);
    // key is the buffer the decryption below writes into; a null result here ends early.
    BookKey key = BookKey::FromBytes(reinterpret_cast<const unsigned char *>(s->box.constData()), BookKey::kSize);
    if (key.isNull())
        return {};
    const QByteArray ad = additionalData(way);
    unsigned long long size = 0;
    // A wrong secret, a box taken from another way, or any changed byte all fail the tag check and
    // give the same null key. The size test also requires exactly kSize plain bytes.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            key.data(), &size, nullptr, reinterpret_cast<const unsigned char *>(s->box.constData()),
            size_t(s->box.size()), reinterpret_cast<const unsigned char *>(ad.constData()), size_t(ad.size()),
            reinterpret_cast<const unsigned char *>(s->nonce.constData()), slotKey.data())
            != 0
        || size != BookKey::kSize)
        return {};
    return key;
}

QByteArray Keyring::Serialize() const
{
    QJsonArray slotList;
    // ops and mem are stored as decimal strings so their 64-bit values survive JSON, whose numbers
    // Qt holds as doubles.
    for (const Slot &s : m_slots)
        slotList.append(QJsonObject{{QStringLiteral("way"), wayName(s.way)},
                                    {QStringLiteral("salt"), b64(s.salt)},
                                    {QStringLiteral("ops"), QString::number(s.ops)},
                                    {QStringLiteral("mem"), QString::number(s.mem)},
                                    {QStringLiteral("nonce"), b64(s.nonce)},
                                    {QStringLiteral("box"), b64(s.box)}});
    return QJsonDocument(QJsonObject{{QStringLiteral("v"), kVersion},
                                     {QStringLiteral("question"), m_question},
                                     {QStringLiteral("slots"), slotList}})
        .toJson(QJsonDocument::Compact);
}

std::optional<Keyring> Keyring::Parse(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    if (o.value(QStringLiteral("v")).toInt() != kVersion)
        return std::nullopt;
    Keyring ring;
    // A missing question reads as an empty string.
    ring.m_question = o.value(QStringLiteral("question")).toString();
    for (const QJsonValue &v : o.value(QStringLiteral("slots")).toArray()) {
        const QJsonObject so = v.toObject();
        const std::optional<Way> way = wayOf(so.value(QStringLiteral("way")).toString());
        const auto salt = fromB64(so.value(QStringLiteral("salt")));
        const auto nonce = fromB64(so.value(QStringLiteral("nonce")));
        const auto box = fromB64(so.value(QStringLiteral("box")));
        bool opsOk = false;
        bool memOk = false;
        // A numeric ops or mem, rather than a string, gives an empty string here; toULongLong then
        // fails and the keyring is refused.
        const qulonglong ops = so.value(QStringLiteral("ops")).toString().toULongLong(&opsOk);
        const qulonglong mem = so.value(QStringLiteral("mem")).toString().toULongLong(&memOk);
        // A damaged file must never make the program claim gigabytes or run for minutes.
        if (!way || !salt || !nonce || !box || salt->size() != qsizetype(crypto_pwhash_SALTBYTES)
            || nonce->size() != qsizetype(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES)
            || box->size() != qsizetype(BookKey::kSize + crypto_aead_xchacha20poly1305_ietf_ABYTES) || !opsOk || !memOk
            || ops < crypto_pwhash_OPSLIMIT_MIN || ops > crypto_pwhash_OPSLIMIT_SENSITIVE
            || mem < crypto_pwhash_MEMLIMIT_MIN || mem > crypto_pwhash_MEMLIMIT_SENSITIVE || ring.Has(*way))
            return std::nullopt;
        // Reached only when every field has passed. The cast cannot shrink mem, because mem is at
        // most MEMLIMIT_SENSITIVE.
        ring.m_slots.append(Slot{*way, *salt, ops, size_t(mem), *nonce, *box});
    }
    // Every keyring that Parse returns has a password slot.
    if (!ring.Has(Way::Password))
        return std::nullopt;
    return ring;
}

} // namespace lumeno
