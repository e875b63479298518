#pragma once
// A small HTTP server on 127.0.0.1 for tests of the online services: it answers GET
// requests from a table of paths and remembers what was asked.

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

namespace lumeno::test {

class LoopbackHttpServer : public QObject
{
    Q_OBJECT
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/plain; charset=utf-8";
    };

    explicit LoopbackHttpServer(QObject *parent = nullptr);

    // http://127.0.0.1:<port>/
    QUrl base() const;
    QUrl url(const QString &path) const { return base().resolved(QUrl(path)); }

    // Serves `path` (absolute, "/fina/checkver.htm"); anything else is a 404.
    void serve(const QString &path, const Reply &reply) { m_routes.insert(path, reply); }
    void serve(const QString &path, const QByteArray &body, const QByteArray &contentType = "text/plain; charset=utf-8")
    {
        serve(path, Reply{200, body, contentType});
    }
    void remove(const QString &path) { m_routes.remove(path); }

    // Paths asked for so far, in order.
    QStringList requests;

private:
    void answer(QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QString, Reply> m_routes;
};

} // namespace lumeno::test
