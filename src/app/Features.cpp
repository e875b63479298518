/*
 * Builds the main window's contents by calling each feature's Install with the window, passing the
 * data module to every feature that reads or writes the book. The overview is also handed a
 * factory for its music view. ShellConveniences and UpdateFeature get only the window.
 */
#include "app/Features.h"

#include "core/data/TDM.h"
#include "ui/accounts/AccountsFeature.h"
#include "ui/backup/BackupRestoreFeature.h"
#include "ui/bookexport/BookExportFeature.h"
#include "ui/budget/BudgetFeature.h"
#include "ui/import/ImportFeature.h"
#include "ui/ledger/LedgerFeature.h"
#include "ui/ledger/TransfersFeature.h"
#include "ui/online/InfoFeature.h"
#include "ui/online/UpdateFeature.h"
#include "ui/recurring/RecurringFeature.h"
#include "ui/records/RecordsFeature.h"
#include "ui/reports/OverviewFeature.h"
#include "ui/reports/QueryFeature.h"
#include "ui/reports/StatisticsFeature.h"
#include "ui/shell/ShellConveniences.h"
#include "ui/shell/TfrmMain.h"
#include "ui/widgets/TRestrictedWebBrowser.h"

namespace lumeno::app {

void InstallFeatures(ui::TfrmMain &window, TDM &dm)
{
    // One line a feature, in the order the pages show them.
    // The report's music plays from the service; an unreachable service leaves the view blank.
    ui::OverviewFeature::Install(window, dm, [](QWidget *parent) -> QWidget * {
        // The false argument is passed as the browser's first option.
        auto *music = new ui::TRestrictedWebBrowser(false, parent);
        music->openServicePage(QStringLiteral("fina/music.aspx"));
        return music;
    });
    ui::AccountsFeature::Install(window, dm);
    ui::LedgerFeature::Install(window, dm);
    ui::TransfersFeature::Install(window, dm);
    ui::ImportFeature::Install(window, dm);
    ui::QueryFeature::Install(window, dm);
    ui::StatisticsFeature::Install(window, dm);
    ui::RecordsFeature::Install(window, dm);
    // The shell conveniences and the update check get no data module, so they cannot reach the
    // book.
    ui::ShellConveniences::Install(window);
    ui::InfoFeature::Install(window, dm);
    ui::UpdateFeature::Install(window);
    ui::BackupRestoreFeature::Install(window, dm);
    ui::BookExportFeature::Install(window, dm);
    ui::BudgetFeature::Install(window, dm);
    ui::RecurringFeature::Install(window, dm);
    (void)window;
    (void)dm;
}

} // namespace lumeno::app
