/*
 * Tests monthly budgets end to end, each test on a fresh TempBook: entries are posted through
 * IncomeExpenseEntry, then budgets are set with Budgets::Set and read back through Progress, Find,
 * ForMonth and CopyPreviousMonth, while BudgetNotices turns progress into warnings. A budget is
 * keyed by month, business kind and category id, and id 0 stands for every category of the kind.
 * The data-driven tests compare spent, left, share and colour with sums worked out by hand, and
 * check how a repeating budget carries forward. The notice tests post entries one at a time and
 * call Check after each one, because a notice is given only the first time a threshold is passed
 * in a month.
 */
#include "TestSupport.h"

#include "core/budget/BudgetNotices.h"
#include "core/budget/Budgets.h"
#include "core/data/Money.h"
#include "core/data/Sql.h"
#include "core/entry/IncomeExpenseEntry.h"
#include "core/reports/CategoryStatistics.h"
#include "TestValues.h"

#include <QTest>

using namespace lumeno;
using lumeno::test::RecordingPrompter;
using lumeno::test::TempBook;

namespace {

using lumeno::test::strings;

constexpr auto yuan = lumeno::test::m;

// Turns "yyyy-MM" into the first day of that month by appending "-01" and parsing it as an ISO
// date, so "2026-03" gives 1 March 2026; text of any other shape gives an invalid QDate.
QDate month(const char *text)
{
    return QDate::fromString(QString::fromLatin1(text) + QStringLiteral("-01"), Qt::ISODate);
}

// Looks up a category's id by its name in dFinaItemInfo; the name is passed as UTF-8 so that the
// Chinese names in the rows match the stored text.
int category(TempBook &book, const char *name)
{
    return book
        .scalar(QStringLiteral("select FinaItemID from dFinaItemInfo where FinaItemName=?"), {QString::fromUtf8(name)})
        .toInt();
}

// One line of an entry: a category name and an amount as decimal text, both resolved only when the
// entry is posted.
struct Line {
    const char *category;
    const char *amount;
};

// One entry written as the income and expense dialog writes it.
void post(TempBook &book, BusinessKind kind, int account, const char *when, const QList<Line> &lines)
{
    IncomeExpenseEntry e(book.dm());
    // The entry opens with its first line's category already on row 0, so lines must not be empty,
    // and only the later lines are added with AddLine.
    QVERIFY(e.OpenNew(kind, category(book, lines.first().category)));
    e.finaId = account;
    // The time is parsed as well as the date, so the rows can post at 23:59:59 on a month's last
    // day and at 00:00:00 on the next month's first day to test the month's edges.
    e.busiDate = QDateTime::fromString(QString::fromLatin1(when), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    for (int i = 0; i < lines.size(); ++i) {
        const int row = i == 0 ? 0 : e.AddLine(category(book, lines[i].category));
        e.SetLineAmount(row, yuan(lines[i].amount));
    }
    // A failing QVERIFY fails the test but returns only from this helper, so the caller goes on
    // without that entry.
    QVERIFY(e.Post());
}

} // namespace

class TestBudgets : public QObject
{
    Q_OBJECT
private slots:
    // Spent, left, the share used and its colour, against sums worked out by hand: a
    // group's budget takes its own lines and its sub-categories', a sub-category's only its
    // own, all expenses the month's expense lines; nothing outside the month counts.
    void progressAgainstHandSums_data()
    {
        QTest::addColumn<QString>("name"); // "" for all expenses of the kind
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("budget");
        QTest::addColumn<QString>("spent");
        QTest::addColumn<QString>("left");
        QTest::addColumn<double>("share");
        QTest::addColumn<int>("state");
        // Kinds pass through the data table as their stored int and are turned back with
        // businessKindFromStored in the test body.
        const int E = stored(BusinessKind::Expense), I = stored(BusinessKind::Income);
        const int G = int(BudgetLevel::Green), O = int(BudgetLevel::Orange), R = int(BudgetLevel::Red);
        // 餐饮: 早餐 30 + 午餐 45.5 + the group itself 20 + 晚餐 100 on the last evening
        QTest::newRow("a group covers its subs") << "餐饮" << E << "200" << "195.5" << "4.5" << 97.8 << O;
        // 午餐 counts only its 45.5 in March, because the 500 on 28 February falls outside the
        // month; 45.5 of 40 is 113.75%, expected as 113.8 and Red.
        QTest::newRow("a sub-category alone") << "午餐" << E << "40" << "45.5" << "-5.5" << 113.8 << R;
        // 交通's 60 comes from the 打车 line alone, so 打车 counts under 交通.
        QTest::newRow("well under") << "交通" << E << "100" << "60" << "40" << 60.0 << G;
        // 晚餐 spent 100 on 31 March at 23:59:59, and the 999 at midnight on 1 April belongs to
        // April; exactly 100% stays Orange.
        QTest::newRow("exactly used up") << "晚餐" << E << "100" << "100" << "0" << 100.0 << O;
        QTest::newRow("nothing spent") << "医疗" << E << "300" << "0" << "300" << 0.0 << G;
        // 195.5 + 60
        QTest::newRow("all expenses") << "" << E << "250" << "255.5" << "-5.5" << 102.2 << R;
        // The 8000 of 基本工资 counts toward 工资, and an income budget takes the same colours as an
        // expense budget: 80% is Orange.
        QTest::newRow("an income target reached to 80%") << "工资" << I << "10000" << "8000" << "2000" << 80.0 << O;
        // 8000 of 9000 is 88.89%, expected as 88.9.
        QTest::newRow("all income") << "" << I << "9000" << "8000" << "1000" << 88.9 << O;
    }
    void progressAgainstHandSums()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(QString, budget);
        QFETCH(QString, spent);
        QFETCH(QString, left);
        QFETCH(double, share);
        QFETCH(int, state);
        TempBook book;
        RecordingPrompter prompter;
        const int wallet = book.addAccount(1, QStringLiteral("钱包"));
        const BusinessKind E = BusinessKind::Expense;
        // The wallet ends at the 8000 income less all seven expenses (1754.5, the February and
        // April ones included), which is the 6245.5 checked after the budget is set.
        post(book, E, wallet, "2026-03-01 08:00:00", {{"早餐", "30"}, {"午餐", "45.5"}});
        post(book, E, wallet, "2026-03-15 12:00:00", {{"餐饮", "20"}});
        post(book, E, wallet, "2026-03-31 23:59:59", {{"晚餐", "100"}});
        post(book, E, wallet, "2026-04-01 00:00:00", {{"晚餐", "999"}});
        post(book, E, wallet, "2026-02-28 12:00:00", {{"午餐", "500"}});
        post(book, E, wallet, "2026-03-10 18:00:00", {{"打车", "60"}});
        post(book, BusinessKind::Income, wallet, "2026-03-05 09:00:00", {{"基本工资", "8000"}});

        // An empty name stands for the whole kind and is set with category id 0.
        const int id = name.isEmpty() ? 0 : category(book, name.toUtf8().constData());
        const BusinessKind k = businessKindFromStored(kind);
        Budgets::Set(book.db(), month("2026-03"), k, id, *Money::parse(budget), false);
        const QList<BudgetProgress> list = Budgets::Progress(book.db(), month("2026-03"), k);
        // Only one budget is set, so Progress must return exactly one row, whichever category that
        // budget covers.
        QCOMPARE(list.size(), 1);
        const BudgetProgress &p = list.first();
        // The whole-kind row takes its name from allCategoriesName rather than from a category.
        QCOMPARE(p.name, name.isEmpty() ? Budgets::allCategoriesName(k) : name);
        QCOMPARE(p.budget.toShortString(), budget);
        QCOMPARE(p.spent.toShortString(), spent);
        QCOMPARE(p.left.toShortString(), left);
        QCOMPARE(p.share, share);
        QCOMPARE(int(p.state), state);

        // the same figure the category statistics give for the category and its subs
        const ReportPeriod period = ReportPeriod::monthOf(month("2026-03"));
        // Cross-checks spent against CategoryStatistics for the same month: the kind's total when
        // the id is 0, and otherwise the sum of the rows whose id or recNo is the budget's
        // category, skipping rows that have no amount.
        Money statistics;
        if (id == 0) {
            statistics = CategoryStatistics::Total(book.db(), k, period);
        } else {
            for (const CategoryShareRow &r : CategoryStatistics::Run(book.db(), k, period))
                if ((r.id == id || r.recNo == id) && r.amount)
                    statistics += *r.amount;
        }
        QCOMPARE(statistics.toShortString(), spent);
        // a budget never moves a balance
        QCOMPARE(Money::fromVariant(book.scalar(QStringLiteral("select CurBal from dFinaInfo"))).toShortString(),
                 QStringLiteral("6245.5"));
    }

    void colours_data()
    {
        QTest::addColumn<QString>("spent");
        QTest::addColumn<int>("state");
        // Against a budget of 100, anything below 80% is Green, 80% up to and including 100% is
        // Orange, and anything above 100% is Red; the rows sit on each edge.
        QTest::newRow("79.99%") << "79.99" << int(BudgetLevel::Green);
        QTest::newRow("80%") << "80" << int(BudgetLevel::Orange);
        QTest::newRow("100%") << "100" << int(BudgetLevel::Orange);
        QTest::newRow("100.01%") << "100.01" << int(BudgetLevel::Red);
    }
    void colours()
    {
        QFETCH(QString, spent);
        QFETCH(int, state);
        // levelOf takes the spent amount first and the budget second.
        QCOMPARE(int(Budgets::levelOf(*Money::parse(spent), yuan("100"))), state);
    }

    // A repeating budget holds until the category is given another one; a budget that
    // does not repeat holds for its month only.
    void repeatUntilChanged_data()
    {
        QTest::addColumn<QString>("monthText");
        QTest::addColumn<QString>("amount"); // "-" for none
        QTest::newRow("before it was set") << "2025-12" << "-";
        QTest::newRow("the month set") << "2026-01" << "300";
        QTest::newRow("repeats") << "2026-02" << "300";
        // The non-repeating 250 replaces the repeating 300 for March only, and April then has no
        // budget at all, so the earlier repeat does not come back.
        QTest::newRow("changed, not repeating") << "2026-03" << "250";
        QTest::newRow("the change ended the repeat") << "2026-04" << "-";
        QTest::newRow("set again, repeating") << "2026-06" << "280";
        QTest::newRow("into next year") << "2027-02" << "280";
        // A default Money that does not repeat, set in 2027-03, leaves Find with nothing from that
        // month on and ends the 280 repeat.
        QTest::newRow("cleared") << "2027-03" << "-";
        QTest::newRow("stays cleared") << "2027-05" << "-";
    }
    void repeatUntilChanged()
    {
        QFETCH(QString, monthText);
        QFETCH(QString, amount);
        TempBook book;
        const int food = category(book, "餐饮");
        const BusinessKind E = BusinessKind::Expense;
        Budgets::Set(book.db(), month("2026-01"), E, food, yuan("300"), true);
        Budgets::Set(book.db(), month("2026-03"), E, food, yuan("250"), false);
        Budgets::Set(book.db(), month("2026-06"), E, food, yuan("280"), true);
        Budgets::Set(book.db(), month("2027-03"), E, food, Money(), false);
        // another category's budget is its own
        Budgets::Set(book.db(), month("2026-01"), E, category(book, "交通"), yuan("90"), false);
        const std::optional<Budget> b
            = Budgets::Find(book.db(), month(monthText.toLatin1().constData()), E, food);
        // Find returns no value for a month with no budget in force, and that case is shown as
        // "-".
        QCOMPARE(b ? b->amount.toShortString() : QStringLiteral("-"), amount);
    }

    // 沿用上月 copies what held last month, repeating or not, into an empty month only.
    void copyPreviousMonth()
    {
        TempBook book;
        const BusinessKind E = BusinessKind::Expense;
        // February holds three budgets: 餐饮's 300 repeating from January, 交通's 90 set in February,
        // and 9000 for all income under category 0.
        Budgets::Set(book.db(), month("2026-01"), E, category(book, "餐饮"), yuan("300"), true);
        Budgets::Set(book.db(), month("2026-02"), E, category(book, "交通"), yuan("90"), false);
        Budgets::Set(book.db(), month("2026-02"), BusinessKind::Income, 0, yuan("9000"), false);

        QString problem;
        // All three are copied into the empty March, the repeating one included, and the return
        // value counts them.
        QCOMPARE(Budgets::CopyPreviousMonth(book.db(), month("2026-03"), &problem), 3);
        QVERIFY(problem.isEmpty());
        const QList<Budget> march = Budgets::ForMonth(book.db(), month("2026-03"));
        QCOMPARE(march.size(), 3);
        // Each copy records March as the month it was set in.
        for (const Budget &b : march)
            QCOMPARE(b.setIn, month("2026-03"));
        // the copy is the month's own: it stays when February changes
        Budgets::Set(book.db(), month("2026-02"), E, category(book, "交通"), yuan("10"), false);
        // March still shows 90 after February's 交通 becomes 10, so the copy does not follow its
        // source.
        QCOMPARE(Budgets::Find(book.db(), month("2026-03"), E, category(book, "交通"))->amount.toShortString(),
                 QStringLiteral("90"));

        // A second copy into March, which now has budgets, copies nothing and fills problem with
        // the message.
        QCOMPARE(Budgets::CopyPreviousMonth(book.db(), month("2026-03"), &problem), 0);
        QCOMPARE(problem, QStringLiteral("本月已经有预算了, 不能沿用上月!"));
        // The month before June 2025 has no budget, so nothing is copied and no row is written for
        // June.
        QCOMPARE(Budgets::CopyPreviousMonth(book.db(), month("2025-06"), &problem), 0);
        QCOMPARE(problem, QStringLiteral("上月没有预算, 无可沿用!"));
        QCOMPARE(book.scalar(QStringLiteral("select count(*) from dBudget where BudgetMonth='2025-06'")).toInt(), 0);
    }

    // The first time a category passes 80% and 100% in a month it is told once; a later
    // entry, or a new check, tells nothing new; reaching both at once tells the higher.
    void noticesOncePerMonth()
    {
        TempBook book;
        RecordingPrompter prompter;
        const int wallet = book.addAccount(1, QStringLiteral("钱包"));
        const BusinessKind E = BusinessKind::Expense;
        const QList<QDate> march{month("2026-03")};
        // 餐饮 gets 100 and 打车 gets 10, both for March only; the 午餐, 晚餐 and 早餐 lines all count under
        // 餐饮.
        Budgets::Set(book.db(), month("2026-03"), E, category(book, "餐饮"), yuan("100"), false);
        Budgets::Set(book.db(), month("2026-03"), E, category(book, "打车"), yuan("10"), false);

        post(book, E, wallet, "2026-03-02 12:00:00", {{"午餐", "50"}});
        // 50 of 100 is under 80%, so no notice is given.
        QCOMPARE(BudgetNotices::Check(book.db(), march), QStringList());
        post(book, E, wallet, "2026-03-03 12:00:00", {{"晚餐", "35"}});
        // 50 + 35 = 85 passes 80% and gives one notice.
        QCOMPARE(BudgetNotices::Check(book.db(), march),
                 strings({"预算提醒：[餐饮] 2026年3月已支出85.00元，已用去预算100.00元的85%。"}));
        post(book, E, wallet, "2026-03-04 12:00:00", {{"早餐", "5"}});
        // 90% is still between 80 and 100, which has already been told, so nothing is given.
        QCOMPARE(BudgetNotices::Check(book.db(), march), QStringList());
        post(book, E, wallet, "2026-03-05 12:00:00", {{"早餐", "12.5"}, {"打车", "55"}});
        // 餐饮 reaches 90 + 12.5 = 102.5, and 打车 reaches 55 of 10, which is 550%; 打车 passed both
        // thresholds with one entry and gets only the over-budget notice.
        QCOMPARE(BudgetNotices::Check(book.db(), march),
                 (strings({"预算提醒：[餐饮] 2026年3月已支出102.50元，超过预算100.00元（102.5%）。",
                              "预算提醒：[打车] 2026年3月已支出55.00元，超过预算10.00元（550%）。"})));
        // A repeated check with no new entries gives nothing.
        QCOMPARE(BudgetNotices::Check(book.db(), march), QStringList());
        // April is a month of its own
        Budgets::Set(book.db(), month("2026-04"), E, category(book, "餐饮"), yuan("100"), false);
        post(book, E, wallet, "2026-04-01 12:00:00", {{"午餐", "90"}});
        // April's 90 of 100 gives its own notice, even though 餐饮 was already told in March.
        QCOMPARE(BudgetNotices::Check(book.db(), {month("2026-04")}).size(), 1);
    }

    void monthsToCheck()
    {
        TempBook book;
        RecordingPrompter prompter;
        const int wallet = book.addAccount(1, QStringLiteral("钱包"));
        post(book, BusinessKind::Expense, wallet, "2025-11-20 12:00:00", {{"午餐", "5"}});
        const QDate today = QDate::currentDate();
        // With today, the months are the current month's first day followed by the month of the
        // entry's business date; passing tomorrow drops the entry's month and leaves one month.
        QCOMPARE(BudgetNotices::MonthsToCheck(book.db(), today),
                 (QList<QDate>{QDate(today.year(), today.month(), 1), month("2025-11")}));
        QCOMPARE(BudgetNotices::MonthsToCheck(book.db(), today.addDays(1)).size(), 1);
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestBudgets)
#include "tst_budgets.moc"
