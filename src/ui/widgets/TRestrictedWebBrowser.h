#pragma once
// The web view every online page of the program is shown in: no context menu, F5 never
// reaches the page (the user cannot reload it), scroll bars only when asked for, only web
// addresses loaded and nothing handed to the desktop, and an optional filter of addresses
// that must not open. A page that cannot load shows the
// engine's own error page.

#include "ui/widgets/RestrictedWebPage.h"

#include <QWebEngineView>

namespace lumeno::ui {

class TRestrictedWebBrowser : public QWebEngineView
{
    Q_OBJECT
public:
    explicit TRestrictedWebBrowser(bool scrolling, QWidget *parent = nullptr);

    bool scrolling() const { return m_scrolling; }
    void setScrolling(bool scrolling);
    void setNavigationFilter(RestrictedWebPage::Filter refuse);
    RestrictedWebPage *restrictedPage() const { return m_page; }

    // Opens the service base address followed by `path` ("fina/music.aspx").
    void openServicePage(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    RestrictedWebPage *m_page;
    bool m_scrolling = false;
};

} // namespace lumeno::ui
