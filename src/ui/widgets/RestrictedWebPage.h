#pragma once
// The page behind a TRestrictedWebBrowser: it loads only web addresses (http, https) and
// about:blank, asks the browser's navigation filter before any of those is opened, and
// never opens a window of its own. Every other scheme (mail, custom handlers, local files)
// is refused, whether a link or a script asks for it, so nothing is handed to the desktop.

#include <QWebEnginePage>
#include <functional>

namespace lumeno::ui {

class RestrictedWebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    using Filter = std::function<bool(const QUrl &url)>;

    explicit RestrictedWebPage(QObject *parent = nullptr);

    // Whether the page may load `url` at all. A document the program itself sets as the
    // content (setHtml) travels as a data address of the main frame.
    static bool IsLoadable(const QUrl &url, NavigationType type, bool isMainFrame);
    // `refuse` answers true for addresses that must not open.
    void setNavigationFilter(Filter refuse) { m_refuse = std::move(refuse); }

signals:
    void navigationRefused(const QUrl &url);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    Filter m_refuse;
};

} // namespace lumeno::ui
