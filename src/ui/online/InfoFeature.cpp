/*
 * Fills the window's information sub-pages. The stock list page is made and placed at
 * construction. Wire binds each market action, the study item, and the items named by caption to
 * methods here, and links the stock page's search and link signals. Browsers and the stock window
 * are made on first use and held in QPointer slots, so if Qt deletes one, the next use builds it
 * again. Each opener first asks the window to show its sub-page and does nothing when that fails.
 */
#include "ui/online/InfoFeature.h"

#include "core/data/Prompter.h"
#include "core/desktop/DesktopCalculator.h"
#include "core/online/ServiceAddress.h"
#include "ui/online/StockListPage.h"
#include "ui/online/TStockWebForm.h"
#include "ui/shell/ActionList.h"
#include "ui/shell/TfrmMain.h"
#include "ui/widgets/TRestrictedWebBrowser.h"

#include <QFile>
#include <QLineEdit>
#include <QVBoxLayout>

// This sits outside any namespace because Qt's Q_INIT_RESOURCE cannot be used inside one. It runs
// before the resource file is opened.
static void initOnlineResources()
{
    Q_INIT_RESOURCE(online);
}

namespace lumeno::ui {

namespace {

// These captions name the sub-pages that subPage and showSubPage look up.
const QString kStockList = QStringLiteral("股票查询");
const QString kStudy = QStringLiteral("股票知识");
const QString kLookup = QStringLiteral("信息查询");

// An existing vertical layout is reused, so every widget added to a sub-page stacks in it.
// Otherwise a margin-free one is created.
QVBoxLayout *bareLayout(QWidget *host)
{
    if (auto *layout = qobject_cast<QVBoxLayout *>(host->layout()))
        return layout;
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

} // namespace

// Unlike the browsers, the stock list page is made and placed right away.
InfoFeature::InfoFeature(TfrmMain &window, TDM &dm)
    : QObject(&window), m_window(window), m_stocks(new StockListPage(dm))
{
    setObjectName(QStringLiteral("InfoFeature"));
    bareLayout(window.subPage(kStockList))->addWidget(m_stocks);
}

InfoFeature *InfoFeature::Install(TfrmMain &window, TDM &dm)
{
    auto *feature = new InfoFeature(window, dm);
    feature->wire();
    return feature;
}

InfoFeature *InfoFeature::of(const TfrmMain &window)
{
    return window.findChild<InfoFeature *>(QStringLiteral("InfoFeature"), Qt::FindDirectChildrenOnly);
}

QString InfoFeature::lookupPage()
{
    initOnlineResources();
    QFile f(QStringLiteral(":/online/lookup.html"));
    // If the resource cannot be opened, this returns an empty string.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void InfoFeature::wire()
{
    ActionList &actions = m_window.actions();
    // Each market gets an action named from its code: a market with code X is handled by
    // "StockInfoXAction". The code is copied into each lambda.
    for (const StockDirectory::Market &m : StockDirectory::markets()) {
        const QString code = m.code;
        actions.setHandler(QStringLiteral("StockInfo%1Action").arg(code), [this, code] { ShowMarket(code); });
    }
    actions.setHandler(QStringLiteral("StockInfoStudyAction"),
                       [this] { OpenStudyPage(QStringLiteral("fina/stock.aspx")); });
    // These menu items are matched by their captions.
    m_window.setItemHandler(QStringLiteral("实时汇率"), [this] { OpenStudyPage(QStringLiteral("fina/safe.aspx")); });
    m_window.setItemHandler(QStringLiteral("银行利率"),
                            [this] { OpenLookupServicePage(QStringLiteral("fina/bankrate.aspx")); });
    m_window.setItemHandler(QStringLiteral("信息查询"), [this] { ShowLookupPage(); });
    m_window.setItemHandler(QStringLiteral("普通计算器"), [this] { OpenCalculator(); });
    m_window.setItemHandler(QStringLiteral("理财计算器"), [this] { OpenStudyPage(QStringLiteral("fina/calc.aspx")); });

    connect(m_stocks, &StockListPage::searchRequested, this,
            [this] { ActionList::Guarded([this] { SearchStocks(); }); });
    connect(m_stocks, &StockListPage::linkClicked, this, &InfoFeature::OpenStockLink);
}

TRestrictedWebBrowser *InfoFeature::browserIn(const QString &subPage, const QString &name, bool scrolling,
                                              QPointer<TRestrictedWebBrowser> &slot)
{
    // The slot is empty on first use or after the browser was deleted. The new browser becomes a
    // child of the sub-page through its layout.
    if (!slot) {
        slot = new TRestrictedWebBrowser(scrolling);
        slot->setObjectName(name);
        bareLayout(m_window.subPage(subPage))->addWidget(slot);
    }
    return slot;
}

TRestrictedWebBrowser *InfoFeature::studyBrowser()
{
    return browserIn(kStudy, QStringLiteral("StudyBrowser"), true, m_study);
}

TRestrictedWebBrowser *InfoFeature::lookupBrowser()
{
    return browserIn(kLookup, QStringLiteral("LookupBrowser"), false, m_lookup);
}

TStockWebForm *InfoFeature::stockWindow()
{
    // The stock window is parented to the main window and rebuilt if it was deleted.
    if (!m_stockWindow)
        m_stockWindow = new TStockWebForm(&m_window);
    return m_stockWindow;
}

bool InfoFeature::hasStockWindow() const
{
    return !m_stockWindow.isNull();
}

void InfoFeature::ShowMarket(const QString &code)
{
    // When the sub-page cannot be shown, no market is loaded.
    if (!m_window.showSubPage(kStockList))
        return;
    m_stocks->ShowMarket(code);
}

void InfoFeature::SearchStocks()
{
    // With empty or blank text, Search runs without switching sub-page, only to warn and focus the
    // edit. Otherwise the stock list page is shown first.
    if (m_stocks->searchEdit()->text().trimmed().isEmpty()) {
        m_stocks->Search();
        return;
    }
    if (m_window.showSubPage(kStockList))
        m_stocks->Search();
}

void InfoFeature::OpenStockLink(StockDirectory::Link link, const StockRow &row)
{
    const QUrl url = StockDirectory::linkAddress(link, row);
    // An empty address opens no window.
    if (url.isEmpty())
        return;
    stockWindow()->Open(url, StockDirectory::windowCaption(link, row));
}

void InfoFeature::OpenStudyPage(const QString &path)
{
    if (m_window.showSubPage(kStudy))
        studyBrowser()->openServicePage(path);
}

void InfoFeature::OpenLookupServicePage(const QString &path)
{
    if (m_window.showSubPage(kLookup))
        lookupBrowser()->openServicePage(path);
}

void InfoFeature::ShowLookupPage()
{
    if (!m_window.showSubPage(kLookup))
        return;
    // Relative form addresses in the page lead to the service.
    lookupBrowser()->setHtml(lookupPage(), ServiceAddress::base());
}

void InfoFeature::OpenCalculator()
{
    // When the calculator cannot be opened, a warning shows its missing message.
    if (!DesktopCalculator::Open())
        ShowWarning(DesktopCalculator::missingMessage());
}

} // namespace lumeno::ui
