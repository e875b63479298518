/*
 * Builds the main window from a static table of pages: the welcome page with the login panel, and
 * group pages that pair a group bar of items with either a stack of tabless sub-pages or the
 * ledger area. Each item either wraps a named action from the action list or is a plain link that
 * stays disabled until a handler arrives through setItemHandler. Features also register
 * page-entry, notice and login-step handlers, and the window runs each one through
 * ActionList::Guarded. Login starts once, queued after the first show. Until it succeeds, the
 * change rule refuses every page but the welcome page; FinishLogin then runs the registered steps
 * in a fixed order and opens the accounts page.
 */
#include "ui/shell/TfrmMain.h"

#include "core/data/BackupSecrets.h"
#include "core/data/DataPaths.h"
#include "core/data/DbError.h"
#include "core/data/PasswordStore.h"
#include "core/data/Prompter.h"
#include "core/data/TDM.h"
#include "core/data/WebPasswordVault.h"
#include "ui/shell/ActionList.h"
#include "ui/shell/MainActions.h"
#include "ui/shell/MainStatusBar.h"
#include "ui/shell/PageControl.h"
#include "ui/shell/PageFocus.h"
#include "ui/shell/PasswordPage.h"
#include "ui/shell/ShellPictures.h"
#include "ui/shell/WelcomePage.h"
#include "ui/widgets/DialogsInScreen.h"
#include "ui/widgets/FocusInView.h"
#include "ui/widgets/ForegroundWindow.h"
#include "ui/widgets/GroupBar.h"
#include "ui/widgets/GroupBarLink.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>
#include <new>

static void initShellResources()
{
    Q_INIT_RESOURCE(shell);
}

namespace lumeno::ui {

namespace {

// One group bar entry: its caption, the name of the action to bind, and its hint.
struct ItemDef {
    const char16_t *caption;
    const char16_t *action; // empty: an item that runs no action
    const char16_t *hint;
};

struct GroupDef {
    const char16_t *caption;
    QList<ItemDef> items;
};

struct SubPageDef {
    const char16_t *caption;
    const char16_t *objectName;
};

// One outer page; an empty subPages list makes the body the ledger area instead of a sub-page
// stack.
struct PageDef {
    const char16_t *objectName;
    QList<GroupDef> groups;
    QList<SubPageDef> subPages;
};

// The table holds char16_t literals; each use converts one to a QString on the spot.
QString s(const char16_t *text)
{
    return QString::fromUtf16(text);
}

const QList<PageDef> &pageDefs()
{
    // Entries are in outer page order, since buildPages and buildGroupPage read pageDefs()[i] for
    // page index i. Sub-page captions here must match the captions that itemSubPages,
    // markShownItem and subPage look up.
    static const QList<PageDef> defs = {
        {u"PageWelcome", {}, {}},
        {u"PageAccounts",
         {{u"账户信息", {{u"资产分布", u"", u"图形显示各个账户的资产情况"}}},
          {u"账户管理",
           {{u"现金", u"FinaTypeMoneyAction", u"管理您的现金账户，如钱包，消费卡"},
            {u"银行", u"FinaTypeBankAction", u"管理您的银行资金，如工资卡，银行定期存款等"},
            {u"债务", u"FinaTypeDebitAction", u"管理您的债务和债权，如信用卡，应收款，应付款"},
            {u"投资", u"FinaTypeStockAction", u"管理您的投资的股票，基金，债券等理财产品"}}}},
         {{u"账户信息", u"SubAccountInfo"}, {u"账户管理", u"SubAccounts"}}},
        {u"PageLedger",
         {{u"现金", {{u"收入", u"FinaLogGetAction", u"现金收入"}, {u"支出", u"FinaLogPayAction", u"现金支出"}}},
          {u"银行",
           {{u"存款", u"FinaLogSaveAction", u"银行存款，如钱从现金账户存到银行"},
            {u"取款", u"FinaLogTakeAction", u"银行取款，如钱从银行取到现金账户"}}},
          {u"债务",
           {{u"借出", u"FinaLogPreoutAction", u"钱向外借出，将来需要收回"},
            {u"借入", u"FinaLogPreinAction", u"钱从外借入，将来需要归还"},
            {u"借出归还", u"FinaLogNewBackOutAction", u""},
            {u"借入归还", u"FinaLogNewBackInAction", u""}}},
          {u"投资",
           {{u"买股", u"FinaLogStockBuyAction", u"购买股票，资金从投资账户转出"},
            {u"卖股", u"FinaLogStockSaleAction", u"卖出股票，资金存到投资账户转出"}}},
          {u"账目一览",
           {{u"今天记录", u"", u""},
            {u"负债未归还", u"", u""},
            {u"最近三天", u"", u""},
            {u"本周账目", u"", u""},
            {u"本月账目", u"", u""}}}},
         {}},
        {u"PageQuery",
         {{u"账户查询",
           {{u"账户变动查询", u"FinaQueryChgAction", u"查询指定账户（如现金），在某段时间的变化情况"},
            {u"指定科目查询", u"FinaQueryItemAction", u"查询某个科目（如交通费用），在某段时间的变化情况"},
            {u"按业务查询", u"FinaQueryItemTypeAction", u"根据收入，支出，存款，取款等类别，查询指定时间段的变化"},
            {u"历史交易查询", u"FinaQueryHisAction", u"查询过去某一天的所有账户变化情况"},
            {u"当月余额变化", u"FinaQueryMonthAction", u"查询当月的账户,每天余额变化情况"},
            {u"当年余额变化", u"FinaQueryYearAction", u"查询当年的账户,每月余额变化情况"}}},
          {u"统计分析",
           {{u"收支科目统计", u"FinaStatItemAction", u"统计收支科目的交易金额和所占比例."},
            {u"收支对比分析", u"FinaStat0Action", u"统计一段时间内每天的收入及支出"},
            {u"收入分配分析", u"FinaStat1Action", u"统计一段时间内收入的情况"},
            {u"支出分配分析", u"FinaStat2Action", u"统计一段时间内支出的情况"},
            {u"月份收支统计", u"FinaMonthAction", u"统计某月中的收支发生情况"},
            {u"年度收支统计", u"FinaYearAction", u"统计某年中的收支统计发生情况"},
            {u"预算执行", u"", u"某月各科目的预算与实际收支对比"}}}},
         {{u"账户变动查询", u"SubQueryChange"},
          {u"指定科目查询", u"SubQueryItem"},
          {u"按业务查询", u"SubQueryKind"},
          {u"历史交易查询", u"SubQueryHistory"},
          {u"当月余额变化", u"SubMonthTrend"},
          {u"当年余额变化", u"SubYearTrend"},
          {u"收支科目统计", u"SubItemStat"},
          {u"收支对比分析", u"SubCompareStat"},
          {u"收入分配分析", u"SubIncomeStat"},
          {u"支出分配分析", u"SubExpenseStat"},
          {u"月份收支统计", u"SubMonthStat"},
          {u"年度收支统计", u"SubYearStat"},
          {u"预算执行", u"SubBudgetStat"}}},
        {u"PageBasics",
         {{u"基础资料",
           {{u"收支科目", u"DefFinaItemAction", u"管理账户收入及支出的科目"},
            {u"账户属性", u"DefFinaAction", u"默认的现金，银行，债务，股票账户包含哪些具体账户"},
            {u"收支摘要", u"DefMemoAction", u"默认的收支摘要"},
            {u"从备份恢复", u"", u"用自动备份恢复数据文件，当前的数据文件另存保留"},
            {u"预算", u"", u"每月各收支科目的预算和收入目标"},
            {u"周期记账", u"", u"房租、工资、还款等定期发生的收支，到期提醒或自动记账"}}},
          {u"登录设置", {{u"登录密码", u"DefPwdAction", u"管理用户的登录密码"}}},
          {u"电子表格",
           {{u"通讯录", u"CustInfoAction", u"管理联系人信息"},
            {u"网址录", u"WebInfoAction", u"管理网址信息"},
            {u"理财计划", u"PlanInfoAction", u"管理理财计划"},
            {u"记事", u"LogInfoAction", u"记录本:日记, 周记, 月记, 年记"},
            {u"专题", u"TopicInfoAction", u"专题记录"}}}},
         {{u"科目定义", u"SubCategories"},
          {u"账户属性", u"SubAccountPresets"},
          {u"收支摘要", u"SubMemoPresets"},
          {u"登录密码", u"SubPassword"},
          {u"通讯录", u"SubAddressBook"},
          {u"网址登录", u"SubWebBook"},
          {u"理财计划", u"SubPlans"},
          {u"记事", u"SubDiary"},
          {u"专题", u"SubTopics"},
          {u"预算", u"SubBudgets"},
          {u"周期记账", u"SubRecurring"}}},
        {u"PageInfo",
         {{u"股票",
           {{u"上海A股", u"StockInfoHAAction", u"显示上海A股资讯"},
            {u"上海B股", u"StockInfoHBAction", u"显示上海B股资讯"},
            {u"上海基金", u"StockInfoHJAction", u"显示上海基金资讯"},
            {u"深圳A股", u"StockInfoSAAction", u"显示深圳A股资讯"},
            {u"深圳B股", u"StockInfoSBAction", u"显示深圳B股资讯"},
            {u"深圳基金", u"StockInfoSJAction", u"显示深圳基金资讯"},
            {u"知识专栏", u"StockInfoStudyAction", u"股票专业知识"}}},
          {u"资讯",
           {{u"实时汇率", u"", u"实时的国际汇率"},
            {u"银行利率", u"", u"中国银行存取款的利率"},
            {u"信息查询", u"", u"查询手机归属，IP归属，区号归属"}}},
          {u"工具",
           {{u"普通计算器", u"", u"普通计算器"}, {u"理财计算器", u"", u"理财专业计算器，可计算各类存款、贷款利息"}}}},
         {{u"股票查询", u"SubStockList"}, {u"股票知识", u"SubStockStudy"}, {u"信息查询", u"SubInfoLookup"}}},
    };
    return defs;
}

// Items whose click also shows a sub-page before their feature runs.
const QHash<QString, QString> &itemSubPages()
{
    // Keys are item captions and values are sub-page captions. runItem shows the value's sub-page
    // first and runs the item's handler only if that switch succeeds.
    static const QHash<QString, QString> map = {{QStringLiteral("资产分布"), QStringLiteral("账户信息")},
                                                {QStringLiteral("预算执行"), QStringLiteral("预算执行")},
                                                {QStringLiteral("预算"), QStringLiteral("预算")},
                                                {QStringLiteral("周期记账"), QStringLiteral("周期记账")}};
    return map;
}

const QString kWelcomeHint
    = QStringLiteral("欢迎您使用让您心动的Lumeno！您可以感受记账的快乐与理财的挑战，命运的主宰！请先到右上角登录。");

// The window's look lives in a style sheet of its own, in the program's resources.
QString mainStyle()
{
    // A static library's resources are registered by hand, outside any namespace.
    initShellResources();
    QFile file(QStringLiteral(":/shell/main.qss"));
    // A missing or unreadable resource yields an empty sheet, leaving the default look.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Selects the group bar item of the sub-page now shown on `page`.
void markShownItem(const TfrmMain &window, int page)
{
    GroupBar *bar = window.groupBar(page);
    PageControl *inner = window.subPages(page);
    if (!bar || !inner)
        return;
    // The caption of the sub-page now shown; an item's mapped caption must equal it to count as a
    // match.
    const QString shown = inner->caption(inner->currentIndex());
    // The sub-page an item opens: named in the map of items that show one first, else by
    // the item's own caption, or one of a few items named otherwise.
    static const QHash<QString, QString> otherNames = {{QStringLiteral("收支科目"), QStringLiteral("科目定义")},
                                                       {QStringLiteral("网址录"), QStringLiteral("网址登录")},
                                                       {QStringLiteral("知识专栏"), QStringLiteral("股票知识")}};
    const auto subPageOf = [](const QString &caption) {
        // Lookup order is itemSubPages, then otherNames, then the caption itself. For example
        // "网址录" maps to "网址登录", "资产分布" to "账户信息", and "现金" stays "现金".
        const QString mapped = itemSubPages().value(caption, otherNames.value(caption));
        return mapped.isEmpty() ? caption : mapped;
    };
    // A selected item that already points at the shown sub-page is kept, so the first-match scan
    // below cannot move the mark to another item with the same sub-page.
    if (GroupBarLink *selected = bar->selectedItem(); selected && subPageOf(selected->text()) == shown)
        return;
    // Scans the groups in order and marks the first matching item; when nothing matches, the
    // current selection is left as it was.
    for (int g = 0; g < bar->groupCount(); ++g)
        for (GroupBarLink *link : bar->items(g))
            if (subPageOf(link->text()) == shown) {
                bar->setSelectedItem(link);
                return;
            }
}

} // namespace

TfrmMain::TfrmMain(TDM &dm, QWidget *parent) : QMainWindow(parent), m_dm(dm), m_actions(new ActionList(this))
{
    setObjectName(QStringLiteral("TfrmMain"));
    setWindowTitle(QStringLiteral("Lumeno"));
    setWindowIcon(ShellPictures::appIcon());
    setStyleSheet(mainStyle());

    // Actions must exist before buildPages, because buildGroupPage binds items to them by name.
    MainActions::Create(*m_actions);
    m_actions->setHandler(QStringLiteral("DefPwdAction"), [this] { OpenPasswordPage(); });

    buildPages();
    buildLedgerMenu();
    m_statusBar = new MainStatusBar(this);
    setStatusBar(m_statusBar);
    // The callback names the widget that receives the keyboard: the welcome page, the current
    // sub-page of a page with a sub-page stack, or otherwise the ledger area.
    m_focus = new PageFocus(this, m_statusBar, [this]() -> QWidget * {
        const int page = m_pages->currentIndex();
        if (page == WelcomeIndex)
            return m_welcome;
        if (PageControl *inner = m_subPages.value(page))
            return inner->currentPage();
        return m_ledgerArea;
    });
    // After the login every change of page, or of sub-page, starts the keyboard on it;
    // arrows walking the tab row keep it there, and Enter or Down go into the page.
    const auto focusAfterChange = [this] {
        if (m_login.loggedIn && !m_pages->tabBar()->hasFocus())
            m_focus->schedule();
    };
    connect(m_pages, &PageControl::currentChanged, this, focusAfterChange);
    m_pages->setPageEntry([this] { m_focus->apply(); });
    for (auto it = m_subPages.cbegin(); it != m_subPages.cend(); ++it) {
        connect(it.value(), &PageControl::currentChanged, this, focusAfterChange);
        // The side bar marks the item of the sub-page shown, however it was opened.
        const int page = it.key();
        // `page` is captured by value, so each connection marks the group bar of its own page.
        connect(it.value(), &PageControl::currentChanged, this, [this, page] { markShownItem(*this, page); });
    }
    FocusInView::Install(this);
    DialogsInScreen::Install(this);

    resize(1200, 760);
    // Small enough for a 1024×600 screen with its panel.
    setMinimumSize(760, 480);

    // Notices are routed to the handlers registered with addNoticeHandler.
    connect(&Notifier::instance(), &Notifier::delivered, this, &TfrmMain::onNotice);
    // Enable rules are looked at whenever the event loop runs dry, as an idle handler would.
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, m_actions, &ActionList::UpdateEnabled);
}

TfrmMain::~TfrmMain() = default;

QStringList TfrmMain::pageCaptions()
{
    return {QStringLiteral("欢迎"),     QStringLiteral("我的账户"), QStringLiteral("记账"),
            QStringLiteral("查询统计"), QStringLiteral("基础资料"), QStringLiteral("相关信息")};
}

QStringList TfrmMain::subPageCaptions(int page)
{
    QStringList captions;
    // An index out of range, or a page with no sub-pages such as the ledger page, gives an empty
    // list.
    if (page >= 0 && page < pageDefs().size())
        for (const SubPageDef &d : pageDefs()[page].subPages)
            captions << s(d.caption);
    return captions;
}

void TfrmMain::buildPages()
{
    m_pages = new PageControl(this);
    m_pages->setObjectName(QStringLiteral("MainPages"));
    m_brand = new QLabel(QStringLiteral("Lumeno"));
    m_brand->setObjectName(QStringLiteral("BrandLabel"));
    m_pages->setLeadingWidget(m_brand);
    // The rule is asked before every switch of the outer page; canChangePage keeps every page
    // except the welcome page closed until login.
    m_pages->setChangeRule([this](int from, int to) { return canChangePage(from, to); });
    connect(m_pages, &PageControl::currentChanged, this, [this](int, int to) { pageEntered(to); });

    const QStringList captions = pageCaptions();
    m_welcome = new WelcomePage;
    auto *welcome = new QWidget;
    welcome->setObjectName(s(pageDefs()[WelcomeIndex].objectName));
    welcome->setAttribute(Qt::WA_StyledBackground);
    auto *welcomeLayout = new QVBoxLayout(welcome);
    welcomeLayout->setContentsMargins(0, 0, 0, 0);
    welcomeLayout->addWidget(m_welcome);
    m_pages->addPage(welcome, captions[WelcomeIndex]);
    // Assumes the indices run consecutively from AccountsIndex to InfoIndex, in the same order as
    // pageDefs.
    for (int i = AccountsIndex; i <= InfoIndex; ++i)
        m_pages->addPage(buildGroupPage(i), captions[i]);
    setCentralWidget(m_pages);

    connect(m_welcome, &WelcomePage::loginPressed, this, &TfrmMain::TryLogin);
    connect(m_welcome, &WelcomePage::recoverPressed, this, &TfrmMain::RecoverPassword);

    // The password page is this window's own sub-page; the others are filled by their features.
    QWidget *passwordHost = subPage(QStringLiteral("登录密码"));
    // The host is the empty "登录密码" sub-page from the table; PasswordPage fills it and receives the
    // data module and this window's login state.
    m_passwordPage = new PasswordPage(m_dm, m_login, passwordHost);
    auto *passwordLayout = new QVBoxLayout(passwordHost);
    passwordLayout->setContentsMargins(0, 0, 0, 0);
    passwordLayout->addWidget(m_passwordPage);
}

QWidget *TfrmMain::buildGroupPage(int index)
{
    const PageDef &def = pageDefs()[index];
    auto *page = new QWidget;
    page->setObjectName(s(def.objectName));

    auto *bar = new GroupBar(page);
    bar->setObjectName(s(def.objectName) + QStringLiteral("GroupBar"));
    bar->setFixedWidth(176);
    m_groupBars.insert(index, bar);
    for (const GroupDef &g : def.groups) {
        const int group = bar->addGroup(s(g.caption));
        for (const ItemDef &it : g.items) {
            const QString caption = s(it.caption);
            const QString hint = s(it.hint);
            // When the action list has an action for this name, the item is bound to it. The
            // caption is passed only when it differs from the action's text; an empty string keeps
            // the action's own text.
            if (QAction *a = m_actions->action(s(it.action))) {
                bar->addItem(group, a, hint, caption == a->text() ? QString() : caption);
                continue;
            }
            GroupBarLink *link = bar->addItem(group, caption, hint, [this, caption] { runItem(caption); });
            // The caption doubles as the object name, which is how item() finds this link later.
            link->setObjectName(caption);
            // Stays disabled until setItemHandler registers a non-empty handler for this caption.
            link->setEnabled(false);
        }
    }

    QWidget *body = nullptr;
    // A page without sub-pages gets the ledger area as its body, and m_ledgerArea points at the
    // last one built.
    if (def.subPages.isEmpty()) {
        m_ledgerArea = new QWidget(page);
        m_ledgerArea->setObjectName(QStringLiteral("LedgerArea"));
        body = m_ledgerArea;
    } else {
        auto *inner = new PageControl(page);
        inner->setObjectName(s(def.objectName) + QStringLiteral("SubPages"));
        // Sub-pages are switched by the group bar and by showSubPage, never by tabs.
        inner->setTabsVisible(false);
        for (const SubPageDef &sp : def.subPages) {
            auto *sub = new QWidget;
            sub->setObjectName(s(sp.objectName));
            inner->addPage(sub, s(sp.caption));
        }
        m_subPages.insert(index, inner);
        body = inner;
    }
    body->setProperty("pageBody", true);
    body->setAttribute(Qt::WA_StyledBackground);

    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    // Stretch factor 1 gives all spare width to the body, while the bar keeps its fixed 176
    // pixels.
    layout->addWidget(body, 1);
    return page;
}

void TfrmMain::buildLedgerMenu()
{
    m_ledgerMenu = new QMenu(this);
    m_ledgerMenu->setObjectName(QStringLiteral("LedgerMenu"));
    // Each entry is the shared action itself, so its text, state and trigger are the same as
    // everywhere else the action is used.
    auto add = [this](const char *name) { m_ledgerMenu->addAction(m_actions->action(QString::fromLatin1(name))); };
    add("FinaLogEditAction");
    // Delete-and-restore is offered as plain "删除"; direct deletion is never offered here.
    QAction *delBack = m_actions->action(QStringLiteral("FinaLogDelBackAction"));
    QAction *del = m_ledgerMenu->addAction(QStringLiteral("删除"));
    del->setObjectName(QStringLiteral("LedgerMenuDelete"));
    // The "删除" entry copies FinaLogDelBackAction's enabled state now and on every later change,
    // and triggering the entry triggers that action.
    del->setEnabled(delBack->isEnabled());
    connect(del, &QAction::triggered, delBack, &QAction::trigger);
    connect(delBack, &QAction::changed, del, [del, delBack] { del->setEnabled(delBack->isEnabled()); });
    m_ledgerMenu->addSeparator();
    add("FinaLogBackOutAction");
    add("FinaLogBackInAction");
    add("FinaLogHadBackAction");
    m_ledgerMenu->addSeparator();
    add("FinaLogEditBalAction");
    add("FinaLogExportAction");
}

GroupBar *TfrmMain::groupBar(int page) const
{
    return m_groupBars.value(page);
}

PageControl *TfrmMain::subPages(int page) const
{
    return m_subPages.value(page);
}

QWidget *TfrmMain::subPage(const QString &caption) const
{
    // Returns the first sub-page with this caption in any stack, or null when no stack has one.
    for (PageControl *inner : m_subPages) {
        const int i = inner->indexOf(caption);
        if (i >= 0)
            return inner->page(i);
    }
    return nullptr;
}

bool TfrmMain::showSubPage(const QString &caption)
{
    for (auto it = m_subPages.cbegin(); it != m_subPages.cend(); ++it) {
        const int i = it.value()->indexOf(caption);
        if (i < 0)
            continue;
        // The outer switch passes through the change rule. Before login it fails, and the sub-page
        // stays unchanged.
        if (!m_pages->setCurrentIndex(it.key()))
            return false;
        return it.value()->setCurrentIndex(i);
    }
    return false;
}

QWidget *TfrmMain::calendarPlace() const
{
    return m_welcome->calendarPlace();
}

GroupBarLink *TfrmMain::item(const QString &caption) const
{
    for (GroupBar *bar : m_groupBars)
        if (GroupBarLink *link = bar->findChild<GroupBarLink *>(caption))
            return link;
    return nullptr;
}

void TfrmMain::setItemHandler(const QString &caption, std::function<void()> handler)
{
    // An empty std::function disables the link. Registering the same caption again replaces the
    // earlier handler.
    const bool wired = bool(handler);
    m_itemHandlers.insert(caption, std::move(handler));
    if (GroupBarLink *link = item(caption))
        link->setEnabled(wired);
}

void TfrmMain::runItem(const QString &caption)
{
    const QString sub = itemSubPages().value(caption);
    // An item listed in itemSubPages shows its sub-page first, and if that switch is refused the
    // handler does not run. Any other item just runs its handler, if one is set.
    if (!sub.isEmpty() && !showSubPage(sub))
        return;
    if (const std::function<void()> handler = m_itemHandlers.value(caption))
        ActionList::Guarded(handler);
}

void TfrmMain::setPageEnterHandler(int page, std::function<void()> handler)
{
    m_pageEnter.insert(page, std::move(handler));
}

void TfrmMain::addNoticeHandler(Notice notice, std::function<void(int)> handler)
{
    // Notices keep a list, so several handlers per notice run in registration order. Page-entry
    // and login-step handlers keep one each, and a later one replaces the earlier.
    m_noticeHandlers[int(notice)].append(std::move(handler));
}

void TfrmMain::setLoginStep(LoginStep step, std::function<void()> handler)
{
    m_loginSteps.insert(int(step), std::move(handler));
}

void TfrmMain::ResetPages()
{
    // Each stack returns to its first sub-page before the outer page goes back to welcome, which
    // the change rule always allows.
    for (PageControl *inner : m_subPages)
        inner->setCurrentIndex(0);
    m_pages->setCurrentIndex(WelcomeIndex);
    // From here canChangePage refuses every page but the welcome page until the next login.
    m_login.loggedIn = false;
}

void TfrmMain::SetTitle(const QString &title)
{
    setWindowTitle(title);
    m_brand->setText(title);
    m_welcome->setTitle(title);
}

void TfrmMain::PrepareWindow() {}

bool TfrmMain::canChangePage(int from, int to)
{
    if (to == WelcomeIndex)
        return true;
    if (!m_login.loggedIn)
        return false;
    // Leaving the Basics page hides the diary search window, if one is set, and the switch then
    // goes ahead.
    if (from == BasicsIndex && m_diarySearch)
        m_diarySearch->hide();
    return true;
}

void TfrmMain::pageEntered(int to)
{
    if (const std::function<void()> handler = m_pageEnter.value(to))
        ActionList::Guarded(handler);
}

void TfrmMain::onNotice(Notice notice, int param)
{
    // The list is copied, so a handler registered during delivery does not change this loop. Each
    // handler runs in its own ActionList::Guarded call.
    const QList<std::function<void(int)>> handlers = m_noticeHandlers.value(int(notice));
    for (const std::function<void(int)> &handler : handlers)
        ActionList::Guarded([&] { handler(param); });
}

void TfrmMain::runStep(LoginStep step)
{
    if (const std::function<void()> handler = m_loginSteps.value(int(step)))
        ActionList::Guarded(handler);
}

void TfrmMain::ShowLogin()
{
    QLineEdit *field = m_welcome->passwordEdit();
    // Focus goes to the password field before the checks below, which may close the window
    // instead.
    field->setFocus();
    if (!m_dm.IsOpen()) {
        close();
        return;
    }
    SysCfg cfg;
    try {
        cfg = m_dm.ReadSysCfg();
    } catch (const DbError &e) {
        // Without the settings the password cannot be checked; the book is unusable.
        Prompter::current().message(Prompter::Icon::Critical, QCoreApplication::applicationName(), e.message());
        close();
        return;
    }
    // With no settings row or no login password, login finishes at once with an empty session
    // password.
    if (!cfg.present || cfg.loginPwd.isEmpty()) {
        m_login.sessionPassword.clear();
        FinishLogin();
        return;
    }
    m_welcome->setPageHint(kWelcomeHint);
    // Counting starts at 1, and TryLogin adds one before each check and closes above 3. So the
    // first two presses are checked, and the third closes the window.
    m_login.attempts = 1;
    m_login.password = cfg.loginPwd;
    m_login.question = cfg.pwdQuestion;
    m_login.answer = cfg.pwdAnswer;
    m_login.recoveryEnabled = cfg.pwdFoundEnabled;
    // When the stored password is still the initial one, it is filled in and selected: pressing
    // login accepts it, and typing replaces it.
    if (PasswordStore::IsInitialPassword(m_dm.db(), cfg.loginPwd)) {
        field->setText(PasswordStore::initialPassword());
        field->selectAll();
    }
    m_welcome->recoverLink()->setEnabled(cfg.pwdFoundEnabled);
}

void TfrmMain::TryLogin()
{
    // Once logged in, further presses are ignored and are not counted.
    if (m_login.loggedIn)
        return;
    ++m_login.attempts;
    if (m_login.attempts > 3) {
        close();
        return;
    }
    QLineEdit *field = m_welcome->passwordEdit();
    QString accepted;
    if (PasswordStore::VerifyLogin(m_login.password, field->text(), &accepted)) {
        // The accepted text becomes the session password, the key that unlockWebPasswords uses.
        m_login.sessionPassword = accepted;
        FinishLogin();
        return;
    }
    ShowWarning(QStringLiteral("您输入的密码不对，请重试！"));
    field->selectAll();
    field->setFocus();
}

void TfrmMain::FinishLogin()
{
    // Set first, so that the page switch below passes canChangePage.
    m_login.loggedIn = true;
    unlockWebPasswords();
    m_welcome->showLoggedIn(true);
    m_welcome->passwordEdit()->clear();
    runStep(LoginStep::VersionCheck);
    // Handlers are attached before the enable rules are evaluated, and the ledger step runs before
    // the accounts page opens.
    m_actions->AttachHandlers();
    m_actions->UpdateEnabled();
    runStep(LoginStep::LoadLedger);
    m_pages->setCurrentIndex(AccountsIndex);
    // Runs the asset item as a click would: it shows "账户信息" and then the item's handler, if
    // registered. The next line marks the item in the bar.
    runItem(QStringLiteral("资产分布"));
    groupBar(AccountsIndex)->setSelectedItem(item(QStringLiteral("资产分布")));
    runStep(LoginStep::MonthBudget);
    m_welcome->setPageHint({});
    runStep(LoginStep::TipsTimer);
    runStep(LoginStep::DueEntries);
    m_focus->schedule();
}

void TfrmMain::unlockWebPasswords()
{
    // The web book's passwords open only with the key of the password in force; without
    // it the book shows them locked, and the rest of the program works as before.
    QString why;
    try {
        // Copies kept from before the passwords were sealed are sealed first, so that a
        // crash in between leaves the book to start the same work again.
        if (WebPasswordVault::HasPlainPasswords(m_dm.db()))
            SealSecretsInBackups(DataPaths(QFileInfo(m_dm.filePath()).absolutePath()).backupDir(),
                                 m_login.sessionPassword);
        WebPasswordVault::instance().Unlock(m_dm.db(), m_login.sessionPassword);
        return;
    } catch (const DbError &e) {
        why = e.message();
    } catch (const WebPasswordVault::Unavailable &e) {
        why = e.why();
    } catch (const std::bad_alloc &) {
        why = QStringLiteral("没有足够的内存计算密钥");
    } catch (const std::exception &e) {
        why = QString::fromLocal8Bit(e.what());
    }
    // Every caught failure ends here with its reason; login has already succeeded and carries on.
    ShowWarning(WebPasswordVault::unlockFailedMessage(why));
}

void TfrmMain::OpenPasswordPage()
{
    // The sub-page is shown only when the password page agrees to open.
    if (m_passwordPage->Open())
        showSubPage(QStringLiteral("登录密码"));
}

void TfrmMain::RecoverPassword()
{
    if (!m_login.recoveryEnabled)
        return;
    const std::optional<QString> typed = Prompter::current().input(
        QStringLiteral("找回密码"), m_login.question + QStringLiteral("　　　　"), QString());
    // A cancelled prompt yields no value and ends here without a warning.
    if (!typed)
        return;
    const std::optional<QString> password = PasswordStore::OpenRecovery(m_login.answer, *typed);
    if (!password)
        ShowWarning(QStringLiteral("答案不正确!"));
    else
        ShowInfo(QStringLiteral("您的密码是:") + *password);
}

void TfrmMain::RestoreFromHotKey()
{
    ForegroundWindow::Bring(this);
}

bool TfrmMain::event(QEvent *event)
{
    // Hints show as tool tips; the status bar keeps its panes.
    if (event->type() == QEvent::StatusTip)
        return true;
    return QMainWindow::event(event);
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only the first show starts the login; later shows do nothing more.
    if (m_shown)
        return;
    m_shown = true;
    // Queued, so ShowLogin runs from the event loop after this show has finished.
    QMetaObject::invokeMethod(this, &TfrmMain::ShowLogin, Qt::QueuedConnection);
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // The base class settles whether the close is accepted, and only an accepted close ends the
    // event loop below.
    QMainWindow::closeEvent(event);
    // The window is the program: closing it ends the event loop, and the program's entry
    // runs the shutdown sequence.
    if (event->isAccepted())
        QCoreApplication::exit(0);
}

} // namespace lumeno::ui
