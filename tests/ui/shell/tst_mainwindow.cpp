/*
 * Tests the main window's layout and wiring rules: six tabbed pages with side group bars and
 * sub-pages without visible tabs, items and actions that stay disabled until a handler is set,
 * handlers held back until login, enable rules re-checked when the event loop goes idle, tabs
 * refused before login, page-enter hooks, posted notices, the ledger context menu, the welcome
 * page and the status bar. Most tests start a ShellFixture window and log in with the pre-filled
 * initial password; one builds the window by hand to set a handler before the handlers are
 * detached. loginThroughTheInstalledFeatures also installs the program's features on a book
 * holding one cash account with one posted expense.
 */
#include "ShellFixture.h"

#include "app/Features.h"
#include "core/data/Notifier.h"
#include "core/entry/IncomeExpenseEntry.h"
#include "core/ledger/Accounts.h"
#include "core/ledger/LedgerList.h"
#include "ui/calendar/TFRM_Date.h"
#include "ui/entry/TFinaBatchForm.h"
#include "ui/ledger/LedgerFeature.h"
#include "ui/ledger/LedgerPage.h"
#include "ui/shell/MainStatusBar.h"
#include "ui/widgets/GroupBar.h"
#include "ui/widgets/GroupBarLink.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTextEdit>
#include <QToolButton>

using namespace lumeno;
using lumeno::test::ShellFixture;
using lumeno::ui::GroupBar;
using lumeno::ui::GroupBarLink;
using lumeno::ui::TfrmMain;

namespace {

// What the event loop does when it runs dry.
void idle()
{
    // Emitting aboutToBlock by hand stands in for the loop running dry, so idle-time work runs at
    // a point the test chooses.
    emit QAbstractEventDispatcher::instance()->aboutToBlock();
}

// Group captions in side-bar order, for comparison with a whole list.
QStringList groupCaptions(GroupBar *bar)
{
    QStringList captions;
    for (int g = 0; g < bar->groupCount(); ++g)
        captions << bar->groupCaption(g);
    return captions;
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    // Rows give page index, tab caption, group-bar captions and sub-page captions; 记账 has groups
    // but no sub-pages and uses the ledger area instead, and 欢迎 has neither.
    void pagesGroupsAndSubPages_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QStringList>("subPages");
        QTest::newRow("欢迎") << 0 << QStringLiteral("欢迎") << QStringList() << QStringList();
        QTest::newRow("我的账户") << 1 << QStringLiteral("我的账户")
                                  << QStringList{QStringLiteral("账户信息"), QStringLiteral("账户管理")}
                                  << QStringList{QStringLiteral("账户信息"), QStringLiteral("账户管理")};
        QTest::newRow("记账") << 2 << QStringLiteral("记账")
                              << QStringList{QStringLiteral("现金"), QStringLiteral("银行"), QStringLiteral("债务"),
                                             QStringLiteral("投资"), QStringLiteral("账目一览")}
                              << QStringList();
        QTest::newRow("查询统计") << 3 << QStringLiteral("查询统计")
                                  << QStringList{QStringLiteral("账户查询"), QStringLiteral("统计分析")}
                                  << QStringList{QStringLiteral("账户变动查询"), QStringLiteral("指定科目查询"),
                                                 QStringLiteral("按业务查询"),   QStringLiteral("历史交易查询"),
                                                 QStringLiteral("当月余额变化"), QStringLiteral("当年余额变化"),
                                                 QStringLiteral("收支科目统计"), QStringLiteral("收支对比分析"),
                                                 QStringLiteral("收入分配分析"), QStringLiteral("支出分配分析"),
                                                 QStringLiteral("月份收支统计"), QStringLiteral("年度收支统计"),
                                                 QStringLiteral("预算执行")};
        QTest::newRow("基础资料") << 4 << QStringLiteral("基础资料")
                                  << QStringList{QStringLiteral("基础资料"), QStringLiteral("登录设置"),
                                                 QStringLiteral("电子表格")}
                                  << QStringList{QStringLiteral("科目定义"), QStringLiteral("账户属性"),
                                                 QStringLiteral("收支摘要"), QStringLiteral("登录密码"),
                                                 QStringLiteral("通讯录"),   QStringLiteral("网址登录"),
                                                 QStringLiteral("理财计划"), QStringLiteral("记事"),
                                                 QStringLiteral("专题"),     QStringLiteral("预算"),
                                                 QStringLiteral("周期记账")};
        QTest::newRow("相关信息") << 5 << QStringLiteral("相关信息")
                                  << QStringList{QStringLiteral("股票"), QStringLiteral("资讯"), QStringLiteral("工具")}
                                  << QStringList{QStringLiteral("股票查询"), QStringLiteral("股票知识"),
                                                 QStringLiteral("信息查询")};
    }
    void pagesGroupsAndSubPages()
    {
        QFETCH(int, page);
        QFETCH(QString, caption);
        QFETCH(QStringList, groups);
        QFETCH(QStringList, subPages);
        ShellFixture f;
        TfrmMain &w = f.start();
        QCOMPARE(w.pages()->count(), 6);
        QCOMPARE(w.pages()->tabBar()->tabText(page), caption);
        QCOMPARE(w.pages()->caption(page), caption);
        // The welcome page has no group bar and holds the WelcomePage widget.
        if (page == 0) {
            QVERIFY(!w.groupBar(page));
            QVERIFY(w.pages()->page(0)->findChild<ui::WelcomePage *>());
            return;
        }
        QCOMPARE(groupCaptions(w.groupBar(page)), groups);
        // subPageCaptions is static, so the captions are known without a window.
        QCOMPARE(TfrmMain::subPageCaptions(page), subPages);
        ui::PageControl *inner = w.subPages(page);
        // A page without sub-pages has no inner PageControl; 记账 has the ledger area instead.
        if (subPages.isEmpty()) {
            QVERIFY(!inner);
            QVERIFY(w.ledgerArea());
            return;
        }
        // The inner tab bar is hidden, so sub-pages are reached through the side bar; checking
        // against inner keeps the result independent of whether inner itself is on screen.
        QVERIFY(!inner->tabBar()->isVisibleTo(inner));
        QCOMPARE(inner->count(), int(subPages.size()));
        for (int i = 0; i < subPages.size(); ++i)
            QCOMPARE(inner->caption(i), subPages[i]);
        QCOMPARE(inner->currentIndex(), 0);
    }

    // Items show the table's caption (not always the action's) and hint, and stay off
    // until their feature is wired.
    void groupBarItems_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("actionCaption");
        QTest::newRow("资产分布") << 1 << QStringLiteral("资产分布") << QStringLiteral("资产分布")
                                  << QStringLiteral("图形显示各个账户的资产情况") << QString();
        QTest::newRow("债务 over 负债") << 1 << QStringLiteral("FinaTypeDebitAction") << QStringLiteral("债务")
                                        << QStringLiteral("管理您的债务和债权，如信用卡，应收款，应付款")
                                        << QStringLiteral("负债");
        QTest::newRow("投资 over 股票") << 1 << QStringLiteral("FinaTypeStockAction") << QStringLiteral("投资")
                                        << QStringLiteral("管理您的投资的股票，基金，债券等理财产品")
                                        << QStringLiteral("股票");
        QTest::newRow("卖股") << 2 << QStringLiteral("FinaLogStockSaleAction") << QStringLiteral("卖股")
                              << QStringLiteral("卖出股票，资金存到投资账户转出") << QStringLiteral("卖股");
        QTest::newRow("借入归还 has no hint") << 2 << QStringLiteral("FinaLogNewBackInAction")
                                              << QStringLiteral("借入归还") << QString() << QStringLiteral("借入归还");
        QTest::newRow("本月账目") << 2 << QStringLiteral("本月账目") << QStringLiteral("本月账目") << QString()
                                  << QString();
        QTest::newRow("按业务查询") << 3 << QStringLiteral("FinaQueryItemTypeAction") << QStringLiteral("按业务查询")
                                    << QStringLiteral("根据收入，支出，存款，取款等类别，查询指定时间段的变化")
                                    << QStringLiteral("按业务查询");
        QTest::newRow("网址录") << 4 << QStringLiteral("WebInfoAction") << QStringLiteral("网址录")
                                << QStringLiteral("管理网址信息") << QStringLiteral("网址录");
        QTest::newRow("深圳基金") << 5 << QStringLiteral("StockInfoSJAction") << QStringLiteral("深圳基金")
                                  << QStringLiteral("显示深圳基金资讯") << QStringLiteral("深圳基金");
        QTest::newRow("理财计算器") << 5 << QStringLiteral("理财计算器") << QStringLiteral("理财计算器")
                                    << QStringLiteral("理财专业计算器，可计算各类存款、贷款利息") << QString();
    }
    void groupBarItems()
    {
        QFETCH(int, page);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        QFETCH(QString, actionCaption);
        ShellFixture f;
        TfrmMain &w = f.start();
        f.logIn();
        auto *link = w.groupBar(page)->findChild<GroupBarLink *>(name);
        QVERIFY(link);
        QCOMPARE(link->text(), caption);
        QCOMPARE(link->toolTip(), hint);
        // Even after login a link is disabled until something handles it.
        QVERIFY(!link->isEnabled());
        if (!actionCaption.isEmpty()) {
            QAction *a = w.actions().action(name);
            QVERIFY(a);
            QCOMPARE(link->action(), a);
            QCOMPARE(a->text(), actionCaption);
            // Action-backed items are wired through the action list, others through
            // setItemHandler; either way the link enables.
            w.actions().setHandler(name, [] {});
        } else {
            w.setItemHandler(name, [] {});
        }
        QVERIFY(link->isEnabled());
    }

    void onlyWiredActionsWork()
    {
        ShellFixture f;
        TfrmMain &w = f.start();
        f.logIn();
        // The password page is this window's own; every other feature comes later.
        for (QAction *a : w.actions().actions())
            QCOMPARE(a->isEnabled(), a->objectName() == QStringLiteral("DefPwdAction"));
        // FinaLogDelAction exists even though the ledger menu does not list it.
        QVERIFY(w.actions().action(QStringLiteral("FinaLogDelAction")));
    }

    void handlersWaitForTheLogin()
    {
        ShellFixture f;
        // Built by hand instead of start so that a handler can be set before DetachHandlers.
        f.window = std::make_unique<TfrmMain>(f.book.dm());
        TfrmMain &w = *f.window;
        int early = 0;
        int late = 0;
        w.actions().setHandler(QStringLiteral("FinaQueryChgAction"), [&] { ++early; });
        w.actions().DetachHandlers(); // start-up task 0
        w.actions().setHandler(QStringLiteral("FinaMonthAction"), [&] { ++late; });
        w.ResetPages();
        w.show();
        QCoreApplication::processEvents();

        w.actions().action(QStringLiteral("FinaQueryChgAction"))->trigger();
        w.actions().action(QStringLiteral("FinaMonthAction"))->trigger();
        // Neither the handler set before detaching nor the one set after runs before login.
        QCOMPARE(early + late, 0);
        QVERIFY(w.actions().handlersDetached());

        f.logIn();
        QVERIFY(!w.actions().handlersDetached());
        QTest::mouseClick(
            w.groupBar(TfrmMain::QueryIndex)->findChild<GroupBarLink *>(QStringLiteral("FinaQueryChgAction")),
            Qt::LeftButton);
        w.actions().action(QStringLiteral("FinaMonthAction"))->trigger();
        QCOMPARE(early, 1);
        QCOMPARE(late, 1);
    }

    void enableRulesFollowWhenIdle()
    {
        ShellFixture f;
        TfrmMain &w = f.start();
        f.logIn();
        bool rows = false;
        w.actions().setHandler(QStringLiteral("CustInfoDelAction"), [] {});
        // The enable rule is only consulted when the loop is idle: changing rows alone changes
        // nothing until idle() runs.
        w.actions().setEnableRule(QStringLiteral("CustInfoDelAction"), [&] { return rows; });
        QAction *del = w.actions().action(QStringLiteral("CustInfoDelAction"));
        QVERIFY(!del->isEnabled());
        rows = true;
        QVERIFY(!del->isEnabled());
        idle();
        QVERIFY(del->isEnabled());
        rows = false;
        idle();
        QVERIFY(!del->isEnabled());
    }

    void pagesRefusedBeforeLogin()
    {
        ShellFixture f;
        TfrmMain &w = f.start();
        QVERIFY(!w.loggedIn());
        // Clicking tabs 1 to 5 before login leaves both the page and the tab bar on 0, and
        // showSubPage reports false.
        for (int page = 1; page < 6; ++page) {
            f.clickTab(page);
            QCOMPARE(w.pages()->currentIndex(), 0);
            QCOMPARE(w.pages()->tabBar()->currentIndex(), 0);
        }
        QVERIFY(!w.showSubPage(QStringLiteral("登录密码")));
        QCOMPARE(w.pages()->currentIndex(), 0);

        f.logIn();
        // After login tabs switch in any order, including back to the welcome page.
        for (int page : {5, 0, 3, 2}) {
            f.clickTab(page);
            QCOMPARE(w.pages()->currentIndex(), page);
        }
    }

    void leavingBasicsHidesTheDiarySearch_data()
    {
        // Leaving the basics page hides the diary search window, except for the move to the
        // welcome page, which the first row expects to leave it shown.
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("to 欢迎") << 0 << false;
        QTest::newRow("to 我的账户") << 1 << true;
        QTest::newRow("to 记账") << 2 << true;
        QTest::newRow("to 相关信息") << 5 << true;
    }
    void leavingBasicsHidesTheDiarySearch()
    {
        QFETCH(int, target);
        QFETCH(bool, hidden);
        ShellFixture f;
        TfrmMain &w = f.start();
        f.logIn();
        QWidget diarySearch;
        w.setDiarySearchWindow(&diarySearch);
        f.clickTab(TfrmMain::BasicsIndex);
        // Shown only once the basics page is current, so the next click alone decides whether it
        // is hidden.
        diarySearch.show();
        f.clickTab(target);
        QCOMPARE(w.pages()->currentIndex(), target);
        QCOMPARE(diarySearch.isHidden(), hidden);
    }

    // Enter handlers run only on a real change of page: the click refused before login records
    // nothing and the second click on QueryIndex adds nothing, giving 2, 3, 1.
    void enteringAPagePreparesIt()
    {
        ShellFixture f;
        TfrmMain &w = f.start();
        QList<int> entered;
        for (int page = 0; page < 6; ++page)
            w.setPageEnterHandler(page, [&entered, page] { entered << page; });
        f.clickTab(TfrmMain::LedgerIndex); // refused: nothing prepared
        QCOMPARE(entered, QList<int>());
        f.logIn();
        // Login itself switches to the accounts page; clearing limits the check to the clicks
        // below.
        entered.clear();
        f.clickTab(TfrmMain::LedgerIndex);
        f.clickTab(TfrmMain::QueryIndex);
        f.clickTab(TfrmMain::QueryIndex);
        f.clickTab(TfrmMain::AccountsIndex);
        QCOMPARE(entered, (QList<int>{2, 3, 1}));
    }

    // Logging in to the window as the program builds it, with its features installed: the
    // 我的账户 page opens on 账户信息 with 资产分布 chosen, whatever sub-page was shown
    // before; the actions work again; and the ledger list was read, so 记账 shows the book
    // at once.
    void loginThroughTheInstalledFeatures()
    {
        ShellFixture f;
        f.book.dm().LoadDictionaries();
        // A cash account opened with 100 units, then a 20-unit expense on its first line posted
        // against it, so the ledger list has exactly one row to show.
        const int wallet = Accounts::Save(
            f.book.dm(), {0, AccountType::Cash, QStringLiteral("钱包"), Money::fromUnits(100), QString()}, Money());
        IncomeExpenseEntry lunch(f.book.dm());
        QVERIFY(lunch.OpenNew(
            BusinessKind::Expense,
            f.book.scalar(QStringLiteral("select FinaItemID from dFinaItemInfo where FinaItemName='午餐'")).toInt()));
        lunch.finaId = wallet;
        lunch.SetLineAmount(0, Money::fromUnits(20));
        QVERIFY(lunch.Post());
        TfrmMain &w = f.start();
        app::InstallFeatures(w, f.book.dm());
        ui::LedgerPage *ledger = ui::LedgerFeature::of(w)->page();
        // The second accounts sub-page is chosen before login to show that login still opens on
        // 账户信息.
        w.subPages(TfrmMain::AccountsIndex)->setCurrentIndex(1);
        // The ledger list is not read before login.
        QVERIFY(ledger->rows().isEmpty());
        QVERIFY(w.actions().handlersDetached());

        f.logIn();
        QVERIFY(w.loggedIn());
        QCOMPARE(w.pages()->currentIndex(), int(TfrmMain::AccountsIndex));
        QCOMPARE(w.subPages(TfrmMain::AccountsIndex)->currentPage(), w.accountInfoPage());
        QVERIFY(w.accountInfoPage()->isVisible());
        QCOMPARE(w.groupBar(TfrmMain::AccountsIndex)->selectedItem(), w.item(QStringLiteral("资产分布")));
        QVERIFY(!w.actions().handlersDetached());
        QStringList listed;
        for (const LedgerRow &row : ledger->rows())
            listed << QStringLiteral("%1/%2").arg(row.finaId).arg(row.batchName);
        // One row, formatted as account id and batch name: the wallet's 新支出.
        QCOMPARE(listed, QStringList{QStringLiteral("%1/新支出").arg(wallet)});

        f.clickTab(TfrmMain::LedgerIndex);
        QVERIFY(ledger->isVisible());
        QCOMPARE(ledger->current()->finaId, wallet);
        // UpdateEnabled is called directly so that the pay action's enable rule sees the ledger
        // row now current before it is triggered.
        w.actions().UpdateEnabled();
        w.actions().action(QStringLiteral("FinaLogPayAction"))->trigger();
        QVERIFY(ui::LedgerFeature::of(w)->batchForm()->isVisible());
    }

    void notificationsArriveAfterTheSendersStep_data()
    {
        QTest::addColumn<int>("notice");
        // One row per notice from WM_USER+100 to WM_USER+107.
        for (int n = 100; n <= 107; ++n)
            QTest::newRow(qPrintable(QStringLiteral("WM_USER+%1").arg(n))) << n;
    }
    void notificationsArriveAfterTheSendersStep()
    {
        QFETCH(int, notice);
        ShellFixture f;
        TfrmMain &w = f.start();
        QList<QPair<int, int>> received;
        for (int n = 100; n <= 107; ++n) {
            // Every notice gets a handler recording its own number, and the tested one a second
            // handler recording -1; after delivery only those two entries may appear, in the order
            // added.
            w.addNoticeHandler(Notice(n), [&received, n](int param) { received.append({n, param}); });
        }
        w.addNoticeHandler(Notice(notice), [&received](int param) { received.append({-1, param}); });

        auto senderStep = [&] {
            // post only queues the notice; nothing is delivered while the sender is still running.
            Notifier::post(Notice(notice), 42);
            // Still inside the sender's step: nothing handled yet.
            QCOMPARE(received.size(), 0);
        };
        senderStep();
        QCoreApplication::processEvents();
        // One pass of the loop delivers the notice to both of its handlers with 42; the second
        // pass adds nothing, so it is delivered once.
        QCOMPARE(received, (QList<QPair<int, int>>{{notice, 42}, {-1, 42}}));
        QCoreApplication::processEvents();
        QCOMPARE(received.size(), 2);
    }

    // The side bar marks the item of the sub-page shown, whether its item was clicked or
    // the page was opened from elsewhere.
    void sideBarFollowsTheShownSubPage_data()
    {
        QTest::addColumn<QString>("subPage");
        QTest::addColumn<QString>("item");
        // subPage is opened with showSubPage; item is the side-bar item expected to be marked,
        // which for 科目定义 is 收支科目.
        QTest::newRow("recurring after budgets") << QStringLiteral("周期记账") << QStringLiteral("周期记账");
        QTest::newRow("named otherwise") << QStringLiteral("科目定义") << QStringLiteral("收支科目");
        QTest::newRow("shown first by an item") << QStringLiteral("账户信息") << QStringLiteral("资产分布");
    }
    void sideBarFollowsTheShownSubPage()
    {
        QFETCH(QString, subPage);
        QFETCH(QString, item);
        ShellFixture f;
        TfrmMain &w = f.start();
        f.logIn();
        // Start on 预算 so the mark has to move for each row.
        QVERIFY(w.showSubPage(QStringLiteral("预算")));
        ui::GroupBar *basics = w.groupBar(TfrmMain::BasicsIndex);
        QCOMPARE(basics->selectedItem()->text(), QStringLiteral("预算"));
        QVERIFY(w.showSubPage(subPage));
        ui::GroupBar *bar = w.groupBar(w.pages()->currentIndex());
        QVERIFY(bar->selectedItem());
        QCOMPARE(bar->selectedItem()->text(), item);
    }

    void ledgerMenuOffersDeleteAndRestore()
    {
        ShellFixture f;
        TfrmMain &w = f.start();
        QStringList texts;
        for (QAction *a : w.ledgerMenu()->actions())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        // The menu lists entries with separators shown as "-"; 删除 here is not FinaLogDelAction.
        QCOMPARE(texts,
                 (QStringList{QStringLiteral("修改"), QStringLiteral("删除"), QStringLiteral("-"),
                              QStringLiteral("借出归还"), QStringLiteral("借入归还"), QStringLiteral("设为已还款"),
                              QStringLiteral("-"), QStringLiteral("调整余额"), QStringLiteral("导出")}));
        QVERIFY(!w.ledgerMenu()->actions().contains(w.actions().action(QStringLiteral("FinaLogDelAction"))));

        int restored = 0;
        int direct = 0;
        // Handlers are set before login; the fixture detached them, so they work only after logIn.
        w.actions().setHandler(QStringLiteral("FinaLogDelBackAction"), [&] { ++restored; });
        w.actions().setHandler(QStringLiteral("FinaLogDelAction"), [&] { ++direct; });
        f.logIn();
        // Index 1 is 删除 in the list checked above; triggering it runs the FinaLogDelBackAction
        // handler, not FinaLogDelAction's.
        QAction *del = w.ledgerMenu()->actions().at(1);
        QVERIFY(del->isEnabled());
        del->trigger();
        QCOMPARE(restored, 1);
        QCOMPARE(direct, 0);
    }

    void welcomePageBeforeAndAfterLogin()
    {
        ShellFixture f;
        TfrmMain &w = f.start();
        ui::WelcomePage *page = w.welcomePage();
        QCOMPARE(page->introBox()->toPlainText(),
                 QStringLiteral("您个人理财的好帮手！\n其独特的电脑记账功能，使您可以安全可靠记账\n努力赚钱，明白花钱，"
                                "相信它会成为您个人理财的好帮手！"));
        QVERIFY(page->advantagesBox()->toPlainText().startsWith(
            QStringLiteral("理财的优点\n\n电子记帐： 简单易懂，随时能管好自己的财富帐 \n")));
        // Before login the login panel shows while the calendar and the advantages box stay
        // hidden, though the calendar widget already exists in the window's calendar place.
        QVERIFY(page->loginPanel()->isVisible());
        QVERIFY(!page->calendarPlace()->isVisible());
        QVERIFY(!page->advantagesBox()->isVisible());
        QVERIFY(page->pageHint().startsWith(QStringLiteral("欢迎您使用让您心动的Lumeno！")));
        QVERIFY(w.calendarPlace()->findChild<TFRM_Date *>());

        f.logIn();
        // Back on the welcome tab after login the panels swap and the page hint becomes empty.
        f.clickTab(TfrmMain::WelcomeIndex);
        QVERIFY(!page->loginPanel()->isVisible());
        QVERIFY(page->calendarPlace()->isVisible());
        QVERIFY(page->advantagesBox()->isVisible());
        QCOMPARE(page->pageHint(), QString());
    }

    void statusBarPanes()
    {
        ShellFixture f;
        TfrmMain &w = f.start();
        ui::MainStatusBar *bar = w.mainStatusBar();
        QCOMPARE(
            bar->tip(),
            QStringLiteral("尊敬的Lumeno用户，欢迎您：开心记账，幸福理财。在右上角的登录窗口输入密码，默认为417395."));
        // The clock shows date and time as yyyy-MM-dd hh:mm:ss, checked by pattern because its
        // value changes.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"))
                    .match(bar->clockText())
                    .hasMatch());
        QCOMPARE(bar->findChild<QLabel *>(QStringLiteral("StatusVersion"))->text(), QStringLiteral("版本：2.1"));
        QToolButton *help = bar->helpPane();
        QCOMPARE(help->text(), QStringLiteral("帮助中心"));
        // The help pane stays disabled until a handler is set; one click then calls it exactly
        // once.
        QVERIFY(!help->isEnabled());
        int opened = 0;
        bar->setHelpHandler([&] { ++opened; });
        QTest::mouseClick(help, Qt::LeftButton);
        QCOMPARE(opened, 1);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
