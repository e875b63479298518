/*
 * Decides which process runs a book. claim takes a lock file in the book's folder and, when it
 * succeeds, listens on a user-only local socket named from a hash of the folder's canonical path.
 * Each incoming `activate` line emits activationRequested and is answered with `raised`. A later
 * process whose claim reports Running calls activateRunningCopy to send that line and wait for the
 * answer. release, which the destructor also runs, closes the server and unlocks the file.
 */
#include "app/SingleInstance.h"

#include "core/data/OwnerOnly.h"
#include "core/data/Prompter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace lumeno::app {

namespace {
const QByteArray kActivate = "activate\n";
const QByteArray kRaised = "raised\n";

// The canonical path resolves links and `..`, so different routes to one folder give one key. When
// the folder does not exist it is empty, and the absolute path is used instead.
QString realDir(const QString &dir)
{
    const QString canonical = QFileInfo(dir).canonicalFilePath();
    return canonical.isEmpty() ? QDir(dir).absolutePath() : canonical;
}
} // namespace

SingleInstance::SingleInstance(const QString &bookDir, QObject *parent)
    : QObject(parent), m_dir(realDir(bookDir)), m_key(socketName(bookDir))
{}

SingleInstance::~SingleInstance()
{
    release();
}

QString SingleInstance::socketName(const QString &bookDir)
{
    // A socket name has to be short and plain, so the path is hashed.
    return QStringLiteral("lumeno-")
           + QString::fromLatin1(
               QCryptographicHash::hash(realDir(bookDir).toUtf8(), QCryptographicHash::Sha1).toHex().left(24));
}

QString SingleInstance::lockFileName(const QString &bookDir)
{
    return QDir(realDir(bookDir)).filePath(QStringLiteral("data.lock"));
}

SingleInstance::Claim SingleInstance::claim()
{
    m_lock = std::make_unique<QLockFile>(lockFileName(m_dir));
    // Only a live process keeps the book: a lock whose process is gone is stale at once.
    m_lock->setStaleLockTime(0);
    // Waits up to 100 ms. LockFailedError means another live process holds the lock, which is
    // reported as Running; any other error leaves a message and returns Failed.
    if (!m_lock->tryLock(100)) {
        const QLockFile::LockError e = m_lock->error();
        m_lock.reset();
        if (e == QLockFile::LockFailedError)
            return Claim::Running;
        m_error = QStringLiteral("无法在数据文件夹 %1 中建立锁文件。").arg(QDir::toNativeSeparators(m_dir));
        return Claim::Failed;
    }
    OwnerOnly::restrictFile(lockFileName(m_dir));
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Clears a socket left behind so that listen can take the name again.
    QLocalServer::removeServer(m_key); // left by a copy that did not end cleanly
    m_server->listen(m_key);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *s = m_server->nextPendingConnection()) {
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                // Reads only what has arrived so far; anything other than `activate` just closes
                // the connection.
                if (s->readAll().startsWith(kActivate.trimmed())) {
                    emit activationRequested();
                    s->write(kRaised);
                    s->flush();
                }
                s->disconnectFromServer();
            });
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    return Claim::Claimed;
}

bool SingleInstance::activateRunningCopy()
{
    QLocalSocket socket;
    // At most 40 tries of up to 250 ms plus a 100 ms pause each, about 14 s in the worst case.
    for (int attempt = 0; attempt < 40; ++attempt) {
        socket.connectToServer(m_key);
        if (socket.waitForConnected(250))
            break;
        QThread::msleep(100); // the running copy may still be starting its listener
    }
    if (socket.state() != QLocalSocket::ConnectedState)
        return false;
    socket.write(kActivate);
    socket.waitForBytesWritten(1000);
    QByteArray answer;
    // Reads until a newline arrives or 5 s pass without data.
    while (!answer.contains('\n') && socket.waitForReadyRead(5000))
        answer += socket.readAll();
    return answer.startsWith(kRaised.trimmed());
}

void SingleInstance::release()
{
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    if (m_lock) {
        m_lock->unlock();
        m_lock.reset();
    }
}

bool HandOverToRunningCopy(SingleInstance &instance)
{
    if (instance.activateRunningCopy())
        return true;
    ShowWarning(QStringLiteral("数据文件夹 %1 中的账本正由另一个运行中的本程序使用，但无法与它联系（它可能运行在"
                               "共用这个文件夹的另一台计算机上，或经由另一条路径打开了这个文件夹）。请先关闭那个程序，"
                               "再启动本程序。")
                    .arg(QDir::toNativeSeparators(instance.bookDir())));
    return false;
}

} // namespace lumeno::app
