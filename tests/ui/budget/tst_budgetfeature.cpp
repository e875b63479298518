/*
 * Exercises the budget feature through the full main window. It covers the page grid where budgets
 * are typed, the stat tab that sets a month's budgets against its spending, the overview panel,
 * and the notices raised when spending crosses a threshold. The Book fixture adds a cash account.
 * Its helpers look up a category id by name, open the window with every feature installed and the
 * user logged in, and post an expense through IncomeExpenseEntry. Budgets are written through the
 * grid or directly with Budgets::Set, and read back with Budgets::Find. Notices are checked in the
 * status-bar tip, the tray message, the tBudgetNotice table and the notice strip.
 */
#include "../shell/ShellFixture.h"

#include "app/Features.h"
#include "core/budget/Budgets.h"
#include "core/data/Sql.h"
#include "core/entry/IncomeExpenseEntry.h"
#include "core/ledger/Accounts.h"
#include "ui/budget/BudgetFeature.h"
#include "ui/budget/BudgetPage.h"
#include "ui/budget/BudgetProgressView.h"
#include "ui/budget/BudgetStatTab.h"
#include "ui/shell/MainStatusBar.h"
#include "ui/shell/NoticeStrip.h"
#include "ui/shell/ShellConveniences.h"
#include "TestValues.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

using namespace lumeno;
using lumeno::test::ShellFixture;
using lumeno::ui::BudgetFeature;
using lumeno::ui::TfrmMain;

namespace {

// yuan is another name for lumeno::test::m and builds every amount in this file.
constexpr auto yuan = lumeno::test::m;

// First day of the current month, the form in which every budget month below is given. It makes
// the panel and notice tests follow the clock.
QDate thisMonth()
{
    const QDate d = QDate::currentDate();
    return QDate(d.year(), d.month(), 1);
}

struct Book : ShellFixture {
    int wallet = 0;

    Book()
    {
        book.dm().LoadDictionaries();
        // The wallet's id is kept so that every posted expense is drawn from it.
        wallet = Accounts::Save(book.dm(), {0, AccountType::Cash, QStringLiteral("钱包"), yuan("1000"), QString()},
                                Money());
    }
    int category(const QString &name) const
    {
        // Category ids come from dFinaItemInfo by their visible name.
        return book.scalar(QStringLiteral("select FinaItemID from dFinaItemInfo where FinaItemName=?"), {name}).toInt();
    }
    // start() must come before InstallFeatures, which needs the window, and logIn() comes last.
    // feature() and every page lookup are only usable after this returns.
    TfrmMain &open()
    {
        start();
        app::InstallFeatures(*window, book.dm());
        logIn();
        return *window;
    }
    BudgetFeature &feature() const { return *BudgetFeature::of(*window); }
    // An expense as the dialog writes it, which tells the main window it was saved.
    void expense(const QString &categoryName, const char *amount, const QDateTime &when = {})
    {
        IncomeExpenseEntry e(book.dm());
        // QVERIFY in this void helper returns only from the helper on failure; the calling test
        // carries on.
        QVERIFY(e.OpenNew(BusinessKind::Expense, category(categoryName)));
        e.finaId = wallet;
        // The default argument is an invalid QDateTime, which leaves the date that OpenNew gave
        // the entry.
        if (when.isValid())
            e.busiDate = when;
        e.SetLineAmount(0, yuan(amount));
        QVERIFY(e.Post());
    }
};

} // namespace

class TestBudgetFeature : public QObject
{
    Q_OBJECT
private slots:
    // The 预算 page: a typed amount is saved at once, a repeating one shows in the
    // months after, a refused text is not saved, 沿用上月 fills an empty month only.
    void budgetPage()
    {
        Book f;
        TfrmMain &w = f.open();
        w.runItem(QStringLiteral("预算"));
        ui::BudgetPage *page = f.feature().page();
        QVERIFY(page->isVisible());
        page->setMonth(QDate(2026, 3, 1));
        QTableWidget *grid = page->grid();
        // Row 0 is the total row for the kind, and categories follow it.
        QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("全部支出"));
        const int food = page->rowOf(f.category(QStringLiteral("餐饮")));
        const int lunch = page->rowOf(f.category(QStringLiteral("午餐")));
        // The child category comes after its parent and is shown indented by four spaces.
        QVERIFY(food > 0 && lunch > food);
        QCOMPARE(grid->item(lunch, 0)->text(), QStringLiteral("    午餐"));

        // The repeat box in column 2 is checked before the amount is typed, so the saved budget
        // carries repeat.
        grid->item(food, 2)->setCheckState(Qt::Checked);
        grid->item(food, 1)->setText(QStringLiteral("1,200.5"));
        // The typed text is rewritten to a plain two-decimal form after the edit is handled, hence
        // QTRY. For example, "1,200.5" becomes "1200.50".
        QTRY_COMPARE(grid->item(food, 1)->text(), QStringLiteral("1200.50"));
        // The budget was typed for March but is looked up in May, which only finds it because it
        // repeats. toShortString drops the trailing zero, giving "1200.5".
        const std::optional<Budget> saved
            = Budgets::Find(f.book.db(), QDate(2026, 5, 1), BusinessKind::Expense, f.category(QStringLiteral("餐饮")));
        QVERIFY(saved && saved->repeat);
        QCOMPARE(saved->amount.toShortString(), QStringLiteral("1200.5"));

        // Text that is not a number is refused with a prompt, the cell is cleared, and no March
        // budget for the child exists afterwards.
        grid->item(lunch, 1)->setText(QStringLiteral("abc"));
        QCOMPARE(f.prompter.lastText(), QStringLiteral("预算金额必须是不小于0的数字!"));
        QTRY_COMPARE(grid->item(lunch, 1)->text(), QString());
        QVERIFY(!Budgets::Find(f.book.db(), QDate(2026, 3, 1), BusinessKind::Expense,
                               f.category(QStringLiteral("午餐"))));

        page->setMonth(QDate(2026, 4, 1));
        // April has no budget of its own and shows March's repeating amount and checked box.
        QCOMPARE(grid->item(food, 1)->text(), QStringLiteral("1200.50"));
        QCOMPARE(grid->item(food, 2)->checkState(), Qt::Checked);

        // March has budgets of its own; May has none and copies April's
        page->setMonth(QDate(2026, 3, 1));
        page->findChild<QPushButton *>(QStringLiteral("BudgetCopy"))->click();
        // March already holds the repeating food budget, so copying the previous month is refused.
        QCOMPARE(f.prompter.lastText(), QStringLiteral("本月已经有预算了, 不能沿用上月!"));
        // Switching to income changes the total row's caption; category id 0 is that total row in
        // the Find below.
        page->setKind(BusinessKind::Income);
        QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("全部收入"));
        grid->item(0, 1)->setText(QStringLiteral("9000"));
        QTRY_COMPARE(grid->item(0, 1)->text(), QStringLiteral("9000.00"));
        QVERIFY(Budgets::Find(f.book.db(), QDate(2026, 3, 1), BusinessKind::Income, 0));
    }

    // 预算执行: the month's budgets against what was spent, with the bar chart of both.
    void budgetStatTab()
    {
        Book f;
        TfrmMain &w = f.open();
        const QDate month(2026, 3, 1);
        f.expense(QStringLiteral("午餐"), "45.5", QDateTime(QDate(2026, 3, 2), QTime(12, 0)));
        f.expense(QStringLiteral("餐饮"), "20", QDateTime(QDate(2026, 3, 3), QTime(12, 0)));
        f.expense(QStringLiteral("打车"), "60", QDateTime(QDate(2026, 3, 4), QTime(12, 0)));
        // Midnight on April 1 lies just outside March, so this 500 must not count in March's
        // figures.
        f.expense(QStringLiteral("午餐"), "500", QDateTime(QDate(2026, 4, 1), QTime(0, 0)));
        // Category 0 is the total budget of the kind, as the first row of the table shows.
        Budgets::Set(f.book.db(), month, BusinessKind::Expense, 0, yuan("100"), false);
        Budgets::Set(f.book.db(), month, BusinessKind::Expense, f.category(QStringLiteral("餐饮")), yuan("80"), false);
        Budgets::Set(f.book.db(), month, BusinessKind::Expense, f.category(QStringLiteral("交通")), yuan("200"), false);

        ui::BudgetStatTab *tab = f.feature().statTab();
        tab->setMonth(month);
        w.runItem(QStringLiteral("预算执行"));
        QVERIFY(tab->isVisible());
        ui::BudgetProgressView *table = tab->table();
        QCOMPARE(table->rowCount(), 3);
        // The total counts all three March expenses: 45.5 + 20 + 60 = 125.5 against 100, leaving
        // -25.50 and 125.5%.
        QCOMPARE(table->rowTexts(0), (QStringList{QStringLiteral("全部支出"), QStringLiteral("100.00"),
                                                  QStringLiteral("125.50"), QStringLiteral("-25.50"),
                                                  QStringLiteral("125.5%")}));
        // Food counts its child's 45.5 plus its own 20 = 65.5 against 80, leaving 14.50 and 81.9%
        // (65.5 / 80 = 0.81875).
        QCOMPARE(table->rowTexts(1), (QStringList{QStringLiteral("餐饮"), QStringLiteral("80.00"),
                                                  QStringLiteral("65.50"), QStringLiteral("14.50"),
                                                  QStringLiteral("81.9%")}));
        // The taxi expense is counted under transport: 60 against 200, leaving 140.00 and 30.0%.
        QCOMPARE(table->rowTexts(2), (QStringList{QStringLiteral("交通"), QStringLiteral("200.00"),
                                                  QStringLiteral("60.00"), QStringLiteral("140.00"),
                                                  QStringLiteral("30.0%")}));
        // Over 100% is red, 81.9% is orange and 30% is green.
        QCOMPARE(table->progress()[0].state, BudgetLevel::Red);
        QCOMPARE(table->progress()[1].state, BudgetLevel::Orange);
        QCOMPARE(table->progress()[2].state, BudgetLevel::Green);
        QCOMPARE(tab->summary()->text(), QStringLiteral("2026年3月 共3项预算，其中1项已超支。"));

        QChart *chart = tab->chartView()->chart();
        QCOMPARE(chart->series().size(), 1);
        auto *bars = qobject_cast<QBarSeries *>(chart->series().first());
        QVERIFY(bars);
        // Bar set 0 holds the budgets and set 1 the spending. Each set has one value per table
        // row, in the same order.
        QCOMPARE(bars->barSets().size(), 2);
        QCOMPARE(bars->barSets()[0]->label(), QStringLiteral("预算"));
        QCOMPARE(bars->barSets()[1]->at(0), 125.5);
        QCOMPARE(bars->barSets()[0]->at(2), 200.0);

        tab->setMonth(QDate(2026, 5, 1));
        // The new month is queried explicitly. None of the expenses fall in May, and May has no
        // budgets.
        tab->Query();
        QCOMPARE(table->rowCount(), 0);
        QCOMPARE(tab->summary()->text(), QStringLiteral("2026年5月没有预算。"));
    }

    // After login the overview shows this month's budget beside the balances; an entry
    // that passes 80% and then 100% is told once each in the tip pane, and as a tray
    // message while the window is hidden.
    void monthPanelAndNotices()
    {
        Book f;
        // The repeating food budget of 100 is set before the window opens, so the panel built at
        // login already has one row.
        Budgets::Set(f.book.db(), thisMonth(), BusinessKind::Expense, f.category(QStringLiteral("餐饮")), yuan("100"),
                     true);
        TfrmMain &w = f.open();
        ui::BudgetProgressView *panel = f.feature().monthPanel();
        QVERIFY(panel && panel->isVisible());
        QCOMPARE(panel->rowCount(), 1);
        QCOMPARE(panel->rowTexts(0).first(), QStringLiteral("餐饮"));
        QCOMPARE(panel->rowTexts(0).last(), QStringLiteral("0.0%"));

        ui::MainStatusBar *bar = w.mainStatusBar();
        // Expenses here take the entry's default date, which the test needs to fall in
        // thisMonth(). The 50 brings food to 50%, below the first threshold.
        f.expense(QStringLiteral("午餐"), "50");
        // A short wait gives a wrongly raised notice the chance to appear before the check.
        QTest::qWait(50);
        QVERIFY(!bar->tip().contains(QStringLiteral("预算提醒")));
        // 50 + 35 = 85 crosses 80%, which yields the first notice.
        f.expense(QStringLiteral("晚餐"), "35");
        QTRY_VERIFY(bar->tip().startsWith(QStringLiteral("预算提醒：[餐饮]")));
        QVERIFY(bar->tip().contains(QStringLiteral("已用去预算100.00元的85%")));
        QCOMPARE(panel->rowTexts(0).last(), QStringLiteral("85.0%"));

        bar->setTip(QString());
        // 90% is still between the thresholds. With the tip cleared, this check shows that the 80%
        // notice is not told a second time.
        f.expense(QStringLiteral("早餐"), "5");
        QTest::qWait(50);
        QCOMPARE(bar->tip(), QString());

        ui::ShellConveniences *shell = ui::ShellConveniences::of(w);
        // The tray probe is replaced by a lambda returning true before the window is hidden.
        shell->setTrayProbe([] { return true; });
        w.hide();
        // 90 + 20 = 110 crosses 100%, which yields the second notice as a tray message.
        f.expense(QStringLiteral("早餐"), "20");
        QTRY_VERIFY(shell->lastTrayMessage().contains(QStringLiteral("超过预算100.00元（110%）")));
        QVERIFY(shell->lastTrayMessage().startsWith(QStringLiteral("预算提醒\n")));
        // One row per crossing is recorded, two in all.
        QCOMPARE(f.book.scalar(QStringLiteral("select count(*) from tBudgetNotice")).toInt(), 2);

        // Both notices stay listed above the page, whatever the tips do, until 知道了.
        ui::NoticeStrip *strip = shell->noticeStrip();
        QCOMPARE(strip->notices().size(), 2);
        QVERIFY(strip->notices().at(0).startsWith(QStringLiteral("预算提醒：[餐饮]")));
        QVERIFY(strip->notices().at(1).contains(QStringLiteral("超过预算100.00元（110%）")));
        w.show();
        QVERIFY(strip->isVisible());
        QTest::mouseClick(strip->acknowledgeButton(), Qt::LeftButton);
        QVERIFY(!strip->isVisible());
        QVERIFY(strip->notices().isEmpty());
    }

    // Raising an expense of an earlier month, recorded long ago, past its month's budget
    // is told as well.
    void editOfAnEarlierMonthIsTold()
    {
        Book f;
        // Two months back, so neither the budget nor the expense lies in the current month.
        const QDate earlier = thisMonth().addMonths(-2);
        Budgets::Set(f.book.db(), earlier, BusinessKind::Expense, f.category(QStringLiteral("餐饮")), yuan("100"),
                     false);
        f.open();
        // The tenth day of the earlier month, at noon.
        const QDateTime lunch(earlier.addDays(9), QTime(12, 0));
        f.expense(QStringLiteral("午餐"), "40", lunch);
        const int batchNo = f.book.scalar(QStringLiteral("select max(BatchNo) from tFinaBatch")).toInt();
        // OccurDate of the just-posted batch is moved into the same earlier month, so the entry
        // looks recorded back then.
        f.book.exec(QStringLiteral("update tFinaBatch set OccurDate=? where BatchNo=?"),
                    {sql::dateTimeText(lunch), batchNo});
        // Pending events from the first post are handled before the strip is cleared, so only
        // notices from the edit remain to be counted.
        QCoreApplication::processEvents();
        ui::NoticeStrip *strip = ui::ShellConveniences::of(*f.window)->noticeStrip();
        strip->acknowledge();

        IncomeExpenseEntry e(f.book.dm());
        QVERIFY(e.OpenEdit(batchNo));
        // Raising the amount from 40 to 150 takes the earlier month to 150% of its budget of 100.
        e.SetLineAmount(0, yuan("150"));
        QVERIFY(e.Post());
        QTRY_COMPARE(strip->notices().size(), 1);
        QVERIFY(strip->notices().first().contains(
            QStringLiteral("[餐饮] %1已支出150.00元，超过预算100.00元（150%）").arg(earlier.toString(QStringLiteral("yyyy年M月")))));
    }

    void monthPanelWithoutBudgets()
    {
        Book f;
        f.open();
        // With no budget this month, the panel is hidden and a note takes its place.
        QVERIFY(f.feature().monthPanel()->isHidden());
        QCOMPARE(f.feature().monthNote()->text(), QStringLiteral("本月还没有预算，可在[基础资料]-->[预算]处设定。"));
    }
};

QTEST_MAIN(TestBudgetFeature)
#include "tst_budgetfeature.moc"
