#pragma once
// The stock information window "股票资讯": one scrolling restricted browser that fills it.
// Closing it only hides it; it never plays Flash (".swf" addresses are refused).

#include <QWidget>

namespace lumeno::ui {

class TRestrictedWebBrowser;

class TStockWebForm : public QWidget
{
    Q_OBJECT
public:
    explicit TStockWebForm(QWidget *parent = nullptr);

    // Opens `url`, shows the window with `caption` and returns at once.
    void Open(const QUrl &url, const QString &caption);
    TRestrictedWebBrowser *browser() const { return m_browser; }

private:
    TRestrictedWebBrowser *m_browser;
};

} // namespace lumeno::ui
