/*
 * Installs the record pages into the main window. Each page is created once, placed in the
 * sub-page host of its name, and wired to the window's actions and notices. Action handlers call
 * the page's own methods, and each page's main action shows its sub-page first. Delete actions are
 * enabled only while the page's book has rows. The accessors find a page again by looking for a
 * direct child of the named host.
 */
#include "ui/records/RecordsFeature.h"

#include "core/data/Notifier.h"
#include "core/data/TDM.h"
#include "ui/records/CustInfoPage.h"
#include "ui/records/LogInfoPage.h"
#include "ui/records/PlanInfoPage.h"
#include "ui/records/TLogInfoQueryForm.h"
#include "ui/records/TopicInfoPage.h"
#include "ui/records/WebInfoPage.h"
#include "ui/shell/ActionList.h"
#include "ui/shell/TfrmMain.h"

#include <QVBoxLayout>

namespace lumeno::ui {

namespace {

template <typename Page> Page *placeOn(QWidget *host, Page *page)
{
    // The page fills its host with no margins.
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    return page;
}

template <typename Page> Page *pageOn(const TfrmMain &window, const QString &subPage)
{
    QWidget *host = window.subPage(subPage);
    // Null when the window has no such sub-page or holds no page of that type there. Only direct
    // children are searched, which is where placeOn puts them.
    return host ? host->findChild<Page *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

CustInfoPage *RecordsFeature::custPage(const TfrmMain &window)
{
    return pageOn<CustInfoPage>(window, QStringLiteral("通讯录"));
}

WebInfoPage *RecordsFeature::webPage(const TfrmMain &window)
{
    return pageOn<WebInfoPage>(window, QStringLiteral("网址登录"));
}

PlanInfoPage *RecordsFeature::planPage(const TfrmMain &window)
{
    return pageOn<PlanInfoPage>(window, QStringLiteral("理财计划"));
}

LogInfoPage *RecordsFeature::logPage(const TfrmMain &window)
{
    return pageOn<LogInfoPage>(window, QStringLiteral("记事"));
}

TopicInfoPage *RecordsFeature::topicPage(const TfrmMain &window)
{
    return pageOn<TopicInfoPage>(window, QStringLiteral("专题"));
}

void RecordsFeature::Install(TfrmMain &window, TDM &dm)
{
    ActionList &a = window.actions();
    auto handler
        = [&a](const char16_t *name, std::function<void()> h) { a.setHandler(QString::fromUtf16(name), std::move(h)); };
    auto rule = [&a](const char16_t *name, std::function<bool()> r) {
        a.setEnableRule(QString::fromUtf16(name), std::move(r));
    };

    // 通讯录
    CustInfoPage *cust = placeOn(window.subPage(QStringLiteral("通讯录")), new CustInfoPage(dm, a));
    // Shows the sub-page, then calls the page's Show.
    handler(u"CustInfoAction", [&window, cust] {
        window.showSubPage(QStringLiteral("通讯录"));
        cust->Show();
    });
    handler(u"CustInfoQueryAction", [cust] { cust->Query(); });
    handler(u"CustInfoAddAction", [cust] { cust->Add(); });
    handler(u"CustInfoDelAction", [cust] { cust->Delete(); });
    handler(u"CustInfoAllAction", [cust] { cust->ShowAll(); });
    // Delete is enabled only while the book has at least one row.
    rule(u"CustInfoDelAction", [cust] { return cust->book().rowCount() > 0; });
    // When the notice comes, the page refills its type filter; the int argument is not used.
    window.addNoticeHandler(Notice::CustTypesLoaded, [cust](int) { cust->RefillTypes(); });

    // 网址录
    WebInfoPage *web = placeOn(window.subPage(QStringLiteral("网址登录")), new WebInfoPage(dm, a));
    handler(u"WebInfoAction", [&window, web] {
        window.showSubPage(QStringLiteral("网址登录"));
        web->Show();
    });
    handler(u"WebInfoQueryAction", [web] { web->Query(); });
    handler(u"WebInfoAddAction", [web] { web->Add(); });
    handler(u"WebInfoDelAction", [web] { web->Delete(); });
    rule(u"WebInfoDelAction", [web] { return web->book().rowCount() > 0; });
    window.addNoticeHandler(Notice::WebTypesLoaded, [web](int) { web->RefillTypes(); });

    // 理财计划
    PlanInfoPage *plan = placeOn(window.subPage(QStringLiteral("理财计划")), new PlanInfoPage(dm, a));
    handler(u"PlanInfoAction", [&window, plan] {
        window.showSubPage(QStringLiteral("理财计划"));
        plan->Show();
    });
    handler(u"PlanInfoQueryAction", [plan] { plan->Query(); });
    handler(u"PlanInfoAddAction", [plan] { plan->Add(); });
    handler(u"PlanInfoDelAction", [plan] { plan->Delete(); });
    // The plan page gets no types notice, because its status filter is a fixed list.
    rule(u"PlanInfoDelAction", [plan] { return plan->book().rowCount() > 0; });

    // 记事
    LogInfoPage *log = placeOn(window.subPage(QStringLiteral("记事")), new LogInfoPage(dm, a));
    handler(u"LogInfoAction", [&window, log] {
        window.showSubPage(QStringLiteral("记事"));
        // The diary page opens the entry of the chosen period instead of calling a Show.
        log->OpenDiaryEntry();
    });
    handler(u"LogInfoQueryAction", [log] { log->SearchDiary(); });
    // Hands the main window the diary's search result window.
    window.setDiarySearchWindow(log->searchWindow());
    // When the current diary search result changes, the page retitles itself.
    window.addNoticeHandler(Notice::DiaryCurrentChanged, [log](int) { log->ShowSearchTitle(); });

    // 专题
    TopicInfoPage *topic = placeOn(window.subPage(QStringLiteral("专题")), new TopicInfoPage(dm, a));
    handler(u"TopicInfoAction", [&window, topic] {
        window.showSubPage(QStringLiteral("专题"));
        topic->Show();
    });
    handler(u"TopicInfoQueryAction", [topic] { topic->Query(); });
    handler(u"TopicInfoAddAction", [topic] { topic->Add(); });
    handler(u"TopicInfoDelAction", [topic] { topic->Delete(); });
    rule(u"TopicInfoDelAction", [topic] { return topic->book().rowCount() > 0; });
    window.addNoticeHandler(Notice::TopicTypesLoaded, [topic](int) { topic->RefillTypes(); });
}

} // namespace lumeno::ui
