#pragma once
// The part of an update download that lives on its own thread: the network requests,
// the writing of the partial file and the signature check.

#include "core/online/UpdateDownload.h"

#include <QFile>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace lumeno {

class UpdateDownloadWorker : public QObject
{
    Q_OBJECT
public:
    UpdateDownloadWorker(const QUrl &address, const QString &version, const QString &target,
                         const QByteArray &publicKey, qint64 sizeLimit);
    ~UpdateDownloadWorker() override;

public slots:
    void run();
    // Stops whatever is under way and removes the partial file.
    void abort();
    // abort() and the network objects dropped on this thread, before the thread ends.
    void shutdown();

signals:
    void progress(qint64 received, qint64 total);
    void done();
    void failed(lumeno::UpdateDownload::Failure why, const QString &detail);

private:
    void fileRead();
    void signatureRead();
    void fail(UpdateDownload::Failure why, const QString &detail);
    QNetworkReply *get(const QUrl &url);

    bool overLimit(qint64 bytes);

    QUrl m_address;
    QString m_version;
    QString m_target;
    QByteArray m_publicKey;
    qint64 m_sizeLimit;
    QFile m_part;
    QNetworkAccessManager *m_net = nullptr;
    QPointer<QNetworkReply> m_reply;
    bool m_over = false;
};

} // namespace lumeno
