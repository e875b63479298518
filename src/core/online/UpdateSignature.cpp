/*
 * Signs and checks release files with libsodium's Ed25519 combined signatures. The signed message
 * is a tag line, a version line and a SHA-256 line for the file, each ending in a newline.
 * SignRelease builds it with Message and returns libsodium's signed form. VerifyRelease opens that
 * form, checks that the message has exactly this shape, then compares the version and the file's
 * hash. Every call goes through ready, which runs sodium_init once per process.
 */
#include "core/online/UpdateSignature.h"

#include <QCryptographicHash>
#include <QFile>
#include <QList>

#include <sodium.h>

namespace lumeno {

namespace {

bool ready()
{
    // A function-local static, so sodium_init runs once and its result is reused; if it fails,
    // every sign, verify and key call fails.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

// The first line of every signed message; a message whose first line differs is refused as
// BadSignature.
const QByteArray kTag = QByteArrayLiteral("lumeno-update 1");

} // namespace

QByteArray UpdateSignature::builtInPublicKey()
{
    // Decoded from the hex text that the build defines in LUMENO_UPDATE_PUBLIC_KEY.
    return QByteArray::fromHex(LUMENO_UPDATE_PUBLIC_KEY);
}

QByteArray UpdateSignature::Message(const QString &versionText, const QByteArray &fileHash)
{
    // For version 2.1.0 the message is the tag, then "version 2.1.0", then "sha256 " followed by
    // 64 hex digits, each line ending in a newline.
    return kTag + "\nversion " + versionText.toUtf8() + "\nsha256 " + fileHash.toHex() + '\n';
}

QByteArray UpdateSignature::FileHash(const QString &file)
{
    QFile f(file);
    // An unreadable file gives an empty hash, which both callers treat as failure.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f))
        return {};
    return hash.result();
}

UpdateSignature::Check UpdateSignature::VerifyRelease(const QString &file, const QByteArray &signatureFile,
                                                      const QString &offeredVersion, const QByteArray &publicKey)
{
    // The signed form is the signature followed by the message, so input no longer than
    // SignatureBytes cannot hold a message.
    if (!ready() || !IsPublicKey(publicKey) || signatureFile.size() <= SignatureBytes)
        return Check::BadSignature;
    // The opened message is at most the input minus the signature; crypto_sign_open reports the
    // length it actually wrote.
    QByteArray message(signatureFile.size() - SignatureBytes, Qt::Uninitialized);
    unsigned long long length = 0;
    if (crypto_sign_open(reinterpret_cast<unsigned char *>(message.data()), &length,
                         reinterpret_cast<const unsigned char *>(signatureFile.constData()),
                         static_cast<unsigned long long>(signatureFile.size()),
                         reinterpret_cast<const unsigned char *>(publicKey.constData()))
        != 0)
        return Check::BadSignature;
    message.truncate(qsizetype(length));

    // The message as signed: the tag, the version, the hash, nothing else.
    const QList<QByteArray> lines = message.split('\n');
    const QByteArray versionKey = "version ";
    const QByteArray hashKey = "sha256 ";
    // Splitting a message that ends in a newline gives four parts, the last one empty; any other
    // count or order is refused.
    if (lines.size() != 4 || lines[0] != kTag || !lines[1].startsWith(versionKey) || !lines[2].startsWith(hashKey)
        || !lines[3].isEmpty())
        return Check::BadSignature;
    // The version is compared exactly with the offered text, so a validly signed file for another
    // version is refused.
    if (QString::fromUtf8(lines[1].mid(versionKey.size())) != offeredVersion)
        return Check::WrongVersion;
    const QByteArray hash = FileHash(file);
    // An unreadable file, or a hash that differs from the signed one, counts as WrongFile.
    if (hash.isEmpty() || lines[2].mid(hashKey.size()) != hash.toHex())
        return Check::WrongFile;
    return Check::Verified;
}

bool UpdateSignature::GenerateKeyPair(QByteArray *publicKey, QByteArray *secretKey)
{
    if (!ready())
        return false;
    // Both buffers are sized before crypto_sign_keypair writes into them.
    publicKey->resize(PublicKeyBytes);
    secretKey->resize(SecretKeyBytes);
    return crypto_sign_keypair(reinterpret_cast<unsigned char *>(publicKey->data()),
                               reinterpret_cast<unsigned char *>(secretKey->data()))
           == 0;
}

QByteArray UpdateSignature::SignRelease(const QString &file, const QString &versionText, const QByteArray &secretKey)
{
    if (!ready() || secretKey.size() != SecretKeyBytes)
        return {};
    const QByteArray hash = FileHash(file);
    if (hash.isEmpty())
        return {};
    const QByteArray message = Message(versionText, hash);
    // Room for the signature plus the message; crypto_sign reports the length written, and the
    // buffer is cut to that length.
    QByteArray signedMessage(message.size() + SignatureBytes, Qt::Uninitialized);
    unsigned long long length = 0;
    if (crypto_sign(reinterpret_cast<unsigned char *>(signedMessage.data()), &length,
                    reinterpret_cast<const unsigned char *>(message.constData()),
                    static_cast<unsigned long long>(message.size()),
                    reinterpret_cast<const unsigned char *>(secretKey.constData()))
        != 0)
        return {};
    signedMessage.truncate(qsizetype(length));
    return signedMessage;
}

} // namespace lumeno
