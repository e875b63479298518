/*
 * Tests recurring entries at three levels. RecurRule turns a first date, unit, interval, day of
 * month, count and end date into the date of each numbered occurrence. RecurTemplates saves, loads
 * and removes templates, and builds them from ledger entries. RecurringPosting lists due
 * occurrences and posts, skips or automatically posts them, writing batches, details, transfer
 * rows and handled records. Each test works on its own TempBook and checks what was written, the
 * running balances and the handled records. The executable's main also serves as a child process,
 * so that one test can kill a catch-up part way through and check what survives.
 */
#include "TestSupport.h"

#include "core/data/DbError.h"
#include "core/data/ImportSchema.h"
#include "core/data/Money.h"
#include "core/data/Sql.h"
#include "core/recurring/RecurRule.h"
#include "core/recurring/RecurTemplate.h"
#include "core/recurring/RecurringPosting.h"
#include "TestValues.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

using namespace lumeno;
using lumeno::test::RecordingPrompter;
using lumeno::test::TempBook;

namespace {

using lumeno::test::strings;

constexpr auto yuan = lumeno::test::m;

// Parses an ISO date such as 2026-01-31; the tests use it for every date they give.
QDate day(const char *text)
{
    return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
}

// Looks up a category by name among those not deleted, giving the ID that the template lines refer
// to.
int categoryNamed(TempBook &book, const QString &name)
{
    return book.scalar(QStringLiteral("select FinaItemID from dFinaItemInfo where FinaItemName=? and IsDel=0"), {name})
        .toInt();
}

// Builds an expense template on the given account with one line in the 住房 category. The 09:30 time
// is what the posted batches carry, as the BusiDate values ending in 09:30:00 show.
RecurTemplate expense(TempBook &book, int account, const char *amount, const RecurRule &rule, const QString &name)
{
    RecurTemplate t;
    t.kind = BusinessKind::Expense;
    t.finaId = account;
    t.name = name;
    t.memo = QStringLiteral("每月自动");
    t.lines = {{categoryNamed(book, QStringLiteral("住房")), yuan(amount), QStringLiteral("房租")}};
    t.rule = rule;
    t.time = QTime(9, 30);
    return t;
}

// A monthly rule starting on the given date. The day of month comes from that date, as the 每月7日
// text for 7 January shows, so a rule from 31 January falls on the last day of shorter months.
RecurRule monthly(const QDate &first)
{
    return RecurRule::starting(first, RecurUnit::Month, 1);
}

// Every batch of the account carries the balance just after it, and the account's
// balance is the sum of its batches.
void checkRunningBalances(TempBook &book, int account)
{
    // Batches are read in posting order. ID breaks the tie between batches with the same BusiDate,
    // so each CurBal is compared with the sum up to and including that batch.
    QSqlQuery q = sql::exec(book.db(),
                            QStringLiteral("select OccurBal, CurBal, BusiDate from tFinaBatch where FinaID=? "
                                           "order by BusiDate, ID"),
                            {account});
    Money running;
    while (q.next()) {
        running += Money::fromVariant(q.value(0));
        QCOMPARE(Money::fromVariant(q.value(1)).toShortString(), running.toShortString());
    }
    QCOMPARE(Money::fromVariant(book.scalar(QStringLiteral("select CurBal from dFinaInfo where FinaID=?"), {account}))
                 .toShortString(),
             running.toShortString());
}

// The BusiDate text of each of the account's batches, in posting order, used to check which dates
// were posted.
QStringList postedDates(TempBook &book, int account)
{
    QStringList dates;
    QSqlQuery q = sql::exec(
        book.db(), QStringLiteral("select BusiDate from tFinaBatch where FinaID=? order by BusiDate, ID"), {account});
    while (q.next())
        dates << q.value(0).toString();
    return dates;
}

// Names of the environment variables: one carries the book's data file, the other the date the
// child process treats as today.
const char *const kChildBook = "LUMENO_RECUR_CHILD_BOOK";
const char *const kChildToday = "LUMENO_RECUR_CHILD_TODAY";

} // namespace

class TestRecurring : public QObject
{
    Q_OBJECT
private slots:
    // Unit, interval, day of month, first date, end date and count describe a rule. An invalid end
    // date or a count of 0 sets no limit, and the Week and Day rows pass day 0.
    void dueDates_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("every");
        QTest::addColumn<int>("dayOfMonth");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("dates"); // occurrences 0, 1, 2 ...; "-" where the rule has ended
        const int D = int(RecurUnit::Day), W = int(RecurUnit::Week), M = int(RecurUnit::Month),
                  Y = int(RecurUnit::Year);
        const QStringList none;
        // A day past a month's length falls on that month's last day without moving later months:
        // 31 January, 28 February, then 31 March again.
        QTest::newRow("31st falls on the last day of shorter months")
            << M << 1 << 31 << day("2026-01-31") << QDate() << 0
            << strings({"2026-01-31", "2026-02-28", "2026-03-31", "2026-04-30", "2026-05-31"});
        QTest::newRow("31st in a leap year") << M << 1 << 31 << day("2028-01-31") << QDate() << 0
                                             << strings({"2028-01-31", "2028-02-29", "2028-03-31"});
        // Day 0 means the last day of each month, so from 10 February the first occurrence is 28
        // February.
        QTest::newRow("last day of the month") << M << 1 << 0 << day("2026-02-10") << QDate() << 0
                                               << strings({"2026-02-28", "2026-03-31", "2026-04-30"});
        // Occurrence 0 is the first date with the rule's day on or after the first date. The 5th
        // of January is before 20 January, so the rule begins on 5 February.
        QTest::newRow("a day before the first date starts next month")
            << M << 1 << 5 << day("2026-01-20") << QDate() << 0
            << strings({"2026-02-05", "2026-03-05", "2026-04-05"});
        // Clamping applies to each month alone: 30 November plus 3 months is 28 February, and the
        // next is 30 May, not 28 May.
        QTest::newRow("every 3 months across a year end") << M << 3 << 30 << day("2026-11-30") << QDate() << 0
                                                          << strings({"2026-11-30", "2027-02-28", "2027-05-30"});
        // A yearly rule on 29 February falls on 28 February in common years and returns to the
        // 29th in 2032.
        QTest::newRow("29 February yearly") << Y << 1 << 29 << day("2028-02-29") << QDate() << 0
                                            << strings({"2028-02-29", "2029-02-28", "2030-02-28", "2031-02-28",
                                                           "2032-02-29"});
        // Week rules step by 7 × every days: 10 December plus 14 days is 24 December, then 7
        // January 2027. Day rules step by every days.
        QTest::newRow("every 2 weeks across a year end") << W << 2 << 0 << day("2026-12-10") << QDate() << 0
                                                         << strings({"2026-12-10", "2026-12-24", "2027-01-07",
                                                                        "2027-01-21"});
        QTest::newRow("every 10 days across a year end") << D << 10 << 0 << day("2026-12-25") << QDate() << 0
                                                         << strings({"2026-12-25", "2027-01-04", "2027-01-14"});
        // count is the number of occurrences, so occurrence 3 and those after it give nothing.
        QTest::newRow("a count of 3") << M << 1 << 15 << day("2026-01-15") << QDate() << 3
                                      << strings({"2026-01-15", "2026-02-15", "2026-03-15", "-", "-"});
        // The end date itself still counts: 31 March is listed, the month after is not.
        QTest::newRow("an end date is the last day that counts")
            << M << 1 << 31 << day("2026-01-31") << day("2026-03-31") << 0
            << strings({"2026-01-31", "2026-02-28", "2026-03-31", "-"});
        QTest::newRow("an end date between two occurrences") << W << 1 << 0 << day("2026-03-02") << day("2026-03-15")
                                                             << 0
                                                             << strings({"2026-03-02", "2026-03-09", "-"});
        // With a count of 5 but an end on 2 March, only two daily occurrences remain.
        QTest::newRow("count and end date: the earlier ends it")
            << D << 1 << 0 << day("2026-03-01") << day("2026-03-02") << 5
            << strings({"2026-03-01", "2026-03-02", "-"});
        (void)none;
    }
    void dueDates()
    {
        QFETCH(int, unit);
        QFETCH(int, every);
        QFETCH(int, dayOfMonth);
        QFETCH(QDate, first);
        QFETCH(QDate, end);
        QFETCH(int, count);
        QFETCH(QStringList, dates);
        RecurRule r;
        r.unit = static_cast<RecurUnit>(unit);
        r.every = every;
        r.day = dayOfMonth;
        r.first = first;
        r.end = end;
        r.count = count;
        // Every row must be a valid rule before its dates are checked.
        QVERIFY(r.problem().isEmpty());
        QStringList got;
        for (int n = 0; n < dates.size(); ++n) {
            const std::optional<QDate> d = r.occurrence(n);
            got << (d ? d->toString(Qt::ISODate) : QStringLiteral("-"));
        }
        QCOMPARE(got, dates);
    }

    void ruleTexts_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("every");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        // 2026-01-07 is a Wednesday, the 7th of its month.
        QTest::newRow("weekly") << int(RecurUnit::Week) << 1 << 0 << QStringLiteral("每周三");
        QTest::newRow("fortnightly") << int(RecurUnit::Week) << 2 << 4 << QStringLiteral("每2周三, 共4次");
        QTest::newRow("monthly") << int(RecurUnit::Month) << 1 << 0 << QStringLiteral("每月7日");
        QTest::newRow("daily") << int(RecurUnit::Day) << 3 << 0 << QStringLiteral("每3天");
    }
    void ruleTexts()
    {
        QFETCH(int, unit);
        QFETCH(int, every);
        QFETCH(int, count);
        QFETCH(QString, text);
        // starting takes the weekday or day of month that the text shows from the first date.
        RecurRule r = RecurRule::starting(day("2026-01-07"), RecurUnit(unit), every);
        r.count = count;
        QCOMPARE(r.text(), text);
    }

    void badRulesAreRefused_data()
    {
        QTest::addColumn<int>("every");
        QTest::addColumn<int>("dayOfMonth");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QString>("message");
        // Each row breaks one check of problem(): no first date, an interval of 0, day 32, or an
        // end before the first date. Each gets its own message.
        QTest::newRow("no first date") << 1 << 1 << QDate() << QDate() << "请输入首次日期!";
        QTest::newRow("every 0") << 0 << 1 << day("2026-01-01") << QDate() << "周期间隔必须在1到999之间!";
        QTest::newRow("day 32") << 1 << 32 << day("2026-01-01") << QDate() << "每月的日子必须在1到31之间!";
        QTest::newRow("end before first") << 1 << 1 << day("2026-01-02") << day("2026-01-01")
                                          << "结束日期不能早于首次日期!";
    }
    void badRulesAreRefused()
    {
        QFETCH(int, every);
        QFETCH(int, dayOfMonth);
        QFETCH(QDate, first);
        QFETCH(QDate, end);
        QFETCH(QString, message);
        RecurRule r;
        r.every = every;
        r.day = dayOfMonth;
        r.first = first;
        r.end = end;
        QCOMPARE(r.problem(), message);
    }

    // After months without a start every missed occurrence is listed once, in date order
    // across templates, and posting them dates each on its own due date with the running
    // balances right.
    void catchUpAfterALongPause()
    {
        TempBook book;
        RecordingPrompter prompter;
        const int wallet = book.addAccount(1, QStringLiteral("钱包"));
        RecurTemplate rent = expense(book, wallet, "3000", monthly(day("2026-01-31")), QStringLiteral("房租"));
        RecurTemplates::Save(book.db(), rent);
        RecurTemplate gym = expense(book, wallet, "50", RecurRule::starting(day("2026-04-20"), RecurUnit::Week, 2),
                                    QStringLiteral("健身"));
        RecurTemplates::Save(book.db(), gym);
        // an entry of the user's own in the middle of the pause
        RecurTemplate own = expense(book, wallet, "10", monthly(day("2026-03-15")), QStringLiteral("自己记的"));
        RecurTemplates::Save(book.db(), own);
        // Posting occurrence 0 of this template writes a batch on 15 March. The template is then
        // removed, but that batch stays. This is why 15 March is among the posted dates but not
        // among the due ones.
        QCOMPARE(RecurringPosting::Post(book.dm(), own.id, 0), RecurringPosting::Outcome::Done);
        RecurTemplates::Remove(book.db(), own.id);

        // Due as of 1 June, which itself counts. Rent from 31 January gives five month-ends up to
        // 31 May. The fortnightly gym from 20 April gives 20 April, 4 May, 18 May and 1 June. The
        // two lists are merged by date.
        const QList<DueOccurrence> due = RecurringPosting::DueOccurrences(book.dm(), day("2026-06-01"));
        QStringList listed;
        for (const DueOccurrence &d : due)
            listed << d.date.toString(Qt::ISODate) + QLatin1Char(' ') + d.name;
        QCOMPARE(listed, (strings({"2026-01-31 房租", "2026-02-28 房租", "2026-03-31 房租", "2026-04-20 健身",
                                      "2026-04-30 房租", "2026-05-04 健身", "2026-05-18 健身", "2026-05-31 房租", "2026-06-01 健身"})));
        // only the first of each template can be handled before the ones after it
        QCOMPARE(due[0].waitsForEarlier, false);
        // Within a template each occurrence after the first waits for it. The gym's first, at
        // index 3, does not wait for the rent entries listed before it.
        QCOMPARE(due[1].waitsForEarlier, true);
        QCOMPARE(due[3].waitsForEarlier, false);

        // Posting in the listed order keeps each template's occurrences in sequence, so every post
        // is Done.
        for (const DueOccurrence &d : due)
            QCOMPARE(RecurringPosting::Post(book.dm(), d.recurId, d.seq), RecurringPosting::Outcome::Done);
        // No prompt is raised by any of the posts.
        QVERIFY(prompter.shown.isEmpty());
        // After the posts nothing is due any more.
        QVERIFY(RecurringPosting::DueOccurrences(book.dm(), day("2026-06-01")).isEmpty());
        QCOMPARE(postedDates(book, wallet),
                 (strings({"2026-01-31 09:30:00", "2026-02-28 09:30:00", "2026-03-15 09:30:00",
                              "2026-03-31 09:30:00", "2026-04-20 09:30:00", "2026-04-30 09:30:00",
                              "2026-05-04 09:30:00", "2026-05-18 09:30:00", "2026-05-31 09:30:00",
                          "2026-06-01 09:30:00"})));
        checkRunningBalances(book, wallet);
        QCOMPARE(Money::fromVariant(book.scalar(QStringLiteral("select CurBal from dFinaInfo where FinaID=?"), {wallet}))
                     .toShortString(),
                 QStringLiteral("-15210")); // 5 × 3000 + 4 × 50 + 10
        // Posting sets IsUpdate on the account.
        QCOMPARE(book.scalar(QStringLiteral("select IsUpdate from dFinaInfo where FinaID=?"), {wallet}).toInt(), 1);
        // the lines carry the template's category, amount and memo
        QCOMPARE(book.scalar(QStringLiteral("select count(*) from tFinaDetail d join tFinaBatch b on "
                                            "b.BatchNo=d.BatchNo where b.BatchName='房租' and d.MyMemo='房租' "
                                            "and d.OccurBal=? and d.FinaItemID=?"),
                             {yuan("3000").toVariant(), categoryNamed(book, QStringLiteral("住房"))})
                     .toInt(),
                 5);
        // the template now waits for June
        QCOMPARE(RecurTemplates::Load(book.db(), rent.id)->nextDue(), day("2026-06-30"));
        // NextDate is stored as date text with a zero time.
        QCOMPARE(book.scalar(QStringLiteral("select NextDate from dRecurInfo where RecurID=?"), {rent.id}).toString(),
                 QStringLiteral("2026-06-30 00:00:00"));
    }

    // An occurrence handled once is never handled again: a second post of it, from a list
    // shown before, writes nothing.
    void neverPostedTwice()
    {
        TempBook book;
        RecordingPrompter prompter;
        const int wallet = book.addAccount(1, QStringLiteral("钱包"));
        RecurTemplate rent = expense(book, wallet, "3000", monthly(day("2026-01-31")), QStringLiteral("房租"));
        RecurTemplates::Save(book.db(), rent);
        // As of 28 February two occurrences are listed: 31 January and 28 February.
        const QList<DueOccurrence> shownBefore = RecurringPosting::DueOccurrences(book.dm(), day("2026-02-28"));
        QCOMPARE(shownBefore.size(), 2);
        QCOMPARE(RecurringPosting::Post(book.dm(), rent.id, 0), RecurringPosting::Outcome::Done);
        QCOMPARE(RecurringPosting::Post(book.dm(), rent.id, 0), RecurringPosting::Outcome::AlreadyHandled);
        QCOMPARE(RecurringPosting::Skip(book.dm(), rent.id, 0), RecurringPosting::Outcome::AlreadyHandled);
        // the later one cannot jump the queue
        QCOMPARE(RecurringPosting::Post(book.dm(), rent.id, 2), RecurringPosting::Outcome::AlreadyHandled);
        // After the post, the repeats, the skip and the out-of-turn post there is still one batch
        // and one tRecurDone row.
        QCOMPARE(book.scalar(QStringLiteral("select count(*) from tFinaBatch where FinaID=?"), {wallet}).toInt(), 1);
        QCOMPARE(book.scalar(QStringLiteral("select count(*) from tRecurDone")).toInt(), 1);
        QVERIFY(prompter.shown.isEmpty());
    }

    // 跳过 moves on without an entry, 稍后 changes nothing, and a changed amount is
    // posted for that occurrence only.
    void skipLaterAndAChangedAmount()
    {
        TempBook book;
        RecordingPrompter prompter;
        const int wallet = book.addAccount(1, QStringLiteral("钱包"));
        RecurTemplate power = expense(book, wallet, "200", monthly(day("2026-01-10")), QStringLiteral("电费"));
        // A second line of 20 in another category gives the template two lines.
        power.lines.append({categoryNamed(book, QStringLiteral("餐饮")), yuan("20"), QStringLiteral("茶水")});
        RecurTemplates::Save(book.db(), power);
        // After Save the amount is the sum of the lines, 200 + 20.
        QCOMPARE(power.amount.toShortString(), QStringLiteral("220"));

        // Skipping occurrence 0 marks it handled without writing any batch.
        QCOMPARE(RecurringPosting::Skip(book.dm(), power.id, 0), RecurringPosting::Outcome::Done);
        QCOMPARE(book.scalar(QStringLiteral("select count(*) from tFinaBatch")).toInt(), 0);
        // later: nothing is written, so it is listed again next time
        QCOMPARE(RecurringPosting::DueOccurrences(book.dm(), day("2026-02-10")).size(), 1);
        // Listing twice gives the same single occurrence, 10 February.
        QCOMPARE(RecurringPosting::DueOccurrences(book.dm(), day("2026-02-10")).size(), 1);

        // The changed amount of 251.5 is 31.5 above the template's 220. The batch shows −251.5,
        // the first line takes the whole difference (200 + 31.5 = 231.5), and the second line
        // keeps its 20. Detail amounts are positive while the expense batch is negative.
        QCOMPARE(RecurringPosting::Post(book.dm(), power.id, 1, yuan("251.5")), RecurringPosting::Outcome::Done);
        QCOMPARE(Money::fromVariant(book.scalar(QStringLiteral("select OccurBal from tFinaBatch"))).toShortString(),
                 QStringLiteral("-251.5"));
        QCOMPARE(book.scalar(QStringLiteral("select group_concat(OccurBal, ',') from "
                                            "(select OccurBal from tFinaDetail order by RecNo)"))
                     .toString(),
                 QStringLiteral("%1,%2").arg(yuan("231.5").raw()).arg(yuan("20").raw()));
        // the next occurrence has the template's own amount again
        QCOMPARE(RecurringPosting::DueOccurrences(book.dm(), day("2026-03-10")).first().amount.toShortString(),
                 QStringLiteral("220"));
        // tRecurDone holds the skip as Action 2 and the post as Action 1, in Seq order.
        QCOMPARE(book.scalar(QStringLiteral("select group_concat(Action, ',') from "
                                            "(select Action from tRecurDone order by Seq)"))
                     .toString(),
                 QStringLiteral("2,1"));
    }

    // A transfer posts both batches through the transfer operation, both balances move.
    void aTransferMovesBothAccounts()
    {
        TempBook book;
        RecordingPrompter prompter;
        const int cash = book.addAccount(1, QStringLiteral("钱包"));
        const int bank = book.addAccount(2, QStringLiteral("工资卡"));
        // A transfer template has a prop and two accounts, and its amount is set directly rather
        // than summed from lines.
        RecurTemplate saving;
        saving.prop = SpecialKind::Deposit;
        saving.finaId = bank;
        saving.finaId2 = cash;
        saving.amount = yuan("500");
        saving.name = QStringLiteral("每月存款");
        saving.rule = monthly(day("2026-01-05"));
        // Problem finds nothing wrong with this template.
        QCOMPARE(RecurTemplates::Problem(book.db(), saving), QString());
        RecurTemplates::Save(book.db(), saving);
        QCOMPARE(RecurringPosting::Post(book.dm(), saving.id, 0), RecurringPosting::Outcome::Done);
        QCOMPARE(RecurringPosting::Post(book.dm(), saving.id, 1), RecurringPosting::Outcome::Done);
        // Two deposits of 500: the FinaID account, the bank, gains 1000 and the FinaID2 account,
        // the cash, loses 1000.
        QCOMPARE(Money::fromVariant(book.scalar(QStringLiteral("select CurBal from dFinaInfo where FinaID=?"), {bank}))
                     .toShortString(),
                 QStringLiteral("1000"));
        QCOMPARE(Money::fromVariant(book.scalar(QStringLiteral("select CurBal from dFinaInfo where FinaID=?"), {cash}))
                     .toShortString(),
                 QStringLiteral("-1000"));
        // Each occurrence writes one tSpeciBusi row with BusiProp 1 and one batch on each account,
        // so two occurrences make 2 × 2 batches.
        QCOMPARE(book.scalar(QStringLiteral("select count(*) from tSpeciBusi where BusiProp=1")).toInt(), 2);
        QCOMPARE(book.scalar(QStringLiteral("select count(*) from tFinaBatch where BatchName='存款业务'")).toInt(), 4);
        checkRunningBalances(book, bank);
        checkRunningBalances(book, cash);
        // tRecurDone keeps the tSpeciBusi ID of the occurrence it posted, here the last one
        // written.
        QCOMPARE(book.scalar(QStringLiteral("select SpeciID from tRecurDone where Seq=1")).toInt(),
                 book.scalar(QStringLiteral("select max(SpeciID) from tSpeciBusi")).toInt());
    }

    // An occurrence whose account is gone is refused with a warning and stays due.
    void aDeletedAccountIsRefused()
    {
        TempBook book;
        RecordingPrompter prompter;
        const int wallet = book.addAccount(1, QStringLiteral("钱包"));
        RecurTemplate rent = expense(book, wallet, "3000", monthly(day("2026-01-31")), QStringLiteral("房租"));
        RecurTemplates::Save(book.db(), rent);
        // The account row is removed with plain SQL, while the template still refers to it.
        book.exec(QStringLiteral("delete from dFinaInfo where FinaID=?"), {wallet});
        // The post is refused and the warning names the template; no batch is written and the
        // occurrence stays due.
        QCOMPARE(RecurringPosting::Post(book.dm(), rent.id, 0), RecurringPosting::Outcome::Refused);
        QCOMPARE(prompter.lastText(), QStringLiteral("周期账[房租]的账户已经被删除, 不能再记账!"));
        QCOMPARE(book.scalar(QStringLiteral("select count(*) from tFinaBatch")).toInt(), 0);
        QCOMPARE(RecurringPosting::DueOccurrences(book.dm(), day("2026-01-31")).size(), 1);
        // posting by itself leaves it to the user's list as well
        book.exec(QStringLiteral("update dRecurInfo set AutoPost=1"));
        // Even with AutoPost set, PostAutomatic as of 31 March posts nothing and returns an empty
        // list, and all three month-ends stay due.
        QVERIFY(RecurringPosting::PostAutomatic(book.dm(), day("2026-03-31")).isEmpty());
        QCOMPARE(RecurringPosting::DueOccurrences(book.dm(), day("2026-03-31")).size(), 3);
    }

    // Templates marked to post by themselves are posted in date order; the others wait
    // for the user; paused ones are not listed at all.
    void automaticPosting()
    {
        TempBook book;
        RecordingPrompter prompter;
        const int wallet = book.addAccount(1, QStringLiteral("钱包"));
        RecurTemplate rent = expense(book, wallet, "3000", monthly(day("2026-01-31")), QStringLiteral("房租"));
        rent.autoPost = true;
        RecurTemplates::Save(book.db(), rent);
        RecurTemplate phone = expense(book, wallet, "88", monthly(day("2026-02-01")), QStringLiteral("话费"));
        RecurTemplates::Save(book.db(), phone);
        // The club template is marked for automatic posting but is paused.
        RecurTemplate club = expense(book, wallet, "9", monthly(day("2026-02-01")), QStringLiteral("会员"));
        club.autoPost = true;
        club.paused = true;
        RecurTemplates::Save(book.db(), club);

        // As of 1 March only rent posts, on 31 January and 28 February; its 31 March is not due
        // yet. Each returned line gives the date, name, kind and the amount with two decimals.
        const QStringList posted = RecurringPosting::PostAutomatic(book.dm(), day("2026-03-01"));
        QCOMPARE(posted, (strings({"2026-01-31 房租 支出 3000.00元", "2026-02-28 房租 支出 3000.00元"})));
        // Left for the user are the phone template's 1 February and 1 March; the paused club is
        // not listed.
        const QList<DueOccurrence> left = RecurringPosting::DueOccurrences(book.dm(), day("2026-03-01"));
        QCOMPARE(left.size(), 2);
        QCOMPARE(left[0].name, QStringLiteral("话费"));
        QCOMPARE(left[1].date, day("2026-03-01"));
        checkRunningBalances(book, wallet);

        // Once unpaused, the club's two due dates, 1 February and 1 March, post automatically.
        RecurTemplates::SetPaused(book.db(), club.id, false);
        QCOMPARE(RecurringPosting::PostAutomatic(book.dm(), day("2026-03-01")).size(), 2);
    }

    // An edited rule goes on after the last occurrence handled: dates already handled are
    // never offered again.
    void anEditedRuleStartsAfterTheLastHandled()
    {
        TempBook book;
        RecordingPrompter prompter;
        const int wallet = book.addAccount(1, QStringLiteral("钱包"));
        RecurTemplate rent = expense(book, wallet, "3000", monthly(day("2026-01-31")), QStringLiteral("房租"));
        RecurTemplates::Save(book.db(), rent);
        // Occurrences 0 to 2 post 31 January, 28 February and 31 March.
        for (int n = 0; n < 3; ++n)
            QCOMPARE(RecurringPosting::Post(book.dm(), rent.id, n), RecurringPosting::Outcome::Done);

        RecurTemplate edited = *RecurTemplates::Load(book.db(), rent.id);
        // The new rule falls on the 15th, starting from 15 January, and the first line's amount
        // becomes 3200.
        edited.rule = RecurRule::starting(day("2026-01-15"), RecurUnit::Month, 1);
        edited.lines.first().amount = yuan("3200");
        RecurTemplates::Save(book.db(), edited);
        // Its dates of 15 January, 15 February and 15 March are not after 31 March, the last
        // handled date, so the next due is 15 April.
        QCOMPARE(edited.nextDue(), day("2026-04-15"));
        // As of 20 May, 15 April and 15 May are due, both at the new amount.
        const QList<DueOccurrence> due = RecurringPosting::DueOccurrences(book.dm(), day("2026-05-20"));
        QCOMPARE(due.size(), 2);
        QCOMPARE(due[0].date, day("2026-04-15"));
        QCOMPARE(due[0].amount.toShortString(), QStringLiteral("3200"));
        // an unchanged save keeps the count as it is
        RecurTemplates::Save(book.db(), edited);
        QCOMPARE(edited.nextDue(), day("2026-04-15"));

        // deleting the template keeps the entries it posted
        RecurTemplates::Remove(book.db(), rent.id);
        QVERIFY(!RecurTemplates::Load(book.db(), rent.id));
        QCOMPARE(book.scalar(QStringLiteral("select count(*) from tFinaBatch where BatchName='房租'")).toInt(), 3);
        // No dRecurDetail rows are left after the template is removed.
        QCOMPARE(book.scalar(QStringLiteral("select count(*) from dRecurDetail")).toInt(), 0);
    }

    // 设为周期记账: an entry of the ledger becomes a template for the months after it.
    void aLedgerEntryBecomesATemplate()
    {
        TempBook book;
        RecordingPrompter prompter;
        const int wallet = book.addAccount(1, QStringLiteral("钱包"));
        const int bank = book.addAccount(2, QStringLiteral("工资卡"));
        RecurTemplate seed = expense(book, wallet, "3000", monthly(day("2026-01-31")), QStringLiteral("房租"));
        seed.lines.append({categoryNamed(book, QStringLiteral("餐饮")), yuan("12.5"), QStringLiteral("水费")});
        RecurTemplates::Save(book.db(), seed);
        // The seed template posts one two-line batch on 31 January and is then removed, leaving an
        // ordinary ledger entry.
        QCOMPARE(RecurringPosting::Post(book.dm(), seed.id, 0), RecurringPosting::Outcome::Done);
        RecurTemplates::Remove(book.db(), seed.id);
        const int batchId = book.scalar(QStringLiteral("select ID from tFinaBatch")).toInt();

        QString problem;
        // FromEntry rebuilds a template from the batch: its kind, account, batch name as the name,
        // each line with its memo, and the summed amount 3000 + 12.5.
        const std::optional<RecurTemplate> t = RecurTemplates::FromEntry(book.db(), batchId, &problem);
        QVERIFY(t);
        QCOMPARE(t->kind, BusinessKind::Expense);
        QCOMPARE(t->finaId, wallet);
        QCOMPARE(t->name, QStringLiteral("房租"));
        QCOMPARE(t->lines.size(), 2);
        QCOMPARE(t->lines[1].memo, QStringLiteral("水费"));
        QCOMPARE(t->amount.toShortString(), QStringLiteral("3012.5"));
        QCOMPARE(t->rule.unit, RecurUnit::Month);
        // The rule is monthly on the entry's day, 31, counted from the entry's date. So the next
        // due is 28 February, occurrence 1 is 31 March, and the time is the entry's 09:30.
        QCOMPARE(t->rule.day, 31);
        QCOMPARE(t->nextDue(), day("2026-02-28"));
        QCOMPARE(t->rule.occurrence(1), day("2026-03-31"));
        QCOMPARE(t->time, QTime(9, 30));

        // a transfer
        book.exec(QStringLiteral("insert into tSpeciBusi(SpeciID, BusiProp, BusiDate, OccurBal, FinaID, FinaID2, MyMemo) "
                                 "values(7, 2, '2026-03-10 08:00:00', ?, ?, ?, '取生活费')"),
                  {yuan("800").toVariant(), bank, wallet});
        // A batch linked through SpeciID 7 to a tSpeciBusi row with BusiProp 2 is read as a
        // withdrawal from FinaID to FinaID2. The amount comes from that row: 800.
        book.exec(QStringLiteral("insert into tFinaBatch(SpeciID, FinaID, FinaItemType, BatchName, BusiDate) "
                                 "values(7, ?, 4, '取款业务', '2026-03-10 08:00:00')"),
                  {bank});
        const std::optional<RecurTemplate> w = RecurTemplates::FromEntry(
            book.db(), book.scalar(QStringLiteral("select ID from tFinaBatch where SpeciID=7")).toInt());
        QVERIFY(w);
        QCOMPARE(w->prop, std::optional<SpecialKind>(SpecialKind::Withdrawal));
        QCOMPARE(w->kindText(), QStringLiteral("取款业务"));
        QCOMPARE(w->accountsText(book.db()), QStringLiteral("工资卡 → 钱包"));
        QCOMPARE(w->amount.toShortString(), QStringLiteral("800"));
        // The next due is one month after the entry's 10 March.
        QCOMPARE(w->nextDue(), day("2026-04-10"));

        // an opening entry is not repeatable
        book.exec(QStringLiteral("insert into tFinaBatch(FinaID, FinaItemType, BatchName) values(?, 0, '开户')"),
                  {wallet});
        // An entry with FinaItemType 0, like this opening one, gives no template and sets problem
        // to notRepeatableText.
        QVERIFY(!RecurTemplates::FromEntry(
            book.db(), book.scalar(QStringLiteral("select ID from tFinaBatch where BatchName='开户'")).toInt(), &problem));
        QCOMPARE(problem, RecurTemplates::notRepeatableText());
    }

    // An imported entry's transaction number belongs to that payment alone: a template
    // made from it keeps the rest of the memo; a memo typed by hand is kept whole.
    void templateLeavesTheImportsNumberBehind_data()
    {
        // The batch memo is the same in both rows. Only the imported row links batch 41 to an
        // import whose ExternalID is the number at the memo's end, and only that row expects the
        // part holding the number to be dropped.
        QTest::addColumn<bool>("imported");
        QTest::addColumn<QString>("memo");
        QTest::newRow("imported") << true << QStringLiteral("商户消费；会员月费");
        QTest::newRow("typed") << false << QStringLiteral("商户消费；会员月费；交易单号 4200001");
    }
    void templateLeavesTheImportsNumberBehind()
    {
        QFETCH(bool, imported);
        QFETCH(QString, memo);
        TempBook book;
        RecordingPrompter prompter;
        // The import tables are created in both rows, so the tImportEntry link is the only
        // difference between them.
        ImportSchema::CreateImportTables(book.db());
        const int wallet = book.addAccount(1, QStringLiteral("钱包"));
        book.exec(QStringLiteral("insert into tFinaBatch(BatchNo, FinaID, FinaItemType, BatchName, MyMemo, BusiDate, "
                                 "OccurBal) values(41, ?, 2, '视频会员', '商户消费；会员月费；交易单号 4200001', "
                                 "'2026-03-05 10:00:00', ?)"),
                  {wallet, (-yuan("25")).toVariant()});
        book.exec(QStringLiteral("insert into tFinaDetail(BatchNo, FinaItemID, OccurBal, RecNo) values(41, ?, ?, 1)"),
                  {categoryNamed(book, QStringLiteral("餐饮")), yuan("25").toVariant()});
        if (imported) {
            book.exec(QStringLiteral("insert into tImport(ImportID, ImportDate, FileName, Source) "
                                     "values(1, '2026-03-06 08:00:00', 'wechat.csv', 'wechat')"));
            book.exec(QStringLiteral("insert into tImportEntry(ImportID, BatchNo, Source, ExternalID) "
                                     "values(1, 41, 'wechat', '4200001')"));
        }
        const std::optional<RecurTemplate> t = RecurTemplates::FromEntry(
            book.db(), book.scalar(QStringLiteral("select ID from tFinaBatch where BatchNo=41")).toInt());
        QVERIFY(t);
        QCOMPARE(t->memo, memo);
    }

    // The program killed in the middle of a catch-up: inside an occurrence's transaction
    // nothing of it stays; between two occurrences the first stays posted and handled.
    // The next run posts what is left, each occurrence exactly once.
    void killedBetweenOccurrences_data()
    {
        // point names where the child stops. postedBeforeKill is how many occurrences must be
        // stored after the kill.
        QTest::addColumn<QString>("point");
        QTest::addColumn<int>("postedBeforeKill");
        QTest::newRow("after the post's transaction, before the next") << "recurring-between" << 1;
        QTest::newRow("inside the post's transaction") << "recurring-posted" << 0;
    }
    void killedBetweenOccurrences()
    {
#ifndef LUMENO_CRASH_POINTS
        // The crash points exist only in builds with LUMENO_CRASH_POINTS; without them the test is
        // skipped.
        QSKIP("built without crash points");
#endif
        QFETCH(QString, point);
        QFETCH(int, postedBeforeKill);
        TempBook book;
        const int wallet = book.addAccount(1, QStringLiteral("钱包"));
        RecurTemplate rent = expense(book, wallet, "3000", monthly(day("2026-01-31")), QStringLiteral("房租"));
        rent.autoPost = true;
        RecurTemplates::Save(book.db(), rent);

        // Runs this same executable as the child. main sees the book variable and posts
        // automatically as of 30 April. The test takes the crash-point text on standard error,
        // with the child still running, to mean the child has reached the named point.
        auto runChild = [&](const QString &crashPoint) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QString::fromLatin1(kChildBook), book.dataFile());
            env.insert(QString::fromLatin1(kChildToday), QStringLiteral("2026-04-30"));
            if (!crashPoint.isEmpty())
                env.insert(QStringLiteral("LUMENO_CRASH_POINT"), crashPoint);
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(), {});
            QByteArray err;
            // Polls every 100 ms for up to a minute, collecting standard error, until the marker
            // appears or the child ends.
            const bool stopped = QTest::qWaitFor(
                [&] {
                    child.waitForReadyRead(100);
                    err += child.readAllStandardError();
                    return err.contains("crash-point") || child.state() == QProcess::NotRunning;
                },
                60000);
            if (!crashPoint.isEmpty()) {
                // With a crash point the child must still be running when the marker arrives. It
                // is then killed, so nothing after that point runs.
                QVERIFY2(stopped && child.state() == QProcess::Running, err.constData());
                child.kill();
                QVERIFY(child.waitForFinished(30000));
            } else {
                // Without a crash point the child must finish normally with exit code 0, which
                // main returns only when PostAutomatic posted something.
                QVERIFY2(stopped && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                         err.constData());
            }
        };

        runChild(point);
        // The batch count, HandledCount and the tRecurDone rows must agree. They are 1 when the
        // child is killed between occurrences and 0 when it is killed inside the first post's
        // transaction.
        QCOMPARE(book.scalar(QStringLiteral("select count(*) from tFinaBatch")).toInt(), postedBeforeKill);
        QCOMPARE(book.scalar(QStringLiteral("select HandledCount from dRecurInfo")).toInt(), postedBeforeKill);
        QCOMPARE(book.scalar(QStringLiteral("select count(*) from tRecurDone")).toInt(), postedBeforeKill);
        checkRunningBalances(book, wallet);

        // A normal run then posts whatever remains up to 30 April.
        runChild({});
        // All four month-ends are posted, each once, and the running balances still add up.
        QCOMPARE(postedDates(book, wallet), (strings({"2026-01-31 09:30:00", "2026-02-28 09:30:00",
                                                         "2026-03-31 09:30:00", "2026-04-30 09:30:00"})));
        checkRunningBalances(book, wallet);
        // Four distinct due dates are handled, so no occurrence was recorded twice.
        QCOMPARE(book.scalar(QStringLiteral("select count(distinct DueDate) from tRecurDone")).toInt(), 4);
        QVERIFY(RecurringPosting::DueOccurrences(book.dm(), day("2026-04-30")).isEmpty());
    }
};

// Started with a book in the environment, the program is the child the kill test stops:
// it posts what has come due by itself, as a start of the program does.
int main(int argc, char **argv)
{
    // Child branch. It opens the book named in the environment and posts as of the given date. It
    // exits with 2 if the book cannot be opened, 1 if nothing was posted, and 0 otherwise.
    if (qEnvironmentVariableIsSet(kChildBook)) {
        QCoreApplication app(argc, argv);
        RecordingPrompter prompter;
        // A TDM named child connects to the same data file the parent test created.
        TDM dm(QStringLiteral("child"));
        if (!dm.Connect(qEnvironmentVariable(kChildBook)))
            return 2;
        const QDate today = QDate::fromString(qEnvironmentVariable(kChildToday), Qt::ISODate);
        return RecurringPosting::PostAutomatic(dm, today).isEmpty() ? 1 : 0;
    }
    // Otherwise the test class runs. QTEST_SET_MAIN_SOURCE_PATH records the source path that
    // QTest's own main macros would set.
    QCoreApplication app(argc, argv);
    TestRecurring tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_recurring.moc"
