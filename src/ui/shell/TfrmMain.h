#pragma once
// The main window: six pages under one page control, a group bar on each page but the
// first, the status bar, the action list, the login and the single dispatch point for the
// notifications that dialogs and the data module post.

#include "core/data/Notifier.h"
#include "ui/shell/LoginState.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class QLabel;
class QMenu;

namespace lumeno {
class TDM;
}

namespace lumeno::ui {

class ActionList;
class GroupBar;
class GroupBarLink;
class MainStatusBar;
class PageControl;
class PageFocus;
class PasswordPage;
class WelcomePage;

class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    // Indexes of the main page control, as the page-change rule uses them.
    enum PageIndex { WelcomeIndex = 0, AccountsIndex, LedgerIndex, QueryIndex, BasicsIndex, InfoIndex };
    // Steps of the login that later features supply.
    // MonthBudget fills the overview's budget of the month, DueEntries lists what has come due.
    enum class LoginStep { VersionCheck, LoadLedger, TipsTimer, MonthBudget, DueEntries };

    explicit TfrmMain(TDM &dm, QWidget *parent = nullptr);
    ~TfrmMain() override;

    static QStringList pageCaptions();
    // Captions of the sub-pages of a page, in order (empty for 欢迎 and 记账).
    static QStringList subPageCaptions(int page);

    ActionList &actions() { return *m_actions; }
    PageControl *pages() const { return m_pages; }
    GroupBar *groupBar(int page) const;
    // The inner page control of a page; nullptr for 欢迎 and 记账.
    PageControl *subPages(int page) const;
    // A sub-page by its caption ("账户管理", "登录密码", ...); nullptr when there is none.
    QWidget *subPage(const QString &caption) const;
    // Shows a sub-page, moving the main page control to its page first (through the
    // page-change rule). False when refused.
    bool showSubPage(const QString &caption);

    QWidget *accountInfoPage() const { return subPage(QStringLiteral("账户信息")); }
    QWidget *accountsPage() const { return subPage(QStringLiteral("账户管理")); }
    // Right of the 记账 group bar: the ledger list and the embedded entry dialogs go here.
    QWidget *ledgerArea() const { return m_ledgerArea; }
    QWidget *calendarPlace() const;
    WelcomePage *welcomePage() const { return m_welcome; }
    PasswordPage *passwordPage() const { return m_passwordPage; }
    // The ledger list's pop-up menu, to be attached to its grid.
    QMenu *ledgerMenu() const { return m_ledgerMenu; }
    MainStatusBar *mainStatusBar() const { return m_statusBar; }

    // Group-bar items that run no action ("资产分布", "今天记录", "实时汇率", ...): the
    // item stays off until its feature gives it a handler here.
    void setItemHandler(const QString &caption, std::function<void()> handler);
    GroupBarLink *item(const QString &caption) const;
    // Runs an item as a click does.
    void runItem(const QString &caption);

    // What a page does each time it becomes the shown page.
    void setPageEnterHandler(int page, std::function<void()> handler);
    // The diary search window, hidden when the user leaves 基础资料.
    void setDiarySearchWindow(QWidget *window) { m_diarySearch = window; }
    // The handling of a notification; handlers run from the event loop after the
    // sender's step, in the order they were added.
    void addNoticeHandler(Notice notice, std::function<void(int)> handler);
    void setLoginStep(LoginStep step, std::function<void()> handler);

    const LoginState &loginState() const { return m_login; }
    bool loggedIn() const { return m_login.loggedIn; }

    // Steps of the start sequence that belong to the window.
    void ResetPages();
    void SetTitle(const QString &title);
    void PrepareWindow();

    // Login and recovery.
    void ShowLogin();
    void TryLogin();
    void FinishLogin();
    void OpenPasswordPage();
    void RecoverPassword();

    // What the restore hot key and a second start of the program do.
    void RestoreFromHotKey();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildPages();
    QWidget *buildGroupPage(int index);
    void buildLedgerMenu();
    bool canChangePage(int from, int to);
    void pageEntered(int to);
    void onNotice(Notice notice, int param);
    void runStep(LoginStep step);
    void unlockWebPasswords();

    TDM &m_dm;
    LoginState m_login;
    ActionList *m_actions;
    PageControl *m_pages = nullptr;
    QLabel *m_brand = nullptr;
    WelcomePage *m_welcome = nullptr;
    PasswordPage *m_passwordPage = nullptr;
    QWidget *m_ledgerArea = nullptr;
    QMenu *m_ledgerMenu = nullptr;
    MainStatusBar *m_statusBar = nullptr;
    PageFocus *m_focus = nullptr;
    QHash<int, GroupBar *> m_groupBars;
    QHash<int, PageControl *> m_subPages;
    QHash<QString, std::function<void()>> m_itemHandlers;
    QHash<int, std::function<void()>> m_pageEnter;
    QHash<int, QList<std::function<void(int)>>> m_noticeHandlers;
    QHash<int, std::function<void()>> m_loginSteps;
    QPointer<QWidget> m_diarySearch;
    bool m_shown = false;
};

} // namespace lumeno::ui
