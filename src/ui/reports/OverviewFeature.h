#pragma once
// Puts the account overview into the main window's "账户信息" page: the item "资产分布"
// (which the login also runs) and the reports its summary rows open.

#include "core/reports/FinancialReport.h"

#include <QWidget>
#include <functional>

namespace lumeno {
class TDM;
}

namespace lumeno::ui {

class AssetOverviewPage;
class TfrmMain;

class OverviewFeature
{
public:
    // `musicView` makes the report window's music player; none leaves it out.
    static void Install(TfrmMain &window, TDM &dm, std::function<QWidget *(QWidget *parent)> musicView = {});

    static AssetOverviewPage *overviewPage(const TfrmMain &window);
    // Creates the report window for `kind`, shows it modally and destroys it when it closes.
    static void ShowFinancialReport(TfrmMain &window, TDM &dm, FinancialReport::Kind kind,
                                    const std::function<QWidget *(QWidget *parent)> &musicView);
};

} // namespace lumeno::ui
