#pragma once
// Ed25519 signatures of released program files. A release is signed with the maker's
// secret key (tools/signupdate); the program carries only the public key and refuses any
// file whose detached signature does not verify over the whole file.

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

    // True when `signature` (raw, 64 bytes) is a valid signature of the whole file by
    // `publicKey` (raw, 32 bytes). A file that cannot be read does not verify.
    static bool VerifyFile(const QString &file, const QByteArray &signature, const QByteArray &publicKey);

    // For the signing tool and the tests: a new key pair, and the signature of a file.
    static bool GenerateKeyPair(QByteArray *publicKey, QByteArray *secretKey);
    static QByteArray SignFile(const QString &file, const QByteArray &secretKey);
};

} // namespace lumeno
