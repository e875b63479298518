/*
 * Decides for each navigation whether it may proceed. IsLoadable allows http, https and
 * about:blank, and data addresses only when typed for the main frame. acceptNavigationRequest also
 * asks the optional filter and emits navigationRefused for each refusal.
 */
#include "ui/widgets/RestrictedWebPage.h"

namespace lumeno::ui {

RestrictedWebPage::RestrictedWebPage(QObject *parent) : QWebEnginePage(parent) {}

bool RestrictedWebPage::IsLoadable(const QUrl &url, NavigationType type, bool isMainFrame)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return true;
    if (url.toString() == QLatin1String("about:blank"))
        return true;
    // A data address from a link, a script or a subframe is refused.
    return scheme == QLatin1String("data") && isMainFrame && type == NavigationTypeTyped;
}

bool RestrictedWebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (!IsLoadable(url, type, isMainFrame) || (m_refuse && m_refuse(url))) {
        emit navigationRefused(url);
        return false;
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

QWebEnginePage *RestrictedWebPage::createWindow(WebWindowType)
{
    // When no page is returned, no new window opens.
    return nullptr;
}

} // namespace lumeno::ui
