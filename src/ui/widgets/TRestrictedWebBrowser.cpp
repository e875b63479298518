#include "ui/widgets/TRestrictedWebBrowser.h"

#include "core/online/ServiceAddress.h"

#include <QChildEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QWebEngineSettings>

namespace lumeno::ui {

TRestrictedWebBrowser::TRestrictedWebBrowser(bool scrolling, QWidget *parent)
    : QWebEngineView(parent), m_page(new RestrictedWebPage(this))
{
    setPage(m_page);
    // The engine asks the view before it shows a menu; with this policy it shows none.
    setContextMenuPolicy(Qt::NoContextMenu);
    // Schemes the engine does not load itself would go to the desktop's handlers; the page
    // refuses them before they get that far, and the engine is told never to pass them on.
    m_page->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    setScrolling(scrolling);
    // The engine keeps its own focus widget inside the view; F5 is caught there.
    installEventFilter(this);
    for (QObject *child : children())
        if (child->isWidgetType())
            child->installEventFilter(this);
}

void TRestrictedWebBrowser::setScrolling(bool scrolling)
{
    m_scrolling = scrolling;
    m_page->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, scrolling);
}

void TRestrictedWebBrowser::setNavigationFilter(RestrictedWebPage::Filter refuse)
{
    m_page->setNavigationFilter(std::move(refuse));
}

void TRestrictedWebBrowser::openServicePage(const QString &path)
{
    setUrl(ServiceAddress::page(path));
}

bool TRestrictedWebBrowser::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_F5) {
            event->accept();
            return true;
        }
        break;
    default: break;
    }
    return QWebEngineView::eventFilter(watched, event);
}

void TRestrictedWebBrowser::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
}

void TRestrictedWebBrowser::childEvent(QChildEvent *event)
{
    if (event->added() && event->child()->isWidgetType())
        event->child()->installEventFilter(this);
    QWebEngineView::childEvent(event);
}

} // namespace lumeno::ui
