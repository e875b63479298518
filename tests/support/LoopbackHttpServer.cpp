/*
 * Runs the loopback test server: each connection's bytes are gathered until the headers end, then
 * the request path is looked up in the route table and one reply is written before the connection
 * closes.
 */
#include "LoopbackHttpServer.h"

#include <QTcpSocket>

namespace lumeno::test {

LoopbackHttpServer::LoopbackHttpServer(QObject *parent) : QObject(parent)
{
    // Port 0 lets the system pick a free port; base() reports it.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        qFatal("cannot listen on 127.0.0.1");
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QUrl LoopbackHttpServer::base() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort()));
}

void LoopbackHttpServer::answer(QTcpSocket *socket)
{
    // Partial requests wait in the socket's pending property until a blank line ends the headers;
    // any body is ignored.
    const QByteArray request = socket->property("pending").toByteArray() + socket->readAll();
    if (!request.contains("\r\n\r\n")) {
        socket->setProperty("pending", request);
        return;
    }
    socket->setProperty("pending", QVariant());
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    const QString target = words.size() > 1 ? QString::fromLatin1(words[1]) : QString();
    // Only the decoded path is matched, so a query string never changes the route.
    const QString path = QUrl(target).path(QUrl::FullyDecoded);
    requests.append(path);
    const Reply reply = m_routes.value(path, Reply{404, "not found", "text/plain"});
    QByteArray out
        = "HTTP/1.1 " + QByteArray::number(reply.status) + (reply.status < 400 ? " OK" : " Not Found") + "\r\n";
    out += "Content-Type: " + reply.contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += reply.body;
    socket->write(out);
    socket->disconnectFromHost();
}

} // namespace lumeno::test
