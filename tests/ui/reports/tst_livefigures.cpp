// Every figure on screen follows every kind of write: after it, the overview, the account
// list, the ledger list, an open statistics tab and the month's budget show what a freshly
// opened page shows, without leaving the page.

#include "../shell/ShellFixture.h"

#include "app/Features.h"
#include "core/budget/Budgets.h"
#include "core/data/Sql.h"
#include "core/entry/IncomeExpenseEntry.h"
#include "core/entry/SpeciBusiEntry.h"
#include "core/ledger/Accounts.h"
#include "core/ledger/BalanceAdjustment.h"
#include "core/ledger/DeleteEntry.h"
#include "core/ledger/LedgerList.h"
#include "core/recurring/RecurTemplate.h"
#include "core/recurring/RecurringPosting.h"
#include "ui/accounts/AccountsFeature.h"
#include "ui/accounts/AccountsPage.h"
#include "ui/budget/BudgetFeature.h"
#include "ui/budget/BudgetProgressView.h"
#include "ui/ledger/LedgerFeature.h"
#include "ui/ledger/LedgerPage.h"
#include "ui/recurring/DueListDialog.h"
#include "ui/recurring/RecurringFeature.h"
#include "ui/reports/AssetOverviewPage.h"
#include "ui/reports/KindStatisticsTab.h"
#include "ui/reports/OverviewFeature.h"
#include "ui/reports/QueryFeature.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/ReportChart.h"
#include "TestValues.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>

using namespace lumeno;
using lumeno::test::ShellFixture;
using lumeno::ui::TfrmMain;

namespace {

using lumeno::test::m;

// One string per grid row, with each column's display text joined by '|', so whole grids compare
// as string lists.
QStringList texts(const ui::DataGrid *grid)
{
    QStringList all;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < int(grid->columns().size()); ++c)
            row << grid->displayText(r, c);
        all << row.join(QLatin1Char('|'));
    }
    return all;
}

// The same row strings for a QTableView, read from its model's display data.
QStringList texts(const QTableView *view)
{
    QStringList all;
    const QAbstractItemModel *model = view->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < model->columnCount(); ++c)
            row << model->index(r, c).data().toString();
        all << row.join(QLatin1Char('|'));
    }
    return all;
}

// What the figures on screen show; compared before and after a write, and with a page
// opened afresh.
struct Figures {
    // balances and summary are the overview's two grids as row strings; pie holds the chart's
    // values.
    QStringList balances;
    QStringList summary;
    QList<double> pie;
    QStringList accounts;
    // The text of the LedgerTotals label and the ledger page's row count.
    QString ledgerTotals;
    int ledgerRows = 0;
    // monthStat is the open month statistics tab's grid, and budget is the month's budget panel.
    QStringList monthStat;
    QStringList budget;
    // The defaulted comparison compares every field, so two Figures are equal only when all their
    // parts match.
    bool operator==(const Figures &) const = default;
};

// Besides the two accounts, it sets a 2000 expense budget on 餐饮 for the current month, so the
// budget panel has a row to follow.
struct Book : ShellFixture {
    int wallet = 0;
    int bank = 0;

    Book()
    {
        book.dm().LoadDictionaries();
        wallet = Accounts::Save(book.dm(), {0, AccountType::Cash, QStringLiteral("钱包"), m("1000"), QString()},
                                Money());
        bank = Accounts::Save(book.dm(), {0, AccountType::Bank, QStringLiteral("招行卡"), m("5000"), QString()},
                              Money());
        const QDate today = QDate::currentDate();
        Budgets::Set(book.db(), QDate(today.year(), today.month(), 1), BusinessKind::Expense,
                     category(QStringLiteral("餐饮")), m("2000"), false);
    }
    int category(const QString &name) const
    {
        return book.scalar(QStringLiteral("select FinaItemID from dFinaItemInfo where FinaItemName=?"), {name}).toInt();
    }
    // Posts a 午餐 expense from the wallet. Returns 0 if opening or posting fails; otherwise it
    // returns the highest BatchNo, taken as the entry just posted.
    int expense(const char *amount, const QDateTime &when = QDateTime::currentDateTime())
    {
        IncomeExpenseEntry e(book.dm());
        if (!e.OpenNew(BusinessKind::Expense, category(QStringLiteral("午餐"))))
            return 0;
        e.finaId = wallet;
        e.busiDate = when;
        e.SetLineAmount(0, m(amount));
        if (!e.Post())
            return 0;
        return book.scalar(QStringLiteral("select max(BatchNo) from tFinaBatch")).toInt();
    }
    // Monthly 500 rent paid from the bank card, starting one month ago, so the occurrences a month
    // ago and today are both due at login.
    int monthlyRent(bool autoPost)
    {
        RecurTemplate t;
        t.kind = BusinessKind::Expense;
        t.finaId = bank;
        t.name = QStringLiteral("房租");
        t.lines = {{category(QStringLiteral("住房")), m("500"), QString()}};
        t.rule = RecurRule::starting(QDate::currentDate().addMonths(-1), RecurUnit::Month, 1);
        t.autoPost = autoPost;
        return RecurTemplates::Save(book.db(), t);
    }
    // After login it picks the cash accounts, opens the month statistics tab and then returns to
    // 账户信息. This way every page read by shown() exists before a write.
    TfrmMain &open()
    {
        start();
        app::InstallFeatures(*window, book.dm());
        logIn();
        QCoreApplication::processEvents();
        // The user has looked at the cash accounts and the month's statistics.
        window->actions().action(QStringLiteral("FinaTypeMoneyAction"))->trigger();
        ui::QueryFeature::of(*window)->Navigate(ui::QueryFeature::MonthStat);
        window->showSubPage(QStringLiteral("账户信息"));
        QCoreApplication::processEvents();
        return *window;
    }
    // Finds the statistics tab under the 月份收支统计 sub page.
    ui::KindStatisticsTab *monthStat() const
    {
        return window->subPage(QStringLiteral("月份收支统计"))->findChild<ui::KindStatisticsTab *>();
    }
    // Reads what the live widgets show now, without refreshing any of them.
    Figures shown() const
    {
        Figures f;
        const ui::AssetOverviewPage *overview = ui::OverviewFeature::overviewPage(*window);
        f.balances = texts(overview->balanceGrid());
        f.summary = texts(overview->summaryGrid());
        f.pie = overview->chart()->values();
        f.accounts = texts(ui::AccountsFeature::accountsPage(*window)->findChild<ui::DataGrid *>(
            QStringLiteral("AccountGrid")));
        const ui::LedgerPage *ledger = ui::LedgerFeature::of(*window)->page();
        f.ledgerRows = int(ledger->rows().size());
        f.ledgerTotals = ledger->findChild<QLabel *>(QStringLiteral("LedgerTotals"))->text();
        f.monthStat = texts(monthStat()->grid());
        f.budget = texts(ui::BudgetFeature::of(*window)->monthPanel());
        return f;
    }
    // The same figures read afresh from the book: new pages, the open tab queried again.
    Figures fresh()
    {
        Figures f;
        // A new overview page on the same data module, filled once.
        ui::AssetOverviewPage overview(book.dm());
        overview.ShowAssetOverview();
        f.balances = texts(overview.balanceGrid());
        f.summary = texts(overview.summaryGrid());
        f.pie = overview.chart()->values();
        ui::AccountsPage *accounts = ui::AccountsFeature::accountsPage(*window);
        // The accounts page is reread in place. fresh() therefore runs only after the live figures
        // were taken, because this changes what shown() would read.
        accounts->Reread();
        f.accounts = texts(accounts->findChild<ui::DataGrid *>(QStringLiteral("AccountGrid")));
        // Ledger figures come straight from LedgerList, using the filter the live page holds.
        const QList<LedgerRow> rows = LedgerList::Read(book.db(), ui::LedgerFeature::of(*window)->page()->filter());
        f.ledgerRows = int(rows.size());
        QString totals = LedgerList::totalsText(rows);
        // Line breaks are normalised and the text trimmed, to compare with the label's text.
        totals.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        f.ledgerTotals = totals.trimmed();
        // Queries the open tab again, so its grid now shows the book's current data.
        monthStat()->RunQuery();
        f.monthStat = texts(monthStat()->grid());
        // A new budget view is filled with the current month's expense progress.
        ui::BudgetProgressView budget;
        const QDate today = QDate::currentDate();
        budget.setProgress(Budgets::Progress(book.db(), QDate(today.year(), today.month(), 1), BusinessKind::Expense),
                           BusinessKind::Expense);
        f.budget = texts(&budget);
        return f;
    }
};

using Write = std::function<void(Book &)>;

} // namespace

// Registers the std::function type so it can be a QTest data column.
Q_DECLARE_METATYPE(Write)

class TestLiveFigures : public QObject
{
    Q_OBJECT
private slots:
    void figuresFollowEveryWrite_data()
    {
        // prepare runs before open(), and therefore before login; write runs after it.
        QTest::addColumn<Write>("prepare");
        QTest::addColumn<Write>("write");
        const Write nothing = [](Book &) {};
        // Rows write after the login; "recurring at login" writes during it.
        QTest::newRow("entry typed") << nothing << Write([](Book &b) { QVERIFY(b.expense("35")); });
        QTest::newRow("entry edited") << Write([](Book &b) { b.expense("35"); }) << Write([](Book &b) {
            IncomeExpenseEntry e(b.book.dm());
            // Edits the most recent batch, the 35 expense made by prepare, to 135.
            QVERIFY(e.OpenEdit(b.book.scalar(QStringLiteral("select max(BatchNo) from tFinaBatch")).toInt()));
            e.SetLineAmount(0, m("135"));
            QVERIFY(e.Post());
        });
        QTest::newRow("entry deleted") << Write([](Book &b) { b.expense("35"); }) << Write([](Book &b) {
            const int batchNo = b.book.scalar(QStringLiteral("select max(BatchNo) from tFinaBatch")).toInt();
            QVERIFY(DeleteEntry::Run(b.book.db(), batchNo, 0, BusinessKind::Expense, true));
        });
        QTest::newRow("transfer") << nothing << Write([](Book &b) {
            SpeciBusiEntry e(b.book.dm());
            QVERIFY(e.OpenNew(SpecialKind::Deposit));
            e.finaId = b.wallet;
            e.finaId2 = b.bank;
            e.amount = m("300");
            e.busiDate = QDateTime::currentDateTime();
            // A successful Post reports no offending field.
            QCOMPARE(e.Post(), SpeciBusiEntry::Field::None);
        });
        // Posted by the login itself, after the overview was first filled.
        QTest::newRow("recurring at login") << Write([](Book &b) { b.monthlyRent(true); }) << nothing;
        QTest::newRow("recurring from the due list") << Write([](Book &b) { b.monthlyRent(false); }) << Write([](Book &b) {
            ui::DueListDialog *due = ui::RecurringFeature::of(*b.window)->dueList();
            QVERIFY(due);
            // Posts on the due list as it opened at login.
            due->findChild<QPushButton *>(QStringLiteral("DuePost"))->click();
        });
        QTest::newRow("balance adjusted") << nothing << Write([](Book &b) {
            QVERIFY(BalanceAdjustment::Apply(b.book.dm(), b.wallet, QDate::currentDate(), m("888"), QString()));
        });
    }
    void figuresFollowEveryWrite()
    {
        QFETCH(Write, prepare);
        QFETCH(Write, write);
        Book b;
        prepare(b);
        b.open();
        const Figures before = b.shown();
        write(b);
        // The notices of the write, and any they lead to, arrive.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const Figures after = b.shown();
        // In the login case, before is taken after the posting, so the balances cannot differ.
        // Instead a 房租 batch must exist.
        if (QTest::currentDataTag() != QByteArray("recurring at login"))
            QVERIFY2(after.balances != before.balances, "the write changed nothing");
        else
            QVERIFY(b.book.scalar(QStringLiteral("select count(*) from tFinaBatch where BatchName='房租'")).toInt() > 0);
        const Figures fresh = b.fresh();
        QCOMPARE(after.balances, fresh.balances);
        QCOMPARE(after.summary, fresh.summary);
        QCOMPARE(after.pie, fresh.pie);
        QCOMPARE(after.accounts, fresh.accounts);
        QCOMPARE(after.ledgerRows, fresh.ledgerRows);
        QCOMPARE(after.ledgerTotals, fresh.ledgerTotals);
        QCOMPARE(after.monthStat, fresh.monthStat);
        QCOMPARE(after.budget, fresh.budget);
        // The overview's figures are the ledger's: each account's balance as its last entry left it.
        const QSqlDatabase db = b.book.db();
        // For each account, the latest tFinaBatch row by BusiDate and then ID gives the ledger
        // balance. An account with no entries falls back to its CurBal in dFinaInfo.
        for (int acc : {b.wallet, b.bank}) {
            const QVariant last = sql::scalar(
                db, QStringLiteral("select CurBal from tFinaBatch where FinaID=? order by BusiDate desc, ID desc limit 1"),
                {acc});
            const Money ledger = last.isNull() ? Money::fromVariant(sql::scalar(
                                                     db, QStringLiteral("select CurBal from dFinaInfo where FinaID=?"),
                                                     {acc}))
                                               : Money::fromVariant(last);
            // The overview indents account names by four spaces under their type heading.
            const QString name = acc == b.wallet ? QStringLiteral("    钱包") : QStringLiteral("    招行卡");
            const auto row = std::find_if(after.balances.cbegin(), after.balances.cend(),
                                          [&name](const QString &r) { return r.startsWith(name + QLatin1Char('|')); });
            QVERIFY(row != after.balances.cend());
            // The second field of the row, with thousands separators removed; text that does not
            // parse compares as a zero Money.
            QCOMPARE(Money::parse(row->section(QLatin1Char('|'), 1).remove(QLatin1Char(','))).value_or(Money()), ledger);
        }
    }
};

QTEST_MAIN(TestLiveFigures)
#include "tst_livefigures.moc"
