/*
 * Checks account storage on a fresh temporary book. Saving a new account writes its opening batch,
 * a detail line and an open balance period. Saving an existing account with a changed balance
 * writes an adjustment batch, and deleting an account removes the records hanging off it. The
 * total label's formatting is checked too. Accounts::Save goes through the book's data manager and
 * takes the balance before the edit, while Load and DeleteAccount work on the database directly.
 * Each case then reads the raw tables with sql::exec or book.scalar to see exactly what a call
 * wrote.
 */
#include "TestSupport.h"

#include "core/data/Sql.h"
#include "core/ledger/Accounts.h"
#include "TestValues.h"

#include <QTest>

using namespace lumeno;
using lumeno::test::TempBook;

namespace {
using lumeno::test::m;
} // namespace

class TestAccounts : public QObject
{
    Q_OBJECT
private slots:
    void newAccountWithItsOpening()
    {
        TempBook book;
        const QDate today(2026, 12, 12);
        // A zero id asks for a new account, and Money() is the balance before the edit. The id
        // comes back as 1 because the book starts with no accounts.
        const int id = Accounts::Save(book.dm(), {0, AccountType::Cash, QStringLiteral("钱包"), m("100"), QString()},
                                      Money(), today);
        QCOMPARE(id, 1);
        const Account a = Accounts::Load(book.db(), id);
        QCOMPARE(a.balance, m("100"));
        QCOMPARE(a.name, QStringLiteral("钱包"));
        QSqlQuery b = sql::exec(
            book.db(),
            QStringLiteral("select BatchName, FinaItemType, OccurBal, CurBal, BusiDate, BatchNo from tFinaBatch"));
        QVERIFY(b.next());
        QCOMPARE(b.value(0).toString(), QStringLiteral("开户"));
        QCOMPARE(b.value(1).toInt(), 0);
        QCOMPARE(Money::fromVariant(b.value(2)), m("100"));
        QCOMPARE(Money::fromVariant(b.value(3)), m("100"));
        // The opening batch carries the fixed date 2009-01-01, not `today`; `today` shows up only
        // as the start of the balance period below.
        QCOMPARE(b.value(4).toString(), QStringLiteral("2009-01-01 00:00:00"));
        QSqlQuery l = sql::exec(book.db(),
                                QStringLiteral("select FinaItemID, OccurBal, RecNo from tFinaDetail where BatchNo=?"),
                                {b.value(5)});
        QVERIFY(l.next());
        // The opening's single detail line uses item 999999 and record number 1.
        QCOMPARE(l.value(0).toInt(), 999999);
        QCOMPARE(Money::fromVariant(l.value(1)), m("100"));
        QCOMPARE(l.value(2).toInt(), 1);
        QSqlQuery p = sql::exec(
            book.db(), QStringLiteral("select BeginDate, BeginBal, EndDate, EndBal from tFinaBal where FinaID=?"),
            {id});
        QVERIFY(p.next());
        QCOMPARE(p.value(0).toString(), QStringLiteral("2026-12-12 00:00:00"));
        QCOMPARE(Money::fromVariant(p.value(1)), m("100"));
        // The period is left open: it ends on 2050-12-31 and has no end balance yet.
        QCOMPARE(p.value(2).toString(), QStringLiteral("2050-12-31 00:00:00"));
        QVERIFY(p.value(3).isNull());
        // an opening of 0 still gets its batch and period; an empty name is accepted
        const int zero
            = Accounts::Save(book.dm(), {0, AccountType::Bank, QString(), Money(), QString()}, Money(), today);
        QCOMPARE(book.scalar(QStringLiteral("select count(*) from tFinaBatch where FinaID=?"), {zero}).toInt(), 1);
        QCOMPARE(book.scalar(QStringLiteral("select count(*) from tFinaBal where FinaID=?"), {zero}).toInt(), 1);
    }

    void editingBalanceAndName()
    {
        TempBook book;
        const int id
            = Accounts::Save(book.dm(), {0, AccountType::Cash, QStringLiteral("钱包"), m("100"), QString()}, Money());
        QCOMPARE(
            Accounts::Save(book.dm(), {id, AccountType::Cash, QStringLiteral("钱包"), m("80"), QString()}, m("100")),
            0);
        QSqlQuery b = sql::exec(book.db(),
                                QStringLiteral("select OccurBal, CurBal from tFinaBatch where BatchName='修改余额'"));
        QVERIFY(b.next());
        QCOMPARE(Money::fromVariant(b.value(0)), m("-20"));
        QCOMPARE(Money::fromVariant(b.value(1)), m("80"));
        QCOMPARE(Accounts::Load(book.db(), id).balance, m("80"));
        // A balance edit flags the account with IsUpdate=1.
        QCOMPARE(book.scalar(QStringLiteral("select IsUpdate from dFinaInfo where FinaID=?"), {id}).toInt(), 1);

        // The flag is cleared first, so the rename alone is shown to set it again.
        book.exec(QStringLiteral("update dFinaInfo set IsUpdate=0"));
        Accounts::Save(book.dm(), {id, AccountType::Cash, QStringLiteral("旧钱包"), m("80"), QStringLiteral("抽屉里")},
                       m("80"));
        QCOMPARE(book.scalar(QStringLiteral("select count(*) from tFinaBatch")).toInt(), 2); // no batch for a name
        QCOMPARE(book.scalar(QStringLiteral("select IsUpdate from dFinaInfo where FinaID=?"), {id}).toInt(), 1);
        QCOMPARE(Accounts::Load(book.db(), id).bankLogin, QStringLiteral("抽屉里"));
    }

    void deleteTakesEverythingRecordedOnIt()
    {
        TempBook book;
        const int gone = Accounts::Save(
            book.dm(), {0, AccountType::Investment, QStringLiteral("股票户"), m("1000"), QString()}, Money());
        const int kept
            = Accounts::Save(book.dm(), {0, AccountType::Cash, QStringLiteral("钱包"), m("50"), QString()}, Money());
        book.exec(
            QStringLiteral("insert into tFinaBatch(BatchNo, FinaID, OccurBal, FinaItemType) values(77, ?, -100, 10)"),
            {gone});
        book.exec(QStringLiteral("insert into tStockDetail(BatchNo, StockNo, OccurNum) values(77, '600000', 100)"));
        book.exec(QStringLiteral(
                      "insert into tSpeciBusi(SpeciID, BusiProp, FinaID, FinaID2, OccurBal) values(1, 1, ?, ?, 10)"),
                  {gone, kept});
        // Deleting the investment account removes its row, its batches, and the stock lines and
        // detail lines tied to those batches. As the counts below show, its balance period and the
        // transfer record naming it as one side remain.
        Accounts::DeleteAccount(book.db(), gone);
        QCOMPARE(book.scalar(QStringLiteral("select count(*) from dFinaInfo")).toInt(), 1);
        QCOMPARE(book.scalar(QStringLiteral("select count(*) from tFinaBatch where FinaID=?"), {gone}).toInt(), 0);
        QCOMPARE(book.scalar(QStringLiteral("select count(*) from tStockDetail")).toInt(), 0);
        QCOMPARE(book.scalar(QStringLiteral("select count(*) from tFinaDetail")).toInt(),
                 1); // the kept account's opening line
        QCOMPARE(book.scalar(QStringLiteral("select count(*) from tFinaBal where FinaID=?"), {gone}).toInt(), 1);
        QCOMPARE(book.scalar(QStringLiteral("select count(*) from tSpeciBusi")).toInt(), 1);
    }

    void labels_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("label");
        QTest::newRow("whole") << "100"
                               << "合计: 100.00元";
        QTest::newRow("half") << "0.5"
                              << "合计: 0.50元";
        QTest::newRow("grouped") << "1500"
                                 << "合计: 1,500.00元";
        // Two decimals are a minimum, not a rounding: -12.345 keeps its third decimal.
        QTest::newRow("negative") << "-12.345"
                                  << "合计: -12.345元";
    }
    void labels()
    {
        QFETCH(QString, total);
        QFETCH(QString, label);
        // Money::parse yields a value that must be dereferenced; every total in the table parses.
        QCOMPARE(Accounts::totalLabel(*Money::parse(total)), label);
    }
};

QTEST_GUILESS_MAIN(TestAccounts)
#include "tst_accounts.moc"
