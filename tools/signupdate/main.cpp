// lumeno-sign: makes the key pair of the self-update and signs release files with it.
//   lumeno-sign keygen SECRET-KEY-FILE                writes the secret key (owner-only), prints the public key
//   lumeno-sign sign SECRET-KEY-FILE FILE VERSION     writes FILE.sig, to publish beside FILE
//   lumeno-sign verify PUBLIC-KEY-HEX FILE VERSION    checks FILE.sig
// VERSION is the release's number (2.2.0); the update page offers it as "当前版本:2.2.0", and
// the signature covers that version text together with the file's SHA-256, so a signed
// file cannot be offered as another version.
// The printed public key goes into the build: -DLUMENO_UPDATE_PUBLIC_KEY=<hex>.

#include "core/online/UpdatePage.h"
#include "core/online/UpdateSignature.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

using lumeno::UpdatePage;
using lumeno::UpdateSignature;

namespace {

int usage()
{
    QTextStream(stderr) << "usage: lumeno-sign keygen SECRET-KEY-FILE\n"
                           "       lumeno-sign sign SECRET-KEY-FILE FILE VERSION\n"
                           "       lumeno-sign verify PUBLIC-KEY-HEX FILE VERSION\n";
    return 2;
}

int fail(const QString &text)
{
    QTextStream(stderr) << "lumeno-sign: " << text << Qt::endl;
    return 1;
}

int keygen(const QString &keyFile)
{
    if (QFile::exists(keyFile))
        return fail(QStringLiteral("%1 exists; a key is never overwritten").arg(keyFile));
    QByteArray publicKey, secretKey;
    if (!UpdateSignature::GenerateKeyPair(&publicKey, &secretKey))
        return fail(QStringLiteral("cannot make a key pair"));
    QFile out(keyFile);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)
        || !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || out.write(secretKey) != secretKey.size() || !out.flush())
        return fail(QStringLiteral("cannot write %1").arg(keyFile));
    QTextStream(stdout) << QString::fromLatin1(publicKey.toHex()) << Qt::endl;
    return 0;
}

// The version text the update page offers a release number as; empty for what is not a
// version number.
QString versionText(const QString &number)
{
    const QString text = UpdatePage::versionText(number);
    return UpdatePage::versionNumber(text).isNull() ? QString() : text;
}

int sign(const QString &keyFile, const QString &file, const QString &number)
{
    const QString version = versionText(number);
    if (version.isEmpty())
        return fail(QStringLiteral("%1 is not a version number such as 2.2.0").arg(number));
    QFile in(keyFile);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(keyFile));
    const QByteArray signature = UpdateSignature::SignRelease(file, version, in.readAll());
    if (signature.isEmpty())
        return fail(QStringLiteral("cannot sign %1 (unreadable file or not a secret key)").arg(file));
    QFile out(file + QStringLiteral(".sig"));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(signature) != signature.size()
        || !out.flush())
        return fail(QStringLiteral("cannot write %1").arg(out.fileName()));
    return 0;
}

int verify(const QString &publicHex, const QString &file, const QString &number)
{
    QFile sig(file + QStringLiteral(".sig"));
    if (!sig.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(sig.fileName()));
    switch (UpdateSignature::VerifyRelease(file, sig.readAll(), versionText(number),
                                           QByteArray::fromHex(publicHex.toLatin1()))) {
    case UpdateSignature::Check::Verified: return 0;
    case UpdateSignature::Check::BadSignature: return fail(QStringLiteral("%1 does not verify").arg(file));
    case UpdateSignature::Check::WrongVersion:
        return fail(QStringLiteral("%1 is signed for another version").arg(file));
    case UpdateSignature::Check::WrongFile: return fail(QStringLiteral("%1 differs from the signed file").arg(file));
    }
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments().mid(1);
    if (a.size() == 2 && a[0] == QLatin1String("keygen"))
        return keygen(a[1]);
    if (a.size() == 4 && a[0] == QLatin1String("sign"))
        return sign(a[1], a[2], a[3]);
    if (a.size() == 4 && a[0] == QLatin1String("verify"))
        return verify(a[1], a[2], a[3]);
    return usage();
}
