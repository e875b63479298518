#pragma once
// The check made once after login: reads the update page over plain HTTP, asks for a
// download when it names a newer version, and then names the page to show after the check.
// An unreachable service is silent.

#include <QObject>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace lumeno {

class VersionCheck : public QObject
{
    Q_OBJECT
public:
    explicit VersionCheck(QObject *parent = nullptr);

    static QUrl updatePage();     // fina/checkver.htm under the service base
    static QUrl afterCheckPage(); // fina/ad.aspx under the service base

    // Reads the update page; only the first call of a run does anything.
    void Start();
    bool started() const { return m_started; }
    // The version the update page named when it asked for a download.
    QString announcedVersion() const { return m_announced; }

signals:
    // The page named a newer version (its text as offered) and where to fetch it.
    void downloadWanted(const QUrl &address, const QString &version);
    // The page was reached: what the hidden view opens next.
    void afterCheck(const QUrl &page);
    // The check is over, whatever it found.
    void finished();

private:
    void pageRead(QNetworkReply *reply);

    QNetworkAccessManager *m_net = nullptr;
    bool m_started = false;
    QString m_announced;
};

} // namespace lumeno
