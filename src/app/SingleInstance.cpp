#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace lumeno::app {

namespace {
const QByteArray kActivate = "activate\n";
}

SingleInstance::SingleInstance(const QString &programPath, QObject *parent)
    : QObject(parent)
{
    // A socket name has to be short and plain, so the name is hashed.
    m_key = QStringLiteral("lumeno-") +
            QString::fromLatin1(QCryptographicHash::hash(instanceName(programPath).toUtf8(),
                                                         QCryptographicHash::Sha1).toHex().left(24));
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::instanceName(const QString &programPath)
{
    QString path = programPath;
    path.remove(QLatin1Char('\\'));
    return QStringLiteral("xxffw") + path + QStringLiteral("33 f6***xx$$yyx");
}

bool SingleInstance::claim()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    m_lock = std::make_unique<QLockFile>(QDir(dir).filePath(m_key + QStringLiteral(".lock")));
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(100))
        return false;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(m_key); // left by a copy that did not end cleanly
    m_server->listen(m_key);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *s = m_server->nextPendingConnection()) {
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (s->readAll().startsWith(kActivate.trimmed()))
                    emit activationRequested();
                s->disconnectFromServer();
            });
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    return true;
}

bool SingleInstance::activateRunningCopy()
{
    QLocalSocket socket;
    for (int attempt = 0; attempt < 20; ++attempt) {
        socket.connectToServer(m_key);
        if (socket.waitForConnected(250))
            break;
        QThread::msleep(100); // the running copy may still be starting its listener
    }
    if (socket.state() != QLocalSocket::ConnectedState)
        return false;
    socket.write(kActivate);
    socket.waitForBytesWritten(1000);
    socket.waitForDisconnected(1000);
    return true;
}

} // namespace lumeno::app
