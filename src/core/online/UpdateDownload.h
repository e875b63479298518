#pragma once
// Fetches a new program file beside the program on a worker thread, with its signature
// file (the address + ".sig"). The file appears under its target name only once it is
// complete, no larger than the size limit, and signed as the version the update page
// offered; anything else leaves no file behind.

#include <QObject>
#include <QUrl>

class QThread;

namespace lumeno {

class UpdateDownloadWorker;

class UpdateDownload : public QObject
{
    Q_OBJECT
public:
    // `version` is the version text the page offered the file as; `publicKey` the raw
    // Ed25519 key that must have signed it.
    UpdateDownload(const QUrl &address, const QString &version, const QString &target, const QByteArray &publicKey,
                   QObject *parent = nullptr);
    // Stops a running download and removes what it wrote.
    ~UpdateDownload() override;

    static QUrl signatureAddress(const QUrl &address);
    // Where a file is written until it is complete and verified.
    static QString partialFile(const QString &target) { return target + QStringLiteral(".part"); }

    // A program file is a few megabytes; a download larger than this is stopped and
    // discarded rather than allowed to fill the disk.
    static constexpr qint64 defaultSizeLimit = qint64(512) * 1024 * 1024;
    // Before Start.
    void setSizeLimit(qint64 bytes) { m_sizeLimit = bytes; }
    qint64 sizeLimit() const { return m_sizeLimit; }

    void Start();
    QUrl address() const { return m_address; }
    QString target() const { return m_target; }

    // Download also for a file over the size limit.
    enum class Failure { Download, Signature };
    Q_ENUM(Failure)

signals:
    // Handed to the thread that owns this object; `total` is -1 while unknown.
    void progress(qint64 received, qint64 total);
    // The verified file is at target().
    void done();
    void failed(lumeno::UpdateDownload::Failure why, const QString &detail);

private:
    QUrl m_address;
    QString m_version;
    QString m_target;
    qint64 m_sizeLimit = defaultSizeLimit;
    QByteArray m_publicKey;
    QThread *m_thread = nullptr;
    UpdateDownloadWorker *m_worker = nullptr;
};

} // namespace lumeno
