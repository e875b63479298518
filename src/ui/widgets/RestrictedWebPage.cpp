#include "ui/widgets/RestrictedWebPage.h"

namespace lumeno::ui {

RestrictedWebPage::RestrictedWebPage(QObject *parent) : QWebEnginePage(parent) {}

bool RestrictedWebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (m_refuse && m_refuse(url)) {
        emit navigationRefused(url);
        return false;
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

QWebEnginePage *RestrictedWebPage::createWindow(WebWindowType)
{
    return nullptr;
}

} // namespace lumeno::ui
