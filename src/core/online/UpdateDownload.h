#pragma once
// Fetches a new program file beside the program on a worker thread, with its detached
// signature (the address + ".sig"). The file appears under its target name only once it
// is complete and its signature verifies; anything else leaves no file behind.

#include <QObject>
#include <QUrl>

class QThread;

namespace lumeno {

class UpdateDownloadWorker;

class UpdateDownload : public QObject
{
    Q_OBJECT
public:
    // `publicKey` is the raw Ed25519 key that must have signed the file.
    UpdateDownload(const QUrl &address, const QString &target, const QByteArray &publicKey, QObject *parent = nullptr);
    // Stops a running download and removes what it wrote.
    ~UpdateDownload() override;

    static QUrl signatureAddress(const QUrl &address);
    // Where a file is written until it is complete and verified.
    static QString partialFile(const QString &target) { return target + QStringLiteral(".part"); }

    void Start();
    QUrl address() const { return m_address; }
    QString target() const { return m_target; }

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
    QString m_target;
    QByteArray m_publicKey;
    QThread *m_thread = nullptr;
    UpdateDownloadWorker *m_worker = nullptr;
};

} // namespace lumeno
