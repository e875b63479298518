/*
 * Carries out one download as a chain of slots on the worker thread. run opens the .part file and
 * requests the program file; readyRead appends each chunk, with overLimit checking the size.
 * fileRead finishes the file and requests the signature, and signatureRead verifies the file and
 * renames it to the target. m_over marks that the chain has ended, by success or failure, so late
 * reply signals, fail and abort do not act twice; abort removes the part file only while the chain
 * is still running.
 */
#include "core/online/UpdateDownloadWorker.h"

#include "core/online/UpdateSignature.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace lumeno {

UpdateDownloadWorker::UpdateDownloadWorker(const QUrl &address, const QString &version, const QString &target,
                                           const QByteArray &publicKey, qint64 sizeLimit)
    : m_address(address), m_version(version), m_target(target), m_publicKey(publicKey), m_sizeLimit(sizeLimit),
      m_part(UpdateDownload::partialFile(target))
{}

UpdateDownloadWorker::~UpdateDownloadWorker()
{
    abort();
}

QNetworkReply *UpdateDownloadWorker::get(const QUrl &url)
{
    // Created on the first request and parented to the worker, so it lives on the thread where run
    // calls this.
    if (!m_net)
        m_net = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    // Never a cached copy: an old file would pass as the new one.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // The reply is not stored in the cache either, so later requests cannot be answered from a
    // stored copy.
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // After 60000 ms without data the transfer is aborted, which reaches the finished handler as
    // an error.
    request.setTransferTimeout(60000);
    return m_net->get(request);
}

void UpdateDownloadWorker::run()
{
    // A file left from an earlier try is never trusted.
    QFile::remove(m_target);
    // Truncate discards anything left in the .part file from an earlier try.
    if (!m_part.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fail(UpdateDownload::Failure::Download, m_part.errorString());
        return;
    }
    m_reply = get(m_address);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        // A length announced above the limit is refused before anything is written.
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        // An announced length above the limit fails at once; fail aborts the reply.
        if (length.isValid())
            overLimit(length.toLongLong());
    });
    connect(m_reply, &QNetworkReply::readyRead, this, [this] {
        const QByteArray chunk = m_reply->readAll();
        // The check adds the chunk to the bytes already written: with a 100-byte limit and 90
        // bytes on disk, a 20-byte chunk makes 110 and is refused before it is written.
        if (overLimit(m_part.pos() + chunk.size()))
            return;
        if (m_part.write(chunk) < 0)
            fail(UpdateDownload::Failure::Download, m_part.errorString());
    });
    // Progress is relayed as it comes; total is -1 while the length is unknown.
    connect(m_reply, &QNetworkReply::downloadProgress, this, &UpdateDownloadWorker::progress);
    connect(m_reply, &QNetworkReply::finished, this, &UpdateDownloadWorker::fileRead);
}

void UpdateDownloadWorker::fileRead()
{
    // After an abort or failure this slot must not write or request anything more.
    if (m_over)
        return;
    QNetworkReply *reply = m_reply;
    // deleteLater and not delete, because this slot runs from the reply's own finished signal.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        fail(UpdateDownload::Failure::Download, reply->errorString());
        return;
    }
    // Data not yet taken by readyRead is read here and checked against the limit in the same way.
    const QByteArray rest = reply->readAll();
    if (overLimit(m_part.pos() + rest.size()))
        return;
    if ((!rest.isEmpty() && m_part.write(rest) < 0) || !m_part.flush()) {
        fail(UpdateDownload::Failure::Download, m_part.errorString());
        return;
    }
    // Closed before the signature is fetched, so the hash later reads the complete, flushed file.
    m_part.close();
    m_reply = get(UpdateDownload::signatureAddress(m_address));
    // The reply itself is the lambda's context, so the connection ends with the reply; above 4096
    // bytes the reply is aborted, and finished then reports a Signature failure.
    connect(m_reply, &QNetworkReply::downloadProgress, m_reply, [reply = m_reply](qint64 received, qint64) {
        // A signature is 64 bytes; anything much larger is not one.
        if (received > 4096)
            reply->abort();
    });
    connect(m_reply, &QNetworkReply::finished, this, &UpdateDownloadWorker::signatureRead);
}

void UpdateDownloadWorker::signatureRead()
{
    if (m_over)
        return;
    QNetworkReply *reply = m_reply;
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        fail(UpdateDownload::Failure::Signature, reply->errorString());
        return;
    }
    const QByteArray signature = reply->readAll();
    // The part file is checked by name; only Verified falls through to the rename.
    switch (UpdateSignature::VerifyRelease(m_part.fileName(), signature, m_version, m_publicKey)) {
    case UpdateSignature::Check::Verified: break;
    case UpdateSignature::Check::BadSignature:
        fail(UpdateDownload::Failure::Signature, QStringLiteral("signature does not verify"));
        return;
    case UpdateSignature::Check::WrongVersion:
        fail(UpdateDownload::Failure::Signature, QStringLiteral("signed for another version than offered"));
        return;
    case UpdateSignature::Check::WrongFile:
        fail(UpdateDownload::Failure::Signature, QStringLiteral("file differs from the signed one"));
        return;
    }
    // Any file at the target is removed first, because QFile::rename does not overwrite an
    // existing file.
    QFile::remove(m_target);
    if (!QFile::rename(m_part.fileName(), m_target)) {
        fail(UpdateDownload::Failure::Download, QStringLiteral("cannot rename the download"));
        return;
    }
    // Set before done, so a later abort, including the one in the destructor, leaves the files
    // alone.
    m_over = true;
    emit done();
}

bool UpdateDownloadWorker::overLimit(qint64 bytes)
{
    // A size equal to the limit passes; only larger sizes fail.
    if (bytes <= m_sizeLimit)
        return false;
    fail(UpdateDownload::Failure::Download,
         QStringLiteral("larger than %1 bytes; stopped and discarded").arg(m_sizeLimit));
    return true;
}

void UpdateDownloadWorker::fail(UpdateDownload::Failure why, const QString &detail)
{
    // Only the first failure is reported, because abort sets m_over before failed is emitted.
    if (m_over)
        return;
    abort();
    emit failed(why, detail);
}

void UpdateDownloadWorker::shutdown()
{
    abort();
    // Runs on the worker thread, so the manager can be deleted directly; the replies it created
    // are its children and go with it.
    delete m_net;
    m_net = nullptr;
}

void UpdateDownloadWorker::abort()
{
    // wasOver tells a chain still under way, whose partial file must go, from one that has already
    // ended.
    const bool wasOver = m_over;
    m_over = true;
    if (m_reply) {
        // Disconnected first, so aborting the reply does not call back into this worker's slots.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    if (wasOver)
        return;
    if (m_part.isOpen())
        m_part.close();
    // Removed by name even if the file was never opened, since m_part holds the name from
    // construction.
    QFile::remove(m_part.fileName());
}

} // namespace lumeno
