/*
 * Builds a standalone stock window around one restricted browser. The constructor sets the
 * navigation filter once. Open then loads the address, sets the caption and brings the window to
 * the front.
 */
#include "ui/online/TStockWebForm.h"

#include "core/online/StockDirectory.h"
#include "ui/widgets/TRestrictedWebBrowser.h"

#include <QVBoxLayout>

namespace lumeno::ui {

TStockWebForm::TStockWebForm(QWidget *parent) : QWidget(parent, Qt::Window), m_browser(new TRestrictedWebBrowser(true))
{
    setObjectName(QStringLiteral("TStockWebForm"));
    setWindowTitle(QStringLiteral("股票资讯"));
    m_browser->setObjectName(QStringLiteral("StockWebBrowser"));
    // The stock directory's refusal check is handed to the browser as its navigation filter.
    m_browser->setNavigationFilter(&StockDirectory::refusesNavigation);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(820, 600);
}

void TStockWebForm::Open(const QUrl &url, const QString &caption)
{
    // The caption is set after the address, so it replaces the title given at construction.
    m_browser->setUrl(url);
    setWindowTitle(caption);
    show();
    raise();
    activateWindow();
}

} // namespace lumeno::ui
