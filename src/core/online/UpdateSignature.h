#pragma once
// Ed25519 signatures of released program files. A release is signed with the maker's
// secret key (tools/signupdate); the program carries only the public key. What is signed
// is a short message naming the version the release is offered as and the SHA-256 of the
// file, so that a signed file cannot be passed off as another version (an old build
// replayed as the newest one). The signature file holds the signature and the message.

#include <QByteArray>
#include <QString>

namespace lumeno {

class UpdateSignature
{
public:
    static constexpr int PublicKeyBytes = 32;
    static constexpr int SecretKeyBytes = 64;
    static constexpr int SignatureBytes = 64;

    // The public key built into the program (raw bytes).
    static QByteArray builtInPublicKey();
    static bool IsPublicKey(const QByteArray &key) { return key.size() == PublicKeyBytes; }

    // The signed message: "lumeno-update 1", "version <version text>", "sha256 <hex>", each
    // line ended by a line feed.
    static QByteArray Message(const QString &versionText, const QByteArray &fileHash);
    // The file's SHA-256, read in pieces; empty when it cannot be read.
    static QByteArray FileHash(const QString &file);

    enum class Check { Verified, BadSignature, WrongVersion, WrongFile };
    // Checks a signature file for `file` offered as `offeredVersion`: the signature by
    // `publicKey` (raw, 32 bytes), then the version in the message, then the file's hash.
    static Check VerifyRelease(const QString &file, const QByteArray &signatureFile, const QString &offeredVersion,
                               const QByteArray &publicKey);

    // For the signing tool and the tests: a new key pair, and the signature file of a
    // release offered as `versionText`. Empty when the file cannot be read or the key is
    // not a secret key.
    static bool GenerateKeyPair(QByteArray *publicKey, QByteArray *secretKey);
    static QByteArray SignRelease(const QString &file, const QString &versionText, const QByteArray &secretKey);
};

} // namespace lumeno
