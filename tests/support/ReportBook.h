#pragma once
// A small book for the statistics, written through the real entry writers, whose every
// total is known by hand. November 2026, all accounts (the openings lie in 2009):
//
//   day  what                                               kind columns counted
//   03   income 工资 300 to 钱包; expense 餐饮 30 from 钱包       收入 +300, 支出 -30
//   05   income 奖金 60 + 奖金 40 to 工资卡                       收入 +100
//   06   expense 两用 20 from 钱包                              支出 -20
//   07   deposit 500 钱包 -> 工资卡                               存款 +500 (the bank's side)
//   08   withdrawal 200 工资卡 -> 钱包                            取款 -200 (the bank's side)
//   10   loan 100 钱包 -> 老王, repaid on the 20th               nothing: renamed when repaid
//   12   loan 80 钱包 -> 老王                                    借出 +80 (老王's side)
//   15   stock purchase on 股票户                                nothing
//   18   expense 旧科目 40 from 钱包 (category deleted later)       支出 -40
//   20   repayment of the loan of the 10th                      借出归还 +100, 借入归还 -100
//   22   income 两用 50 to 钱包                                  收入 +50
//   25   balance adjustment of 钱包 by +10                       系统 +10
//
// and, for the yearly statistics, an income of 1000 on 1 March 2026, one of 7 at the last
// second of 2025 and an expense of 3 at the first second of December 2026.

#include "TestSupport.h"

#include "core/data/Sql.h"
#include "core/entry/IncomeExpenseEntry.h"
#include "core/entry/SpeciBusiEntry.h"
#include "core/entry/StockTradeEntry.h"
#include "core/ledger/Accounts.h"
#include "core/ledger/BalanceAdjustment.h"

#include <QTest>

namespace lumeno::test {

inline Money m(const char *t)
{
    return *Money::parse(QString::fromLatin1(t));
}
inline QDateTime on(int y, int mo, int d, int h = 12, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

struct ReportBook {
    // Categories: 工资 with its sub-category 奖金, 利息 without lines, 两用 of both kinds,
    // 餐饮, 旧科目 (deleted), and the system category.
    enum { Wage = 9001, Bonus = 9002, Interest = 9003, Both = 9010, Meals = 9020, Old = 9021, System = 999999 };

    TempBook book;
    RecordingPrompter prompter;
    int cash = 0, bank = 0, debt = 0, invest = 0;

    ReportBook()
    {
        book.dm().LoadDictionaries();
        book.exec(QStringLiteral("delete from dFinaItemInfo where FinaItemID<>999999"));
        category(Wage, 1, 0, 1, Wage, "工资");
        category(Bonus, 1, Wage, 2, Wage, "奖金");
        category(Interest, 1, 0, 1, Interest, "利息");
        category(Both, 3, 0, 1, Both, "两用");
        category(Meals, 2, 0, 1, Meals, "餐饮");
        category(Old, 2, 0, 1, Old, "旧科目");
        cash = Accounts::Save(book.dm(), {0, AccountType::Cash, QStringLiteral("钱包"), m("1000"), QString()}, Money(),
                              QDate(2026, 1, 1));
        bank = Accounts::Save(book.dm(), {0, AccountType::Bank, QStringLiteral("工资卡"), m("5000"), QString()},
                              Money(), QDate(2026, 1, 1));
        debt = Accounts::Save(book.dm(), {0, AccountType::Debt, QStringLiteral("老王"), Money(), QString()}, Money(),
                              QDate(2026, 1, 1));
        invest
            = Accounts::Save(book.dm(), {0, AccountType::Investment, QStringLiteral("股票户"), m("20000"), QString()},
                             Money(), QDate(2026, 1, 1));

        entry(1, cash, on(2026, 11, 3, 9), {{Wage, "300"}});
        entry(2, cash, on(2026, 11, 3, 19), {{Meals, "30"}});
        entry(1, bank, on(2026, 11, 5), {{Bonus, "60"}, {Bonus, "40"}});
        entry(2, cash, on(2026, 11, 6), {{Both, "20"}});
        transfer(1, bank, cash, "500", on(2026, 11, 7));
        transfer(2, bank, cash, "200", on(2026, 11, 8));
        const int repaidLoan = transfer(3, debt, cash, "100", on(2026, 11, 10));
        transfer(3, debt, cash, "80", on(2026, 11, 12));
        stockPurchase(on(2026, 11, 15));
        entry(2, cash, on(2026, 11, 18), {{Old, "40"}});
        repay(repaidLoan, on(2026, 11, 20));
        entry(1, cash, on(2026, 11, 22), {{Both, "50"}});
        const Money shown = BalanceAdjustment::ShownBalance(book.db(), cash, QDate(2026, 11, 25));
        BalanceAdjustment::Apply(book.dm(), cash, QDate(2026, 11, 25), shown + m("10"), QStringLiteral("盘点"));
        book.exec(QStringLiteral("update dFinaItemInfo set IsDel=1 where FinaItemID=?"), {int(Old)});

        entry(1, bank, on(2026, 3, 1), {{Wage, "1000"}});
        entry(1, bank, on(2025, 12, 31, 23, 59, 59), {{Wage, "7"}});
        entry(2, cash, on(2026, 12, 1, 0, 0, 0), {{Meals, "3"}});
    }

    void category(int id, int type, int group, int level, int recNo, const char *name)
    {
        book.exec(QStringLiteral("insert into dFinaItemInfo(FinaItemID, FinaItemType, FinaItemGroup, FinaItemName, "
                                 "FinaItemLevel, IsDel, RecNo) "
                                 "values(?, ?, ?, ?, ?, 0, ?)"),
                  {id, type, group, QString::fromUtf8(name), level, recNo});
    }

    void entry(int kind, int account, const QDateTime &when, const QList<std::pair<int, const char *>> &lines)
    {
        IncomeExpenseEntry e(book.dm());
        QVERIFY(e.OpenNew(businessKindFromStored(kind), lines.first().first));
        e.busiDate = when;
        e.finaId = account;
        e.batchName = kind == 1 ? QStringLiteral("收入") : QStringLiteral("支出");
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0)
                e.AddLine(lines[i].first);
            e.SetLineCategory(i, lines[i].first);
            e.SetLineAmount(i, m(lines[i].second));
        }
        QVERIFY(e.Post());
    }

    int transfer(int prop, int first, int second, const char *amount, const QDateTime &when)
    {
        SpeciBusiEntry e(book.dm());
        if (!e.OpenNew(specialKindFromStored(prop)))
            return 0;
        e.busiDate = when;
        e.finaId = first;
        e.finaId2 = second;
        e.amount = m(amount);
        if (e.Post() != SpeciBusiEntry::Field::None)
            return 0;
        return book.scalar(QStringLiteral("select max(SpeciID) from tSpeciBusi")).toInt();
    }

    void repay(int speciId, const QDateTime &when)
    {
        SpeciBusiEntry e(book.dm());
        QVERIFY(e.OpenRepay(speciId));
        e.busiDate = when;
        QCOMPARE(e.Post(), SpeciBusiEntry::Field::None);
    }

    void stockPurchase(const QDateTime &when)
    {
        StockTradeEntry e(book.dm());
        QVERIFY(e.OpenNew(StockTradeEntry::Purchase));
        e.busiDate = when;
        e.finaId = invest;
        e.SetLineCode(0, QStringLiteral("600000"));
        e.SetLineQuantity(0, 100);
        e.SetLinePrice(0, m("10"));
        e.SetLineFare(0, m("5"));
        e.Post(0);
    }
};

} // namespace lumeno::test
