/*
 * Tests IncomeExpenseEntry against a temporary book. Each test builds a Fixture with two accounts
 * and the lunch category, records batches through OpenNew or OpenEdit, the line setters and Post,
 * then reads tFinaBatch, tFinaDetail and dFinaInfo back with SQL. The checks cover signed batch
 * amounts, running balances and edits measured against the stored batch. They also cover
 * back-dated inserts that recompute later running balances, refusals reported through a
 * RecordingPrompter, and MoneyOverflow thrown before anything is written.
 */
#include "TestSupport.h"

#include "core/data/MoneyOverflow.h"
#include "core/data/Notifier.h"
#include "core/data/Sql.h"
#include "core/entry/IncomeExpenseEntry.h"
#include "core/ledger/Accounts.h"
#include "TestValues.h"

#include <QSignalSpy>
#include <QTest>

using namespace lumeno;
using lumeno::test::RecordingPrompter;
using lumeno::test::TempBook;

namespace {

using lumeno::test::m;

// Each test gets its own temporary book, so ids and balances start from the same state: the wallet
// opens at 100 and the card at 1000.
struct Fixture {
    TempBook book;
    int wallet = 0;
    int card = 0;
    int lunch = 0;
    Fixture()
    {
        // The dictionaries must be loaded before the category lookup below, which finds the lunch
        // item by its name in dFinaItemInfo.
        book.dm().LoadDictionaries();
        wallet
            = Accounts::Save(book.dm(), {0, AccountType::Cash, QStringLiteral("钱包"), m("100"), QString()}, Money());
        card = Accounts::Save(book.dm(), {0, AccountType::Bank, QStringLiteral("工资卡"), m("1000"), QString()},
                              Money());
        lunch = book.scalar(QStringLiteral("select FinaItemID from dFinaItemInfo where FinaItemName='午餐'")).toInt();
    }
    // Reads the account's stored current balance, which the tests compare with the running balance
    // of the account's latest batch.
    Money balance(int acc) const
    {
        return Money::fromVariant(book.scalar(QStringLiteral("select CurBal from dFinaInfo where FinaID=?"), {acc}));
    }
    // A batch of two lines, 30 and 12.5, as a user types it.
    int record(int kind, int account, const QDateTime &when = {})
    {
        // Returns 0 when the entry can't be opened or the label check fails; otherwise returns the
        // highest BatchNo in the book, taken as the batch this call wrote.
        IncomeExpenseEntry e(book.dm());
        if (!e.OpenNew(businessKindFromStored(kind), lunch))
            return 0;
        e.finaId = account;
        // An invalid date leaves the entry's own date, so callers pass one only when the order of
        // batches matters.
        if (when.isValid())
            e.busiDate = when;
        // 30 + 12.5 gives the 42.5 that the label and the stored batch are checked against; an
        // expense stores it as -42.5.
        e.SetLineAmount(0, m("30"));
        e.SetLineMemo(0, QStringLiteral("食堂"));
        e.SetLineAmount(e.AddLine(lunch), m("12.5"));
        // The label shows the lines before anything is written; a mismatch fails the test
        // that recorded the batch.
        if (!QTest::qCompare(e.totalLabel(), QStringLiteral("42.5 元"), "e.totalLabel()", "\"42.5 元\"", __FILE__,
                             __LINE__))
            return 0;
        e.Post();
        return book.scalar(QStringLiteral("select max(BatchNo) from tFinaBatch")).toInt();
    }
};

} // namespace

class TestIncomeExpense : public QObject
{
    Q_OBJECT
private slots:
    // kind is the stored business kind, 1 for income and 2 for expense. From the wallet's 100, the
    // income ends at 100 + 42.5 = 142.5 and the expense at 100 − 42.5 = 57.5, with OccurBal signed
    // by direction.
    void newIncomeAndExpense_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("occurBal");
        QTest::addColumn<QString>("balance");
        QTest::newRow("income") << 1 << "42.5"
                                << "142.5";
        QTest::newRow("expense") << 2 << "-42.5"
                                 << "57.5";
    }
    void newIncomeAndExpense()
    {
        QFETCH(int, kind);
        QFETCH(QString, occurBal);
        QFETCH(QString, balance);
        Fixture f;
        // The spy is attached before recording so that the notice sent for the Post is counted.
        QSignalSpy spy(&Notifier::instance(), &Notifier::delivered);
        const int batchNo = f.record(kind, f.wallet);
        QSqlQuery b = sql::exec(
            f.book.db(),
            QStringLiteral("select OccurBal, CurBal, FinaItemType, BatchName from tFinaBatch where BatchNo=?"),
            {batchNo});
        QVERIFY(b.next());
        QCOMPARE(Money::fromVariant(b.value(0)), *Money::parse(occurBal));
        QCOMPARE(Money::fromVariant(b.value(1)), *Money::parse(balance));
        QCOMPARE(b.value(2).toInt(), kind);
        QCOMPARE(b.value(3).toString(), IncomeExpenseEntry::defaultName(businessKindFromStored(kind)));
        // The account balance must equal this batch's running balance, because it is the account's
        // latest batch.
        QCOMPARE(f.balance(f.wallet), *Money::parse(balance));
        QSqlQuery l = sql::exec(
            f.book.db(), QStringLiteral("select OccurBal, RecNo from tFinaDetail where BatchNo=? order by RecNo"),
            {batchNo});
        QStringList lines;
        // Detail lines keep unsigned amounts, numbered by RecNo from 1, even for the expense whose
        // batch total is negative.
        while (l.next())
            lines << Money::fromVariant(l.value(0)).toShortString() + QLatin1Char('@') + l.value(1).toString();
        QCOMPARE(lines, (QStringList{QStringLiteral("30@1"), QStringLiteral("12.5@2")}));
        // QTRY_COMPARE waits for the notice, which may arrive after Post returns; exactly one is
        // expected for the batch.
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<Notice>(), Notice::EntrySaved);
        // remembered: the memo, the name and the account
        QCOMPARE(f.book.dm().presets().list(IncomeExpenseEntry::memoPresets(businessKindFromStored(kind))).value(0),
                 QStringLiteral("食堂"));
        QCOMPARE(f.book.dm().presets().accountSlot(IncomeExpenseEntry::accountSlot(businessKindFromStored(kind))),
                 f.wallet);
    }

    void editingAnExpense()
    {
        Fixture f;
        const int batchNo = f.record(2, f.wallet);
        // Editing measures changes against the stored batch, so the tracked total starts at zero.
        IncomeExpenseEntry e(f.book.dm());
        QVERIFY(e.OpenEdit(batchNo));
        QCOMPARE(e.kind(), BusinessKind::Expense);
        QCOMPARE(e.trackedTotal(), Money());
        e.SetLineAmount(0, m("20"));
        QCOMPARE(e.trackedTotal(), m("-10"));
        QCOMPARE(e.totalLabel(), QStringLiteral("32.5 元"));
        QVERIFY(e.Post());
        QCOMPARE(
            f.book.scalar(QStringLiteral("select OccurBal from tFinaBatch where BatchNo=?"), {batchNo}).toLongLong(),
            m("-32.5").raw());
        QCOMPARE(f.balance(f.wallet), m("67.5"));

        // removing a line of the stored batch takes its amount out
        QVERIFY(e.OpenEdit(batchNo));
        // Removing the 12.5 line tracks −12.5; after Post the wallet holds 100 − 20 = 80 and one
        // detail row remains.
        e.RemoveLine(1);
        QCOMPARE(e.trackedTotal(), m("-12.5"));
        QVERIFY(e.Post());
        QCOMPARE(f.balance(f.wallet), m("80"));
        QCOMPARE(f.book.scalar(QStringLiteral("select count(*) from tFinaDetail where BatchNo=?"), {batchNo}).toInt(),
                 1);
    }

    // An expense on the early date and an income ten days later give running balances of 57.5 and
    // then 100; changing only the memo and the name must leave every running balance as it was.
    void memoOnlyEditMovesNothing()
    {
        Fixture f;
        const QDateTime early(QDate(2020, 1, 1), QTime(9, 0));
        const int batchNo = f.record(2, f.wallet, early);
        f.record(1, f.wallet, early.addDays(10));
        const QString before = f.book.scalar(QStringLiteral("select group_concat(CurBal) from tFinaBatch")).toString();
        IncomeExpenseEntry e(f.book.dm());
        QVERIFY(e.OpenEdit(batchNo));
        e.memo = QStringLiteral("只改备注");
        e.batchName = QStringLiteral("午饭");
        QVERIFY(e.Post());
        QCOMPARE(f.book.scalar(QStringLiteral("select group_concat(CurBal) from tFinaBatch")).toString(), before);
        QCOMPARE(f.balance(f.wallet), m("100"));
    }

    // A Post fills the account slot of its own kind. An income on the card makes the card the next
    // income's default, while an expense still falls back to the first account.
    void defaultAccountIsTheLastUsed()
    {
        Fixture f;
        f.record(1, f.card);
        IncomeExpenseEntry e(f.book.dm());
        QVERIFY(e.OpenNew(BusinessKind::Income, f.lunch));
        QCOMPARE(e.finaId, f.card);
        QVERIFY(e.OpenNew(BusinessKind::Expense, f.lunch));
        QCOMPARE(e.finaId, f.wallet); // no expense yet: the first account of the list
    }

    // The 2021 expense leaves 57.5. The 2020 income goes before it and takes 100 + 42.5 = 142.5 as
    // its own running balance, and the later expense is recomputed to 142.5 − 42.5 = 100.
    void datedBackBeforeOlderBatches()
    {
        Fixture f;
        f.record(2, f.wallet, QDateTime(QDate(2021, 5, 1), QTime(12, 0)));
        const int back = f.record(1, f.wallet, QDateTime(QDate(2020, 5, 1), QTime(12, 0)));
        QCOMPARE(
            Money::fromVariant(f.book.scalar(QStringLiteral("select CurBal from tFinaBatch where BatchNo=?"), {back})),
            m("142.5"));
        QCOMPARE(Money::fromVariant(
                     f.book.scalar(QStringLiteral("select CurBal from tFinaBatch where BusiDate like '2021%'"))),
                 m("100"));
    }

    // A refused Post returns false, shows its warning through the prompter and leaves the entry
    // open with its lines.
    void badInput()
    {
        Fixture f;
        RecordingPrompter prompter;
        IncomeExpenseEntry e(f.book.dm());
        QVERIFY(e.OpenNew(BusinessKind::Income, f.lunch));
        // With its only line removed, the entry has nothing to post.
        e.RemoveLine(0);
        QVERIFY(!e.Post());
        QCOMPARE(prompter.lastText(), IncomeExpenseEntry::noLineWarning());
        QVERIFY(e.isOpen());

        // an amount without a category is refused, naming its line: nothing written or dropped
        e.SetLineAmount(e.AddLine(0), m("7"));
        // Clearing the recorded prompts makes lastText show only the warning from the next Post.
        prompter.shown.clear();
        QVERIFY(!e.Post());
        QCOMPARE(prompter.lastText(), IncomeExpenseEntry::uncategorisedWarning(1));
        QCOMPARE(e.refusedLine(), 0);
        QCOMPARE(e.lines().size(), 1);
        QCOMPARE(f.book.scalar(QStringLiteral("select count(*) from tFinaBatch where FinaItemType=1")).toInt(), 0);

        // lines with neither are no data, and are dropped once another line has some
        e.SetLineAmount(0, Money());
        QVERIFY(!e.Post());
        QCOMPARE(prompter.lastText(), IncomeExpenseEntry::noLineWarning());
        QCOMPARE(e.refusedLine(), -1);
        QCOMPARE(e.lines().size(), 1);
        // Once a lunch line of 8 exists, Post drops the empty line: the wallet holds 100 + 8 = 108
        // and no detail row has category 0.
        e.SetLineAmount(e.AddLine(f.lunch), m("8"));
        QVERIFY(e.Post());
        QCOMPARE(f.balance(f.wallet), m("108"));
        QCOMPARE(f.book.scalar(QStringLiteral("select count(*) from tFinaDetail where FinaItemID=0")).toInt(), 0);

        // A book without accounts refuses OpenNew with the no-account warning, whatever category
        // is passed.
        TempBook empty;
        IncomeExpenseEntry none(empty.dm());
        QVERIFY(!none.OpenNew(BusinessKind::Expense, 1));
        QCOMPARE(prompter.lastText(), IncomeExpenseEntry::noAccountWarning());
    }

    // An amount beyond the limit is refused as it is given, and leaves the line and the
    // total as they were.
    void amountBeyondTheLimitIsRefused()
    {
        Fixture f;
        IncomeExpenseEntry e(f.book.dm());
        QVERIFY(e.OpenNew(BusinessKind::Expense, f.lunch));
        e.SetLineAmount(0, m("12"));
        const int second = e.AddLine(f.lunch);
        // The amount is checked per line as it is set, for the first line and for an added one
        // alike.
        for (int line : {0, second})
            QVERIFY_THROWS_EXCEPTION(MoneyOverflow, e.SetLineAmount(line, m("900000000000000")));
        QCOMPARE(e.lines().at(0).amount, m("12"));
        QCOMPARE(e.lines().at(second).amount, Money());
        QCOMPARE(e.totalLabel(), QStringLiteral("12 元"));
        // The limit itself is accepted, and the tracked total then holds 12 plus the limit.
        e.SetLineAmount(second, Money::limit());
        QCOMPARE(e.trackedTotal(), m("12") + Money::limit());
    }

    // A write whose sums would leave the exact type is refused whole: the book stays as
    // it was, and the entry stays open to be put right.
    void sumsBeyondTheTypeAreRefused_data()
    {
        // balance is a raw Money value written straight into the account and its batches. top sits
        // 5000000000000000 below the largest qlonglong, so the income case starts near the maximum
        // and the expense case near the minimum.
        QTest::addColumn<int>("kind");
        QTest::addColumn<qlonglong>("balance");
        QTest::addColumn<bool>("backDated");
        const qlonglong top = std::numeric_limits<qlonglong>::max() - 5000000000000000LL;
        QTest::newRow("income over the top") << 1 << top << false;
        QTest::newRow("expense under the bottom") << 2 << -top << false;
        // Dated 2008, the income goes before the wallet's existing batches, so their running
        // balances would be raised as well.
        QTest::newRow("back-dated income lifting later balances") << 1 << top << true;
    }
    void sumsBeyondTheTypeAreRefused()
    {
        QFETCH(int, kind);
        QFETCH(qlonglong, balance);
        QFETCH(bool, backDated);
        Fixture f;
        // The account and every batch on it are set to the same balance, so running balances agree
        // with the account before the Post.
        f.book.exec(QStringLiteral("update dFinaInfo set CurBal=? where FinaID=?"), {balance, f.wallet});
        f.book.exec(QStringLiteral("update tFinaBatch set CurBal=? where FinaID=?"), {balance, f.wallet});
        // The snapshot joins each batch's running and occurring balance in ID order, every account
        // balance and the detail row count, so any partial write changes it.
        const auto snapshot = [&f] {
            return f.book
                       .scalar(QStringLiteral("select group_concat(ID || ':' || CurBal || ':' || OccurBal) from "
                                              "(select ID, CurBal, OccurBal from tFinaBatch order by ID)"))
                       .toString()
                   + f.book.scalar(QStringLiteral("select group_concat(FinaID || ':' || CurBal) from dFinaInfo"))
                         .toString()
                   + f.book.scalar(QStringLiteral("select count(*) from tFinaDetail")).toString();
        };
        const QString before = snapshot();

        RecordingPrompter prompter;
        IncomeExpenseEntry e(f.book.dm());
        QVERIFY(e.OpenNew(businessKindFromStored(kind), f.lunch));
        e.finaId = f.wallet;
        if (backDated)
            e.busiDate = QDateTime(QDate(2008, 12, 1), QTime(9, 0));
        e.SetLineAmount(0, Money::limit());
        // Post throws instead of returning false; the checks after it show that nothing was
        // written and that the entry, its line included, is kept.
        QVERIFY_THROWS_EXCEPTION(MoneyOverflow, e.Post());
        QCOMPARE(snapshot(), before);
        QVERIFY(e.isOpen());
        QCOMPARE(e.lines().at(0).amount, Money::limit());
    }
};

QTEST_GUILESS_MAIN(TestIncomeExpense)
#include "tst_incomeexpense.moc"
