#pragma once
// A main window over a real book, started as the program starts it: handlers detached,
// pages reset, shown (which brings up the login), with every box recorded.

#include "TestSupport.h"

#include "core/data/PasswordStore.h"
#include "ui/shell/ActionList.h"
#include "ui/shell/PageControl.h"
#include "ui/shell/TfrmMain.h"
#include "ui/shell/WelcomePage.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <memory>

namespace lumeno::test {

class ShellFixture
{
public:
    // A new book, converted as its first start converts it (its password is then "417395").
    ShellFixture() { PasswordStore::ConvertPlainPassword(book.db()); }

    TempBook book;
    RecordingPrompter prompter;
    std::unique_ptr<ui::TfrmMain> window;

    void storePassword(const QString &plain)
    {
        // Beside the hash, as the program keeps it: whether it is the initial password.
        const QString stored = PasswordStore::HashPassword(plain);
        book.exec(QStringLiteral("update dSysCfg set LoginPwd=?, LoginPwdInitial=?"),
                  {stored, plain == PasswordStore::initialPassword() ? stored : QStringLiteral("")});
    }
    void storeRecovery(const QString &password, const QString &question, const QString &answer, bool enabled = true)
    {
        book.exec(QStringLiteral("update dSysCfg set PwdFoundEnabled=?, PwdQuestion=?, PwdAnswer=?"),
                  {enabled ? 1 : 0, question, PasswordStore::SealRecovery(password, answer)});
    }

    // Builds and shows the window; the login comes up from the event loop.
    ui::TfrmMain &start()
    {
        window = std::make_unique<ui::TfrmMain>(book.dm());
        window->actions().DetachHandlers();
        window->ResetPages();
        window->show();
        QCoreApplication::processEvents();
        return *window;
    }
    // The next start of the program on the same book.
    ui::TfrmMain &restart()
    {
        window.reset();
        prompter.shown.clear();
        return start();
    }

    QLineEdit *passwordField() const { return window->findChild<QLineEdit *>(QStringLiteral("LoginPwdEdit")); }
    QPushButton *loginButton() const { return window->findChild<QPushButton *>(QStringLiteral("LoginButton")); }
    QPushButton *recoverLink() const { return window->findChild<QPushButton *>(QStringLiteral("RecoverLink")); }

    void press(const QString &typed)
    {
        passwordField()->setText(typed);
        QTest::mouseClick(loginButton(), Qt::LeftButton);
    }
    void logIn()
    {
        if (!window->loggedIn())
            QTest::mouseClick(loginButton(), Qt::LeftButton);
    }
    void clickTab(int index)
    {
        QTabBar *tabs = window->pages()->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }
    int warnings() const { return count(Prompter::Icon::Warning); }
    int count(Prompter::Icon icon) const
    {
        int n = 0;
        for (const RecordingPrompter::Shown &s : prompter.shown)
            n += s.icon == icon ? 1 : 0;
        return n;
    }
};

} // namespace lumeno::test
