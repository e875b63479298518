/*
 * Keeps the login password and the recovery answer out of plain text in dSysCfg, using libsodium.
 * A login password becomes an Argon2id string from crypto_pwhash_str. A recovery record derives
 * one key from the answer and one from the password, then seals the padded password under the
 * answer key and the answer key under the password key, and stores both with their salts and cost
 * as '$'-separated text. The save and convert methods read the dSysCfg row through readSettings,
 * compute the new forms and write them back, while markInitial keeps LoginPwdInitial in step;
 * g_cost sets the cost of new hashes and records.
 */
#include "core/data/PasswordStore.h"

#include "core/data/DbTransaction.h"
#include "core/data/SecureDelete.h"
#include "core/data/Sql.h"

#include <QByteArray>
#include <QSqlQuery>
#include <QStringList>
#include <array>
#include <atomic>
#include <cstring>
#include <new>
#include <sodium.h>
#include <stdexcept>

namespace lumeno {

namespace {

// These are the first two '$' fields of every record, and parseRecord refuses any text whose
// fields differ from them exactly.
const QString kRecoveryTag = QStringLiteral("lumeno-recovery");
const QString kRecoveryVersion = QStringLiteral("v=1");
// With 32, a 5-byte password is sealed as 32 bytes and a 32-byte one as 64, since sodium_pad
// always adds at least one byte.
constexpr int kPadBlock = 32; // sealed passwords show their length only in steps of this

void ensureSodium()
{
    // The function-local static runs sodium_init once per process; it returns 0 or 1 on success
    // and -1 on failure, so after a failed start every later call throws again without retrying.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium cannot start");
}

// Key material that is wiped when it goes out of scope.
class SecretKey
{
public:
    // The key starts zeroed so an unfilled key holds no stray memory; the destructor wipes it with
    // sodium_memzero, which the optimiser may not drop as a dead store.
    SecretKey() { m_bytes.fill(0); }
    ~SecretKey() { sodium_memzero(m_bytes.data(), m_bytes.size()); }
    // Copying is deleted so the key bytes live in one place only and are wiped exactly once.
    SecretKey(const SecretKey &) = delete;
    SecretKey &operator=(const SecretKey &) = delete;
    unsigned char *data() { return m_bytes.data(); }
    const unsigned char *data() const { return m_bytes.data(); }
    static constexpr size_t size() { return crypto_secretbox_KEYBYTES; }

private:
    std::array<unsigned char, crypto_secretbox_KEYBYTES> m_bytes;
};

// This process-wide cost is read by each Limits when it is built, so setCost affects only hashes
// and records made afterwards; parsed records bring their own limits.
PasswordStore::Cost g_cost = PasswordStore::Cost::Interactive;
// This is incremented before each crypto_pwhash, crypto_pwhash_str and crypto_pwhash_str_verify
// call here, so a failing call is counted too; it is atomic so counts from several threads add up.
std::atomic<quint64> g_hashes{0};

// Holds the Argon2id work and memory limits, picked from g_cost at construction: Minimum gives
// libsodium's lowest limits and Interactive its interactive ones.
struct Limits {
    unsigned long long ops
        = g_cost == PasswordStore::Cost::Minimum ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    size_t mem
        = g_cost == PasswordStore::Cost::Minimum ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
};

QByteArray randomBytes(size_t n)
{
    QByteArray b(qsizetype(n), Qt::Uninitialized);
    randombytes_buf(b.data(), n);
    return b;
}

// Fills key with Argon2id output from secret and salt. The salt must hold crypto_pwhash_SALTBYTES
// bytes, which callers get from randomBytes or from parseRecord's check. The UTF-8 copy is wiped
// afterwards, and a nonzero result is thrown as std::bad_alloc.
void deriveKey(SecretKey &key, const QString &secret, const QByteArray &salt, const Limits &limits)
{
    QByteArray utf8 = secret.toUtf8();
    ++g_hashes;
    const int rc = crypto_pwhash(key.data(), key.size(), utf8.constData(), size_t(utf8.size()),
                                 reinterpret_cast<const unsigned char *>(salt.constData()), limits.ops, limits.mem,
                                 crypto_pwhash_ALG_ARGON2ID13);
    sodium_memzero(utf8.data(), size_t(utf8.size()));
    if (rc != 0)
        throw std::bad_alloc();
}

// nonce followed by the sealed bytes
QByteArray seal(const QByteArray &plain, const SecretKey &key)
{
    // Each call draws a fresh random nonce. crypto_secretbox_easy writes the MAC and ciphertext
    // into box, so a 64-byte plain text gives 24 + 16 + 64 = 104 bytes out.
    QByteArray out = randomBytes(crypto_secretbox_NONCEBYTES);
    QByteArray box(plain.size() + qsizetype(crypto_secretbox_MACBYTES), Qt::Uninitialized);
    crypto_secretbox_easy(reinterpret_cast<unsigned char *>(box.data()),
                          reinterpret_cast<const unsigned char *>(plain.constData()), size_t(plain.size()),
                          reinterpret_cast<const unsigned char *>(out.constData()), key.data());
    return out + box;
}

std::optional<QByteArray> unseal(const QByteArray &sealed, const SecretKey &key)
{
    const auto nonceSize = qsizetype(crypto_secretbox_NONCEBYTES);
    const auto macSize = qsizetype(crypto_secretbox_MACBYTES);
    // Anything shorter than nonce plus MAC (40 bytes) cannot be a sealed value, and it is refused
    // before the subtraction below could go negative.
    if (sealed.size() < nonceSize + macSize)
        return std::nullopt;
    QByteArray plain(sealed.size() - nonceSize - macSize, Qt::Uninitialized);
    // Checks the MAC over everything after the nonce and decrypts; a wrong key or any changed byte
    // gives nonzero and so nullopt.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
                                   reinterpret_cast<const unsigned char *>(sealed.constData() + nonceSize),
                                   size_t(sealed.size() - nonceSize),
                                   reinterpret_cast<const unsigned char *>(sealed.constData()), key.data())
        != 0)
        return std::nullopt;
    return plain;
}

QByteArray padded(const QString &text)
{
    // Room for a full extra block is added because sodium_pad appends between 1 and 32 bytes;
    // length then receives the padded size, a multiple of 32.
    QByteArray b = text.toUtf8();
    const size_t unpadded = size_t(b.size());
    b.resize(b.size() + kPadBlock);
    size_t length = 0;
    sodium_pad(&length, reinterpret_cast<unsigned char *>(b.data()), unpadded, kPadBlock, size_t(b.size()));
    b.resize(qsizetype(length));
    return b;
}

std::optional<QString> unpadded(QByteArray b)
{
    size_t length = 0;
    // Bytes that do not end in valid padding give nullopt instead of a password.
    if (sodium_unpad(&length, reinterpret_cast<const unsigned char *>(b.constData()), size_t(b.size()), kPadBlock) != 0)
        return std::nullopt;
    b.truncate(qsizetype(length));
    return QString::fromUtf8(b);
}

// The parts of a recovery record:
// $lumeno-recovery$v=1$m=<bytes>,t=<passes>$<answer salt>$<password under answer key>
//   $<password salt>$<answer key under password key>
struct Record {
    // Limits come from g_cost for a new record and from the m=,t= field for a parsed one; both
    // salts are crypto_pwhash_SALTBYTES bytes long.
    Limits limits;
    QByteArray answerSalt;
    QByteArray sealedPassword;
    QByteArray passwordSalt;
    QByteArray sealedAnswerKey;
};

QString b64(const QByteArray &b)
{
    // Standard Base64 never contains '$', so an encoded field cannot split the record text in the
    // wrong place.
    return QString::fromLatin1(b.toBase64());
}

std::optional<QByteArray> fromB64(const QString &s)
{
    // Decoding is strict: any character outside Base64 makes the field, and so the whole record,
    // invalid.
    const auto r = QByteArray::fromBase64Encoding(s.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!r)
        return std::nullopt;
    return *r;
}

QString recordText(const Record &r)
{
    // The leading empty string makes the joined text start with '$', which parseRecord checks as
    // an empty first part; m= is the memory limit in bytes and t= the pass count.
    return QStringList{QString(),           kRecoveryTag,
                       kRecoveryVersion,    QStringLiteral("m=%1,t=%2").arg(r.limits.mem).arg(r.limits.ops),
                       b64(r.answerSalt),   b64(r.sealedPassword),
                       b64(r.passwordSalt), b64(r.sealedAnswerKey)}
        .join(QLatin1Char('$'));
}

std::optional<Record> parseRecord(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('$'));
    // Exactly eight parts are expected: the empty lead, the tag, the version, the limits and four
    // Base64 fields.
    if (parts.size() != 8 || !parts[0].isEmpty() || parts[1] != kRecoveryTag || parts[2] != kRecoveryVersion)
        return std::nullopt;
    Record r;
    const QStringList limits = parts[3].split(QLatin1Char(','));
    if (limits.size() != 2 || !limits[0].startsWith(QStringLiteral("m="))
        || !limits[1].startsWith(QStringLiteral("t=")))
        return std::nullopt;
    bool memOk = false;
    bool opsOk = false;
    // mid(2) drops the 'm=' or 't=' prefix, and a non-number sets the ok flag to false.
    const qulonglong mem = limits[0].mid(2).toULongLong(&memOk);
    const qulonglong ops = limits[1].mid(2).toULongLong(&opsOk);
    // A record never asks for more than the strongest limits: a damaged file must not
    // make the program claim gigabytes.
    if (!memOk || !opsOk || mem < crypto_pwhash_MEMLIMIT_MIN || mem > crypto_pwhash_MEMLIMIT_SENSITIVE
        || ops < crypto_pwhash_OPSLIMIT_MIN || ops > crypto_pwhash_OPSLIMIT_SENSITIVE)
        return std::nullopt;
    r.limits.mem = size_t(mem);
    r.limits.ops = ops;
    const auto answerSalt = fromB64(parts[4]);
    const auto sealedPassword = fromB64(parts[5]);
    const auto passwordSalt = fromB64(parts[6]);
    const auto sealedAnswerKey = fromB64(parts[7]);
    // Salts must be exactly crypto_pwhash_SALTBYTES bytes because crypto_pwhash reads that many;
    // sealed fields get no length check here, since unseal refuses ones that are too short.
    if (!answerSalt || !sealedPassword || !passwordSalt || !sealedAnswerKey
        || answerSalt->size() != qsizetype(crypto_pwhash_SALTBYTES)
        || passwordSalt->size() != qsizetype(crypto_pwhash_SALTBYTES))
        return std::nullopt;
    r.answerSalt = *answerSalt;
    r.sealedPassword = *sealedPassword;
    r.passwordSalt = *passwordSalt;
    r.sealedAnswerKey = *sealedAnswerKey;
    return r;
}

// Seals `password` under `answerKey` and the answer key under a key from the password.
QString sealWithAnswerKey(Record r, const SecretKey &answerKey, const QString &password)
{
    // r arrives by value with its answer salt and limits, so a resealed record keeps the old cost
    // and answer side; only the password side gets a new salt and key.
    r.sealedPassword = seal(padded(password), answerKey);
    r.passwordSalt = randomBytes(crypto_pwhash_SALTBYTES);
    SecretKey passwordKey;
    deriveKey(passwordKey, password, r.passwordSalt, r.limits);
    r.sealedAnswerKey
        = seal(QByteArray(reinterpret_cast<const char *>(answerKey.data()), qsizetype(answerKey.size())), passwordKey);
    return recordText(r);
}

// The answer key, taken out of the record with the password.
bool answerKeyFromPassword(const Record &r, const QString &password, SecretKey &answerKey)
{
    SecretKey passwordKey;
    deriveKey(passwordKey, password, r.passwordSalt, r.limits);
    // A wrong password fails the MAC check, and a right one must yield exactly the key's byte
    // count, otherwise the record counts as not matching.
    std::optional<QByteArray> raw = unseal(r.sealedAnswerKey, passwordKey);
    if (!raw || raw->size() != qsizetype(answerKey.size())) {
        // The decrypted copy holds the answer key, so it is wiped on both the failing and the
        // succeeding path.
        if (raw)
            sodium_memzero(raw->data(), size_t(raw->size()));
        return false;
    }
    memcpy(answerKey.data(), raw->constData(), answerKey.size());
    sodium_memzero(raw->data(), size_t(raw->size()));
    return true;
}

// present stays false when dSysCfg has no row, and the other fields then keep their defaults.
struct StoredSettings {
    bool present = false;
    QString loginPwd;
    bool enabled = false;
    QString answer;
};

bool hasInitialMark(const QSqlDatabase &db)
{
    return sql::scalar(db, QStringLiteral("select count(*) from pragma_table_info('dSysCfg') where name='LoginPwdInitial'"))
               .toInt()
           > 0;
}

// Notes beside `loginPwd` whether it is the initial password (a book from before the
// flag has no column for it yet; its first start sets it).
void markInitial(const QSqlDatabase &db, const QString &loginPwd, bool initial)
{
    // Nothing is written without the column. Otherwise an initial password stores its own stored
    // form and any other stores '', not NULL, so NoteInitialPassword sees the mark as already set.
    if (hasInitialMark(db))
        sql::exec(db, QStringLiteral("update dSysCfg set LoginPwdInitial=?"),
                  {initial ? loginPwd : QStringLiteral("")});
}

StoredSettings readSettings(const QSqlDatabase &db)
{
    StoredSettings s;
    // Only the first row is read.
    QSqlQuery q = sql::exec(db, QStringLiteral("select LoginPwd, PwdFoundEnabled, PwdAnswer from dSysCfg"));
    if (!q.next())
        return s;
    s.present = true;
    s.loginPwd = q.value(0).toString();
    s.enabled = q.value(1).toInt() != 0;
    s.answer = q.value(2).toString();
    return s;
}

} // namespace

void PasswordStore::setCost(Cost cost)
{
    g_cost = cost;
}

PasswordStore::Cost PasswordStore::cost()
{
    return g_cost;
}

QString PasswordStore::HashPassword(const QString &password)
{
    if (password.isEmpty())
        return {};
    ensureSodium();
    QByteArray utf8 = password.toUtf8();
    // crypto_pwhash_str writes a NUL-terminated ASCII string of at most crypto_pwhash_STRBYTES
    // bytes that carries its own salt and limits, so fromLatin1 reads it as it is.
    char out[crypto_pwhash_STRBYTES];
    const Limits limits;
    ++g_hashes;
    const int rc = crypto_pwhash_str(out, utf8.constData(), size_t(utf8.size()), limits.ops, limits.mem);
    sodium_memzero(utf8.data(), size_t(utf8.size()));
    if (rc != 0)
        throw std::bad_alloc();
    return QString::fromLatin1(out);
}

bool PasswordStore::IsHash(const QString &stored)
{
    // The prefix test keeps plain stored passwords away from libsodium.
    // crypto_pwhash_str_needs_rehash returns -1 only for a string it cannot parse and 0 or 1
    // otherwise, so the Interactive limits passed here only serve that parse.
    if (!stored.startsWith(QStringLiteral("$argon2id$")))
        return false;
    ensureSodium();
    const QByteArray s = stored.toLatin1();
    return crypto_pwhash_str_needs_rehash(s.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
           != -1;
}

bool PasswordStore::VerifyPassword(const QString &stored, const QString &typed)
{
    if (stored.isEmpty())
        return false;
    // A stored text that is not a hash is a password kept in clear, and it is compared directly.
    if (!IsHash(stored))
        return stored == typed;
    QByteArray utf8 = typed.toUtf8();
    const QByteArray s = stored.toLatin1();
    ++g_hashes;
    // The salt and limits are read from the stored string, so hashes made at either cost verify.
    const bool ok = crypto_pwhash_str_verify(s.constData(), utf8.constData(), size_t(utf8.size())) == 0;
    sodium_memzero(utf8.data(), size_t(utf8.size()));
    return ok;
}

bool PasswordStore::IsInitialPassword(const QSqlDatabase &db, const QString &stored)
{
    // A plain stored text is compared with the initial password itself.
    if (!IsHash(stored))
        return stored == initialPassword();
    // A hash can only be compared with the noted stored form, since each hash has its own salt;
    // without the column the answer is no.
    if (!hasInitialMark(db))
        return false;
    return stored == sql::scalar(db, QStringLiteral("select LoginPwdInitial from dSysCfg")).toString();
}

void PasswordStore::NoteInitialPassword(const QSqlDatabase &db)
{
    QSqlQuery q = sql::exec(db, QStringLiteral("select LoginPwd, LoginPwdInitial from dSysCfg"));
    // There is nothing to do when there is no row or the mark is already set, and an empty string
    // counts as set.
    if (!q.next() || !q.value(1).isNull())
        return;
    const QString stored = q.value(0).toString();
    // The select is finished before markInitial writes to the same table.
    q.finish();
    // This is the one slow verify the mark saves on later starts. Only a hash that the initial
    // password opens is noted; plain text gets '', since IsInitialPassword compares it directly.
    markInitial(db, stored, IsHash(stored) && VerifyPassword(stored, initialPassword()));
}

quint64 PasswordStore::hashesComputed()
{
    return g_hashes;
}

QString PasswordStore::TrimLoginText(const QString &typed)
{
    // Blanks are Unicode spaces plus characters of category Other_Control, so tab and newline both
    // count.
    auto blank = [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; };
    qsizetype begin = 0;
    qsizetype end = typed.size();
    // For example, ' ab\n' keeps indices 1 to 2 and gives 'ab', while an all-blank text gives ''.
    while (begin < end && blank(typed.at(begin)))
        ++begin;
    while (end > begin && blank(typed.at(end - 1)))
        --end;
    return typed.mid(begin, end - begin);
}

bool PasswordStore::VerifyLogin(const QString &stored, const QString &typed, QString *accepted)
{
    const QString trimmed = TrimLoginText(typed);
    // The trimmed text is tried first, and the text as typed only when it differs, so a clean
    // entry costs one slow verify and an untrimmed one at most two. For example, a stored ' pw '
    // fails as 'pw' and then matches as typed.
    for (const QString &candidate : {trimmed, typed}) {
        if (VerifyPassword(stored, candidate)) {
            if (accepted)
                *accepted = candidate;
            return true;
        }
        if (trimmed == typed)
            break;
    }
    return false;
}

QString PasswordStore::SealRecovery(const QString &password, const QString &answer)
{
    ensureSodium();
    Record r;
    // A new record gets fresh salts, and its default Limits take the current g_cost.
    r.answerSalt = randomBytes(crypto_pwhash_SALTBYTES);
    SecretKey answerKey;
    deriveKey(answerKey, answer, r.answerSalt, r.limits);
    return sealWithAnswerKey(r, answerKey, password);
}

std::optional<QString> PasswordStore::OpenRecovery(const QString &record, const QString &answer)
{
    ensureSodium();
    const std::optional<Record> r = parseRecord(record);
    if (!r)
        return std::nullopt;
    SecretKey answerKey;
    // The record's own limits are used, whatever g_cost is now. A wrong answer gives a wrong key,
    // the MAC check fails and nullopt follows.
    deriveKey(answerKey, answer, r->answerSalt, r->limits);
    std::optional<QByteArray> plain = unseal(r->sealedPassword, answerKey);
    if (!plain)
        return std::nullopt;
    const std::optional<QString> password = unpadded(*plain);
    // The padded plain bytes are wiped, though the returned QString still holds the password.
    sodium_memzero(plain->data(), size_t(plain->size()));
    return password;
}

QString PasswordStore::ResealRecovery(const QString &record, const QString &oldPassword, const QString &newPassword)
{
    ensureSodium();
    const std::optional<Record> r = parseRecord(record);
    if (!r)
        return {};
    SecretKey answerKey;
    // The answer key is recovered from the old password, so the answer is not needed; a wrong old
    // password or a damaged record gives an empty result.
    if (!answerKeyFromPassword(*r, oldPassword, answerKey))
        return {};
    return sealWithAnswerKey(*r, answerKey, newPassword);
}

bool PasswordStore::RecoveryMatchesPassword(const QString &record, const QString &password)
{
    ensureSodium();
    const std::optional<Record> r = parseRecord(record);
    // The key serves only this check and is wiped when the function returns; an unparsable record
    // gives false before any hashing.
    SecretKey answerKey;
    return r && answerKeyFromPassword(*r, password, answerKey);
}

bool PasswordStore::IsRecoveryRecord(const QString &text)
{
    return parseRecord(text).has_value();
}

bool PasswordStore::HasPlainSecrets(const QSqlDatabase &db)
{
    const StoredSettings s = readSettings(db);
    // Plain means non-empty and not an Argon2id string for LoginPwd, or non-empty and not a
    // recovery record for PwdAnswer.
    return s.present
           && ((!s.loginPwd.isEmpty() && !IsHash(s.loginPwd)) || (!s.answer.isEmpty() && !IsRecoveryRecord(s.answer)));
}

bool PasswordStore::ConvertPlainPassword(const QSqlDatabase &db)
{
    const StoredSettings s = readSettings(db);
    if (!s.present)
        return false;
    const bool plainPassword = !s.loginPwd.isEmpty() && !IsHash(s.loginPwd);
    const bool plainAnswer = !s.answer.isEmpty() && !IsRecoveryRecord(s.answer);
    if (!plainPassword && !plainAnswer)
        return false;

    // The password in clear is known when it was stored in clear or is empty. An answer
    // left in clear beside an already hashed password cannot be sealed and is dropped,
    // and so is one whose recovery is switched off.
    const bool passwordKnown = plainPassword || s.loginPwd.isEmpty();
    const QString password = plainPassword ? s.loginPwd : QString();
    const QString loginPwd = plainPassword ? HashPassword(s.loginPwd) : s.loginPwd;
    QString answer;
    // For example, plain 'abc' with answer 'dog' and recovery on becomes a hash plus
    // SealRecovery('abc', 'dog'). An already hashed password beside a plain 'dog' loses the
    // answer, and enabled is then stored as 0.
    if (plainAnswer || s.answer.isEmpty()) {
        if (s.enabled && passwordKnown)
            answer = SealRecovery(password, s.answer);
    } else {
        answer = s.answer;
    }
    // Recovery stays on only if a record exists after the conversion.
    const bool enabled = s.enabled && !answer.isEmpty();
    {
        // The SecureDelete guard spans the update and markInitial, and its scope ends before
        // FoldLogNow runs.
        const SecureDelete wipe(db);
        sql::exec(db, QStringLiteral("update dSysCfg set LoginPwd=?, PwdFoundEnabled=?, PwdAnswer=?"),
                  {loginPwd, enabled ? 1 : 0, answer});
        if (plainPassword)
            markInitial(db, loginPwd, s.loginPwd == initialPassword());
    }
    SecureDelete::FoldLogNow(db);
    return true;
}

void PasswordStore::SavePassword(const QSqlDatabase &db, const QString &newPassword, const QString &currentPassword)
{
    // The check runs before anything is written, so a refused password changes nothing.
    if (!IsAcceptablePassword(newPassword))
        throw std::invalid_argument("login password with a blank at either end");
    // The slow hash runs before the transaction opens.
    const QString loginPwd = HashPassword(newPassword);
    const SecureDelete wipe(db);
    DbTransaction t(db);
    const StoredSettings s = readSettings(db);
    // A file without a row gets one with recovery off and no answer.
    if (!s.present) {
        sql::exec(db, QStringLiteral("insert into dSysCfg(LoginPwd, PwdFoundEnabled, PwdAnswer) values(?, 0, '')"),
                  {loginPwd});
    } else {
        // An enabled recovery must go on revealing the password in force; a record that
        // the current password cannot open would reveal a stale one and is dropped.
        const QString answer = s.enabled ? ResealRecovery(s.answer, currentPassword, newPassword) : QString();
        // PwdAnswer becomes the resealed record, or '' when recovery is off or currentPassword
        // could not open the record.
        sql::exec(db, QStringLiteral("update dSysCfg set LoginPwd=?, PwdAnswer=?"), {loginPwd, answer});
    }
    // The mark is written in the same transaction as LoginPwd.
    markInitial(db, loginPwd, newPassword == initialPassword());
    t.commit();
}

void PasswordStore::SaveRecoverySettings(const QSqlDatabase &db, bool enabled, const QString &question,
                                         const QString &answer, const QString &currentPassword)
{
    const SecureDelete wipe(db);
    DbTransaction t(db);
    const StoredSettings s = readSettings(db);
    QString record;
    if (enabled) {
        // A blank answer keeps the stored record only when recovery was already on and
        // currentPassword opens it; otherwise a new record is sealed under the given answer as it
        // stands.
        if (answer.isEmpty() && s.enabled && RecoveryMatchesPassword(s.answer, currentPassword))
            record = s.answer;
        else
            record = SealRecovery(currentPassword, answer);
    }
    // With recovery off, record stays empty, so any stored answer is cleared.
    if (!s.present)
        sql::exec(db, QStringLiteral("insert into dSysCfg(PwdFoundEnabled, PwdQuestion, PwdAnswer) values(?, ?, ?)"),
                  {enabled ? 1 : 0, question, record});
    else
        sql::exec(db, QStringLiteral("update dSysCfg set PwdFoundEnabled=?, PwdQuestion=?, PwdAnswer=?"),
                  {enabled ? 1 : 0, question, record});
    t.commit();
}

} // namespace lumeno
