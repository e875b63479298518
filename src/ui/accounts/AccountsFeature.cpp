/*
 * Builds the accounts feature on the main window. It places the accounts page, the category page
 * and two presets pages into their hosts, binds the window's named actions to page methods and
 * enable rules, and keeps the lists current through notices. The account dialog moves between the
 * accounts page and the ledger area as the main pages change. The single account picker can open
 * that dialog to add an account and receives the new account back through the AccountSaved notice.
 * The static lookups find placed pages by sub-page title and object name.
 */
#include "ui/accounts/AccountsFeature.h"

#include "core/data/Notifier.h"
#include "core/data/TDM.h"
#include "ui/accounts/AccountsPage.h"
#include "ui/accounts/TFinaInfoEditForm.h"
#include "ui/accounts/TFinaInfoSelectForm.h"
#include "ui/basics/CategoryPage.h"
#include "ui/basics/PresetsPage.h"
#include "ui/shell/ActionList.h"
#include "ui/shell/PageControl.h"
#include "ui/shell/TfrmMain.h"

#include <QVBoxLayout>

namespace lumeno::ui {

namespace {

template <typename Page> Page *placeOn(QWidget *host, Page *page)
{
    // The layout reparents page to host, making it a direct child that pageOn can find; zero
    // margins let the page fill the host.
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    return page;
}

template <typename Page> Page *pageOn(const TfrmMain &window, const QString &subPage, const QString &objectName)
{
    // Gives null when the window has no sub-page of that title or when no direct child carries
    // objectName.
    QWidget *host = window.subPage(subPage);
    return host ? host->findChild<Page *>(objectName, Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

AccountsPage *AccountsFeature::accountsPage(const TfrmMain &window)
{
    return pageOn<AccountsPage>(window, QStringLiteral("账户管理"), QStringLiteral("AccountsPage"));
}

CategoryPage *AccountsFeature::categoryPage(const TfrmMain &window)
{
    return pageOn<CategoryPage>(window, QStringLiteral("科目定义"), QStringLiteral("CategoryPage"));
}

PresetsPage *AccountsFeature::accountPresetsPage(const TfrmMain &window)
{
    return pageOn<PresetsPage>(window, QStringLiteral("账户属性"), QStringLiteral("AccountPresetsPage"));
}

PresetsPage *AccountsFeature::memoPresetsPage(const TfrmMain &window)
{
    return pageOn<PresetsPage>(window, QStringLiteral("收支摘要"), QStringLiteral("MemoPresetsPage"));
}

void AccountsFeature::Install(TfrmMain &window, TDM &dm)
{
    ActionList &actions = window.actions();

    // 我的账户 → 账户管理, with the account dialog.
    AccountsPage *accounts = placeOn(window.accountsPage(), new AccountsPage(dm, actions));
    TFinaInfoEditForm *form = accounts->editForm();
    // One entry per account-type action, since those handlers differ only in the type they show.
    const struct {
        const char16_t *action;
        AccountType type;
    } typeActions[] = {{u"FinaTypeMoneyAction", AccountType::Cash},
                       {u"FinaTypeBankAction", AccountType::Bank},
                       {u"FinaTypeDebitAction", AccountType::Debt},
                       {u"FinaTypeStockAction", AccountType::Investment}};
    for (const auto &t : typeActions) {
        // The type is copied out of the loop entry so that each handler keeps its own. window is
        // captured by reference, so it must outlive the actions.
        const AccountType type = t.type;
        actions.setHandler(QString::fromUtf16(t.action), [&window, accounts, type] {
            window.showSubPage(QStringLiteral("账户管理"));
            accounts->ShowAccountList(type);
        });
    }
    actions.setHandler(QStringLiteral("FinaInfoAddAction"), [accounts] { accounts->addAccount(); });
    actions.setHandler(QStringLiteral("FinaInfoEditAction"), [accounts] { accounts->editAccount(); });
    actions.setHandler(QStringLiteral("FinaInfoDelAction"), [accounts] { accounts->deleteAccount(); });
    // Adding needs an open list; editing and deleting need at least one row.
    actions.setEnableRule(QStringLiteral("FinaInfoAddAction"), [accounts] { return accounts->isListOpen(); });
    actions.setEnableRule(QStringLiteral("FinaInfoEditAction"), [accounts] { return accounts->rowCount() > 0; });
    actions.setEnableRule(QStringLiteral("FinaInfoDelAction"), [accounts] { return accounts->rowCount() > 0; });
    // A deleted account leaves the lists that show accounts stale, as a saved one does.
    QObject::connect(accounts, &AccountsPage::accountsChanged, accounts,
                     [] { Notifier::post(Notice::AccountSaved, 0); });

    // The dialog goes with the page shown, so that the account picker of an entry dialog
    // can open it on 记账.
    QObject::connect(window.pages(), &PageControl::currentChanged, form, [&window, accounts, form](int, int to) {
        // Only these two page indices move the dialog; on any other page it stays where it was.
        if (to == TfrmMain::AccountsIndex)
            form->moveTo(accounts);
        else if (to == TfrmMain::LedgerIndex && window.ledgerArea())
            form->moveTo(window.ledgerArea());
    });

    // The one account picker; its add item opens the dialog for a new account.
    TFinaInfoSelectForm *picker = TFinaInfoSelectForm::Install(window, dm);
    // The picker's add item opens the accounts page's own dialog, wherever that dialog currently
    // sits.
    QObject::connect(picker, &TFinaInfoSelectForm::addRequested, form,
                     [form](AccountType type) { ActionList::Guarded([&] { form->openNew(type, true); }); });

    // Example: a deletion posts AccountSaved with 0, so only Reread runs. A nonzero id while the
    // dialog was opened from the picker is also handed to the picker, if one exists.
    window.addNoticeHandler(Notice::AccountSaved, [accounts, form](int newFinaId) {
        // A new account asked for by the picker goes back into it.
        if (form->openedFromPicker() && newFinaId != 0) {
            if (TFinaInfoSelectForm *p = TFinaInfoSelectForm::instance())
                p->takeNewAccount(newFinaId);
        }
        accounts->Reread();
    });
    // The list shows each account's balance, which every entry moves.
    window.addNoticeHandler(Notice::EntrySaved, [accounts](int) { accounts->Reread(); });

    // 基础资料 → 科目定义.
    CategoryPage *categories = placeOn(window.subPage(QStringLiteral("科目定义")), new CategoryPage(dm, actions));
    // The menu item shows the page and loads it; loadShown below uses the same ensureLoaded.
    actions.setHandler(QStringLiteral("DefFinaItemAction"), [&window, categories] {
        window.showSubPage(QStringLiteral("科目定义"));
        categories->ensureLoaded();
    });
    actions.setHandler(QStringLiteral("FinaItemAddAction"), [categories] { categories->addCategory(); });
    actions.setHandler(QStringLiteral("FinaItemDelAction"), [categories] { categories->deleteCategory(); });
    actions.setHandler(QStringLiteral("FinaItemRefreshAction"), [categories] { categories->refresh(); });
    actions.setHandler(QStringLiteral("FinaItemBackDelAction"), [categories] { categories->showRecycleView(); });
    // Delete is off in the recycle view and on an empty list.
    actions.setEnableRule(QStringLiteral("FinaItemDelAction"),
                          [categories] { return categories->rowCount() > 0 && !categories->isRecycleView(); });
    window.addNoticeHandler(Notice::CategoriesSaved, [categories](int) {
        // Only a page that is already loaded is reloaded, so a save elsewhere does not load a page
        // nobody has opened.
        if (categories->isLoaded())
            categories->LoadCategoryGroups();
    });

    // 基础资料 → 账户属性 and 收支摘要.
    auto *accountPresets
        = placeOn(window.subPage(QStringLiteral("账户属性")), new PresetsPage(dm, PresetsPage::accountSlots()));
    // accountPresetsPage and memoPresetsPage look up these names. Both pages are PresetsPage, so
    // only the name tells them apart.
    accountPresets->setObjectName(QStringLiteral("AccountPresetsPage"));
    auto *memoPresets
        = placeOn(window.subPage(QStringLiteral("收支摘要")), new PresetsPage(dm, PresetsPage::memoSlots()));
    memoPresets->setObjectName(QStringLiteral("MemoPresetsPage"));
    // Fill runs every time the item is used, unlike the category page, which loads only once.
    actions.setHandler(QStringLiteral("DefFinaAction"), [&window, accountPresets] {
        window.showSubPage(QStringLiteral("账户属性"));
        accountPresets->Fill();
    });
    actions.setHandler(QStringLiteral("DefMemoAction"), [&window, memoPresets] {
        window.showSubPage(QStringLiteral("收支摘要"));
        memoPresets->Fill();
    });

    // The page opens on whichever sub-page it shows, which must be loaded as its item
    // would load it.
    PageControl *basics = window.subPages(TfrmMain::BasicsIndex);
    // Covers entering the basics page without a menu item: the sub-page already showing is loaded
    // the way its own action would load it.
    auto loadShown = [basics, categories, accountPresets, memoPresets] {
        ActionList::Guarded([&] {
            QWidget *shown = basics->currentPage();
            if (shown && shown->isAncestorOf(categories))
                categories->ensureLoaded();
            else if (shown && shown->isAncestorOf(accountPresets))
                accountPresets->Fill();
            else if (shown && shown->isAncestorOf(memoPresets))
                memoPresets->Fill();
        });
    };
    // categories is the context object, so this connection ends when that page is destroyed.
    QObject::connect(window.pages(), &PageControl::currentChanged, categories, [loadShown](int, int to) {
        if (to == TfrmMain::BasicsIndex)
            loadShown();
    });
}

} // namespace lumeno::ui
