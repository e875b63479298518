/*
 * Reads and writes the encrypted book file. The file holds a 16-byte signature, a 4-byte
 * little-endian keyring length, the keyring JSON, a secretstream header and then sealed chunks.
 * Seal and Rewrap build a new file through writeFront and a QSaveFile that replaces the target
 * only on commit. Open, Verify and FirstChunkOpens each read the front with readFront, then pass
 * the rest to pullAll; they differ only in what the sink does with each plain chunk. Failure
 * values carry the reason up to describe for the message.
 */
#include "core/secrets/SealedBook.h"

#include "core/data/CrashPoint.h"
#include "core/data/DataFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>
#include <functional>
#include <sodium.h>

namespace lumeno {

namespace {

// Each sealed chunk is ABYTES longer than its plain chunk, so a read of kSealedChunk takes exactly
// one chunk; only the last chunk may be shorter.
constexpr qint64 kChunk = 1 << 20;
constexpr qint64 kSealedChunk = kChunk + crypto_secretstream_xchacha20poly1305_ABYTES;
constexpr qint64 kHeaderBytes = crypto_secretstream_xchacha20poly1305_HEADERBYTES;
// Caps the stored keyring length, so a damaged length field cannot make readFront read an
// arbitrary amount.
constexpr quint32 kMaxKeyring = 64 * 1024;
// openTarget applies these before any byte is written, which includes the plain text that Open
// writes.
constexpr QFileDevice::Permissions kOwnerOnly
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;

using Failure = SealedBook::Failure;

// Reads the signature and the keyring; leaves `in` at the start of the sealed content.
Failure readFront(QFile &in, QByteArray *keyringBytes)
{
    // An unreadable file is Missing and a wrong signature is NotSealed; anything short or out of
    // range after the signature is Damaged.
    if (!in.open(QIODevice::ReadOnly))
        return Failure::Missing;
    if (in.read(16) != DataFile::sealedSignature())
        return Failure::NotSealed;
    const QByteArray length = in.read(4);
    if (length.size() != 4)
        return Failure::Damaged;
    const quint32 size = qFromLittleEndian<quint32>(length.constData());
    // A zero length or one over 64 KiB is refused before reading; a length that runs past the end
    // of the file is caught by the short-read test below.
    if (size == 0 || size > kMaxKeyring)
        return Failure::Damaged;
    *keyringBytes = in.read(size);
    return keyringBytes->size() == qsizetype(size) ? Failure::None : Failure::Damaged;
}

bool openTarget(QSaveFile &out)
{
    // Fails when the permissions cannot be set, so nothing is written with wider access.
    return out.open(QIODevice::WriteOnly) && out.setPermissions(kOwnerOnly);
}

bool writeFront(QSaveFile &out, const Keyring &keyring)
{
    const QByteArray ring = keyring.Serialize();
    char length[4];
    // Stored as 4 little-endian bytes to match the qFromLittleEndian in readFront.
    qToLittleEndian<quint32>(quint32(ring.size()), length);
    const QByteArray front = DataFile::sealedSignature() + QByteArray(length, 4) + ring;
    return out.write(front) == front.size();
}

Failure commit(QSaveFile &out, const char *crashPoint)
{
    if (crashPoint) {
        // The flush means the temporary file holds every byte when the crash point is reached,
        // before commit renames it over the target.
        out.flush();
        CrashPoint::reach(crashPoint);
    }
    return out.commit() ? Failure::None : Failure::WriteFailed;
}

// Pulls every chunk of the sealed content in `in`, handing each plain chunk to `sink`
// (which may be null). The plain bytes are wiped after use.
Failure pullAll(QFile &in, const BookKey &key, const std::function<bool(const QByteArray &)> &sink)
{
    const QByteArray header = in.read(kHeaderBytes);
    if (header.size() != kHeaderBytes)
        return Failure::Damaged;
    crypto_secretstream_xchacha20poly1305_state state;
    if (crypto_secretstream_xchacha20poly1305_init_pull(
            &state, reinterpret_cast<const unsigned char *>(header.constData()), key.data())
        != 0)
        return Failure::Damaged;
    // One buffer is reused for every chunk; a pull writes at most kChunk bytes, because no read is
    // longer than kSealedChunk.
    QByteArray plain(kChunk, Qt::Uninitialized);
    Failure result = Failure::Damaged; // until the final chunk is seen
    for (;;) {
        const QByteArray sealed = in.read(kSealedChunk);
        // Fewer bytes than a tag means the stream ended without a final chunk, so the result stays
        // Damaged.
        if (sealed.size() < qsizetype(crypto_secretstream_xchacha20poly1305_ABYTES))
            break; // cut before the final chunk
        unsigned long long size = 0;
        unsigned char tag = 0;
        // A chunk that fails its check, or that arrives out of order, is reported as
        // Authentication.
        if (crypto_secretstream_xchacha20poly1305_pull(
                &state, reinterpret_cast<unsigned char *>(plain.data()), &size, &tag,
                reinterpret_cast<const unsigned char *>(sealed.constData()), size_t(sealed.size()), nullptr, 0)
            != 0) {
            result = Failure::Authentication;
            break;
        }
        // fromRawData wraps the buffer without copying it, so the sink must not keep the bytes;
        // the next pull and the final wipe overwrite them. A sink that returns false stops the
        // loop with WriteFailed.
        if (sink && !sink(QByteArray::fromRawData(plain.constData(), qsizetype(size)))) {
            result = Failure::WriteFailed;
            break;
        }
        if (tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL) {
            // Any bytes after the final chunk make the file Damaged.
            result = in.atEnd() ? Failure::None : Failure::Damaged;
            break;
        }
        // Example: a 2.5 MiB book gives sealed chunks of 1 MiB, 1 MiB and 0.5 MiB, each with its
        // tag added. Only the last chunk may be short, and it must carry the final tag.
        if (sealed.size() != kSealedChunk)
            break; // a short chunk that is not the last one: cut
    }
    sodium_memzero(plain.data(), size_t(plain.size()));
    sodium_memzero(&state, sizeof state);
    return result;
}

} // namespace

QString SealedBook::describe(Failure failure, const QString &path)
{
    // None gives an empty string, and the WrongSecret message names no file.
    const QString file = QDir::toNativeSeparators(path);
    switch (failure) {
    case Failure::None: return {};
    case Failure::Missing: return QStringLiteral("无法读取加密的账本 %1。").arg(file);
    case Failure::NotSealed: return QStringLiteral("文件 %1 不是加密的账本。").arg(file);
    case Failure::Damaged:
        return QStringLiteral("加密的账本 %1 已损坏（文件不完整或结构有误），无法打开。文件未作任何改动，"
                              "请从 autobackup 文件夹中的备份恢复。")
            .arg(file);
    case Failure::WrongSecret: return QStringLiteral("您输入的密码不对，请重试！");
    case Failure::Authentication:
        return QStringLiteral("加密的账本 %1 未通过校验：密码正确，但文件内容已被改动或损坏。文件未作任何改动，"
                              "请从 autobackup 文件夹中的备份恢复。")
            .arg(file);
    case Failure::WriteFailed: return QStringLiteral("无法写入 %1，原来的文件未作改动。").arg(file);
    }
    return {};
}

std::optional<Keyring> SealedBook::ReadKeyring(const QString &path, Failure *failure)
{
    QFile in(path);
    QByteArray bytes;
    Failure f = readFront(in, &bytes);
    std::optional<Keyring> ring;
    // A keyring that fails to parse is reported as Damaged, the same as a broken front.
    if (f == Failure::None) {
        ring = Keyring::Parse(bytes);
        if (!ring)
            f = Failure::Damaged;
    }
    if (failure)
        *failure = f;
    return ring;
}

Failure SealedBook::Seal(const QString &plain, const QString &target, const Keyring &keyring, const BookKey &key,
                         const char *crashPoint)
{
    // A null key is refused before the target is touched.
    if (sodium_init() < 0 || key.isNull())
        return Failure::WriteFailed;
    QFile in(plain);
    if (!in.open(QIODevice::ReadOnly))
        return Failure::Missing;
    QSaveFile out(target);
    // A QSaveFile dropped without commit discards its temporary file, so every early return leaves
    // the target as it was.
    if (!openTarget(out) || !writeFront(out, keyring))
        return Failure::WriteFailed;
    crypto_secretstream_xchacha20poly1305_state state;
    QByteArray header(kHeaderBytes, Qt::Uninitialized);
    // The header must be written before the first chunk, because pullAll reads it first to start
    // the stream.
    crypto_secretstream_xchacha20poly1305_init_push(&state, reinterpret_cast<unsigned char *>(header.data()),
                                                    key.data());
    bool ok = out.write(header) == header.size();
    QByteArray chunk(kChunk, Qt::Uninitialized);
    QByteArray sealed(kSealedChunk, Qt::Uninitialized);
    const qint64 total = in.size();
    qint64 done = 0;
    // Always at least one chunk, the final one, also for an empty file.
    do {
        // Example: with total 0, want and got are both 0 and done >= total holds, so one empty
        // final chunk is written. With total exactly 1 MiB, a single final chunk is written.
        const qint64 want = qMin(kChunk, total - done);
        const qint64 got = in.read(chunk.data(), want);
        // A short read fails the seal instead of writing a shortened book.
        if (got != want) {
            ok = false;
            break;
        }
        done += got;
        // Only the chunk that reaches total gets the final tag, and pullAll needs that tag to
        // accept the file.
        const unsigned char tag = done >= total ? crypto_secretstream_xchacha20poly1305_TAG_FINAL
                                                : crypto_secretstream_xchacha20poly1305_TAG_MESSAGE;
        unsigned long long size = 0;
        // size comes out as got plus ABYTES.
        crypto_secretstream_xchacha20poly1305_push(&state, reinterpret_cast<unsigned char *>(sealed.data()), &size,
                                                   reinterpret_cast<const unsigned char *>(chunk.constData()),
                                                   size_t(got), nullptr, 0, tag);
        ok = out.write(sealed.constData(), qint64(size)) == qint64(size);
    } while (ok && done < total);
    // Wipes the last plain bytes and the stream state, whether the loop succeeded or not.
    sodium_memzero(chunk.data(), size_t(chunk.size()));
    sodium_memzero(&state, sizeof state);
    if (!ok) {
        out.cancelWriting();
        return Failure::WriteFailed;
    }
    return commit(out, crashPoint);
}

Failure SealedBook::Open(const QString &sealed, const QString &target, const BookKey &key)
{
    if (sodium_init() < 0 || key.isNull())
        return Failure::WrongSecret;
    QFile in(sealed);
    QByteArray ring;
    if (const Failure f = readFront(in, &ring); f != Failure::None)
        return f;
    QSaveFile out(target);
    if (!openTarget(out))
        return Failure::WriteFailed;
    // Each plain chunk goes straight into the temporary file. Any failure cancels that file, so
    // target appears only after every chunk has passed.
    const Failure f = pullAll(in, key, [&out](const QByteArray &plain) { return out.write(plain) == plain.size(); });
    if (f != Failure::None) {
        out.cancelWriting();
        return f;
    }
    return out.commit() ? Failure::None : Failure::WriteFailed;
}

Failure SealedBook::Verify(const QString &sealed, const BookKey &key)
{
    if (sodium_init() < 0 || key.isNull())
        return Failure::WrongSecret;
    QFile in(sealed);
    QByteArray ring;
    if (const Failure f = readFront(in, &ring); f != Failure::None)
        return f;
    // With a null sink, pullAll only checks each chunk's tag and the final marker.
    return pullAll(in, key, nullptr);
}

bool SealedBook::FirstChunkOpens(const QString &sealed, const BookKey &key)
{
    if (sodium_init() < 0 || key.isNull())
        return false;
    QFile in(sealed);
    QByteArray ring;
    if (readFront(in, &ring) != Failure::None)
        return false;
    bool first = false;
    // The sink runs only after the first chunk has passed its check. Returning false stops pullAll
    // at once, and the WriteFailed it then returns is ignored. An empty book's single final chunk
    // also counts, because the sink still receives its zero bytes.
    pullAll(in, key, [&first](const QByteArray &) {
        first = true;
        return false; // enough
    });
    return first;
}

Failure SealedBook::Rewrap(const QString &sealed, const Keyring &keyring, const char *crashPoint)
{
    // No key is needed here: the old keyring is read only to find where the sealed content starts.
    QFile in(sealed);
    QByteArray ring;
    if (const Failure f = readFront(in, &ring); f != Failure::None)
        return f;
    // The time is taken before the rewrite, since committing the new file changes it.
    const QDateTime modified = QFileInfo(sealed).lastModified();
    QSaveFile out(sealed);
    if (!openTarget(out) || !writeFront(out, keyring))
        return Failure::WriteFailed;
    while (!in.atEnd()) {
        // The sealed bytes are copied unchanged; the piece size matters only for memory, since
        // every byte after the front is kept.
        const QByteArray chunk = in.read(kSealedChunk);
        if (out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return Failure::WriteFailed;
        }
    }
    if (const Failure f = commit(out, crashPoint); f != Failure::None)
        return f;
    // The day a kept copy was made stays its name and its time; a new wrapping changes neither.
    QFile touched(sealed);
    // A failure to restore the time is ignored, because the new file has already been committed.
    if (touched.open(QIODevice::ReadWrite))
        touched.setFileTime(modified, QFileDevice::FileModificationTime);
    return Failure::None;
}

} // namespace lumeno
