// The account overview's figures and the secretary's report, on books whose every line is
// known by hand.

#include "ReportBook.h"

#include "core/reports/AssetOverview.h"
#include "core/reports/FinancialReport.h"

using namespace lumeno;
using lumeno::test::m;
using lumeno::test::on;

namespace {

// 15 June 2026, 10:00. 钱包 opened with 1000 at New Year; 老王 a debt account at 0.
//   income 工资 30, dated last week, recorded today 09:00
//   expense 午饭 12.5, dated and recorded today 09:30
//   income 奖金 20, dated tomorrow 00:00, recorded yesterday
struct DayBook {
    test::TempBook book;
    test::RecordingPrompter prompter;
    int cash = 0;
    int debt = 0;
    const QDateTime now = on(2026, 6, 15, 10);

    DayBook()
    {
        book.dm().LoadDictionaries();
        cash = Accounts::Save(book.dm(), {0, AccountType::Cash, QStringLiteral("钱包"), m("1000"), QString()}, Money(),
                              QDate(2026, 1, 1));
        debt = Accounts::Save(book.dm(), {0, AccountType::Debt, QStringLiteral("老王"), Money(), QString()}, Money(),
                              QDate(2026, 1, 1));
        book.exec(QStringLiteral("update tFinaBatch set OccurDate='2026-01-01 08:00:00'"));
        entry(1, "工资", "30", on(2026, 6, 8), on(2026, 6, 15, 9));
        entry(2, "午饭", "12.5", on(2026, 6, 15, 9, 30), on(2026, 6, 15, 9, 30));
        entry(1, "奖金", "20", on(2026, 6, 16, 0), on(2026, 6, 14, 18));
    }

    void entry(int kind, const char *name, const char *amount, const QDateTime &busiDate, const QDateTime &recorded)
    {
        const int category
            = book.scalar(QStringLiteral("select min(FinaItemID) from dFinaItemInfo where FinaItemType=? "
                                         "and FinaItemLevel=1 and IsDel=0"),
                          {kind})
                  .toInt();
        IncomeExpenseEntry e(book.dm());
        QVERIFY(e.OpenNew(businessKindFromStored(kind), category));
        e.busiDate = busiDate;
        e.finaId = cash;
        e.batchName = QString::fromUtf8(name);
        e.SetLineCategory(0, category);
        e.SetLineAmount(0, m(amount));
        QVERIFY(e.Post());
        book.exec(QStringLiteral("update tFinaBatch set OccurDate=? where ID=(select max(ID) from tFinaBatch)"),
                  {sql::dateTimeText(recorded)});
    }
};

} // namespace

class TestFinancialReport : public QObject
{
    Q_OBJECT
private slots:
    void overviewRows()
    {
        DayBook b;
        const auto types = AssetOverview::AssetDistribution(b.book.db());
        QCOMPARE(types.size(), 2);
        QCOMPARE(types[0].typeName, QStringLiteral("现金"));
        QCOMPARE(types[0].curBal, m("1037.5"));
        QCOMPARE(types[1].typeId, AccountType::Debt);

        const auto list = AssetOverview::BalanceList(b.book.db());
        QStringList shown;
        for (const auto &r : list)
            shown << QStringLiteral("%1|%2|%3").arg(int(r.kind)).arg(r.name, r.curBal.toString(2));
        QCOMPARE(shown, (QStringList{QStringLiteral("0|现金|1037.50"), QStringLiteral("1|    钱包|1037.50"),
                                     QStringLiteral("0|债务|0.00"), QStringLiteral("1|    老王|0.00"),
                                     QStringLiteral("2|合计|1037.50")}));
    }

    // The pie holds what one has: a bank account overdrawn to -5508.10 beside one of 2000
    // adds only the 2000 to the bank's slice, and is listed among the negative balances.
    void pieLeavesOutNegativeBalances()
    {
        DayBook b;
        Accounts::Save(b.book.dm(), {0, AccountType::Bank, QStringLiteral("工资卡"), m("2000"), QString()}, Money(),
                       QDate(2026, 1, 1));
        Accounts::Save(b.book.dm(), {0, AccountType::Bank, QStringLiteral("透支卡"), -m("5508.1"), QString()}, Money(),
                       QDate(2026, 1, 1));
        Accounts::Save(b.book.dm(), {0, AccountType::Debt, QStringLiteral("信用卡"), -m("300"), QString()}, Money(),
                       QDate(2026, 1, 1));
        QStringList slices;
        for (const AssetTypeRow &r : AssetOverview::Holdings(b.book.db()))
            slices << r.typeName + QLatin1Char('|') + r.curBal.toString(2);
        QCOMPARE(slices, (QStringList{QStringLiteral("现金|1037.50"), QStringLiteral("银行|2000.00")}));
        QStringList negative;
        for (const AccountBalanceRow &r : AssetOverview::NegativeBalances(b.book.db()))
            negative << r.name + QLatin1Char('|') + r.curBal.toString(2);
        QCOMPARE(negative, (QStringList{QStringLiteral("透支卡|-5508.10"), QStringLiteral("信用卡|-300.00")}));
    }

    // The summary goes by business date: the entry recorded today but dated last week is
    // only in the month and year rows; the one dated tomorrow at 00:00 is in none.
    void summaryRows()
    {
        DayBook b;
        const auto rows = AssetOverview::Summary(b.book.db(), QDate(2026, 6, 15));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].busiDate, QStringLiteral("2026年06月15日"));
        QCOMPARE(rows[1].busiDate, QStringLiteral("2026年06月合计"));
        QCOMPARE(rows[2].busiDate, QStringLiteral("    2026年累计"));
        QCOMPARE(rows[2].report, QStringLiteral("财务年报"));
        QCOMPARE(*rows[0].amtGet, Money());
        QCOMPARE(*rows[0].amtPay, m("12.5"));
        QCOMPARE(*rows[1].amtGet, m("30"));
        QCOMPARE(*rows[2].amtGet, m("30"));
        QCOMPARE(*rows[2].amtPay, m("12.5"));

        // A period without any income or expense leaves both sides empty; a side without
        // entries shows 0 when the other has some.
        const auto empty = AssetOverview::Summary(b.book.db(), QDate(2027, 3, 1));
        QVERIFY(!empty[0].amtGet && !empty[0].amtPay && !empty[2].amtGet);
        b.book.exec(QStringLiteral("delete from tFinaBatch where BatchName=?"), {QStringLiteral("午饭")});
        const auto noPay = AssetOverview::Summary(b.book.db(), QDate(2026, 6, 15));
        QCOMPARE(*noPay[0].amtPay, Money());
    }

    // Each row runs from its first instant up to, not including, the next day's 00:00:00.
    // Incomes: 1000 at 2027-12-31 23:59:59, 1 at 2028-01-01 00:00:00, 2 at 2028-02-01
    // 00:00:00, 4 at 2028-02-29 00:00:00, 50 at 2028-02-29 10:00, 100 at 2028-03-01 00:00:00.
    void summaryPeriodsAreHalfOpen_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QStringList>("incomes");
        QTest::newRow("29 February") << QDate(2028, 2, 29)
                                     << QStringList{QStringLiteral("54"), QStringLiteral("56"), QStringLiteral("57")};
        QTest::newRow("1 March") << QDate(2028, 3, 1)
                                 << QStringList{QStringLiteral("100"), QStringLiteral("100"), QStringLiteral("157")};
        QTest::newRow("31 December") << QDate(2027, 12, 31)
                                     << QStringList{QStringLiteral("1000"), QStringLiteral("1000"),
                                                    QStringLiteral("1000")};
    }
    void summaryPeriodsAreHalfOpen()
    {
        QFETCH(QDate, today);
        QFETCH(QStringList, incomes);
        DayBook b;
        b.book.exec(QStringLiteral("delete from tFinaBatch where FinaItemType in (1,2)"));
        const QList<std::pair<QDateTime, const char *>> entries{
            {on(2027, 12, 31, 23, 59, 59), "1000"}, {on(2028, 1, 1, 0), "1"}, {on(2028, 2, 1, 0), "2"},
            {on(2028, 2, 29, 0), "4"},              {on(2028, 2, 29, 10), "50"}, {on(2028, 3, 1, 0), "100"}};
        for (const auto &[when, amount] : entries)
            b.entry(1, "收入", amount, when, when);
        QStringList got;
        for (const PeriodSummaryRow &r : AssetOverview::Summary(b.book.db(), today))
            got << (r.amtGet ? r.amtGet->toShortString() : QStringLiteral("-"));
        QCOMPARE(got, incomes);
    }

    void dayReport()
    {
        DayBook b;
        const auto db = b.book.db();
        QCOMPARE(FinancialReport::ReportAccounts(db),
                 QStringList{QStringLiteral("    您目前共有[2]个账户。 总余额是：1037.50 元。 ")});
        // The debt account at 0 is in its type's line and in neither tip line; no holdings, no product line.
        QCOMPARE(FinancialReport::ReportAccountTypes(db),
                 (QStringList{QStringLiteral("    其中： "),
                              QStringLiteral("      现金账户： 您目前共有[1]个账户。 总余额是：1037.50 元。 "),
                              QStringLiteral("      债务账户： 您目前共有[1]个账户。 总余额是：0.00 元。 "),
                              QStringLiteral("      ----------提示--------")}));
        // The day report counts by recording time: last week's income recorded today is in,
        // tomorrow's income recorded yesterday is out.
        QCOMPARE(FinancialReport::ReportCounts(db, FinancialReport::Kind::Day, b.now),
                 (QStringList{QStringLiteral("    您今天记录了[2]个单据。 总金额是：42.50 元。 "),
                              QStringLiteral("      收入：[1]个单据。 总金额是：30.00 元。 "),
                              QStringLiteral("      支出：[1]个单据。 总金额是：12.50 元。 ")}));
        QCOMPARE(FinancialReport::ReportDetails(db, FinancialReport::Kind::Day, b.now),
                 (QStringList{QStringLiteral("    [1]: 您通过工资获得30.00元收入，存入到钱包账户。 "),
                              QStringLiteral("    [2]: 您从钱包账户中取出12.50元用于午饭。 ")}));
        QCOMPARE(FinancialReport::ReportDetails(db, FinancialReport::Kind::Day, on(2026, 6, 20)),
                 QStringList{QStringLiteral("   今天还没有记账哦。")});
        // Opening entries are left out of the first count line.
        QCOMPARE(FinancialReport::ReportCounts(db, FinancialReport::Kind::Day, on(2026, 1, 1)).first(),
                 QStringLiteral("    您今天记录了[0]个单据。 总金额是：0.00 元。 "));
    }

    // Month and year reports sum the detail lines per kind and category, numbered over
    // income and expense together; deleted categories keep their lines.
    void monthAndYearReports()
    {
        test::ReportBook b;
        const auto db = b.book.db();
        const QDateTime now = on(2026, 11, 28);
        QCOMPARE(FinancialReport::ReportDetails(db, FinancialReport::Kind::Month, now),
                 (QStringList{QStringLiteral("    [1]: 您获得奖金的100.00元收入。 "),
                              QStringLiteral("    [2]: 您获得工资的300.00元收入。 "),
                              QStringLiteral("    [3]: 您获得两用的50.00元收入。 "),
                              QStringLiteral("    [4]: 您支出20.00元用于两用。 "),
                              QStringLiteral("    [5]: 您支出30.00元用于餐饮。 "),
                              QStringLiteral("    [6]: 您支出40.00元用于旧科目。 ")}));
        const QStringList counts = FinancialReport::ReportCounts(db, FinancialReport::Kind::Month, now);
        QCOMPARE(counts.mid(1), (QStringList{QStringLiteral("      收入：[3]个单据。 总金额是：450.00 元。 "),
                                             QStringLiteral("      支出：[3]个单据。 总金额是：90.00 元。 ")}));
        // The year 2026: March's 1000 and December's 3 join November's.
        const QStringList year = FinancialReport::ReportCounts(db, FinancialReport::Kind::Year, now);
        QCOMPARE(year[1], QStringLiteral("      收入：[4]个单据。 总金额是：1450.00 元。 "));
        QCOMPARE(year[2], QStringLiteral("      支出：[4]个单据。 总金额是：93.00 元。 "));
        QCOMPARE(FinancialReport::ReportDetails(db, FinancialReport::Kind::Year, on(2024, 5, 1)),
                 QStringList{QStringLiteral("   本年还没有记账哦。")});
        // A debt account above 0 is money lent out; holdings count at quantity times average cost.
        QCOMPARE(FinancialReport::ReportAccountTypes(db).mid(6),
                 (QStringList{
                     QStringLiteral("      债务方面，您借钱出去（应收款）： 目前共有[1]个账户。 总余额是：80.00 元。 "),
                     QStringLiteral("      您登记的投资产品（如股票，基金，债券，外汇，期货，黄金，房屋等等）： "
                                    "目前共有[1]个产品。 总价值是：1000.00 元。 ")}));
    }

    // The step table: the music line on the 4th tick, the secretary leaves on the 7th, the
    // report starts on the 8th and ends on the 27th.
    void stepsInOrder()
    {
        DayBook b;
        FinancialReport report(b.book.db(), FinancialReport::Kind::Month);
        QStringList lines;
        int tick = 0;
        int hiddenAt = 0;
        int musicAt = 0;
        while (!report.finished() && tick < 100) {
            ++tick;
            const FinancialReport::Tick t = report.tick(b.now);
            if (t.hideSecretary)
                hiddenAt = tick;
            if (t.lines.contains(QStringLiteral("我给您播放好听的音乐吧！")))
                musicAt = tick;
            if (lines.isEmpty() && !t.lines.isEmpty() && !musicAt)
                QFAIL("a line before the music");
            lines << t.lines;
        }
        QCOMPARE(tick, 27);
        QCOMPARE(musicAt, 4);
        QCOMPARE(hiddenAt, 7);
        // the report names itself by the report window's caption, not the program's title
        QCOMPARE(lines[1], QStringLiteral("很幸运能为您汇报财务月报。本月是6月."));
        QVERIFY(lines.contains(QStringLiteral("现在回顾下本月账务开支分布：")));
        QCOMPARE(lines[lines.size() - 2],
                 QStringLiteral("    公元：2026-06-15 10:00:00于总书记办公室，汇报人：可可。"));
        QVERIFY(report.tick(b.now).lines.isEmpty()); // nothing after the end
    }
};

QTEST_GUILESS_MAIN(TestFinancialReport)
#include "tst_financialreport.moc"
