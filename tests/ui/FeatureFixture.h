#pragma once
// A logged-in main window over a new book with the accounts and categories feature
// installed, as the program starts it; every box is recorded.

#include "shell/ShellFixture.h"

#include "ui/accounts/AccountsFeature.h"
#include "ui/accounts/AccountsPage.h"
#include "ui/accounts/TFinaInfoEditForm.h"
#include "ui/accounts/TFinaInfoSelectForm.h"
#include "ui/basics/CategoryPage.h"
#include "ui/basics/PresetsPage.h"

#include <QAction>

namespace lumeno::test {

class FeatureFixture : public ShellFixture
{
public:
    ui::TfrmMain &open()
    {
        book.dm().LoadDictionaries();
        start();
        ui::AccountsFeature::Install(*window, book.dm());
        logIn();
        QCoreApplication::processEvents();
        return *window;
    }

    QAction *action(const QString &name) const { return window->actions().action(name); }
    // Runs an action as its button does, after the idle pass that enables it.
    void run(const QString &name)
    {
        window->actions().UpdateEnabled();
        QVERIFY2(action(name)->isEnabled(), qPrintable(name));
        action(name)->trigger();
    }
    bool enabled(const QString &name) const
    {
        window->actions().UpdateEnabled();
        return action(name)->isEnabled();
    }
    // Lets the posted notices arrive.
    static void deliver() { QCoreApplication::processEvents(); }

    ui::AccountsPage *accounts() const { return ui::AccountsFeature::accountsPage(*window); }
    ui::CategoryPage *categories() const { return ui::AccountsFeature::categoryPage(*window); }
    ui::TFinaInfoEditForm *form() const { return accounts()->editForm(); }
    int rows(const QString &table) const
    {
        return book.scalar(QStringLiteral("select count(*) from ") + table).toInt();
    }
};

} // namespace lumeno::test
