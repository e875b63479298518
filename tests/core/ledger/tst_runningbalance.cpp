/*
 * Tests the running-balance rules of the ledger against a fresh temporary book in every test slot.
 * Fixtures either insert batch rows directly with a chosen CurBal (putBatch) or go through
 * WriteBatch the way the entry dialogs do (writeBatch). chainFault is the shared oracle: it
 * recomputes each account's running balance in BusiDate, ID order and checks it against every
 * stored CurBal and the account's own balance. The slots cover looking up a balance at a moment,
 * shifting later balances, moving an entry's date, the writer on its own and in a long random mix
 * with deletes and adjustments, and closing a balance period.
 */
#include "TestSupport.h"

#include "core/data/Sql.h"
#include "core/ledger/BalanceAdjustment.h"
#include "core/ledger/DeleteEntry.h"
#include "core/ledger/RunningBalance.h"
#include "TestValues.h"

#include <QRandomGenerator>
#include <QTest>

using namespace lumeno;
using lumeno::test::TempBook;

namespace {

// Parses the fixed "yyyy-MM-dd HH:mm:ss" form; text that does not match gives an invalid QDateTime
// rather than an error.
QDateTime at(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

using lumeno::test::m;

// A batch row written directly, as a fixture.
int putBatch(TempBook &book, int finaId, int batchNo, const QDateTime &date, Money amount, Money curBal)
{
    // CurBal is stored exactly as the caller gives it and nothing is recomputed, so a test can lay
    // out any chain it wants.
    book.exec(QStringLiteral("insert into tFinaBatch(BatchNo, FinaID, OccurBal, CurBal, BusiDate, FinaItemType) "
                             "values(?, ?, ?, ?, ?, 1)"),
              {batchNo, finaId, amount.toVariant(), curBal.toVariant(), sql::dateTimeText(date)});
    // Takes the newest row's ID as the largest ID in the table, so it is only right while rows are
    // inserted one at a time.
    return book.scalar(QStringLiteral("select max(ID) from tFinaBatch")).toInt();
}

Money curBalOf(TempBook &book, int id)
{
    // Reads back the stored running balance of one batch, found by its row ID.
    return Money::fromVariant(book.scalar(QStringLiteral("select CurBal from tFinaBatch where ID=?"), {id}));
}

// A writer as the entry dialogs use it: new batch (numbered from the counter) or edit of
// an existing one.
int writeBatch(TempBook &book, int finaId, int id, Money oldAmount, const QDateTime &oldDate, Money newAmount,
               const QDateTime &newDate)
{
    // An edit keeps the batch's existing number; a new batch draws a fresh one from the "BatchNo"
    // counter.
    const int batchNo = id > 0 ? book.scalar(QStringLiteral("select BatchNo from tFinaBatch where ID=?"), {id}).toInt()
                               : book.dm().NewId(QStringLiteral("BatchNo"));
    // For a new batch, the old date is set to the new one and the old amount is whatever empty
    // Money the caller passed, so WriteBatch sees no earlier position to undo.
    BatchMove move{finaId, batchNo, oldAmount, id > 0 ? oldDate : newDate, newAmount, newDate};
    // WriteBatch works out the running balance for the batch and hands it to this callback, which
    // must store the row and return its ID; the tests use the result as the batch ID.
    return WriteBatch(book.db(), move, [&](Money running) {
        if (id > 0) {
            // An edit rewrites amount, balance and date of the same row in place, so its ID and
            // batch number stay the same.
            book.exec(QStringLiteral("update tFinaBatch set OccurBal=?, CurBal=?, BusiDate=? where ID=?"),
                      {newAmount.toVariant(), running.toVariant(), sql::dateTimeText(newDate), id});
            return id;
        }
        return putBatch(book, finaId, batchNo, newDate, newAmount, running);
    });
}

// Every batch of the account against a chain recomputed from scratch in date order.
QString chainFault(TempBook &book, int finaId)
{
    // The order BusiDate then ID matches the rule BalanceAt follows: batches in the same second
    // come one after another by ID.
    QSqlQuery q = sql::exec(book.db(),
                            QStringLiteral("select ID, BusiDate, OccurBal, CurBal from tFinaBatch "
                                           "where FinaID=? order by BusiDate, ID"),
                            {finaId});
    // The chain starts at empty Money, so the first batch must hold its own amount; batches of 100
    // then -30 must store 100 and 70.
    Money running;
    Money sum;
    while (q.next()) {
        running += Money::fromVariant(q.value(2));
        if (Money::fromVariant(q.value(3)) != running)
            return QStringLiteral("batch %1 at %2 has %3, chain says %4")
                .arg(q.value(0).toString(), q.value(1).toString(), Money::fromVariant(q.value(3)).toShortString(),
                     running.toShortString());
        // Keeps the last balance seen; with no batches it stays empty, and the account balance
        // must then be empty too.
        sum = running;
    }
    const Money account
        = Money::fromVariant(book.scalar(QStringLiteral("select CurBal from dFinaInfo where FinaID=?"), {finaId}));
    // The account's CurBal in dFinaInfo must equal the balance after the last batch, for example
    // 70 for the chain above.
    if (account != sum)
        return QStringLiteral("account balance %1, batches sum to %2")
            .arg(account.toShortString(), sum.toShortString());
    // An empty string means the chain holds; callers compare against QString().
    return {};
}

} // namespace

class TestRunningBalance : public QObject
{
    Q_OBJECT
private slots:
    // BalanceAt gives the balance of the last batch strictly before the moment plus the amount;
    // with no earlier batch it gives the next batch's balance, and with no batch at all it gives
    // empty Money.
    void balanceAt()
    {
        TempBook book;
        const int acc = book.addAccount(1, QStringLiteral("钱包"));
        // An empty account gives empty Money even though the amount here is 5: the amount is not
        // added.
        QCOMPARE(BalanceAt(book.db(), acc, -1, at("2020-01-01 12:00:00"), m("5")), Money()); // no batch at all

        putBatch(book, acc, 1, at("2009-01-01 00:00:00"), m("100"), m("100"));
        putBatch(book, acc, 2, at("2020-01-01 12:00:00"), m("-30"), m("70"));
        // after everything: latest balance plus the amount
        QCOMPARE(BalanceAt(book.db(), acc, -1, at("2021-01-01 00:00:00"), m("50")), m("120"));
        // between: the previous batch plus the amount
        QCOMPARE(BalanceAt(book.db(), acc, -1, at("2015-06-01 00:00:00"), m("-30")), m("70"));
        // before the opening batch: the next batch's balance, without the amount
        QCOMPARE(BalanceAt(book.db(), acc, -1, at("2008-01-01 00:00:00"), m("-30")), m("100"));
        // the batch itself left out by its number; a batch at the very same second is not "before"
        QCOMPARE(BalanceAt(book.db(), acc, 2, at("2020-01-01 12:00:00"), m("1")), m("101"));
        // Batch 2 sits in the very same second, so it does not count even when not excluded: 100 +
        // 1 = 101.
        QCOMPARE(BalanceAt(book.db(), acc, -1, at("2020-01-01 12:00:00"), m("1")), m("101"));
        // One second later batch 2 is earlier and counts: 70 + 1 = 71.
        QCOMPARE(BalanceAt(book.db(), acc, -1, at("2020-01-01 12:00:01"), m("1")), m("71"));
        // batches of one second follow each other by ID: the last of them counts
        putBatch(book, acc, 3, at("2020-01-01 12:00:00"), m("-20"), m("50"));
        // Batch 3 shares batch 2's second but has the higher ID, so it is last: 50 + 1 = 51.
        QCOMPARE(BalanceAt(book.db(), acc, -1, at("2020-01-01 12:00:01"), m("1")), m("51"));
        // other accounts do not count
        const int other = book.addAccount(2, QStringLiteral("工资卡"));
        // A second account with no batches gives empty Money, whatever the first account holds.
        QCOMPARE(BalanceAt(book.db(), other, -1, at("2021-01-01 00:00:00"), m("50")), Money());
    }

    void shiftLaterBalances_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("laterBalance");
        QTest::newRow("zero shifts nothing") << "0"
                                             << "70";
        // A shift of 0.0004 must survive, so amounts keep four decimals.
        QTest::newRow("the last decimal counts") << "0.0004"
                                                 << "70.0004";
        QTest::newRow("four decimals, exactly") << "12.3456"
                                                << "82.3456";
        QTest::newRow("negative") << "-30"
                                  << "40";
    }
    void shiftLaterBalances()
    {
        QFETCH(QString, amount);
        QFETCH(QString, laterBalance);
        TempBook book;
        const int acc = book.addAccount(1, QStringLiteral("钱包"));
        const int first = putBatch(book, acc, 1, at("2020-01-01 12:00:00"), m("100"), m("100"));
        const int oneSecond = putBatch(book, acc, 2, at("2020-01-01 12:00:01"), m("-30"), m("70"));
        const int later = putBatch(book, acc, 3, at("2020-01-01 12:00:02"), m("0"), m("70"));
        // Shifts balances after batch `first` by the amount; with -30 the batch two seconds later
        // goes from 70 to 40.
        ShiftLaterBalances(book.db(), acc, first, at("2020-01-01 12:00:00"), *Money::parse(amount));
        QCOMPARE(curBalOf(book, first), m("100"));
        QCOMPARE(curBalOf(book, oneSecond), m("70")); // only batches more than a second later move
        QCOMPARE(curBalOf(book, later), *Money::parse(laterBalance));
    }

    void moveEntryDate_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // The fixture has one other batch at 12:30 holding 70; the moved batch of 10 holds 100.
        QTest::addColumn<QString>("between"); // balance of the batch at 12:30 afterwards
        QTest::addColumn<QString>("moved");   // balance of the moved batch afterwards
        // Neither time is past 12:30, so the order of the two batches does not change and both
        // balances stay.
        QTest::newRow("ten minutes and 59 seconds: nothing") << "2020-01-01 12:00:00"
                                                             << "2020-01-01 12:10:59"
                                                             << "70"
                                                             << "100";
        // The entry leaves the time before 12:30 for one after it: that batch loses the 10 (70 to
        // 60), and so does the moved one (100 to 90).
        QTest::newRow("later: both lose the amount") << "2020-01-01 12:00:00"
                                                     << "2020-01-01 13:00:00"
                                                     << "60"
                                                     << "90";
        // The entry moves from after 12:30 to before it: that batch gains the 10 (70 to 80) and
        // the moved batch keeps 100.
        QTest::newRow("earlier: the others gain it") << "2020-01-01 13:00:00"
                                                     << "2020-01-01 12:00:00"
                                                     << "80"
                                                     << "100";
    }
    void moveEntryDate()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, between);
        QFETCH(QString, moved);
        TempBook book;
        const int acc = book.addAccount(1, QStringLiteral("钱包"));
        const QDateTime d0 = QDateTime::fromString(from, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const QDateTime d1 = QDateTime::fromString(to, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const int mid = putBatch(book, acc, 1, at("2020-01-01 12:30:00"), m("70"), m("70"));
        // The moved batch is already stored at its new time; MoveEntryDate only corrects the
        // balances.
        const int self = putBatch(book, acc, 2, d1, m("10"), m("100"));
        MoveEntryDate(book.db(), acc, self, d0, d1, m("10"));
        QCOMPARE(curBalOf(book, mid), *Money::parse(between));
        QCOMPARE(curBalOf(book, self), *Money::parse(moved));
    }

    void newBatchesThroughTheWriter()
    {
        TempBook book;
        const int acc = book.addAccount(1, QStringLiteral("钱包"));
        // The account balance is set to match the opening batch so that chainFault's account check
        // can hold.
        book.exec(QStringLiteral("update dFinaInfo set CurBal=? where FinaID=?"), {m("100").toVariant(), acc});
        const int open = putBatch(book, acc, 1, at("2009-01-01 00:00:00"), m("100"), m("100"));
        // A new batch after the opening one: 100 + 50 = 150, and the opening batch is untouched.
        const int late = writeBatch(book, acc, 0, {}, {}, m("50"), at("2020-05-01 10:00:00"));
        QCOMPARE(curBalOf(book, late), m("150"));
        QCOMPARE(curBalOf(book, open), m("100"));
        // A batch written between the two gets 100 - 30 = 70, and the later one is shifted from
        // 150 to 120.
        const int mid = writeBatch(book, acc, 0, {}, {}, m("-30"), at("2015-05-01 10:00:00"));
        QCOMPARE(curBalOf(book, mid), m("70"));
        QCOMPARE(curBalOf(book, late), m("120"));
        // The writes leave the account flagged with IsUpdate 1.
        QCOMPARE(book.scalar(QStringLiteral("select IsUpdate from dFinaInfo where FinaID=?"), {acc}).toInt(), 1);
        QCOMPARE(chainFault(book, acc), QString());
    }

    // The cases the four operations alone leave wrong, each followed by the chain check.
    void writerKeepsTheChain_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("newAmount");
        // The fixture has no batch between these two times, so only the entry itself is rewritten.
        QTest::newRow("later, nothing in between") << "2020-03-01 00:00:00"
                                                   << "2020-04-01 00:00:00"
                                                   << "25";
        // Moving to 12:20 passes the batches at 12:00:02, 12:03 and 12:10.
        QTest::newRow("later past three, within the quarter hour") << "2020-01-01 12:00:00"
                                                                   << "2020-01-01 12:20:00"
                                                                   << "25";
        // Moving to 12:05 passes 12:00:02 and 12:03 but not 12:10.
        QTest::newRow("later by five minutes, past another") << "2020-01-01 12:00:00"
                                                             << "2020-01-01 12:05:00"
                                                             << "25";
        // Moving to 11:55 passes the batch at 11:58.
        QTest::newRow("earlier by five minutes, past another") << "2020-01-01 12:00:00"
                                                               << "2020-01-01 11:55:00"
                                                               << "10";
        QTest::newRow("later past several") << "2020-01-01 12:00:00"
                                            << "2020-03-01 12:00:00"
                                            << "-40";
        QTest::newRow("earlier past several") << "2020-01-01 12:00:00"
                                              << "2019-01-01 12:00:00"
                                              << "40";
        // Same time, new amount: only the entry and the batches after it change.
        QTest::newRow("amount only") << "2020-01-01 12:00:00"
                                     << "2020-01-01 12:00:00"
                                     << "1";
        // The entry moves before the opening batch, so every other batch comes after it.
        QTest::newRow("before the opening batch") << "2020-01-01 12:00:00"
                                                  << "2008-01-01 00:00:00"
                                                  << "10";
        // 12:00:01 is still before 12:00:02, so the order of batches does not change.
        QTest::newRow("one second later") << "2020-01-01 12:00:00"
                                          << "2020-01-01 12:00:01"
                                          << "10";
    }
    void writerKeepsTheChain()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, newAmount);
        TempBook book;
        const int acc = book.addAccount(1, QStringLiteral("钱包"));
        book.exec(QStringLiteral("update dFinaInfo set CurBal=? where FinaID=?"), {m("100").toVariant(), acc});
        putBatch(book, acc, 1, at("2009-01-01 00:00:00"), m("100"), m("100"));
        const QDateTime d0 = QDateTime::fromString(from, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // Seven batches of -3 go in through the writer around the entry's times, so the chain is
        // valid before the edit under test.
        for (const char *t :
             {"2019-06-01 08:00:00", "2020-01-01 11:58:00", "2020-01-01 12:00:02", "2020-01-01 12:03:00",
              "2020-01-01 12:10:00", "2020-02-01 09:00:00", "2020-06-01 09:00:00"})
            writeBatch(book, acc, 0, {}, {}, m("-3"), at(t));
        const int id = writeBatch(book, acc, 0, {}, {}, m("20"), d0);
        QCOMPARE(chainFault(book, acc), QString());
        // The edit passes the stored old amount and date, as the entry dialogs would.
        writeBatch(book, acc, id, m("20"), d0, *Money::parse(newAmount),
                   QDateTime::fromString(to, QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        QCOMPARE(chainFault(book, acc), QString());
    }

    // A random mix of new, edited, moved and deleted batches and balance adjustments over
    // three accounts, with four-decimal amounts and many batches sharing a second; the
    // whole chain of every account is checked after each write.
    void randomisedChainProperty()
    {
        TempBook book;
        QList<int> accounts;
        for (int i = 0; i < 3; ++i)
            accounts << book.addAccount(1 + i, QStringLiteral("账户%1").arg(i));
        // A fixed seed makes every run take the same steps, so a failing step can be repeated.
        QRandomGenerator rng(20261212);
        // Mirrors each batch still in the book, so an edit can pass its old amount and date, and a
        // delete its batch number.
        struct Live {
            int id;
            int batchNo;
            int acc;
            Money amount;
            QDateTime date;
        };
        QList<Live> live;
        const QDateTime start = at("2020-01-01 00:00:00");
        // Often the very second of another batch, or one second off it, or a few minutes
        // off; otherwise anywhere in three weeks.
        auto randomTime = [&]() -> QDateTime {
            // Values 0 to 2 pick a time near an existing batch: the same second, one second either
            // way, or up to 15 whole minutes either way; 3 to 5 pick anywhere in the three weeks.
            const int how = rng.bounded(6);
            if (!live.isEmpty() && how < 3) {
                const QDateTime near = live[rng.bounded(live.size())].date;
                if (how == 0)
                    return near;
                if (how == 1)
                    return near.addSecs(rng.bounded(3) - 1);
                return near.addSecs(qint64(rng.bounded(31) - 15) * 60);
            }
            return start.addSecs(rng.bounded(21 * 24 * 3600));
        };
        auto randomAmount
            = [&] { return Money::fromRaw(qint64(rng.bounded(2000001)) - 1000000); }; // up to 100, four decimals
        auto batchNoOf = [&](int id) {
            return book.scalar(QStringLiteral("select BatchNo from tFinaBatch where ID=?"), {id}).toInt();
        };

        for (int step = 0; step < 600; ++step) {
            // The first step is always a new batch, since nothing can be edited yet; after that
            // 0-4 is new, 5-8 edit, 9-10 delete and 11 adjust.
            const int op = live.isEmpty() ? 0 : rng.bounded(12);
            int acc = 0;
            if (op < 5) { // new
                acc = accounts[rng.bounded(accounts.size())];
                const QDateTime t = randomTime();
                const Money a = randomAmount();
                const int id = writeBatch(book, acc, 0, {}, {}, a, t);
                live.append({id, batchNoOf(id), acc, a, t});
            } else if (op < 9) { // edit: amount, date, or both
                Live &b = live[rng.bounded(live.size())];
                acc = b.acc;
                // 0 keeps the date and changes the amount, 1 keeps the amount and moves the date,
                // 2 changes both.
                const int how = rng.bounded(3);
                const QDateTime t = how == 0 ? b.date : randomTime();
                const Money a = how == 1 ? b.amount : randomAmount();
                writeBatch(book, b.acc, b.id, b.amount, b.date, a, t);
                // The mirror must follow the write, or the next edit of this batch would pass
                // stale old values.
                b.amount = a;
                b.date = t;
            } else if (op < 11) { // delete with restore, as the ledger list does it
                // Removed from the mirror first, so a deleted batch can never be picked again.
                const Live b = live.takeAt(rng.bounded(live.size()));
                acc = b.acc;
                // The batch is deleted by its number, and the delete must report success.
                QVERIFY(DeleteEntry::Run(book.db(), b.batchNo, 0, BusinessKind::Income, true));
            } else { // adjust the balance at the end of a day to a two-decimal figure
                acc = accounts[rng.bounded(accounts.size())];
                const QDate day = randomTime().date();
                // The raw value is a multiple of 100, so the last two of the four decimals are
                // zero: 10150 gives 150 × 100 raw, that is 1.5.
                BalanceAdjustment::Apply(book.dm(), acc, day,
                                         Money::fromRaw((qint64(rng.bounded(20001)) - 10000) * 100), QString());
            }
            // Every account is checked, not only the touched one, so a write that leaks into
            // another account's chain fails too.
            for (int other : accounts) {
                const QString fault = chainFault(book, other);
                QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("step %1, operation %2 on account %3: %4")
                                                         .arg(step)
                                                         .arg(op)
                                                         .arg(acc)
                                                         .arg(fault)));
            }
        }
    }

    void closeBalanceDay()
    {
        TempBook book;
        const int changed = book.addAccount(1, QStringLiteral("钱包"));
        const int quiet = book.addAccount(2, QStringLiteral("工资卡"));
        // Each account starts with one open balance period whose BeginBal is 0.
        for (int acc : {changed, quiet})
            book.exec(QStringLiteral("insert into tFinaBal(FinaID, BeginDate, BeginBal, EndDate) values(?, '2026-12-01 "
                                     "00:00:00', 0, '2050-12-31 00:00:00')"),
                      {acc});
        // Only one account is flagged as changed, with a balance of 88.5.
        book.exec(QStringLiteral("update dFinaInfo set CurBal=?, IsUpdate=1 where FinaID=?"),
                  {m("88.5").toVariant(), changed});

        // The changed account's period must close on the first date with its current balance, and
        // a new period must start on the second date from that balance and keep the old end date;
        // the quiet account's period is left alone.
        CloseBalanceDay(book.db(), QDate(2026, 12, 10), QDate(2026, 12, 12));

        QSqlQuery q = sql::exec(
            book.db(),
            QStringLiteral("select FinaID, BeginDate, BeginBal, EndDate, EndBal from tFinaBal order by FinaID, ID"));
        QStringList rows;
        // Rows are labelled by account role instead of generated IDs, and a missing EndBal is
        // written as "null", so the expected list is fixed text.
        while (q.next())
            rows << QStringLiteral("%1|%2|%3|%4|%5")
                        .arg(q.value(0).toInt() == changed ? QStringLiteral("changed") : QStringLiteral("quiet"),
                             q.value(1).toString(), Money::fromVariant(q.value(2)).toShortString(),
                             q.value(3).toString(),
                             q.value(4).isNull() ? QStringLiteral("null")
                                                 : Money::fromVariant(q.value(4)).toShortString());
        QCOMPARE(rows, (QStringList{
                           QStringLiteral("changed|2026-12-01 00:00:00|0|2026-12-10 00:00:00|88.5"),
                           QStringLiteral("changed|2026-12-12 00:00:00|88.5|2050-12-31 00:00:00|null"),
                           QStringLiteral("quiet|2026-12-01 00:00:00|0|2050-12-31 00:00:00|null"),
                       }));
        // Closing the day clears the IsUpdate flag on every account.
        QCOMPARE(book.scalar(QStringLiteral("select count(*) from dFinaInfo where IsUpdate<>0")).toInt(), 0);
    }
};

// Runs the slots under a core application, without a GUI.
QTEST_GUILESS_MAIN(TestRunningBalance)
#include "tst_runningbalance.moc"
