#pragma once
// Puts the "相关信息" page into the main window: the stock list by market and its search,
// the stock information window, the knowledge and lookup browsers and the calculators.
// Browsers are made when first shown, so a run that never goes online starts no engine.

#include "core/online/StockDirectory.h"

#include <QObject>
#include <QPointer>

namespace lumeno {
class TDM;
}

namespace lumeno::ui {

class StockListPage;
class TRestrictedWebBrowser;
class TStockWebForm;
class TfrmMain;

class InfoFeature : public QObject
{
    Q_OBJECT
public:
    static InfoFeature *Install(TfrmMain &window, TDM &dm);
    static InfoFeature *of(const TfrmMain &window);

    // The lookup page shown by "信息查询" (UTF-8 HTML kept in the program).
    static QString lookupPage();

    StockListPage *stockPage() const { return m_stocks; }
    // The browsers, made on first use.
    TRestrictedWebBrowser *studyBrowser();
    TRestrictedWebBrowser *lookupBrowser();
    TStockWebForm *stockWindow();
    bool hasStockWindow() const;

    void ShowMarket(const QString &code);
    void SearchStocks();
    void OpenStockLink(StockDirectory::Link link, const StockRow &row);
    // "知识专栏", "实时汇率", "理财计算器": a page in the knowledge browser.
    void OpenStudyPage(const QString &path);
    // "银行利率": a page in the lookup browser.
    void OpenLookupServicePage(const QString &path);
    // "信息查询".
    void ShowLookupPage();
    // "普通计算器".
    void OpenCalculator();

private:
    InfoFeature(TfrmMain &window, TDM &dm);
    void wire();
    TRestrictedWebBrowser *browserIn(const QString &subPage, const QString &name, bool scrolling,
                                     QPointer<TRestrictedWebBrowser> &slot);

    TfrmMain &m_window;
    StockListPage *m_stocks;
    QPointer<TRestrictedWebBrowser> m_study;
    QPointer<TRestrictedWebBrowser> m_lookup;
    QPointer<TStockWebForm> m_stockWindow;
};

} // namespace lumeno::ui
