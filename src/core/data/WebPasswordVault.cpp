/*
 * Seals the web-login passwords in dWebInfo.LoginPwd with XChaCha20-Poly1305, under a key that
 * Argon2id derives from the login password and a salt kept in dSysCfg.WebKeySalt. Unlock and
 * SealPlainPasswords both go through prepareKey. In one transaction, prepareKey reads or creates
 * the salt, derives the key, moves values sealed under the fixed salt to a new one, and seals any
 * password still in clear. The singleton keeps the key in sodium-guarded memory from Unlock until
 * Lock or destruction, and Seal, Open and CanOpen use it. ChangePassword re-seals every password
 * under a new salt and key in one transaction, and switches keys only after the commit.
 */
#include "core/data/WebPasswordVault.h"

#include "core/data/DbTransaction.h"
#include "core/data/PasswordStore.h"
#include "core/data/SecureDelete.h"
#include "core/data/Sql.h"

#include <QByteArray>
#include <QList>
#include <QSqlQuery>
#include <QStringList>
#include <new>
#include <sodium.h>
#include <stdexcept>

namespace lumeno {

namespace {

// Marks a value as sealed. The rest of the value is base64 of the nonce, the ciphertext and the
// tag.
const QString kSealTag = QStringLiteral("$lumeno-web$v=1$");
const QString kSaltTag = QStringLiteral("lumeno-webkey");
constexpr int kPadBlock = 16; // sealed passwords show their length only in steps of this
// Binds each sealed value to its place, so that it cannot pass for another kind of secret.
const QByteArray kPlace = QByteArrayLiteral("dWebInfo.LoginPwd");

// New salts take the password store's cost; a stored salt keeps the cost it was made with.
unsigned long long costOps()
{
    // Minimum cost gives the library's smallest Argon2id limits; any other cost gives its
    // interactive ones.
    return PasswordStore::cost() == PasswordStore::Cost::Minimum ? crypto_pwhash_OPSLIMIT_MIN
                                                                 : crypto_pwhash_OPSLIMIT_INTERACTIVE;
}

size_t costMem()
{
    return PasswordStore::cost() == PasswordStore::Cost::Minimum ? crypto_pwhash_MEMLIMIT_MIN
                                                                 : crypto_pwhash_MEMLIMIT_INTERACTIVE;
}

void ensureSodium()
{
    // sodium_init runs once per process. A failure is remembered, and every later call throws
    // again.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium cannot start");
}

// A key in guarded, locked memory, wiped and freed with its owner.
struct KeyMemory {
    unsigned char *bytes = nullptr;
    KeyMemory()
    {
        // The key is placed in guarded memory. A null result means no memory and is reported as
        // bad_alloc.
        bytes = static_cast<unsigned char *>(sodium_malloc(crypto_aead_xchacha20poly1305_ietf_KEYBYTES));
        if (!bytes)
            throw std::bad_alloc();
    }
    ~KeyMemory()
    {
        if (bytes)
            sodium_free(bytes);
    }
    KeyMemory(const KeyMemory &) = delete;
    KeyMemory &operator=(const KeyMemory &) = delete;
    // Hands the buffer to a new owner, which must sodium_free it; this object's destructor then
    // frees nothing.
    unsigned char *release()
    {
        unsigned char *b = bytes;
        bytes = nullptr;
        return b;
    }
};

// The stored salt: lumeno-webkey$m=<bytes>,t=<passes>$<salt>
struct Salt {
    unsigned long long ops = 0;
    size_t mem = 0;
    QByteArray bytes;
};

QString saltText(const Salt &s)
{
    // Example: mem 65536 and ops 2 give lumeno-webkey$m=65536,t=2$ followed by the salt in base64.
    return QStringList{kSaltTag, QStringLiteral("m=%1,t=%2").arg(s.mem).arg(s.ops),
                       QString::fromLatin1(s.bytes.toBase64())}
        .join(QLatin1Char('$'));
}

std::optional<Salt> parseSalt(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('$'));
    // Base64 never contains '$', so splitting on it gives exactly three parts for a well-formed
    // salt.
    if (parts.size() != 3 || parts[0] != kSaltTag)
        return std::nullopt;
    const QStringList limits = parts[1].split(QLatin1Char(','));
    if (limits.size() != 2 || !limits[0].startsWith(QStringLiteral("m="))
        || !limits[1].startsWith(QStringLiteral("t=")))
        return std::nullopt;
    bool memOk = false;
    bool opsOk = false;
    Salt s;
    s.mem = size_t(limits[0].mid(2).toULongLong(&memOk));
    s.ops = limits[1].mid(2).toULongLong(&opsOk);
    // A damaged file must not make the program claim gigabytes.
    if (!memOk || !opsOk || s.mem < crypto_pwhash_MEMLIMIT_MIN || s.mem > crypto_pwhash_MEMLIMIT_SENSITIVE
        || s.ops < crypto_pwhash_OPSLIMIT_MIN || s.ops > crypto_pwhash_OPSLIMIT_SENSITIVE)
        return std::nullopt;
    // Strict decoding: an invalid character rejects the salt, and so does a length other than
    // crypto_pwhash_SALTBYTES.
    const auto decoded = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != qsizetype(crypto_pwhash_SALTBYTES))
        return std::nullopt;
    s.bytes = decoded.decoded;
    return s;
}

Salt newSalt()
{
    Salt s;
    s.ops = costOps();
    s.mem = costMem();
    s.bytes.resize(crypto_pwhash_SALTBYTES);
    // Each call gives a fresh random salt, so a key change yields a new key even when the password
    // stays the same.
    randombytes_buf(s.bytes.data(), size_t(s.bytes.size()));
    return s;
}

void derive(KeyMemory &key, const QString &password, const Salt &salt)
{
    QByteArray utf8 = password.toUtf8();
    // Any non-zero result from crypto_pwhash is reported as bad_alloc.
    const int rc = crypto_pwhash(key.bytes, crypto_aead_xchacha20poly1305_ietf_KEYBYTES, utf8.constData(),
                                 size_t(utf8.size()), reinterpret_cast<const unsigned char *>(salt.bytes.constData()),
                                 salt.ops, salt.mem, crypto_pwhash_ALG_ARGON2ID13);
    // The UTF-8 copy of the password is wiped whether or not the derivation succeeded, and before
    // anything is thrown.
    sodium_memzero(utf8.data(), size_t(utf8.size()));
    if (rc != 0)
        throw std::bad_alloc();
}

QString seal(const QString &plain, const unsigned char *key)
{
    // An empty password is stored empty, not sealed.
    if (plain.isEmpty())
        return {};
    QByteArray b = plain.toUtf8();
    const size_t unpadded = size_t(b.size());
    // sodium_pad always adds at least one byte, so one spare block is enough room. Example: 5
    // bytes pad to 16, and 16 bytes pad to 32.
    b.resize(b.size() + kPadBlock);
    size_t length = 0;
    sodium_pad(&length, reinterpret_cast<unsigned char *>(b.data()), unpadded, kPadBlock, size_t(b.size()));
    b.resize(qsizetype(length));

    // The layout is the nonce, then the ciphertext, then the authentication tag.
    QByteArray out(
        qsizetype(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + b.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES),
        Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    randombytes_buf(nonce, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
    unsigned long long sealedLength = 0;
    // The ciphertext and tag are written straight after the random nonce inside out.
    crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES, &sealedLength,
                                               reinterpret_cast<const unsigned char *>(b.constData()), size_t(b.size()),
                                               reinterpret_cast<const unsigned char *>(kPlace.constData()),
                                               size_t(kPlace.size()), nullptr, nonce, key);
    sodium_memzero(b.data(), size_t(b.size()));
    return kSealTag + QString::fromLatin1(out.toBase64());
}

std::optional<QString> open(const QString &stored, const unsigned char *key)
{
    // The prefix is skipped without being checked, so callers test IsSealed first.
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(kSealTag.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray *raw = decoded ? &decoded.decoded : nullptr;
    const qsizetype nonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
    const qsizetype macSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;
    // Nothing is returned when the value cannot be decoded, is too short to hold a nonce and a
    // tag, or there is no key. A locked vault therefore opens nothing.
    if (!raw || raw->size() < nonceSize + macSize || !key)
        return std::nullopt;
    QByteArray plain(raw->size() - nonceSize - macSize, Qt::Uninitialized);
    unsigned long long plainLength = 0;
    const auto *nonce = reinterpret_cast<const unsigned char *>(raw->constData());
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char *>(plain.data()), &plainLength,
                                                   nullptr, nonce + nonceSize, size_t(raw->size() - nonceSize),
                                                   reinterpret_cast<const unsigned char *>(kPlace.constData()),
                                                   size_t(kPlace.size()), nonce, key)
        != 0)
        return std::nullopt;
    size_t length = 0;
    // Bad padding after a valid tag also gives nothing.
    if (sodium_unpad(&length, reinterpret_cast<const unsigned char *>(plain.constData()), size_t(plainLength),
                     kPadBlock)
        != 0)
        return std::nullopt;
    const QString text = QString::fromUtf8(plain.constData(), qsizetype(length));
    // The clear buffer is wiped; the returned QString is a separate object.
    sodium_memzero(plain.data(), size_t(plain.size()));
    return text;
}

struct StoredPassword {
    qlonglong id;
    QString stored;
};

QList<StoredPassword> storedPasswords(const QSqlDatabase &db)
{
    QList<StoredPassword> rows;
    // Empty passwords are never sealed, so they are left out.
    QSqlQuery q = sql::exec(db, QStringLiteral("select ID, LoginPwd from dWebInfo where LoginPwd<>''"));
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toString()});
    return rows;
}

} // namespace

WebPasswordVault &WebPasswordVault::instance()
{
    // A function-local static: built on first use and destroyed at exit, when the destructor wipes
    // the key.
    static WebPasswordVault vault;
    return vault;
}

WebPasswordVault::~WebPasswordVault()
{
    Lock();
}

void WebPasswordVault::Lock()
{
    // sodium_free also wipes the guarded memory before releasing it.
    if (m_key)
        sodium_free(m_key);
    m_key = nullptr;
}

bool WebPasswordVault::IsSealed(const QString &stored)
{
    // Only the prefix is checked. A damaged sealed value still counts as sealed and then fails to
    // open.
    return stored.startsWith(kSealTag);
}

namespace {

// Makes `key` for `db` from the login password and seals what is still in clear; true when
// something was sealed.
bool prepareKey(const QSqlDatabase &db, const QString &loginPassword, KeyMemory &key)
{
    ensureSodium();
    bool sealed = false;
    // Built before the transaction and destroyed after it, so it spans the whole transaction.
    const SecureDelete wipe(db);
    DbTransaction t(db);
    // With no row, hasRow is false. An empty storedSalt means no salt has been made yet. A
    // non-empty storedSalt that does not parse is damaged.
    QSqlQuery q = sql::exec(db, QStringLiteral("select WebKeySalt from dSysCfg"));
    const bool hasRow = q.next();
    const QString storedSalt = hasRow ? q.value(0).toString() : QString();
    const std::optional<Salt> stored = hasRow ? parseSalt(storedSalt) : std::nullopt;
    // Ends this read before the same connection runs the updates below.
    q.finish();
    if (hasRow && !storedSalt.isEmpty() && !stored) {
        // What was sealed under the damaged salt opens with no other: a new salt would
        // leave it behind for good. Kept as it is, a repaired salt or a backup still opens it.
        for (const StoredPassword &p : storedPasswords(db))
            if (WebPasswordVault::IsSealed(p.stored))
                throw WebPasswordVault::Unavailable(QStringLiteral("网址录的密钥数据已损坏"));
    }

    // A book without a settings row has nowhere to keep a salt: its key comes from a fixed
    // one (it has no login password either). A salt is made once there is a row, and what
    // the fixed one sealed moves under it.
    Salt fixed;
    fixed.ops = costOps();
    fixed.mem = costMem();
    fixed.bytes = QByteArray(qsizetype(crypto_pwhash_SALTBYTES), '\0');
    // With no usable salt, the key first comes from the fixed salt, which is the one that sealed
    // any values written before a salt existed.
    derive(key, loginPassword, stored ? *stored : fixed);
    // Reached with a settings row whose salt is empty, or damaged with nothing sealed under it; a
    // damaged salt with sealed values has already thrown.
    if (hasRow && !stored) {
        const Salt salt = newSalt();
        KeyMemory next;
        derive(next, loginPassword, salt);
        for (const StoredPassword &p : storedPasswords(db)) {
            if (!WebPasswordVault::IsSealed(p.stored))
                continue;
            // A value that does not open under the fixed-salt key is left as it is.
            if (const std::optional<QString> plain = open(p.stored, key.bytes))
                sql::exec(db, QStringLiteral("update dWebInfo set LoginPwd=? where ID=?"),
                          {seal(*plain, next.bytes), p.id});
        }
        sql::exec(db, QStringLiteral("update dSysCfg set WebKeySalt=?"), {saltText(salt)});
        // From here on, key holds the new-salt key, and next frees the fixed-salt key when it goes
        // out of scope.
        std::swap(key.bytes, next.bytes);
    }
    // The rows are read again, so values re-sealed above are seen as sealed. Clear ones are sealed
    // under whichever key is now final.
    for (const StoredPassword &p : storedPasswords(db)) {
        if (!WebPasswordVault::IsSealed(p.stored)) {
            sql::exec(db, QStringLiteral("update dWebInfo set LoginPwd=? where ID=?"),
                      {seal(p.stored, key.bytes), p.id});
            sealed = true;
        }
    }
    t.commit();
    // True only when a clear password was sealed, not when values merely moved to the new salt.
    return sealed;
}

} // namespace

bool WebPasswordVault::Unlock(const QSqlDatabase &db, const QString &loginPassword)
{
    ensureSodium();
    // The old key is dropped first. If prepareKey throws, the vault stays locked and KeyMemory
    // frees the new buffer.
    Lock();
    KeyMemory key;
    const bool sealed = prepareKey(db, loginPassword, key);
    // m_key takes ownership only after prepareKey has committed.
    m_key = key.release();
    // The pages the passwords were rewritten in still hold them in clear until the log is
    // folded into the file.
    if (sealed)
        SecureDelete::FoldLogNow(db);
    return sealed;
}

bool WebPasswordVault::SealPlainPasswords(const QSqlDatabase &db, const QString &loginPassword)
{
    ensureSodium();
    KeyMemory key;
    // The derived key is freed when this function returns; m_key is not touched.
    const bool sealed = prepareKey(db, loginPassword, key);
    if (sealed)
        SecureDelete::FoldLogNow(db);
    return sealed;
}

bool WebPasswordVault::HasPlainPasswords(const QSqlDatabase &db)
{
    for (const StoredPassword &p : storedPasswords(db))
        if (!IsSealed(p.stored))
            return true;
    return false;
}

QString WebPasswordVault::Seal(const QString &plain) const
{
    if (plain.isEmpty())
        return {};
    // A locked vault throws instead of returning the text in clear.
    if (!m_key)
        throw std::logic_error("web passwords are locked");
    return seal(plain, m_key);
}

std::optional<QString> WebPasswordVault::Open(const QString &stored) const
{
    // A value without the prefix comes back unchanged, so passwords stored before sealing still
    // read.
    if (!IsSealed(stored))
        return stored;
    return open(stored, m_key);
}

bool WebPasswordVault::CanOpen(const QString &stored) const
{
    if (!IsSealed(stored))
        return true;
    std::optional<QString> plain = open(stored, m_key);
    if (!plain)
        return false;
    // Overwrites the clear copy before it is dropped.
    plain->fill(QLatin1Char('\0'));
    return true;
}

QString WebPasswordVault::ChangeRefusal(const QSqlDatabase &db) const
{
    if (!m_key)
        return QStringLiteral("网址录的密码在这次登录时没有解锁，现在修改登录密码会使它们再也无法打开，"
                              "所以暂不能修改。请重新启动程序，登录后再试。");
    int unopened = 0;
    // Counts every stored password that the current key fails to open; one is enough to refuse.
    for (const StoredPassword &p : storedPasswords(db))
        if (!CanOpen(p.stored))
            ++unopened;
    if (unopened > 0)
        return QStringLiteral("网址录中有 %1 个密码无法用当前的登录密码解开，现在修改登录密码会使它们再也无法打开，"
                              "所以暂不能修改。")
            .arg(unopened);
    return {};
}

void WebPasswordVault::ChangePassword(const QSqlDatabase &db, const QString &newPassword,
                                      const std::function<void()> &sameTransaction)
{
    ensureSodium();
    if (const QString refusal = ChangeRefusal(db); !refusal.isEmpty())
        throw Unavailable(refusal);
    // The key is derived before the transaction, so a failed derivation writes nothing.
    const Salt salt = newSalt();
    KeyMemory key;
    derive(key, newPassword, salt);
    {
        const SecureDelete wipe(db);
        DbTransaction t(db);
        // The caller's update runs first in the same transaction, so it commits only together with
        // the re-sealing.
        if (sameTransaction)
            sameTransaction();
        for (const StoredPassword &p : storedPasswords(db)) {
            // Open returns clear values unchanged, so these are sealed under the new key as well.
            std::optional<QString> plain = Open(p.stored);
            // Checked above; a value that fails now stops the change before anything is lost.
            if (!plain)
                throw Unavailable(QStringLiteral("网址录中有密码无法解开，登录密码未修改。"));
            sql::exec(db, QStringLiteral("update dWebInfo set LoginPwd=? where ID=?"), {seal(*plain, key.bytes), p.id});
        }
        sql::exec(db, QStringLiteral("update dSysCfg set WebKeySalt=?"), {saltText(salt)});
        t.commit();
    }
    // The old key is replaced only after the commit. A throw above leaves the old key in place and
    // frees the new one.
    Lock();
    m_key = key.release();
}

} // namespace lumeno
