/*
 * Tests two-account transfers through SpeciBusiEntry, share trades through StockTradeEntry, and
 * DeleteEntry's restore for each stored kind from 3 to 10. A Fixture sets up cash, bank, debt and
 * investment accounts, with helpers that post an entry and return its id. snapshot() and names()
 * flatten balances, running balances, holdings and batch names into strings, so a test can compare
 * the whole book before and after. Tests check the two batch rows a transfer writes, repayments
 * opened with or without a stored loan, validation order, weighted holding costs, and undoing
 * entries dated before existing history.
 */
#include "TestSupport.h"

#include "core/data/Sql.h"
#include "core/entry/SpeciBusiEntry.h"
#include "core/entry/StockTradeEntry.h"
#include "core/ledger/Accounts.h"
#include "core/ledger/DeleteEntry.h"
#include "core/ledger/Holdings.h"
#include "TestValues.h"

#include <QTest>

using namespace lumeno;
using lumeno::test::RecordingPrompter;
using lumeno::test::TempBook;

namespace {

using lumeno::test::m;

// Accounts are created in this order, so the batch rows below show cash as FinaID 1, bank as 2,
// debt as 3 and investment as 4; their opening balances are 800, 1000, 0 and 20000.
struct Fixture {
    TempBook book;
    int cash = 0, bank = 0, debt = 0, invest = 0;
    Fixture()
    {
        book.dm().LoadDictionaries();
        cash = Accounts::Save(book.dm(), {0, AccountType::Cash, QStringLiteral("钱包"), m("800"), QString()}, Money());
        bank = Accounts::Save(book.dm(), {0, AccountType::Bank, QStringLiteral("工资卡"), m("1000"), QString()},
                              Money());
        debt = Accounts::Save(book.dm(), {0, AccountType::Debt, QStringLiteral("老王"), Money(), QString()}, Money());
        invest = Accounts::Save(book.dm(),
                                {0, AccountType::Investment, QStringLiteral("股票户"), m("20000"), QString()}, Money());
    }
    Money balance(int acc) const
    {
        return Money::fromVariant(book.scalar(QStringLiteral("select CurBal from dFinaInfo where FinaID=?"), {acc}));
    }
    QDateTime when; // when set, entries are dated then instead of now
    // prop is the stored special kind, and first and second become finaId and finaId2. Returns the
    // newest SpeciID, or 0 when Post names a field it refused.
    int transfer(int prop, int first, int second, const char *amount, const QString &memo = {})
    {
        SpeciBusiEntry e(book.dm());
        e.OpenNew(specialKindFromStored(prop));
        if (when.isValid())
            e.busiDate = when;
        e.finaId = first;
        e.finaId2 = second;
        e.amount = m(amount);
        e.memo = memo;
        if (e.Post() != SpeciBusiEntry::Field::None)
            return 0;
        return book.scalar(QStringLiteral("select max(SpeciID) from tSpeciBusi")).toInt();
    }
    // One row per batch the special entry wrote, ordered by FinaItemType and formatted as
    // FinaID|type|amount|name|memo.
    QStringList batches(int speciId) const
    {
        QSqlQuery q
            = sql::exec(book.db(),
                        QStringLiteral("select FinaID, FinaItemType, OccurBal, BatchName, MyMemo from tFinaBatch "
                                       "where SpeciID=? order by FinaItemType"),
                        {speciId});
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1|%2|%3|%4|%5")
                        .arg(q.value(0).toString(), q.value(1).toString(),
                             Money::fromVariant(q.value(2)).toShortString(), q.value(3).toString(),
                             q.value(4).toString());
        return rows;
    }
    // Every balance, running balance and holding, to compare before and after.
    QString snapshot() const
    {
        return book
            .scalar(QStringLiteral("select group_concat(x, ';') from (select FinaID||':'||CurBal as x from dFinaInfo "
                                   "union all select ID||'='||CurBal from tFinaBatch "
                                   "union all select StockNo||'#'||CurNum||'@'||Cost from dStockInfo)"))
            .toString();
    }
    // The names of all batches, which carry the repaid marks.
    QString names() const
    {
        return book.scalar(QStringLiteral("select group_concat(ID||'='||BatchName, ';') from tFinaBatch")).toString();
    }
    int trade(int kind, const char *code, qint64 qty, const char *price, const char *fare)
    {
        StockTradeEntry e(book.dm());
        e.OpenNew(businessKindFromStored(kind));
        if (when.isValid())
            e.busiDate = when;
        e.finaId = invest;
        e.SetLineCode(0, QString::fromLatin1(code));
        e.SetLineQuantity(0, qty);
        e.SetLinePrice(0, m(price));
        e.SetLineFare(0, m(fare));
        e.Post(0);
        return book.scalar(QStringLiteral("select max(BatchNo) from tFinaBatch")).toInt();
    }
};

} // namespace

class TestTransfers : public QObject
{
    Q_OBJECT
private slots:
    void depositAndItsEdit()
    {
        Fixture f;
        // A deposit of 500 leaves the bank at 1000 + 500 = 1500 and cash at 800 − 500 = 300. The
        // bank gets type 3 at +500 and cash gets type 4 at −500, each memo naming the other
        // account.
        const int s = f.transfer(1, f.bank, f.cash, "500");
        QCOMPARE(f.balance(f.bank), m("1500"));
        QCOMPARE(f.balance(f.cash), m("300"));
        QCOMPARE(f.batches(s), (QStringList{QStringLiteral("2|3|500|存款业务|对方账户[钱包]"),
                                            QStringLiteral("1|4|-500|存款业务|对方账户[工资卡]")}));
        SpeciBusiEntry e(f.book.dm());
        QVERIFY(e.OpenEdit(s));
        // When an entry is edited, both accounts are locked and only the amount may change; 450
        // moves the balances to 1450 and 350 and still leaves two batch rows.
        QVERIFY(!e.firstAccountEnabled() && !e.secondAccountEnabled() && e.amountEnabled());
        e.amount = m("450");
        QCOMPARE(e.Post(), SpeciBusiEntry::Field::None);
        QCOMPARE(f.balance(f.bank), m("1450"));
        QCOMPARE(f.balance(f.cash), m("350"));
        QCOMPARE(f.batches(s).size(), 2);
        QVERIFY(f.batches(s).first().contains(QStringLiteral("|450|")));
        // the last used accounts are remembered in the deposit's slots
        QCOMPARE(f.book.dm().presets().accountSlot(2), f.bank);
        QCOMPARE(f.book.dm().presets().accountSlot(3), f.cash);
    }

    void loanAndRepaymentFromTheList()
    {
        Fixture f;
        // Lending 200 from the bank raises the debt account to 200 with type 5 and lowers the bank
        // to 800 with type 6.
        const int loan = f.transfer(3, f.debt, f.bank, "200");
        QCOMPARE(f.batches(loan), (QStringList{QStringLiteral("3|5|200|借出业务|对方账户[工资卡]"),
                                               QStringLiteral("2|6|-200|借出业务|对方账户[老王]")}));
        SpeciBusiEntry e(f.book.dm());
        // Repaying a stored loan switches the kind to stored 6 and fixes the debt account and the
        // 200 amount, leaving only the receiving account open.
        QVERIFY(e.OpenRepay(loan));
        QCOMPARE(stored(e.busiProp()), 6);
        QVERIFY(!e.firstAccountEnabled() && e.secondAccountEnabled() && !e.amountEnabled());
        QCOMPARE(e.amount, m("200"));
        QCOMPARE(e.finaId, f.debt);
        QCOMPARE(e.memo, QStringLiteral("借出归还"));
        e.finaId2 = f.cash; // repaid into the wallet
        // Repaid into cash: debt 200 − 200 = 0, cash 800 + 200 = 1000, and the bank stays at 800.
        QCOMPARE(e.Post(), SpeciBusiEntry::Field::None);
        QCOMPARE(f.balance(f.debt), Money());
        QCOMPARE(f.balance(f.cash), m("1000"));
        QCOMPARE(f.balance(f.bank), m("800"));
        // Both of the loan's batches get the repaid mark in their names, and the repayment writes
        // two batches of its own.
        for (const QString &row : f.batches(loan))
            QVERIFY(row.contains(QStringLiteral("|借出业务(已归还)|")));
        QCOMPARE(f.book.scalar(QStringLiteral("select count(*) from tFinaBatch where BatchName='借出归还'")).toInt(),
                 2);
    }

    void borrowingRepaidWithoutItsRecord()
    {
        Fixture f;
        // Borrowing 300 into cash leaves the debt at −300 and cash at 1100.
        f.transfer(4, f.debt, f.cash, "300");
        QCOMPARE(f.balance(f.debt), m("-300"));
        QCOMPARE(f.balance(f.cash), m("1100"));
        SpeciBusiEntry e(f.book.dm());
        // A negative argument opens a repayment tied to no stored record: kind 5, with the first
        // account and the amount editable and the amount starting at zero.
        QVERIFY(e.OpenRepay(-2));
        QCOMPARE(stored(e.busiProp()), 5);
        QVERIFY(e.firstAccountEnabled() && e.amountEnabled());
        QCOMPARE(e.amount, Money());
        e.finaId = f.debt;
        e.finaId2 = f.cash;
        e.amount = m("300");
        // Paying 300 back from cash clears the debt and brings cash to 1100 − 300 = 800.
        QCOMPARE(e.Post(), SpeciBusiEntry::Field::None);
        QCOMPARE(f.balance(f.debt), Money());
        QCOMPARE(f.balance(f.cash), m("800"));
    }

    void markRepaidMovesNoMoney()
    {
        Fixture f;
        const int s = f.transfer(4, f.debt, f.cash, "300");
        const QString before = f.snapshot();
        // MarkRepaid only renames the batches: balances, running balances and holdings stay the
        // same.
        SpeciBusiEntry::MarkRepaid(f.book.db(), s);
        QCOMPARE(f.snapshot(), before);
        for (const QString &row : f.batches(s))
            QVERIFY(row.contains(QStringLiteral("借入业务(已归还)")));
    }

    void checksInOrder_data()
    {
        QTest::addColumn<int>("prop");
        QTest::addColumn<bool>("firstEmpty");
        QTest::addColumn<bool>("same");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<int>("field");
        // The same-account case also has a zero amount yet reports the account, so the accounts
        // are checked before the amount; each warning names the kind it belongs to.
        QTest::newRow("no first account") << 1 << true << false << "5"
                                          << "请选择存入账户" << int(SpeciBusiEntry::Field::FirstAccount);
        QTest::newRow("same account") << 2 << false << true << "0"
                                      << "取款业务中两个账户不能相同!" << int(SpeciBusiEntry::Field::FirstAccount);
        QTest::newRow("zero amount") << 3 << false << false << "0"
                                     << "借出业务中发生金额不能是0!" << int(SpeciBusiEntry::Field::Amount);
    }
    void checksInOrder()
    {
        QFETCH(int, prop);
        QFETCH(bool, firstEmpty);
        QFETCH(bool, same);
        QFETCH(QString, amount);
        QFETCH(QString, warning);
        QFETCH(int, field);
        Fixture f;
        RecordingPrompter prompter;
        SpeciBusiEntry e(f.book.dm());
        QVERIFY(e.OpenNew(specialKindFromStored(prop)));
        if (firstEmpty)
            e.finaId = 0;
        // Copying the second account into the first makes the two accounts equal.
        if (same)
            e.finaId = e.finaId2;
        e.amount = *Money::parse(amount);
        // Post returns the field it refused; nothing reaches tSpeciBusi and the entry stays open
        // to be corrected.
        QCOMPARE(int(e.Post()), field);
        QCOMPARE(prompter.lastText(), warning);
        QVERIFY(e.isOpen());
        QCOMPARE(f.book.scalar(QStringLiteral("select count(*) from tSpeciBusi")).toInt(), 0);
    }

    void stockTrades()
    {
        Fixture f;
        // Buying 1000 at 10 with a fare of 5 costs 10005. The holding's cost stays at 10, so the
        // fare is kept out of the per-share cost while the account pays it: 20000 − 10005 = 9995.
        const int buy = f.trade(10, "600000", 1000, "10", "5");
        QCOMPARE(
            Money::fromVariant(f.book.scalar(QStringLiteral("select OccurBal from tFinaBatch where BatchNo=?"), {buy})),
            m("-10005"));
        QCOMPARE(f.balance(f.invest), m("9995"));
        Holding h = Holdings::Find(f.book.db(), QStringLiteral("600000"));
        QCOMPARE(h.quantity, 1000);
        QCOMPARE(h.cost, m("10"));
        QCOMPARE(h.stockName, QStringLiteral("浦发银行"));

        // A second 1000 at 12 averages the cost to (10×1000 + 12×1000) / 2000 = 11.
        f.trade(10, "600000", 1000, "12", "0");
        QCOMPARE(Holdings::Find(f.book.db(), QStringLiteral("600000")).cost, m("11"));
        // Selling 500 at 13 with a fare of 3 brings in 6500 − 3 = 6497. The remaining 1500 shares
        // carry (11×2000 − 6500) / 1500 = 10.3333, so the gross proceeds are taken off the total
        // cost.
        const int sale = f.trade(9, "600000", 500, "13", "3");
        QCOMPARE(Money::fromVariant(
                     f.book.scalar(QStringLiteral("select OccurBal from tFinaBatch where BatchNo=?"), {sale})),
                 m("6497"));
        h = Holdings::Find(f.book.db(), QStringLiteral("600000"));
        QCOMPARE(h.quantity, 1500);
        QCOMPARE(h.cost, m("10.3333"));
        // The sale's detail row also records the stock name.
        QCOMPARE(f.book.scalar(QStringLiteral("select StockName from tStockDetail where BatchNo=?"), {sale}).toString(),
                 QStringLiteral("浦发银行"));

        // Selling the last 1500 leaves a quantity of 0, resets the cost to zero and drops the code
        // from the held list.
        f.trade(9, "600000", 1500, "9", "0");
        h = Holdings::Find(f.book.db(), QStringLiteral("600000"));
        QCOMPARE(h.quantity, 0);
        QCOMPARE(h.cost, Money());
        QVERIFY(Holdings::Held(f.book.db()).isEmpty());

        // a code missing from the directory: the holding is made with an empty name
        f.trade(10, "123456", 10, "1", "0");
        QCOMPARE(Holdings::Find(f.book.db(), QStringLiteral("123456")).stockName, QString());
    }

    void editingAPurchase()
    {
        Fixture f;
        const int buy = f.trade(10, "600000", 1000, "10", "5");
        // A purchase of another code, 100 × 20 + 1 = 2001, must not be touched by the edit.
        f.trade(10, "000001", 100, "20", "1");
        StockTradeEntry e(f.book.dm());
        QVERIFY(e.OpenEdit(buy));
        QVERIFY(e.isPurchase());
        QCOMPARE(e.totalLabel(), QStringLiteral("10005 元"));
        // With 800 shares instead of 1000 at 10, the tracked amount moves by 200 × 10 = 2000 and
        // the label becomes 8000 + 5 = 8005.
        e.SetLineQuantity(0, 800);
        QCOMPARE(e.trackedAmount(), m("-2000"));
        QCOMPARE(e.totalLabel(), QStringLiteral("8005 元"));
        QVERIFY(e.Post(0));
        const Holding h = Holdings::Find(f.book.db(), QStringLiteral("600000"));
        QCOMPARE(h.quantity, 800);
        QCOMPARE(h.cost, m("10"));
        // The account pays the edited purchase and the other one: 20000 − 8005 − 2001 = 9994.
        QCOMPARE(f.balance(f.invest), m("20000") - m("8005") - m("2001"));
    }

    void aSaleThatEmptiedItsHoldingComesBackWhole()
    {
        Fixture f;
        // Two buys give 2000 shares at 11; selling all 2000 empties the holding and sets its cost
        // to zero.
        f.trade(10, "600000", 1000, "10", "0");
        f.trade(10, "600000", 1000, "12", "0");
        const int sale = f.trade(9, "600000", 2000, "13", "5");
        QCOMPARE(Holdings::Find(f.book.db(), QStringLiteral("600000")).cost, Money());

        // edited to sell fewer shares: the rest keeps the cost they were bought at
        StockTradeEntry e(f.book.dm());
        QVERIFY(e.OpenEdit(sale));
        e.SetLineQuantity(0, 1500);
        QVERIFY(e.Post(0));
        Holding h = Holdings::Find(f.book.db(), QStringLiteral("600000"));
        QCOMPARE(h.quantity, 500);
        QCOMPARE(h.cost, m("5")); // (11 × 2000 − 19500) / 500

        // Deleting the edited sale with restore brings back the 2000 shares at the pre-sale cost
        // of 11, not a cost worked out from the emptied holding.
        QVERIFY(DeleteEntry::Run(f.book.db(), sale, 0, BusinessKind::StockSale, true));
        h = Holdings::Find(f.book.db(), QStringLiteral("600000"));
        QCOMPARE(h.quantity, 2000);
        QCOMPARE(h.cost, m("11"));

        // and sold out once more, then deleted: back to 2000 at 11, not at the sale price
        const int again = f.trade(9, "600000", 2000, "13", "0");
        QVERIFY(DeleteEntry::Run(f.book.db(), again, 0, BusinessKind::StockSale, true));
        h = Holdings::Find(f.book.db(), QStringLiteral("600000"));
        QCOMPARE(h.quantity, 2000);
        QCOMPARE(h.cost, m("11"));
    }

    void sellingMoreThanHeldNeverDividesByZero()
    {
        Fixture f;
        // Selling 100 with nothing held leaves a quantity of −100 at the sale price of 30.
        f.trade(9, "600036", 100, "30", "0");
        const Holding h = Holdings::Find(f.book.db(), QStringLiteral("600036"));
        QCOMPARE(h.quantity, -100);
        QCOMPARE(h.cost, m("30"));
        // With 0 as its third argument, CostAfter returns zero Money instead of dividing.
        QCOMPARE(Holdings::CostAfter(m("10"), 100, 0, m("999"), false), Money());
    }

    void noInvestmentAccountOrNoCode()
    {
        // A book without an investment account refuses to open a trade; with one, posting a line
        // with no code set is refused with the no-data message.
        TempBook empty;
        RecordingPrompter prompter;
        StockTradeEntry none(empty.dm());
        QVERIFY(!none.OpenNew(BusinessKind::StockPurchase));
        QCOMPARE(prompter.lastText(), StockTradeEntry::noAccountWarning());
        Fixture f;
        StockTradeEntry e(f.book.dm());
        QVERIFY(e.OpenNew(BusinessKind::StockPurchase));
        QVERIFY(!e.Post(0));
        QCOMPARE(prompter.lastText(), QStringLiteral("没有记账的数据! 请先录入!!"));
    }

    // Deleting with restore takes every kind of entry back out without a trace.
    void deleteWithRestore_data()
    {
        // Kinds 3 to 10 are stored FinaItemType values; each case below records an entry that
        // writes at least one batch of that type, which id > 0 confirms.
        QTest::addColumn<int>("kind");
        for (int k = 3; k <= 10; ++k)
            QTest::newRow(qPrintable(QStringLiteral("kind %1").arg(k))) << k;
    }
    void deleteWithRestore()
    {
        QFETCH(int, kind);
        Fixture f;
        // some history after which the entry is recorded, and a later batch on every account
        f.transfer(1, f.bank, f.cash, "100");
        const int loan = f.transfer(3, f.debt, f.bank, "50");
        const int borrowing = f.transfer(4, f.debt, f.cash, "70");
        f.trade(10, "600000", 1000, "10", "5");
        const QString before = f.snapshot();
        const QString namesBefore = f.names();

        // dated before the history, so that restoring has later running balances to put right
        f.when = QDateTime(QDate(2020, 1, 1), QTime(9, 0));
        int batchNo = 0;
        int speciId = 0;
        // Transfers return a SpeciID and trades a BatchNo; Run receives both ids, with the unused
        // one left at 0.
        switch (kind) {
        case 3: speciId = f.transfer(1, f.bank, f.cash, "30"); break;
        case 4: speciId = f.transfer(2, f.bank, f.cash, "30"); break;
        case 5: speciId = f.transfer(4, f.debt, f.bank, "30"); break;
        case 6: speciId = f.transfer(3, f.debt, f.cash, "30"); break;
        case 7:
        case 8: {
            SpeciBusiEntry e(f.book.dm());
            // Kind 7 repays the borrowing and kind 8 the loan, dated 2020 like the other cases, so
            // each one marks its source record as repaid.
            e.OpenRepay(kind == 7 ? borrowing : loan);
            e.busiDate = f.when;
            e.Post();
            speciId = f.book.scalar(QStringLiteral("select max(SpeciID) from tSpeciBusi")).toInt();
            break;
        }
        // Both the 2020 sale of 400 and the purchase of 1000 change the 600000 holding, which the
        // restore must put back.
        case 9: batchNo = f.trade(9, "600000", 400, "12", "2"); break;
        case 10: batchNo = f.trade(10, "600000", 1000, "12", "4"); break;
        }
        const int id
            = f.book.scalar(QStringLiteral("select max(ID) from tFinaBatch where FinaItemType=?"), {kind}).toInt();
        QVERIFY(id > 0);
        QVERIFY(f.snapshot() != before);
        // Only the repayments rename their source batches with the repaid mark.
        QCOMPARE(f.names().contains(QStringLiteral("(已归还)")), kind == 7 || kind == 8);
        QVERIFY(DeleteEntry::Run(f.book.db(), batchNo, speciId, businessKindFromStored(kind), true));
        // Restoring must rebuild every later running balance and holding into exactly the strings
        // taken before the entry.
        QCOMPARE(f.snapshot(), before);
        // A deleted repayment takes its loan's repaid mark with it, as well as the money.
        QCOMPARE(f.names(), namesBefore);
        QCOMPARE(f.book.scalar(QStringLiteral("select count(*) from tFinaBatch where ID=?"), {id}).toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TestTransfers)
#include "tst_transfers.moc"
