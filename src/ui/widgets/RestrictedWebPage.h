#pragma once
// The page behind a TRestrictedWebBrowser: it asks the browser's navigation filter before
// any address is opened, and never opens a window of its own.

#include <QWebEnginePage>
#include <functional>

namespace lumeno::ui {

class RestrictedWebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    using Filter = std::function<bool(const QUrl &url)>;

    explicit RestrictedWebPage(QObject *parent = nullptr);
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
