/*
 * Front object for an update download that runs on its own low-priority thread. Start creates the
 * thread and a worker holding copies of the settings, relays the worker's three signals, and
 * starts the work when the thread starts. The destructor shuts the worker down on its own thread
 * before stopping the thread and deleting the worker.
 */
#include "core/online/UpdateDownload.h"

#include "core/online/UpdateDownloadWorker.h"

#include <QThread>

namespace lumeno {

UpdateDownload::UpdateDownload(const QUrl &address, const QString &version, const QString &target,
                               const QByteArray &publicKey, QObject *parent)
    : QObject(parent), m_address(address), m_version(version), m_target(target), m_publicKey(publicKey)
{}

UpdateDownload::~UpdateDownload()
{
    // Start was never called, so there is nothing to stop.
    if (!m_thread)
        return;
    // Runs shutdown on the worker's thread and waits for it, so the network objects are removed by
    // the thread that owns them before that thread stops.
    QMetaObject::invokeMethod(m_worker, &UpdateDownloadWorker::shutdown, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    // The worker has no parent, so it is deleted here, after its thread has finished.
    delete m_worker;
}

QUrl UpdateDownload::signatureAddress(const QUrl &address)
{
    return QUrl(address.toString(QUrl::FullyEncoded) + QStringLiteral(".sig"), QUrl::StrictMode);
}

void UpdateDownload::Start()
{
    // A second Start does nothing.
    if (m_thread)
        return;
    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("UpdateDownload"));
    // The settings are copied at this point, so a setSizeLimit call after Start does not change
    // this download.
    m_worker = new UpdateDownloadWorker(m_address, m_version, m_target, m_publicKey, m_sizeLimit);
    m_worker->moveToThread(m_thread);
    connect(m_worker, &UpdateDownloadWorker::progress, this, &UpdateDownload::progress);
    connect(m_worker, &UpdateDownloadWorker::done, this, &UpdateDownload::done);
    connect(m_worker, &UpdateDownloadWorker::failed, this, &UpdateDownload::failed);
    // QThread::started is emitted on the new thread, so run executes there.
    connect(m_thread, &QThread::started, m_worker, &UpdateDownloadWorker::run);
    m_thread->start(QThread::LowPriority);
}

} // namespace lumeno
