/*
 * Builds a temporary book with three accounts that a payment bill's methods map to, and gives
 * import tests the checks they run on it afterwards. choices() hands an import the default account
 * and the account for each method. typeEntry() posts a batch the way the dialog does, so tests can
 * mix typed and imported batches. chainsHold() replays the stored batches to confirm running
 * balances, and balances() snapshots every stored balance for before-and-after comparison.
 */
#pragma once
// A book for import tests: three accounts a WeChat Pay bill's payment methods map to, and
// the checks every import test makes of the book afterwards.

#include "TestSupport.h"
#include "TestValues.h"

#include "core/data/Sql.h"
#include "core/entry/IncomeExpenseEntry.h"
#include "core/import/ImportPlan.h"
#include "core/ledger/Accounts.h"

#include <QHash>
#include <QTest>

namespace lumeno::test {

struct ImportBook {
    TempBook book;
    int wallet = 0;  // 零钱
    int card = 0;    // 招商银行(1234)
    int savings = 0; // 零钱通
    ImportBook()
    {
        book.dm().LoadDictionaries();
        wallet = Accounts::Save(book.dm(), {0, AccountType::Cash, QStringLiteral("微信零钱"), m("1000"), QString()},
                                Money());
        card = Accounts::Save(book.dm(), {0, AccountType::Bank, QStringLiteral("招行卡"), m("20000"), QString()},
                              Money());
        savings
            = Accounts::Save(book.dm(), {0, AccountType::Cash, QStringLiteral("零钱通"), m("500"), QString()}, Money());
    }
    ImportChoices choices() const
    {
        ImportChoices c;
        c.defaultAccount = wallet;
        // Starts from the mappings the book already remembers; the three inserts below replace any
        // remembered entry under the same method name, since QHash::insert overwrites.
        c.methodAccounts = ImportPlan::RememberedMethods(book.db());
        c.methodAccounts.insert(QStringLiteral("零钱"), wallet);
        c.methodAccounts.insert(QStringLiteral("招商银行(1234)"), card);
        c.methodAccounts.insert(QStringLiteral("零钱通"), savings);
        return c;
    }
    Money balance(int acc) const
    {
        return Money::fromVariant(book.scalar(QStringLiteral("select CurBal from dFinaInfo where FinaID=?"), {acc}));
    }
    int category(const QString &name) const
    {
        return book.scalar(QStringLiteral("select FinaItemID from dFinaItemInfo where FinaItemName=?"), {name}).toInt();
    }
    // A batch typed by hand, as the income and expense dialog writes it.
    void typeEntry(BusinessKind kind, int account, const QDateTime &when, Money amount, const QString &name)
    {
        IncomeExpenseEntry e(book.dm());
        // QVERIFY returns from this function on failure, so nothing is posted after a failed open.
        QVERIFY(e.OpenNew(kind, category(QStringLiteral("午餐"))));
        e.finaId = account;
        e.busiDate = when;
        e.batchName = name;
        e.SetLineAmount(0, amount);
        QVERIFY(e.Post());
    }
    // Every batch carries its predecessor's balance plus its own amount, and the last
    // one the account's balance.
    bool chainsHold() const
    {
        // Rows come per account in date, then ID, order, so each account's batches are replayed in
        // chain order.
        QSqlQuery q = sql::exec(book.db(), QStringLiteral("select FinaID, OccurBal, CurBal from tFinaBatch "
                                                          "order by FinaID, BusiDate, ID"));
        int account = -1;
        Money running;
        QHash<int, Money> last;
        while (q.next()) {
            // Each new account restarts at zero, so its first batch must store its own amount as
            // balance: amounts 100 then -30 must show balances 100 and 70.
            if (q.value(0).toInt() != account) {
                account = q.value(0).toInt();
                running = Money();
            }
            running += Money::fromVariant(q.value(1));
            if (running != Money::fromVariant(q.value(2))) {
                qWarning() << "account" << account << "expected" << running.toShortString() << "stored"
                           << Money::fromVariant(q.value(2)).toShortString();
                return false;
            }
            // Accounts without batches never enter this map, so their dFinaInfo balance is not
            // checked.
            last[account] = running;
        }
        for (auto it = last.begin(); it != last.end(); ++it)
            if (balance(it.key()) != it.value())
                return false;
        return true;
    }
    // Every balance the book holds, for before-and-after comparisons.
    QStringList balances() const
    {
        QStringList out;
        // Batch rows tagged 'b' and account rows tagged 'a' sort by tag then id, so two snapshots
        // line up entry for entry.
        QSqlQuery q = sql::exec(book.db(), QStringLiteral("select 'b', ID, CurBal from tFinaBatch union all "
                                                          "select 'a', FinaID, CurBal from dFinaInfo order by 1, 2"));
        while (q.next())
            out << q.value(0).toString() + q.value(1).toString() + QLatin1Char('=') + q.value(2).toString();
        return out;
    }
};

} // namespace lumeno::test
