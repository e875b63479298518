/*
 * Exercises the ledger's read, delete and balance-adjustment paths on a small fixture book. It
 * covers the five date views of LedgerList::Read and their totals text, and which rows may be
 * edited or deleted. It also covers DeleteEntry::Run with and without restoring balances,
 * BalanceAdjustment's shown balance, its timing and its apply step, and the detail pane. The Book
 * fixture writes each batch through WriteBatch, whose callback receives the running balance stored
 * as CurBal. Most cases then check the CurBal of the rows that follow a change. Order inside one
 * second matters throughout: a batch inserted later in the same second counts as after the earlier
 * one.
 */
#include "TestSupport.h"

#include "core/data/DbTransaction.h"
#include "core/data/Sql.h"
#include "core/ledger/Accounts.h"
#include "core/ledger/BalanceAdjustment.h"
#include "core/ledger/DeleteEntry.h"
#include "core/ledger/LedgerList.h"
#include "core/ledger/RunningBalance.h"
#include "TestValues.h"

#include <QTest>

using namespace lumeno;
using lumeno::test::TempBook;

namespace {

using lumeno::test::m;
// Every view and week below is computed against this date, passed in explicitly, never the clock.
const QDate kToday(2026, 12, 9); // a Wednesday

// A small book: batches written through the common writer, with chosen recording times.
struct Book {
    TempBook book;
    int wallet = 0;
    int bank = 0;
    int friendDebt = 0;
    // Opens a cash wallet of 500.00, a bank card of 1000.00 and a debt account with no opening, in
    // that order, each through Accounts::Save.
    Book()
    {
        wallet
            = Accounts::Save(book.dm(), {0, AccountType::Cash, QStringLiteral("钱包"), m("500"), QString()}, Money());
        bank = Accounts::Save(book.dm(), {0, AccountType::Bank, QStringLiteral("工资卡"), m("1000"), QString()},
                              Money());
        friendDebt = Accounts::Save(book.dm(), {0, AccountType::Debt, QStringLiteral("同学借款"), Money(), QString()},
                                    Money());
    }
    // Writes one batch and returns its BatchNo. A batch of a paired record (speciId set) gets
    // BatchNo 0 and no detail line, and is found through its SpeciID instead. Without `recorded`,
    // the recording time is kToday 08:00.
    int batch(int acc, int kind, const char *amount, const QDateTime &when,
              const QString &name = QStringLiteral("日常"), const QDateTime &recorded = {}, int speciId = 0)
    {
        const int batchNo = speciId ? 0 : book.dm().NewId(QStringLiteral("BatchNo"));
        const Money a = m(amount);
        // WriteBatch hands the callback the running balance at `when`; the callback inserts the
        // row with that figure as CurBal and returns the new row id.
        WriteBatch(book.db(), {acc, batchNo, Money(), when, a, when}, [&](Money running) {
            book.exec(QStringLiteral("insert into tFinaBatch(BatchNo, FinaID, OccurBal, CurBal, BatchName, BusiDate, "
                                     "FinaItemType, SpeciID, OccurDate) "
                                     "values(?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {batchNo, acc, a.toVariant(), running.toVariant(), name, sql::dateTimeText(when), kind,
                       speciId ? QVariant(speciId) : QVariant(),
                       sql::dateTimeText(recorded.isValid() ? recorded : QDateTime(kToday, QTime(8, 0)))});
            return book.scalar(QStringLiteral("select last_insert_rowid()")).toInt();
        });
        if (batchNo)
            book.exec(
                QStringLiteral("insert into tFinaDetail(BatchNo, FinaItemID, OccurBal, RecNo) values(?, 17, ?, 1)"),
                {batchNo, a.abs().toVariant()});
        return batchNo;
    }
    // A transfer or loan record with its two batches: `from` loses, `to` gains.
    int pair(int prop, int to, int kindTo, int from, int kindFrom, const char *amount, const QDateTime &when,
             const QString &name)
    {
        const int s = book.dm().NewId(QStringLiteral("SpeciID"));
        // For BusiProp 1 and 3 the record's FinaID is the gaining account; for any other value it
        // is the losing one.
        const bool firstGains = prop == 1 || prop == 3;
        book.exec(
            QStringLiteral("insert into tSpeciBusi(SpeciID, BusiProp, BusiDate, OccurBal, FinaID, FinaID2) values(?, "
                           "?, ?, ?, ?, ?)"),
            {s, prop, sql::dateTimeText(when), m(amount).toVariant(), firstGains ? to : from, firstGains ? from : to});
        batch(to, kindTo, amount, when, name, when, s);
        // The losing side gets the same text with a minus sign prefixed, so "200" becomes "-200".
        batch(from, kindFrom, (QByteArray("-") + amount).constData(), when, name, when, s);
        return s;
    }
    Money balance(int acc) const
    {
        return Money::fromVariant(book.scalar(QStringLiteral("select CurBal from dFinaInfo where FinaID=?"), {acc}));
    }
    QStringList names(int filter) const
    {
        QStringList n;
        // Each row becomes batchName@finaName, kept in the order Read returns them.
        for (const LedgerRow &r : LedgerList::Read(book.db(), filter, kToday))
            n << r.batchName + QLatin1Char('@') + r.finaName;
        return n;
    }
};

// Hours default to noon, so a day's batches fall mid-day unless a case picks an hour.
QDateTime on(int y, int mo, int d, int h = 12)
{
    return QDateTime(QDate(y, mo, d), QTime(h, 0));
}

} // namespace

class TestLedgerList : public QObject
{
    Q_OBJECT
private slots:
    void fiveViews()
    {
        Book b;
        // openings were recorded today by the clock; make them look recorded on kToday too
        b.book.exec(QStringLiteral("update tFinaBatch set OccurDate=?"),
                    {sql::dateTimeText(QDateTime(kToday, QTime(7, 0)))});
        b.batch(b.wallet, 1, "10", on(2026, 11, 20), QStringLiteral("上月的收入")); // recorded today
        b.batch(b.wallet, 2, "-5", on(2026, 12, 7), QStringLiteral("周一午饭"),
                on(2026, 12, 7)); // this week, 2 days ago
        b.batch(b.wallet, 2, "-6", on(2026, 12, 6), QStringLiteral("周日晚饭"),
                on(2026, 12, 6)); // Sunday starts the week
        b.batch(b.wallet, 2, "-7", on(2026, 12, 5), QStringLiteral("上周六"), on(2026, 12, 5));
        b.batch(b.wallet, 1, "8", on(2026, 12, 20), QStringLiteral("预记收入"), on(2026, 12, 8)); // future date
        // Both loans go from the wallet to the friend; only the second is named as repaid.
        b.pair(3, b.friendDebt, 5, b.wallet, 6, "200", on(2026, 10, 1), QStringLiteral("借出业务"));
        b.pair(3, b.friendDebt, 5, b.wallet, 6, "50", on(2026, 10, 2), QStringLiteral("借出业务(已归还)"));

        // View 1 lists what was recorded on kToday. The income dated last month is in; the
        // openings are not, though they were moved onto kToday.
        QCOMPARE(b.names(1), QStringList{QStringLiteral("上月的收入@钱包")});
        // View 2 lists both sides of the loan not named as repaid, and nothing else.
        QCOMPARE(b.names(2), (QStringList{QStringLiteral("借出业务@同学借款"), QStringLiteral("借出业务@钱包")}));
        // View 3 keeps the Monday entry and the future-dated income, and leaves out Sunday and
        // everything earlier.
        QCOMPARE(b.names(3), (QStringList{QStringLiteral("周一午饭@钱包"), QStringLiteral("预记收入@钱包")}));
        // View 4 is the week from Sunday up to today, so Saturday and the future-dated income fall
        // outside it.
        QCOMPARE(b.names(4), (QStringList{QStringLiteral("周日晚饭@钱包"), QStringLiteral("周一午饭@钱包")}));
        // View 5 covers December, future date included, but not the October loans or the November
        // income. Rows come in date order.
        QCOMPARE(b.names(5), (QStringList{QStringLiteral("上周六@钱包"), QStringLiteral("周日晚饭@钱包"),
                                          QStringLiteral("周一午饭@钱包"), QStringLiteral("预记收入@钱包")}));
    }

    void weekNeverCrossesTheNewYear()
    {
        Book b;
        b.batch(b.wallet, 2, "-1", on(2026, 12, 31), QStringLiteral("除夕前"));
        b.batch(b.wallet, 2, "-1", on(2027, 1, 1), QStringLiteral("元旦"));
        // The week began on Sunday 27 December but is cut at 1 January, so the expense of 31
        // December is left out.
        QCOMPARE(LedgerList::Read(b.book.db(), 4, QDate(2027, 1, 2)).size(), 1); // Saturday 2 January 2027
    }

    void totalsText()
    {
        Book b;
        QList<LedgerRow> rows;
        // Fills amtGet for kind 1 and amtPay for kind 2, and fills amtBankTake only for a kind-4
        // row named 取款业务.
        auto row = [](int kind, const char *amount, const char *name) {
            LedgerRow r;
            r.kind = businessKindFromStored(kind);
            r.occurBal = m(amount);
            r.batchName = QString::fromUtf8(name);
            r.amtGet = kind == 1 ? r.occurBal : Money();
            r.amtPay = kind == 2 ? r.occurBal : Money();
            r.amtBankTake = kind == 4 && r.batchName == QStringLiteral("取款业务") ? r.occurBal : Money();
            return r;
        };
        rows << row(1, "100", "工资") << row(2, "-30.5", "午饭");
        // 100.00 + (-30.50) = 69.50. Every amount gets two decimals, and the first line ends with
        // CRLF.
        QCOMPARE(LedgerList::totalsText(rows), QStringLiteral(" 收入:100.00元 支出:-30.50元 结余:69.50元\r\n"));
        rows << row(4, "-20", "取款业务") << row(3, "20", "取款业务");
        // The kind-3 side of the withdrawal adds nothing. Only the paying side adds the second
        // line, which has no trailing line break.
        QCOMPARE(LedgerList::totalsText(rows),
                 QStringLiteral(" 收入:100.00元 支出:-30.50元 结余:69.50元\r\n 取出:-20.00元"));

        // read from the book: a withdrawal counts once, by its paying side
        b.pair(2, b.wallet, 3, b.bank, 4, "20", on(2026, 12, 9, 9), QStringLiteral("取款业务"));
        // The loan adds a 借出 figure of 200.00 without touching income, expense or the balance
        // line.
        b.pair(3, b.friendDebt, 5, b.wallet, 6, "200", on(2026, 12, 9, 10), QStringLiteral("借出业务"));
        const QList<LedgerRow> read = LedgerList::Read(b.book.db(), 3, kToday);
        QCOMPARE(LedgerList::totalsText(read),
                 QStringLiteral(" 收入:0.00元 支出:0.00元 结余:0.00元\r\n 取出:-20.00元 借出:200.00元"));
    }

    void editAndDeleteRules_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("canEdit");
        QTest::addColumn<bool>("canDelete");
        QTest::newRow("income") << 1 << "工资" << true << true;
        // Both kind-0 system rows are locked either way. Rows tied to a repayment may be deleted
        // but not edited.
        QTest::newRow("opening") << 0 << "开户" << false << false;
        QTest::newRow("adjustment") << 0 << "修改余额" << false << false;
        QTest::newRow("repayment") << 7 << "借出归还" << false << true;
        QTest::newRow("repaid loan") << 5 << "借出业务(已归还)" << false << true;
    }
    void editAndDeleteRules()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(bool, canEdit);
        QFETCH(bool, canDelete);
        LedgerRow r;
        r.kind = businessKindFromStored(kind);
        r.batchName = name;
        QCOMPARE(LedgerList::canEdit(r), canEdit);
        QCOMPARE(LedgerList::canDelete(r), canDelete);
    }

    void deleteExpense_data()
    {
        QTest::addColumn<bool>("restore");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("later");
        QTest::addColumn<QString>("sameTime");
        // the batch of the same second recorded after it follows it, and moves with the later ones
        QTest::newRow("restore") << true << "540"
                                 << "450"
                                 << "491";
        QTest::newRow("direct") << false << "500"
                                << "410"
                                << "451";
    }
    void deleteExpense()
    {
        QFETCH(bool, restore);
        QFETCH(QString, balance);
        QFETCH(QString, later);
        QFETCH(QString, sameTime);
        Book b;
        b.book.exec(QStringLiteral("update tFinaBatch set CurBal=0")); // isolate from the opening
        b.book.exec(QStringLiteral("update dFinaInfo set CurBal=500, IsUpdate=0"));
        // The expense sits at 1 December 12:00. The account total is then put back to 500 so the
        // figures below start from this setup alone.
        const int n = b.batch(b.wallet, 2, "-40", on(2026, 12, 1), QStringLiteral("午饭"));
        b.book.exec(QStringLiteral("update dFinaInfo set CurBal=?, IsUpdate=0 where FinaID=?"),
                    {m("500").toVariant(), b.wallet});
        // Batch 900 is a day later. Batch 901 has the expense's exact second but is inserted after
        // it.
        b.book.exec(QStringLiteral("insert into tFinaBatch(BatchNo, FinaID, OccurBal, CurBal, BusiDate, FinaItemType) "
                                   "values(900, ?, -50, ?, '2026-12-02 12:00:00', 2)"),
                    {b.wallet, m("410").toVariant()});
        b.book.exec(QStringLiteral("insert into tFinaBatch(BatchNo, FinaID, OccurBal, CurBal, BusiDate, FinaItemType) "
                                   "values(901, ?, 1, ?, '2026-12-01 12:00:00', 1)"),
                    {b.wallet, m("451").toVariant()});
        // With restore, 40 goes back to the account and to each later batch: 500→540, 410→450,
        // 451→491. Without it the rows go, no balance moves and IsUpdate stays 0.
        QVERIFY(DeleteEntry::Run(b.book.db(), n, 0, BusinessKind::Expense, restore));
        QCOMPARE(b.balance(b.wallet), *Money::parse(balance));
        QCOMPARE(Money::fromVariant(b.book.scalar(QStringLiteral("select CurBal from tFinaBatch where BatchNo=900"))),
                 *Money::parse(later));
        QCOMPARE(Money::fromVariant(b.book.scalar(QStringLiteral("select CurBal from tFinaBatch where BatchNo=901"))),
                 *Money::parse(sameTime));
        QCOMPARE(b.book.scalar(QStringLiteral("select count(*) from tFinaBatch where BatchNo=?"), {n}).toInt(), 0);
        QCOMPARE(b.book.scalar(QStringLiteral("select count(*) from tFinaDetail where BatchNo=?"), {n}).toInt(), 0);
        QCOMPARE(b.book.scalar(QStringLiteral("select IsUpdate from dFinaInfo where FinaID=?"), {b.wallet}).toInt(),
                 restore ? 1 : 0);
    }

    void deleteDepositWhicheverSide_data()
    {
        QTest::addColumn<bool>("bankSide");
        QTest::newRow("bank side selected") << true;
        QTest::newRow("cash side selected") << false;
    }
    void deleteDepositWhicheverSide()
    {
        QFETCH(bool, bankSide);
        Book b;
        // BusiProp 1: the bank gains 100 from the wallet. After one expense of 10 on each, the
        // wallet holds 500-100-10=390 and the bank 1000+100-10=1090.
        const int s = b.pair(1, b.bank, 3, b.wallet, 4, "100", on(2026, 12, 1), QStringLiteral("存款业务"));
        b.batch(b.wallet, 2, "-10", on(2026, 12, 3));
        b.batch(b.bank, 2, "-10", on(2026, 12, 3));
        QCOMPARE(b.balance(b.wallet), m("390"));
        QCOMPARE(b.balance(b.bank), m("1090"));
        // The record is found by SpeciID with BatchNo 0. Either side's kind removes both batches
        // and the record; restoring gives 100 back to the wallet and takes 100 off the bank.
        QVERIFY(DeleteEntry::Run(b.book.db(), 0, s, bankSide ? BusinessKind::Deposit : BusinessKind::Withdrawal, true));
        QCOMPARE(b.balance(b.wallet), m("490"));
        QCOMPARE(b.balance(b.bank), m("990"));
        QCOMPARE(b.book.scalar(QStringLiteral("select count(*) from tFinaBatch where SpeciID=?"), {s}).toInt(), 0);
        QCOMPARE(b.book.scalar(QStringLiteral("select count(*) from tSpeciBusi")).toInt(), 0);
        // The expenses dated after the deposit are moved as well: 390+100=490 and 1090-100=990.
        QCOMPARE(Money::fromVariant(b.book.scalar(
                     QStringLiteral("select CurBal from tFinaBatch where FinaID=? and FinaItemType=2"), {b.wallet})),
                 m("490"));
        QCOMPARE(Money::fromVariant(b.book.scalar(
                     QStringLiteral("select CurBal from tFinaBatch where FinaID=? and FinaItemType=2"), {b.bank})),
                 m("990"));
        // system batches are never deleted
        QVERIFY(!DeleteEntry::Run(b.book.db(), 5, 0, BusinessKind::System, true));
    }

    // Two expenses of one second on an account of 1000.00, then an income the next day:
    // the second expense follows the first, whatever the operation.
    void sameSecondDeleteWithRestore()
    {
        Book b;
        // The second expense shares the first one's second and lands after it: 1000-100-50=850.
        const int first = b.batch(b.bank, 2, "-100", on(2026, 12, 1, 10));
        const int second = b.batch(b.bank, 2, "-50", on(2026, 12, 1, 10));
        const int income = b.batch(b.bank, 1, "10", on(2026, 12, 2, 10));
        auto curBal = [&](int n) {
            return Money::fromVariant(
                b.book.scalar(QStringLiteral("select CurBal from tFinaBatch where BatchNo=?"), {n}));
        };
        QCOMPARE(curBal(second), m("850"));
        // Removing the first gives 100 back to each later batch, the same-second one included:
        // 850+100=950, and the income becomes 950+10=960.
        QVERIFY(DeleteEntry::Run(b.book.db(), first, 0, BusinessKind::Expense, true));
        QCOMPARE(curBal(second), m("950"));
        QCOMPARE(curBal(income), m("960"));
        QCOMPARE(b.balance(b.bank), m("960"));
        // a later write near it builds on the right figure
        const int next = b.batch(b.bank, 2, "-1", on(2026, 12, 1, 11));
        QCOMPARE(curBal(next), m("949"));
        QCOMPARE(curBal(income), m("959"));
    }

    void sameSecondBalanceAdjustment()
    {
        Book b;
        b.batch(b.bank, 2, "-100", on(2026, 12, 1, 10));
        b.batch(b.bank, 2, "-50", on(2026, 12, 1, 10));
        // The shown balance at 1 December counts both same-second expenses: 1000-150=850.
        QCOMPARE(BalanceAdjustment::ShownBalance(b.book.db(), b.bank, QDate(2026, 12, 1)), m("850"));
        // Asking for 870 writes the difference, +20, as an adjustment batch.
        QVERIFY(BalanceAdjustment::Apply(b.book.dm(), b.bank, QDate(2026, 12, 1), m("870"), QString()));
        QCOMPARE(Money::fromVariant(
                     b.book.scalar(QStringLiteral("select OccurBal from tFinaBatch where BatchName='修改余额'"))),
                 m("20"));
        QCOMPARE(b.balance(b.bank), m("870"));
    }

    void balanceAdjustment_data()
    {
        QTest::addColumn<QString>("lastOfDay"); // latest batch of the day, any account; empty for none
        QTest::addColumn<bool>("otherAccount");
        QTest::addColumn<QString>("expectedTime");
        QTest::newRow("after the day's last batch") << "2026-12-01 18:30:00" << false << "2026-12-01 18:32:00";
        QTest::newRow("no batch that day") << "" << false << "2026-12-01 00:02:00";
        QTest::newRow("latest belongs to another account") << "2026-12-01 20:00:00" << true << "2026-12-01 20:02:00";
    }
    void balanceAdjustment()
    {
        QFETCH(QString, lastOfDay);
        QFETCH(bool, otherAccount);
        QFETCH(QString, expectedTime);
        Book b;
        // A zero batch fixes the day's latest time without changing any balance.
        if (!lastOfDay.isEmpty())
            b.batch(otherAccount ? b.wallet : b.bank, 2, "0",
                    QDateTime::fromString(lastOfDay, QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        b.batch(b.bank, 2, "-100", on(2026, 12, 5));
        // The 5 December expense is after the date asked, so the shown balance stays at the
        // 1000.00 opening.
        QCOMPARE(BalanceAdjustment::ShownBalance(b.book.db(), b.bank, QDate(2026, 12, 1)), m("1000"));
        // The adjustment is timed two minutes after that day's latest batch on any account, or at
        // 00:02:00 when the day has none.
        QCOMPARE(sql::dateTimeText(BalanceAdjustment::AdjustmentTime(b.book.db(), QDate(2026, 12, 1))), expectedTime);

        // A target equal to the shown balance is refused.
        QVERIFY(!BalanceAdjustment::Apply(b.book.dm(), b.bank, QDate(2026, 12, 1), m("1000"), QString()));
        // IsUpdate is cleared here, so the final check shows that this apply sets it.
        b.book.exec(QStringLiteral("update dFinaInfo set IsUpdate=0"));
        QVERIFY(BalanceAdjustment::Apply(b.book.dm(), b.bank, QDate(2026, 12, 1), m("950"), QString()));
        QSqlQuery q = sql::exec(
            b.book.db(),
            QStringLiteral(
                "select OccurBal, CurBal, BusiDate, FinaItemType, MyMemo from tFinaBatch where BatchName='修改余额'"));
        QVERIFY(q.next());
        // 950-1000=-50. The row is stored as kind 0, with a one-space memo when none is given.
        QCOMPARE(Money::fromVariant(q.value(0)), m("-50"));
        QCOMPARE(Money::fromVariant(q.value(1)), m("950"));
        QCOMPARE(q.value(2).toString(), expectedTime);
        QCOMPARE(q.value(3).toInt(), 0);
        QCOMPARE(q.value(4).toString(), QStringLiteral(" "));
        // The later 5 December expense moves down with the adjustment: 950-100=850, both on that
        // batch and on the account.
        QCOMPARE(b.balance(b.bank), m("850"));
        QCOMPARE(Money::fromVariant(b.book.scalar(
                     QStringLiteral("select CurBal from tFinaBatch where FinaID=? and BusiDate like '2026-12-05%'"),
                     {b.bank})),
                 m("850"));
        QCOMPARE(b.book.scalar(QStringLiteral("select IsUpdate from dFinaInfo where FinaID=?"), {b.bank}).toInt(), 1);
    }

    void detailPane()
    {
        Book b;
        const int n = b.batch(b.wallet, 2, "-12.5", on(2026, 12, 1));
        // Reads the detail lines of batch n, each paired with its category's name.
        const QList<DetailLine> lines = LedgerList::DetailLines(b.book.db(), n);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(
            lines.first().categoryName,
            b.book.scalar(QStringLiteral("select FinaItemName from dFinaItemInfo where FinaItemID=17")).toString());
        // The detail total shows the stored absolute amount as it is, without padding to two
        // decimals.
        QCOMPARE(LedgerList::detailTotalLabel(lines), QStringLiteral("合计金额: 12.5 元"));
        // a line whose category is gone is not listed
        b.book.exec(QStringLiteral("update tFinaDetail set FinaItemID=123456 where BatchNo=?"), {n});
        QVERIFY(LedgerList::DetailLines(b.book.db(), n).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestLedgerList)
#include "tst_ledgerlist.moc"
