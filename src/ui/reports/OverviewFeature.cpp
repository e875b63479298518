/*
 * Builds the account overview page inside the main window's "账户信息" page and wires it up. The
 * "资产分布" item shows that sub-page and refreshes the overview. Entry and account writes refresh it
 * while a user is logged in. The page's report requests open a modal report window. overviewPage
 * finds the page again by its object name among the host's direct children.
 */
#include "ui/reports/OverviewFeature.h"

#include "ui/reports/AssetOverviewPage.h"
#include "ui/reports/TFinaReportForm.h"
#include "ui/shell/TfrmMain.h"

#include <QVBoxLayout>

namespace lumeno::ui {

AssetOverviewPage *OverviewFeature::overviewPage(const TfrmMain &window)
{
    QWidget *host = window.accountInfoPage();
    return host ? host->findChild<AssetOverviewPage *>(QStringLiteral("AssetOverviewPage"), Qt::FindDirectChildrenOnly)
                : nullptr;
}

void OverviewFeature::Install(TfrmMain &window, TDM &dm, std::function<QWidget *(QWidget *parent)> musicView)
{
    QWidget *host = window.accountInfoPage();
    auto *page = new AssetOverviewPage(dm, host);
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);

    window.setItemHandler(QStringLiteral("资产分布"), [&window, page] {
        window.showSubPage(QStringLiteral("账户信息"));
        page->ShowAssetOverview();
    });
    // The overview shows the book as it is after every write, wherever it came from.
    const auto reread = [&window, page](int) {
        // The notice's int argument is ignored. Writes arriving while logged out leave the page as
        // it is.
        if (window.loggedIn())
            page->ShowAssetOverview();
    };
    window.addNoticeHandler(Notice::EntrySaved, reread);
    window.addNoticeHandler(Notice::AccountSaved, reread);
    // The signal carries the report kind as an int, which is cast back to FinancialReport::Kind.
    // musicView is captured by value, so the handler keeps its own copy after Install returns.
    QObject::connect(page, &AssetOverviewPage::reportRequested, &window, [&window, &dm, musicView](int kind) {
        ShowFinancialReport(window, dm, FinancialReport::Kind(kind), musicView);
    });
}

void OverviewFeature::ShowFinancialReport(TfrmMain &window, TDM &dm, FinancialReport::Kind kind,
                                          const std::function<QWidget *(QWidget *parent)> &musicView)
{
    // The form lives on the stack. exec blocks until the window closes, and the form is destroyed
    // when this function returns.
    TFinaReportForm form(dm, kind, window.windowTitle(), musicView, &window);
    form.exec();
}

} // namespace lumeno::ui
