// The trend and statistics tabs in the main window: each action shows its tab and runs it
// once; entering the page gives the tabs their accounts and this month.

#include "../shell/ShellFixture.h"

#include "app/Features.h"
#include "ui/reports/BalanceTrendTab.h"
#include "ui/reports/CategoryStatisticsTab.h"
#include "ui/reports/ComparisonTab.h"
#include "ui/reports/DistributionTab.h"
#include "ui/reports/KindStatisticsTab.h"
#include "ui/reports/PeriodFields.h"
#include "ui/reports/QueryFeature.h"

#include <QAction>
#include <QComboBox>

using namespace lumeno;
using namespace lumeno::ui;
using lumeno::test::ShellFixture;

namespace {

// The five tab classes share no shown base that has isOpen(), so each is tried in turn. Any other
// widget counts as not open, which fails the check after the trigger.
bool isOpen(QWidget *tab)
{
    if (auto *t = qobject_cast<BalanceTrendTab *>(tab))
        return t->isOpen();
    if (auto *t = qobject_cast<KindStatisticsTab *>(tab))
        return t->isOpen();
    if (auto *t = qobject_cast<CategoryStatisticsTab *>(tab))
        return t->isOpen();
    if (auto *t = qobject_cast<ComparisonTab *>(tab))
        return t->isOpen();
    if (auto *t = qobject_cast<DistributionTab *>(tab))
        return t->isOpen();
    return false;
}

} // namespace

class TestStatisticsFeature : public QObject
{
    Q_OBJECT
private slots:
    // One data row per tab from MonthTrend through YearStat, each named by its action. The loop
    // counts on these enum values being consecutive.
    void actionsShowAndRunTheirTabs_data()
    {
        QTest::addColumn<int>("tab");
        for (int t = QueryFeature::MonthTrend; t <= QueryFeature::YearStat; ++t)
            QTest::newRow(QueryFeature::actionName(QueryFeature::Tab(t)).toLatin1().constData()) << t;
    }
    void actionsShowAndRunTheirTabs()
    {
        QFETCH(int, tab);
        // Each row builds a fresh book and window with a single account, 钱包.
        ShellFixture f;
        f.book.dm().LoadDictionaries();
        f.book.addAccount(1, QStringLiteral("钱包"));
        f.start();
        app::InstallFeatures(*f.window, f.book.dm());
        f.logIn();
        f.clickTab(TfrmMain::QueryIndex);

        const auto t = QueryFeature::Tab(tab);
        QWidget *page = QueryFeature::of(*f.window)->tabPage(t);
        // The tab widget's object name is the action name with "Action" changed to "Tab".
        // replace() works on the returned copy, not on anything QueryFeature holds.
        QWidget *widget = page->findChild<QWidget *>(
            QueryFeature::actionName(t).replace(QStringLiteral("Action"), QStringLiteral("Tab")));
        QVERIFY(widget);
        // Entering the page prepares the tab but does not run it.
        QVERIFY(!isOpen(widget));
        // Trend tabs preselect the first account, while statistics tabs preselect 所有. Each check
        // applies only if the widget has that box.
        if (auto *accounts = widget->findChild<QComboBox *>(QStringLiteral("TrendAccount")))
            QCOMPARE(accounts->currentText(), QStringLiteral("钱包"));
        if (auto *accounts = widget->findChild<QComboBox *>(QStringLiteral("StatAccount")))
            QCOMPARE(accounts->currentText(), QStringLiteral("所有"));
        if (auto *period = widget->findChild<PeriodFields *>())
            QCOMPARE(period->period().from.day(), 1);

        f.window->actions().UpdateEnabled();
        QAction *action = f.window->actions().action(QueryFeature::actionName(t));
        QVERIFY(action->isEnabled());
        action->trigger();
        // The sub-page index equals the tab's enum value.
        QCOMPARE(f.window->subPages(TfrmMain::QueryIndex)->currentIndex(), tab);
        QVERIFY(isOpen(widget));
    }
};

QTEST_MAIN(TestStatisticsFeature)
#include "tst_statisticsfeature.moc"
