/*
 * Drives the five trend and statistics tabs as standalone widgets over a ReportBook, with a fixed
 * "today" so no result depends on the clock. prepare() copies what entering the page does: it
 * reads the accounts again and calls Prepare with the given date, after which a query runs through
 * RunQuery or a click on the query button. The tests check the grid rows, the footers and
 * summaries, and the switch between the table and the chart, which are pages of a stack, through
 * the mode label.
 */
#include "ReportBook.h"

#include "core/data/Sql.h"
#include "core/ledger/RunningBalance.h"
#include "ui/reports/AnalysisModeLabel.h"
#include "ui/reports/BalanceTrendTab.h"
#include "ui/reports/CategoryStatisticsTab.h"
#include "ui/reports/ComparisonTab.h"
#include "ui/reports/DistributionTab.h"
#include "ui/reports/KindStatisticsTab.h"
#include "ui/reports/PeriodFields.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/ReportChart.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

using namespace lumeno;
using namespace lumeno::test;
using namespace lumeno::ui;

namespace {

// Passed explicitly to the constructors, Prepare and RunQuery in place of the current date.
const QDate kToday(2026, 12, 13);

QStringList column(const DataGrid *grid, const QString &field)
{
    QStringList cells;
    const int c = grid->columnIndex(field);
    for (int r = 0; r < grid->rowCount(); ++r)
        cells << grid->displayText(r, c);
    return cells;
}

// True only when `w` is the current page of its direct parent, and false when that parent is not a
// QStackedWidget.
bool shows(QWidget *w)
{
    auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
    return stack && stack->currentWidget() == w;
}

// Entering the page: the accounts read afresh, as the page does.
template <typename Tab> void prepare(Tab &tab, ReportBook &b, const QDate &today)
{
    // The accounts are refreshed first so Prepare sees rows changed since the data module last
    // read them.
    b.book.dm().RefreshAccounts();
    tab.Prepare(b.book.dm().Accounts(), today);
}

void chooseAccount(QComboBox *box, const QString &name)
{
    // A name that is not found gives index -1, which leaves the box with no current item.
    box->setCurrentIndex(box->findText(name));
}

} // namespace

class TestStatisticsTabs : public QObject
{
    Q_OBJECT
private slots:
    // The series shows as a table and, after a click on the label, as a line over the same
    // points; switching back reads nothing.
    void trendSwitchesBetweenTableAndChart()
    {
        ReportBook b;
        // The cash account is marked and its balances are closed for the first two days of
        // December before the tab reads them.
        b.book.exec(QStringLiteral("update dFinaInfo set IsUpdate=1 where FinaID=?"), {b.cash});
        CloseBalanceDay(b.book.db(), QDate(2026, 12, 1), QDate(2026, 12, 2));
        BalanceTrendTab tab(BalanceTrendTab::Kind::Daily, b.book.dm());
        tab.resize(900, 500);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        tab.RunQuery(kToday);
        // Before Prepare the account box is empty, so the query cannot run and the tab stays
        // closed.
        QVERIFY(!tab.isOpen()); // no account to choose yet

        prepare(tab, b, kToday);
        QCOMPARE(tab.accountBox()->count(), 3); // cash, bank and debt accounts only
        QCOMPARE(tab.accountBox()->currentText(), QStringLiteral("钱包"));
        tab.RunQuery(kToday);
        // The series covers a month up to today: Nov 13 to 30 is 18 days and Dec 1 to 13 is 13
        // more, 31 rows in all.
        QCOMPARE(tab.grid()->rowCount(), 31);
        QCOMPARE(tab.grid()->displayText(0, 0), QStringLiteral("11-13(星期五)"));
        const QStringList balances = column(tab.grid(), QStringLiteral("CurBal"));
        // Balances use a thousands separator and two decimals.
        QCOMPARE(balances.first(), QStringLiteral("1,000.00"));
        QCOMPARE(balances.last(), QStringLiteral("887.00"));
        QVERIFY(shows(tab.grid()));

        QTest::mouseClick(tab.modeLabel(), Qt::LeftButton);
        QVERIFY(shows(tab.chart()));
        QCOMPARE(tab.modeLabel()->text(), AnalysisModeLabel::toTableText());
        QCOMPARE(tab.chart()->title(), QStringLiteral("当月余额变化"));
        QCOMPARE(tab.chart()->values().size(), 31);
        QCOMPARE(tab.chart()->values().last(), 887.0);
        // The chart's axis labels are bare day numbers, starting at 13 for Nov 13.
        QCOMPARE(tab.chart()->axisLabels().first(), QStringLiteral("13"));

        // tFinaBal is emptied before switching back, so identical balances prove the table reuses
        // the series it already read.
        b.book.exec(QStringLiteral("delete from tFinaBal"));
        QTest::mouseClick(tab.modeLabel(), Qt::LeftButton);
        QVERIFY(shows(tab.grid()));
        QCOMPARE(tab.modeLabel()->text(), AnalysisModeLabel::toChartText());
        QCOMPARE(column(tab.grid(), QStringLiteral("CurBal")), balances);
    }

    void monthAndYearTotalsWithTheirSums()
    {
        ReportBook b;
        KindStatisticsTab month(KindStatisticsTab::Kind::Monthly, b.book.dm(), kToday);
        KindStatisticsTab year(KindStatisticsTab::Kind::Yearly, b.book.dm(), kToday);
        prepare(month, b, kToday);
        prepare(year, b, kToday);
        // The year box runs from 2005年 up to the year of kToday, and the month list starts on that
        // month.
        QCOMPARE(month.yearBox()->currentText(), QStringLiteral("2026年"));
        QCOMPARE(month.yearBox()->itemText(0), QStringLiteral("2005年"));
        QCOMPARE(month.monthList()->currentItem()->text(), QStringLiteral("12月"));
        QCOMPARE(month.accountBox()->currentText(), QStringLiteral("所有"));

        // Row 10 is 11月 because rows count from 1月 at 0. November has ten days with entries, the
        // first on the 3rd.
        month.monthList()->setCurrentRow(10);
        QTest::mouseClick(month.queryButton(), Qt::LeftButton);
        DataGrid *grid = month.grid();
        QCOMPARE(grid->rowCount(), 10);
        QCOMPARE(grid->displayText(0, 0), QStringLiteral("2026-11-03"));
        QCOMPARE(grid->footerText(QStringLiteral("BusiDate")), QStringLiteral("合计"));
        // Each footer holds the column's sum, for example 450.00 of income. A negative sum such as
        // -90.00 keeps its sign.
        QCOMPARE(grid->footerText(QStringLiteral("Bal1")), QStringLiteral("450.00"));
        QCOMPARE(grid->footerText(QStringLiteral("Bal2")), QStringLiteral("-90.00"));
        QCOMPARE(grid->footerText(QStringLiteral("Bal8")), QStringLiteral("-100.00"));

        chooseAccount(month.accountBox(), QStringLiteral("钱包"));
        QTest::mouseClick(month.queryButton(), Qt::LeftButton);
        // With one account only 6 days remain, and that account's Bal8 sums to 0.00.
        QCOMPARE(grid->rowCount(), 6);
        QCOMPARE(grid->footerText(QStringLiteral("Bal8")), QStringLiteral("0.00"));
        // Entering again sets the account back to 所有 but keeps the month chosen earlier.
        prepare(month, b, kToday); // entering the page again: all accounts, the month kept
        QCOMPARE(month.accountBox()->currentText(), QStringLiteral("所有"));
        QCOMPARE(month.monthList()->currentItem()->text(), QStringLiteral("11月"));

        month.monthList()->setCurrentRow(9);
        QTest::mouseClick(month.queryButton(), Qt::LeftButton);
        QCOMPARE(grid->rowCount(), 0);
        // October has no rows, and its footers show 0.00 rather than staying blank.
        QCOMPARE(grid->footerText(QStringLiteral("Bal1")), QStringLiteral("0.00"));

        // the yearly tab keeps its own year
        month.yearBox()->setCurrentIndex(month.yearBox()->findData(2025));
        QTest::mouseClick(year.queryButton(), Qt::LeftButton);
        QCOMPARE(column(year.grid(), QStringLiteral("BusiDate")),
                 (QStringList{QStringLiteral("3"), QStringLiteral("11"), QStringLiteral("12")}));
        QCOMPARE(year.grid()->footerText(QStringLiteral("Bal1")), QStringLiteral("1,450.00"));
    }

    void categorySharesAsShown()
    {
        ReportBook b;
        CategoryStatisticsTab tab(b.book.dm());
        // A date of Nov 20 gives a period of the whole month, Nov 1 to 30.
        prepare(tab, b, QDate(2026, 11, 20));
        QCOMPARE(tab.periodFields()->period().from, QDate(2026, 11, 1));
        QCOMPARE(tab.periodFields()->period().to, QDate(2026, 11, 30));
        QTest::mouseClick(tab.queryButton(), Qt::LeftButton);
        QCOMPARE(column(tab.grid(), QStringLiteral("FinaItemName")),
                 (QStringList{QStringLiteral("工资"), QStringLiteral("    奖金"), QStringLiteral("利息"),
                              QStringLiteral("两用")}));
        // 利息 has no lines in the period, so its amount and share are blank. The group's 300 leaves
        // out its child's 100, since 300 + 100 + 50 make the 450 total.
        QCOMPARE(column(tab.grid(), QStringLiteral("OccurBal")),
                 (QStringList{QStringLiteral("300.00"), QStringLiteral("100.00"), QString(), QStringLiteral("50.00")}));
        // Shares are of the 450 total, rounded to whole percent: 300/450 gives 67%, 100/450 gives
        // 22% and 50/450 gives 11%.
        QCOMPARE(column(tab.grid(), QStringLiteral("Ratio")),
                 (QStringList{QStringLiteral("67%"), QStringLiteral("22%"), QString(), QStringLiteral("11%")}));
        tab.expenseButton()->click();
        QTest::mouseClick(tab.queryButton(), Qt::LeftButton);
        // The deleted category's lines keep their share, in a row of their own.
        QCOMPARE(column(tab.grid(), QStringLiteral("Ratio")),
                 (QStringList{QStringLiteral("22%"), QStringLiteral("33%"), QStringLiteral("44%")}));
        QCOMPARE(column(tab.grid(), QStringLiteral("FinaItemName")).last(), QStringLiteral("（已删除的科目）"));
    }

    void comparisonSummary()
    {
        ReportBook b;
        ComparisonTab tab(b.book.dm());
        // Before any query the summary is the bare caption.
        QCOMPARE(tab.summaryLabel()->text(), QStringLiteral("合计"));
        prepare(tab, b, QDate(2026, 11, 20));
        QTest::mouseClick(tab.queryButton(), Qt::LeftButton);
        QCOMPARE(tab.grid()->rowCount(), 7);
        QCOMPARE(column(tab.grid(), QStringLiteral("FinaItemType")).mid(0, 2),
                 (QStringList{QStringLiteral("系统"), QStringLiteral("收入")}));
        // The balance is income minus expense, 450 - 90 = 360, printed without decimals.
        QCOMPARE(tab.summaryLabel()->text(),
                 QStringLiteral("从2026-11-01至2026-11-30 收入:450元 支出:90元 结余:360元"));
    }

    // Each click on the label reads the other mode with the dates now in the fields;
    // "查询" always comes back to the list.
    void distributionModes()
    {
        ReportBook b;
        DistributionTab tab(DistributionTab::Side::Expense, b.book.dm());
        tab.resize(900, 500);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        prepare(tab, b, QDate(2026, 11, 20));
        QTest::mouseClick(tab.queryButton(), Qt::LeftButton);
        QVERIFY(shows(tab.grid()));
        // The list shows 餐饮, 两用 and 旧科目 in that order. The chart legend below shows them in a
        // different order, each as name, two spaces and amount.
        QCOMPARE(column(tab.grid(), QStringLiteral("FinaItemName")),
                 (QStringList{QStringLiteral("餐饮"), QStringLiteral("两用"), QStringLiteral("旧科目")}));
        QCOMPARE(tab.summaryLabel()->text(), QStringLiteral("从2026-11-01至2026-11-30 总支出:90元 "));

        QTest::mouseClick(tab.modeLabel(), Qt::LeftButton);
        QVERIFY(shows(tab.chart()));
        QCOMPARE(tab.chart()->title(), QStringLiteral("支出分配分析"));
        QCOMPARE(tab.chart()->legendLabels(),
                 (QStringList{QStringLiteral("两用  20.00"), QStringLiteral("旧科目  40.00"),
                              QStringLiteral("餐饮  30.00")}));
        QCOMPARE(tab.summaryLabel()->text(), QStringLiteral("从2026-11-01至2026-11-30 总支出:90元 "));

        tab.periodFields()->toEdit()->setDate(QDate(2026, 11, 10));
        // Clicking the label switches to the list and reads it again with the narrowed dates: two
        // items totalling 50.
        QTest::mouseClick(tab.modeLabel(), Qt::LeftButton);
        QVERIFY(shows(tab.grid()));
        QCOMPARE(tab.grid()->rowCount(), 2);
        QCOMPARE(tab.summaryLabel()->text(), QStringLiteral("从2026-11-01至2026-11-10 总支出:50元 "));

        QTest::mouseClick(tab.modeLabel(), Qt::LeftButton);
        // The chart is read again too, with only the two items left in the shorter period.
        QCOMPARE(tab.chart()->values(), (QList<double>{20, 30}));
        // The query button returns to the list even from the chart, and the label goes back to
        // offering the chart.
        QTest::mouseClick(tab.queryButton(), Qt::LeftButton);
        QVERIFY(shows(tab.grid()));
        QCOMPARE(tab.modeLabel()->text(), AnalysisModeLabel::toChartText());
        QCOMPARE(tab.grid()->rowCount(), 2);
    }
};

QTEST_MAIN(TestStatisticsTabs)
#include "tst_statisticstabs.moc"
