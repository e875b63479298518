// The four ledger queries of the 查询统计 page on a real book: which entries and lines
// each filter lets through, the amounts worked out per row, the summary lines, and the
// lists and dates the page starts with.

#include "TestSupport.h"

#include "core/data/Sql.h"
#include "core/reports/LedgerQueries.h"
#include "core/reports/QueryChoices.h"
#include "TestValues.h"

#include <QTest>

using namespace lumeno;
using lumeno::test::TempBook;

namespace {

using lumeno::test::m;

// A book with three accounts, a category tree of its own and entries in December 2026.
struct Book {
    // The book every test writes into; each test slot makes its own Book, so no data passes
    // between tests.
    TempBook book;
    // Filled by the constructor. The first argument to addAccount is a type number;
    // choicesOfThePage shows that type 4, used for stocks, is left out of the account lists.
    int wallet = 0, bank = 0, stocks = 0, debt = 0;
    // Batch numbers handed out by batch(), starting at 100. A test may set it to force a
    // particular number order.
    int nextBatch = 100;
    // Category ids written by the constructor; Gone is a top-level category marked deleted.
    enum { Food = 5001, Breakfast = 5002, Lunch = 5003, Salary = 5101, Gone = 5201 };

    Book()
    {
        wallet = book.addAccount(1, QStringLiteral("钱包"));
        bank = book.addAccount(2, QStringLiteral("工资卡"));
        stocks = book.addAccount(4, QStringLiteral("股票账户"));
        debt = book.addAccount(3, QStringLiteral("信用卡"));
        // The book's own categories are cleared, so only the five below exist and every category
        // list the tests expect is exact.
        book.exec(QStringLiteral("delete from dFinaItemInfo"));
        // Arguments are id, type, level, name and RecNo. Level 1 rows are groups and level 2 rows
        // their items, and RecNo carries the group id, so Lunch and Breakfast belong to Food.
        category(Salary, 1, 1, QStringLiteral("工资"), Salary);
        category(Food, 2, 1, QStringLiteral("餐饮"), Food);
        // Lunch is written before Breakfast, yet the page's choices list Breakfast first, so
        // insertion order does not set the list order.
        category(Lunch, 2, 2, QStringLiteral("午餐"), Food);
        category(Breakfast, 2, 2, QStringLiteral("早餐"), Food);
        // Written with IsDel set; the page's category choices must leave it out.
        category(Gone, 2, 1, QStringLiteral("已删"), Gone, true);
    }
    void category(int id, int type, int level, const QString &name, int recNo, bool deleted = false)
    {
        book.exec(QStringLiteral("insert into dFinaItemInfo(FinaItemID, FinaItemType, FinaItemGroup, FinaItemLevel, "
                                 "FinaItemName, IsDel, RecNo) values(?, ?, 0, ?, ?, ?, ?)"),
                  {id, type, level, name, deleted ? 1 : 0, recNo});
    }
    // A batch; a null name or memo is stored as NULL. Returns its batch number.
    int batch(int account, int kind, const char *amount, const QString &when, const QVariant &name,
              const QVariant &memo = QVariant(), bool withNumber = true)
    {
        // With withNumber false the batch is stored with BatchNo 0 and nextBatch is left
        // unchanged, as the paired deposit, withdrawal and loan rows in changesSummary need.
        const int no = withNumber ? nextBatch++ : 0;
        // CurBal is fixed at 1000 and SpeciID at 0; only the account, amount, date, kind and texts
        // vary between batches.
        book.exec(
            QStringLiteral("insert into tFinaBatch(BatchNo, FinaID, OccurBal, CurBal, MyMemo, BatchName, BusiDate, "
                           "FinaItemType, SpeciID) values(?, ?, ?, ?, ?, ?, ?, ?, 0)"),
            {no, account, m(amount).toVariant(), m("1000").toVariant(), memo, name, when, kind});
        return no;
    }
    void line(int batchNo, int item, const char *amount, const QVariant &memo, int recNo)
    {
        book.exec(QStringLiteral(
                      "insert into tFinaDetail(BatchNo, FinaItemID, OccurBal, MyMemo, RecNo) values(?, ?, ?, ?, ?)"),
                  {batchNo, item, m(amount).toVariant(), memo, recNo});
    }
    // The all-accounts choice uses "%" as its value, where a single account uses its id as text.
    AccountChoice all() const { return {QStringLiteral("所有"), QStringLiteral("%")}; }
    AccountChoice one(int id) const { return {QString(), QString::number(id)}; }
};

QStringList names(const QList<QueryBatch> &rows)
{
    QStringList n;
    for (const QueryBatch &r : rows)
        n << r.batchName;
    return n;
}

// December 2026, the period nearly every query here covers.
const QDate kFirst(2026, 12, 1);
const QDate kLast(2026, 12, 31);

} // namespace

class TestLedgerQueries : public QObject
{
    Q_OBJECT
private slots:
    void accountChanges_data()
    {
        QTest::addColumn<bool>("allAccounts");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("expected");
        // The six batches inside December that carry a name. The November and January ones fall
        // outside, and the nameless one never matches.
        const QStringList month = {QStringLiteral("早饭"), QStringLiteral("工资"), QStringLiteral("零钱"),
                                   QStringLiteral("买股"), QStringLiteral("月末"), QStringLiteral("午夜前")};
        QTest::newRow("all accounts, whole month") << true << QString() << kLast << month;
        // Only the wallet's four December batches remain; the bank's salary and the stocks
        // purchase drop out.
        QTest::newRow("one account") << false << QString() << kLast
                                     << QStringList{QStringLiteral("早饭"), QStringLiteral("零钱"),
                                                    QStringLiteral("月末"), QStringLiteral("午夜前")};
        // Ending on the 30th drops the two batches written on the 31st, so the end date covers its
        // own day and nothing after it.
        QTest::newRow("period ends the day before") << true << QString() << QDate(2026, 12, 30) << month.mid(0, 4);
        // The filter is trimmed before use, so " 豆浆 " still finds the memo 早点豆浆 of 早饭.
        QTest::newRow("text in the memo, trimmed")
            << true << QStringLiteral(" 豆浆 ") << kLast << QStringList{QStringLiteral("早饭")};
        QTest::newRow("text in the name")
            << true << QStringLiteral("工") << kLast << QStringList{QStringLiteral("工资")};
        // A typed % or _ acts as a wildcard: 早%浆 matches the memo 早点豆浆, and 零_ matches the
        // two-character name 零钱 only.
        QTest::newRow("typed percent keeps its meaning")
            << true << QStringLiteral("早%浆") << kLast << QStringList{QStringLiteral("早饭")};
        QTest::newRow("typed underscore matches one character")
            << true << QStringLiteral("零_") << kLast << QStringList{QStringLiteral("零钱")};
    }
    void accountChanges()
    {
        QFETCH(bool, allAccounts);
        QFETCH(QString, text);
        QFETCH(QDate, to);
        QFETCH(QStringList, expected);
        Book b;
        // The last second of November must fall before the period.
        b.batch(b.wallet, 2, "-5", QStringLiteral("2026-11-30 23:59:59"), QStringLiteral("上月"));
        // The first instant of December must be inside, so the start bound is inclusive.
        b.batch(b.wallet, 2, "-8", QStringLiteral("2026-12-01 00:00:00"), QStringLiteral("早饭"),
                QStringLiteral("早点豆浆"));
        b.batch(b.bank, 1, "3000", QStringLiteral("2026-12-05 09:00:00"), QStringLiteral("工资"));
        // An amount of zero is still an entry and is listed.
        b.batch(b.wallet, 1, "0", QStringLiteral("2026-12-06 10:00:00"), QStringLiteral("零钱"));
        b.batch(b.stocks, 10, "-100", QStringLiteral("2026-12-07 10:00:00"), QStringLiteral("买股"));
        // Neither a name nor a memo: no text filter lets it through, not even an empty one.
        b.batch(b.wallet, 1, "1", QStringLiteral("2026-12-08 10:00:00"), QVariant());
        b.batch(b.wallet, 2, "-1", QStringLiteral("2026-12-31 23:59:30"), QStringLiteral("月末"));
        // Half a second before midnight on the last day still counts, so the end bound includes
        // fractions of the final second.
        b.batch(b.wallet, 2, "-1", QStringLiteral("2026-12-31 23:59:59.500"), QStringLiteral("午夜前"));
        // The first instant of January lies just outside the period.
        b.batch(b.wallet, 2, "-1", QStringLiteral("2027-01-01 00:00:00"), QStringLiteral("下月"));
        const AccountChoice account = allAccounts ? b.all() : b.one(b.wallet);
        // Batches come back in time order and are compared by name.
        QCOMPARE(names(LedgerQueries::QueryAccountChanges(b.book.db(), account, kFirst, to, text)), expected);
    }

    void changesSummary_data()
    {
        QTest::addColumn<int>("account");
        QTest::addColumn<QString>("summary");
        // index into {wallet, bank, debt}
        QTest::newRow("cash: the deposit's cash side shows as paid but counts nowhere")
            << 0 << QStringLiteral(" 收入:100.00元 支出:-50.00元 结余:50.00元");
        // Bank: the 200 deposit and the -30 withdrawal, each counted once although the business
        // also has a row in the wallet.
        QTest::newRow("bank: deposits and withdrawals counted once")
            << 1 << QStringLiteral(" 收入:0.00元 支出:0.00元 结余:0.00元 存入:200.00元 取出:-30.00元");
        // Debt account: lending -70 and borrowing 90; the kind-7 repayment of 10 is in no total.
        QTest::newRow("debt: lending and borrowing")
            << 2 << QStringLiteral(" 收入:0.00元 支出:0.00元 结余:0.00元 借出:-70.00元 借入:90.00元");
    }
    void changesSummary()
    {
        QFETCH(int, account);
        QFETCH(QString, summary);
        Book b;
        // Every batch shares one moment, so only account and kind tell the rows apart.
        const QString d = QStringLiteral("2026-12-10 12:00:00");
        b.batch(b.wallet, 1, "100", d, QStringLiteral("收入"));
        b.batch(b.wallet, 2, "-50", d, QStringLiteral("支出"));
        b.batch(b.wallet, 1, "0", d, QStringLiteral("零"));
        // Each paired business is written as two unnumbered batches, one per account, with the
        // same name.
        b.batch(b.wallet, 4, "-200", d, QStringLiteral("存款业务"), {}, false);
        b.batch(b.bank, 3, "200", d, QStringLiteral("存款业务"), {}, false);
        b.batch(b.bank, 4, "-30", d, QStringLiteral("取款业务"), {}, false);
        b.batch(b.wallet, 3, "30", d, QStringLiteral("取款业务"), {}, false);
        b.batch(b.debt, 5, "-70", d, QStringLiteral("借出业务"), {}, false);
        b.batch(b.debt, 6, "90", d, QStringLiteral("借入业务"), {}, false);
        b.batch(b.debt, 7, "10", d, QStringLiteral("借出归还"), {}, false);
        const int ids[] = {b.wallet, b.bank, b.debt};
        const QList<QueryBatch> rows
            = LedgerQueries::QueryAccountChanges(b.book.db(), b.one(ids[account]), kFirst, kLast, QString());
        // The summary always starts with income, expense and balance; the deposit and withdrawal,
        // or lend and borrow, parts appear here only for the bank and the debt account.
        QCOMPARE(LedgerQueries::ChangesSummary(rows), summary);
    }

    void incomeAndExpenseSides()
    {
        // A default-built QueryBatch counts as income, as does a positive amount; only the
        // negative one does not.
        QueryBatch zero, expense, income;
        expense.occurBal = m("-50");
        income.occurBal = m("12.5");
        QVERIFY(zero.isIncome());
        QVERIFY(!expense.isIncome());
        QVERIFY(income.isIncome());
    }

    void dayWithoutEntries()
    {
        Book b;
        b.batch(b.wallet, 2, "-8", QStringLiteral("2026-12-02 08:00:00"), QStringLiteral("早饭"));
        b.batch(b.wallet, 2, "-9", QStringLiteral("2026-12-03 23:59:30"), QStringLiteral("夜宵"));
        // December 1 has no entries, so the list is empty. An empty list still yields the three
        // zero totals.
        QVERIFY(LedgerQueries::QueryDay(b.book.db(), QDate(2026, 12, 1)).isEmpty());
        QCOMPARE(LedgerQueries::ChangesSummary({}), QStringLiteral(" 收入:0.00元 支出:0.00元 结余:0.00元"));
        // An entry just before midnight belongs to its own day.
        QCOMPARE(names(LedgerQueries::QueryDay(b.book.db(), QDate(2026, 12, 3))), QStringList{QStringLiteral("夜宵")});
    }

    void byKindSumsSignedAmounts()
    {
        Book b;
        b.batch(b.wallet, 2, "-30", QStringLiteral("2026-12-02 08:00:00"), QStringLiteral("早饭"));
        b.batch(b.bank, 2, "-50", QStringLiteral("2026-12-03 08:00:00"), QStringLiteral("电费"));
        b.batch(b.bank, 1, "70", QStringLiteral("2026-12-03 09:00:00"), QStringLiteral("红包"));
        // Only kind-2 batches are returned, across all accounts; the bank's income of 70 is left
        // out.
        const QList<QueryBatch> rows = LedgerQueries::QueryByKind(b.book.db(), BusinessKind::Expense, kFirst, kLast);
        QCOMPARE(names(rows), (QStringList{QStringLiteral("早饭"), QStringLiteral("电费")}));
        // KindSummary adds the signed amounts, -30 + -50 = -80, printed without decimals; an empty
        // list gives 0.
        QCOMPARE(LedgerQueries::KindSummary(rows), QStringLiteral("合计金额: -80 元"));
        QCOMPARE(LedgerQueries::KindSummary({}), QStringLiteral("合计金额: 0 元"));
    }

    void byCategory_data()
    {
        QTest::addColumn<int>("scope");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QList<bool>>("firsts");
        // Lines come batch by batch in time order: the salary on the 1st, then the meal batch's
        // four lines in line order, then the breakfast on the 9th. The January batch is outside.
        // firstOfBatch marks the first line shown of each batch.
        QTest::newRow("everything") << int(CategoryChoice::Scope::All) << 0 << QString()
                                    << QStringList{QStringLiteral("工资"), QStringLiteral("早餐"),
                                                   QStringLiteral("午餐"), QStringLiteral("餐饮"),
                                                   QStringLiteral("餐饮"), QStringLiteral("早餐")}
                                    << QList<bool>{true, true, false, false, false, true};
        // Group Food takes lines of Food itself plus Breakfast and Lunch. With the salary gone,
        // the meal batch still opens with a first line.
        QTest::newRow("a group takes its sub-categories")
            << int(CategoryChoice::Scope::Group) << int(Book::Food) << QString()
            << QStringList{QStringLiteral("早餐"), QStringLiteral("午餐"), QStringLiteral("餐饮"),
                           QStringLiteral("餐饮"), QStringLiteral("早餐")}
            << QList<bool>{true, false, false, false, true};
        // Item Breakfast gives only the two breakfasts, each first of its batch, since
        // firstOfBatch is set on the filtered lines.
        QTest::newRow("a sub-category only itself")
            << int(CategoryChoice::Scope::Item) << int(Book::Breakfast) << QString()
            << QStringList{QStringLiteral("早餐"), QStringLiteral("早餐")} << QList<bool>{true, true};
        // 面 matches only 面条; the line without a memo drops out once a filter is typed.
        QTest::newRow("memo filter") << int(CategoryChoice::Scope::All) << 0 << QStringLiteral("面")
                                     << QStringList{QStringLiteral("午餐")} << QList<bool>{true};
    }
    void byCategory()
    {
        QFETCH(int, scope);
        QFETCH(int, id);
        QFETCH(QString, memo);
        QFETCH(QStringList, items);
        QFETCH(QList<bool>, firsts);
        Book b;
        const int pay = b.batch(b.wallet, 2, "-33", QStringLiteral("2026-12-02 12:00:00"), QStringLiteral("三餐"));
        // Line amounts are written positive while the batch amount is negative; CategorySummary
        // takes the side from the kind, as categorySummary shows.
        b.line(pay, Book::Breakfast, "8", QStringLiteral("包子"), 1);
        b.line(pay, Book::Lunch, "20", QStringLiteral("面条"), 2);
        b.line(pay, Book::Food, "5", QStringLiteral("水果"), 3);
        b.line(pay, Book::Food, "1", QVariant(), 4); // no memo: only a typed filter drops it
        const int salary = b.batch(b.bank, 1, "3000", QStringLiteral("2026-12-01 09:00:00"), QStringLiteral("十二月"));
        b.line(salary, Book::Salary, "3000", QStringLiteral("基本"), 1);
        const int later = b.batch(b.wallet, 2, "-6", QStringLiteral("2026-12-09 08:00:00"), QStringLiteral("早点"));
        b.line(later, Book::Breakfast, "6", QStringLiteral("豆浆"), 1);
        const int outside = b.batch(b.wallet, 2, "-6", QStringLiteral("2027-01-01 08:00:00"), QStringLiteral("新年"));
        b.line(outside, Book::Breakfast, "6", QStringLiteral("豆浆"), 1);

        // Scope and id travel through the test data as ints and are cast back here.
        const CategoryChoice choice{QString(), CategoryChoice::Scope(scope), id};
        const QList<CategoryLine> rows = LedgerQueries::QueryByCategory(b.book.db(), choice, kFirst, kLast, memo);
        QStringList gotItems;
        QList<bool> gotFirsts;
        for (const CategoryLine &r : rows) {
            gotItems << r.itemName;
            gotFirsts << r.firstOfBatch;
        }
        QCOMPARE(gotItems, items);
        QCOMPARE(gotFirsts, firsts);
    }

    void emptyMemoFilterKeepsLinesWithoutMemo_data()
    {
        // An empty or blank filter keeps the line without a memo, which reads back as an empty
        // string. A typed filter, even a lone %, keeps only lines that have a memo.
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QStringList>("memos");
        QTest::addColumn<QString>("summary");
        // An expense of 30 written without a memo and one of 20 with the memo 午饭.
        QTest::newRow("empty") << QString() << QStringList{QString(), QStringLiteral("午饭")}
                               << QStringLiteral("收入:0元 支出:50元 结余:-50元");
        // Blanks are trimmed away and act as no filter at all.
        QTest::newRow("blanks only") << QStringLiteral("  ") << QStringList{QString(), QStringLiteral("午饭")}
                                     << QStringLiteral("收入:0元 支出:50元 结余:-50元");
        QTest::newRow("typed") << QStringLiteral(" 午 ") << QStringList{QStringLiteral("午饭")}
                               << QStringLiteral("收入:0元 支出:20元 结余:-20元");
        // % matches any memo but not a missing one, so only 午饭 and its 20 remain.
        QTest::newRow("a wildcard keeps its meaning") << QStringLiteral("%") << QStringList{QStringLiteral("午饭")}
                                                      << QStringLiteral("收入:0元 支出:20元 结余:-20元");
    }
    void emptyMemoFilterKeepsLinesWithoutMemo()
    {
        QFETCH(QString, memo);
        QFETCH(QStringList, memos);
        QFETCH(QString, summary);
        Book b;
        const int plain = b.batch(b.wallet, 2, "-30", QStringLiteral("2026-12-03 10:00:00"), QStringLiteral("支出"));
        b.line(plain, Book::Food, "30", QVariant(), 1);
        const int lunch = b.batch(b.wallet, 2, "-20", QStringLiteral("2026-12-04 12:00:00"), QStringLiteral("支出"));
        b.line(lunch, Book::Lunch, "20", QStringLiteral("午饭"), 1);
        const QList<CategoryLine> rows = LedgerQueries::QueryByCategory(
            b.book.db(), {QString(), CategoryChoice::Scope::All, 0}, kFirst, kLast, memo);
        QStringList got;
        for (const CategoryLine &r : rows)
            got << r.memo;
        QCOMPARE(got, memos);
        QCOMPARE(LedgerQueries::CategorySummary(rows), summary);
    }

    // Batches of one moment come by number, the lines of a batch by their own order,
    // whatever order they were written in; a line naming no category is left out.
    void categoryLinesInBatchAndLineOrder()
    {
        Book b;
        const QString when = QStringLiteral("2026-12-05 10:00:00");
        // Batch 301 is written before batch 300 at the same moment, so the order of the result
        // must come from the batch number, not from insertion.
        b.nextBatch = 301;
        const int later = b.batch(b.wallet, 2, "-7", when, QStringLiteral("后"));
        b.line(later, Book::Lunch, "7", QStringLiteral("c"), 1);
        b.nextBatch = 300;
        const int earlier = b.batch(b.bank, 2, "-5", when, QStringLiteral("前"));
        // Lines written as RecNo 2, 3, 1 must come back in RecNo order.
        b.line(earlier, Book::Lunch, "3", QStringLiteral("b"), 2);
        b.line(earlier, 4999, "9", QStringLiteral("x"), 3); // no such category
        b.line(earlier, Book::Breakfast, "2", QStringLiteral("a"), 1);
        const QList<CategoryLine> rows = LedgerQueries::QueryByCategory(
            b.book.db(), {QString(), CategoryChoice::Scope::All, 0}, kFirst, kLast, QString());
        QStringList got;
        for (const CategoryLine &r : rows)
            got << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(r.batchNo)
                       .arg(r.memo, r.itemName, r.finaName)
                       .arg(r.firstOfBatch);
        // Each row reads batchNo|memo|item|account|firstOfBatch. The line for the unknown category
        // 4999 is absent, and firstOfBatch is 1 only on the first line shown of each batch.
        QCOMPARE(got, (QStringList{QStringLiteral("300|a|早餐|工资卡|1"), QStringLiteral("300|b|午餐|工资卡|0"),
                                   QStringLiteral("301|c|午餐|钱包|1")}));
        // Group Food with the memo filter b leaves only the Lunch line b of batch 300.
        QCOMPARE(LedgerQueries::QueryByCategory(b.book.db(), {QString(), CategoryChoice::Scope::Group, Book::Food},
                                                kFirst, kLast, QStringLiteral("b"))
                     .size(),
                 1);
    }

    void categorySummary()
    {
        // Income counts as received. Expense and StockPurchase count as paid, 30 + 50 = 80, and
        // System as neither, so its 999 is ignored. The balance is 1234.5 - 80 = 1154.5, printed
        // without trailing zeros.
        CategoryLine income, lunch, dinner, system;
        income.kind = BusinessKind::Income;
        income.amount = m("1234.5");
        lunch.kind = BusinessKind::Expense;
        lunch.amount = m("30");
        dinner.kind = BusinessKind::StockPurchase;
        dinner.amount = m("50");
        system.kind = BusinessKind::System;
        system.amount = m("999");
        QVERIFY(!system.hasGet() && !system.hasPay());
        QCOMPARE(LedgerQueries::CategorySummary({income, lunch, dinner, system}),
                 QStringLiteral("收入:1234.5元 支出:80元 结余:1154.5元"));
        QCOMPARE(LedgerQueries::CategorySummary({}), QStringLiteral("收入:0元 支出:0元 结余:0元"));
    }

    void batchLines()
    {
        Book b;
        const int pay = b.batch(b.wallet, 2, "-28", QStringLiteral("2026-12-02 12:00:00"), QStringLiteral("两餐"));
        b.line(pay, Book::Lunch, "20", QStringLiteral("面条"), 2);
        b.line(pay, Book::Breakfast, "8", QStringLiteral("包子"), 1);
        // Lines come in RecNo order, so breakfast is first although written second. Batch number 0
        // has no lines and gives an empty list.
        const QList<BatchLine> lines = LedgerQueries::LoadBatchLines(b.book.db(), pay);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].itemName, QStringLiteral("早餐"));
        QCOMPARE(lines[1].amount, m("20"));
        QVERIFY(LedgerQueries::LoadBatchLines(b.book.db(), 0).isEmpty());
    }

    void choicesOfThePage()
    {
        Book b;
        // Dictionaries are loaded first so that Prepare sees the accounts and categories written
        // by the fixture.
        b.book.dm().LoadDictionaries();
        // The date fixes today. 2028 is a leap year, so the month ends on February 29.
        const QueryChoices c = QueryChoices::Prepare(b.book.dm(), QDate(2028, 2, 10));
        // Investment accounts are not offered; cash, bank, debt in type order.
        QCOMPARE(c.accountsWithAll, (QList<AccountChoice>{{QStringLiteral("所有"), QStringLiteral("%")},
                                                          {QStringLiteral("钱包"), QString::number(b.wallet)},
                                                          {QStringLiteral("工资卡"), QString::number(b.bank)},
                                                          {QStringLiteral("信用卡"), QString::number(b.debt)}}));
        QCOMPARE(c.accounts, c.accountsWithAll.mid(1));
        // The all entry comes first, then each group followed by its items indented by four
        // spaces. The deleted group is left out.
        QCOMPARE(c.categories,
                 (QList<CategoryChoice>{{QStringLiteral("所有"), CategoryChoice::Scope::All, 0},
                                        {QStringLiteral("餐饮"), CategoryChoice::Scope::Group, Book::Food},
                                        {QStringLiteral("    早餐"), CategoryChoice::Scope::Item, Book::Breakfast},
                                        {QStringLiteral("    午餐"), CategoryChoice::Scope::Item, Book::Lunch},
                                        {QStringLiteral("工资"), CategoryChoice::Scope::Group, Book::Salary}}));
        QCOMPARE(c.monthFirst, QDate(2028, 2, 1));
        QCOMPARE(c.monthLast, QDate(2028, 2, 29));
        QCOMPARE(c.today, QDate(2028, 2, 10));

        // An account added since is offered the next time the page is entered, among its type.
        const int added = b.book.addAccount(2, QStringLiteral("新卡"));
        // Prepare without a date. The new type-2 account lands at index 2 of accounts, after 工资卡
        // and before 信用卡, so it is placed among its type.
        QCOMPARE(QueryChoices::Prepare(b.book.dm()).accounts.value(2),
                 (AccountChoice{QStringLiteral("新卡"), QString::number(added)}));
    }
};

QTEST_GUILESS_MAIN(TestLedgerQueries)
#include "tst_ledgerqueries.moc"
