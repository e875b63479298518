#include "core/online/VersionCheck.h"

#include "core/online/PageText.h"
#include "core/online/ServiceAddress.h"
#include "core/online/UpdatePage.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace lumeno {

namespace {

// A page larger than this is not the update page; reading on would only waste memory.
constexpr qint64 kMaxPage = 64 * 1024;

} // namespace

VersionCheck::VersionCheck(QObject *parent) : QObject(parent) {}

QUrl VersionCheck::updatePage()
{
    return ServiceAddress::page(QStringLiteral("fina/checkver.htm"));
}

QUrl VersionCheck::afterCheckPage()
{
    return ServiceAddress::page(QStringLiteral("fina/ad.aspx"));
}

void VersionCheck::Start()
{
    if (m_started)
        return;
    m_started = true;
    if (!m_net)
        m_net = new QNetworkAccessManager(this);
    QNetworkRequest request(updatePage());
    // A cached copy could hide a newer version.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(30000);
    QNetworkReply *reply = m_net->get(request);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxPage)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { pageRead(reply); });
}

void VersionCheck::pageRead(QNetworkReply *reply)
{
    reply->deleteLater();
    // Only a reply from the server counts as reaching it; a refused connection, a name
    // that does not resolve or a time-out is the unreachable case.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || reply->error() == QNetworkReply::OperationCanceledError) {
        emit finished();
        return;
    }
    const QString text
        = PageText::FromReply(reply->read(kMaxPage), reply->header(QNetworkRequest::ContentTypeHeader).toByteArray());
    if (text.contains(QStringLiteral("无法访问网页"))) {
        emit finished();
        return;
    }
    if (status.toInt() < 400) {
        const UpdatePage::Result result = UpdatePage::Parse(text);
        const QUrl address = UpdatePage::downloadUrl(result);
        if (!address.isEmpty()) {
            m_announced = result.version;
            emit downloadWanted(address, result.version);
        }
    }
    emit afterCheck(afterCheckPage());
    emit finished();
}

} // namespace lumeno
