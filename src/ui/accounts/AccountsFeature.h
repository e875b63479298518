#pragma once
// Puts accounts and categories into the main window: the "账户管理" page with the account
// dialog, the account picker, the "科目定义" page and the two preset pages, with their
// actions, page changes and notices.

namespace lumeno {
class TDM;
}

namespace lumeno::ui {

class AccountsPage;
class CategoryPage;
class PresetsPage;
class TfrmMain;

class AccountsFeature
{
public:
    static void Install(TfrmMain &window, TDM &dm);

    // The pages the feature put into a window; nullptr before Install.
    static AccountsPage *accountsPage(const TfrmMain &window);
    static CategoryPage *categoryPage(const TfrmMain &window);
    static PresetsPage *accountPresetsPage(const TfrmMain &window);
    static PresetsPage *memoPresetsPage(const TfrmMain &window);
};

} // namespace lumeno::ui
