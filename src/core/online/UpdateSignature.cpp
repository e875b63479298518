#include "core/online/UpdateSignature.h"

#include <QFile>

#include <sodium.h>

namespace lumeno {

namespace {

bool ready()
{
    static const bool ok = sodium_init() >= 0;
    return ok;
}

// The whole file in memory, mapped where possible.
class FileBytes
{
public:
    explicit FileBytes(const QString &path) : m_file(path)
    {
        if (!m_file.open(QIODevice::ReadOnly))
            return;
        m_ok = true;
        if (m_file.size() == 0)
            return;
        m_data = m_file.map(0, m_file.size());
        if (!m_data) {
            m_copy = m_file.readAll();
            m_ok = m_copy.size() == m_file.size();
        }
    }
    bool ok() const { return m_ok; }
    const unsigned char *data() const
    {
        static const unsigned char empty = 0;
        if (m_data)
            return m_data;
        return m_copy.isEmpty() ? &empty : reinterpret_cast<const unsigned char *>(m_copy.constData());
    }
    unsigned long long size() const { return m_data ? m_file.size() : m_copy.size(); }

private:
    QFile m_file;
    uchar *m_data = nullptr;
    QByteArray m_copy;
    bool m_ok = false;
};

} // namespace

QByteArray UpdateSignature::builtInPublicKey()
{
    return QByteArray::fromHex(LUMENO_UPDATE_PUBLIC_KEY);
}

bool UpdateSignature::VerifyFile(const QString &file, const QByteArray &signature, const QByteArray &publicKey)
{
    if (!ready() || signature.size() != SignatureBytes || publicKey.size() != PublicKeyBytes)
        return false;
    const FileBytes bytes(file);
    if (!bytes.ok())
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()), bytes.data(),
                                       bytes.size(), reinterpret_cast<const unsigned char *>(publicKey.constData()))
           == 0;
}

bool UpdateSignature::GenerateKeyPair(QByteArray *publicKey, QByteArray *secretKey)
{
    if (!ready())
        return false;
    publicKey->resize(PublicKeyBytes);
    secretKey->resize(SecretKeyBytes);
    return crypto_sign_keypair(reinterpret_cast<unsigned char *>(publicKey->data()),
                               reinterpret_cast<unsigned char *>(secretKey->data()))
           == 0;
}

QByteArray UpdateSignature::SignFile(const QString &file, const QByteArray &secretKey)
{
    if (!ready() || secretKey.size() != SecretKeyBytes)
        return {};
    const FileBytes bytes(file);
    if (!bytes.ok())
        return {};
    QByteArray signature(SignatureBytes, '\0');
    if (crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr, bytes.data(), bytes.size(),
                             reinterpret_cast<const unsigned char *>(secretKey.constData()))
        != 0)
        return {};
    return signature;
}

} // namespace lumeno
