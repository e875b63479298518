// Generates a large book (10 accounts, 200,000 batches, 300,000 detail lines over
// 20 years) and measures the operations whose speed users feel: preparing and opening
// the data file at start, BalanceAt, recording one batch in the middle of the history,
// and the day-close. Each figure is shown beside the bare engine work it stands on.
//
// usage: bench_book [folder]   (a temporary folder by default)

#include "core/data/DataFile.h"
#include "core/data/DataPaths.h"
#include "core/data/DbTransaction.h"
#include "core/data/Schema.h"
#include "core/data/Sql.h"
#include "core/data/TDM.h"
#include "core/entry/IncomeExpenseEntry.h"
#include "core/ledger/LedgerList.h"
#include "core/ledger/RunningBalance.h"
#include "core/reports/BalanceTrend.h"
#include "core/reports/CategoryStatistics.h"
#include "core/reports/DistributionAnalysis.h"
#include "core/reports/GridExport.h"
#include "core/reports/IncomeExpenseComparison.h"
#include "core/reports/KindStatistics.h"
#include "core/reports/LedgerQueries.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <ctime>

using namespace lumeno;

namespace {

constexpr int kAccounts = 10;
constexpr int kBatches = 200000;
// The start of the history, which is also the BeginDate given to every balance period that
// generate writes.
const QDateTime kStart(QDate(2006, 1, 1), QTime(8, 0));
// This is twenty years of 365 days, or 630,720,000 seconds, with leap days ignored.
// kStart.addSecs(kSpanSecs) therefore lands at 2025-12-27 08:00, five days short of 2026, and that
// date is the "today" used further down.
constexpr qint64 kSpanSecs = qint64(20) * 365 * 24 * 3600;

// Every report, count and error message goes to standard output through this one stream.
QTextStream out(stdout);

// The processor time the last measurement took, per repetition. Other programs on the
// machine stretch the wall time but hardly this, which tells a slow operation from a busy
// machine.
double lastCpuMs = -1;

// Returns the processor time used so far by the whole process, in milliseconds, counting every
// thread. Only the difference between two calls means anything, and that is how timeMs uses it.
double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Prints one line: the label padded to 46 characters, the wall time, and lastCpuMs from the most
// recent timeMs. The report must therefore follow the measurement it describes. With a baseline,
// the line adds the ratio: 12 ms against a 4 ms baseline prints "3.0x the bare engine work". The
// target is only printed and never checked.
void report(const char *what, double ms, const char *target = nullptr, double baselineMs = -1,
            double baselineCpuMs = -1)
{
    out << QString::fromUtf8(what).leftJustified(46) << QString::number(ms, 'f', 3).rightJustified(10) << " ms";
    if (lastCpuMs >= 0)
        out << " (cpu " << QString::number(lastCpuMs, 'f', 3) << ")";
    if (baselineMs > 0)
        out << "   (" << QString::number(ms / baselineMs, 'f', 1) << "x the bare engine work";
    if (baselineMs > 0 && baselineCpuMs > 0 && lastCpuMs >= 0)
        out << ", cpu " << QString::number(lastCpuMs / baselineCpuMs, 'f', 1) << "x";
    if (baselineMs > 0)
        out << ")";
    if (target)
        out << "   target " << target;
    out << Qt::endl;
}

// Fills the empty book inside one transaction, committed at the end. The fixed seed makes every
// run produce the same book. Batch numbers run from 1 to 200,000 across all accounts, 20,000 per
// account, and each account's batches are written in time order.
void generate(TDM &dm)
{
    const QSqlDatabase db = dm.db();
    QRandomGenerator rng(42);
    DbTransaction t(db);
    QSqlQuery batch(db);
    batch.prepare(QStringLiteral("insert into tFinaBatch(BatchNo, FinaID, OccurBal, CurBal, BatchName, BusiDate, "
                                 "FinaItemType, OccurDate) values(?, ?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery line(db);
    line.prepare(
        QStringLiteral("insert into tFinaDetail(BatchNo, FinaItemID, OccurBal, MyMemo, RecNo) values(?, ?, ?, ?, ?)"));
    int batchNo = 0;
    // 200,000 / 10 = 20,000 batches for each account.
    const int perAccount = kBatches / kAccounts;
    for (int acc = 1; acc <= kAccounts; ++acc) {
        // The account type cycles 1, 2, 3, 1, … over accounts 1 to 10.
        sql::exec(db,
                  QStringLiteral(
                      "insert into dFinaInfo(FinaID, FinaTypeID, FinaName, CurBal, IsUpdate) values(?, ?, ?, 0, 0)"),
                  {acc, 1 + (acc - 1) % 3, QStringLiteral("账户%1").arg(acc)});
        // Holds the account's balance after each batch, which becomes that batch's CurBal. It is a
        // true running balance because the batches below come out in date order.
        Money running;
        for (int i = 0; i < perAccount; ++i) {
            ++batchNo;
            // The step is 630,720,000 / 20,000 = 31,536 seconds, and the jitter stays under 3,600
            // seconds. Batch i therefore always falls before batch i+1.
            const QDateTime when = kStart.addSecs(kSpanSecs / perAccount * i + rng.bounded(3600));
            // bounded(4) yields 0 to 3, so about one batch in four is income.
            const bool income = rng.bounded(4) == 0;
            const int lines = (i % 2 == 0) ? 2 : 1; // 1.5 lines a batch on average
            Money total;
            for (int r = 1; r <= lines; ++r) {
                // bounded(1, 50000) yields 1 to 49,999, and the value is scaled by 100 into the
                // raw amount. Detail amounts are always positive; the sign is carried by the
                // batch.
                const Money amount = Money::fromRaw(qint64(rng.bounded(1, 50000)) * 100);
                total += amount;
                line.addBindValue(batchNo);
                // Income lines draw item 1 to 14; all other lines draw item 16 to 60, since
                // bounded(45) gives 0 to 44.
                line.addBindValue(income ? 1 + rng.bounded(14) : 16 + rng.bounded(45));
                line.addBindValue(amount.toVariant());
                line.addBindValue(QStringLiteral("摘要%1").arg(r));
                line.addBindValue(r);
                line.exec();
            }
            // one batch in a hundred is a loan given and not yet repaid: the lending side,
            // which raises its account as every odd kind does
            const bool loan = i % 100 == 50;
            // Income and the lending batches add to the account; every other batch takes the total
            // away.
            const Money signedTotal = income || loan ? total : -total;
            running += signedTotal;
            batch.addBindValue(batchNo);
            batch.addBindValue(acc);
            batch.addBindValue(signedTotal.toVariant());
            batch.addBindValue(running.toVariant());
            batch.addBindValue(loan     ? QStringLiteral("借出业务")
                               : income ? QStringLiteral("工资")
                                        : QStringLiteral("日常开销"));
            // The BusiDate bound here and the OccurDate bound at the end of the list carry the
            // same time.
            batch.addBindValue(sql::dateTimeText(when));
            batch.addBindValue(stored(loan     ? BusinessKind::Lending
                                      : income ? BusinessKind::Income
                                               : BusinessKind::Expense));
            batch.addBindValue(sql::dateTimeText(when));
            batch.exec();
        }
        // Leaves the account's stored current balance equal to the last batch's CurBal.
        sql::exec(db, QStringLiteral("update dFinaInfo set CurBal=? where FinaID=?"), {running.toVariant(), acc});
        // Gives each account a single open balance period, from the first day to the far end date,
        // starting at zero.
        sql::exec(
            db,
            QStringLiteral(
                "insert into tFinaBal(FinaID, BeginDate, BeginBal, EndDate) values(?, ?, 0, '2050-12-31 00:00:00')"),
            {acc, sql::dateText(kStart.date())});
    }
    // Stores the last BatchNo (200,000) and the last FinaID (10) under the keys that dm.NewId is
    // later asked for.
    sql::exec(db, QStringLiteral("insert or replace into dIDInfo(IDType, IDValue) values('BatchNo', ?)"), {batchNo});
    sql::exec(db, QStringLiteral("insert or replace into dIDInfo(IDType, IDValue) values('FinaID', ?)"), {kAccounts});
    t.commit();
}

// Runs f repeat times and returns the mean wall time in milliseconds. It also sets lastCpuMs to
// the mean processor time. For example, 20 runs taking 40 ms in all return 2.0. repeat must be at
// least 1, because it is the divisor.
template <typename F> double timeMs(F &&f, int repeat = 1)
{
    const double cpuBefore = processCpuMs();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < repeat; ++i)
        f();
    const double ms = double(t.nsecsElapsed()) / 1e6 / repeat;
    lastCpuMs = (processCpuMs() - cpuBefore) / repeat;
    return ms;
}

// The statistics of the 查询统计 page, each from its button to its rows. "Today" is the
// last day of the history; its year holds 10,000 batches.
void benchStatistics(const QSqlDatabase &db, const QDate &today)
{
    // A balance history as the day-close leaves it: a period for every day on which an
    // account changed, some 73,000 in all.
    {
        // The inner select groups each account's batches by calendar day and takes that day's
        // largest CurBal. The window then ends each period the day before the account's next
        // changed day. The last period stays open to 2050 with a null EndBal. With 20,000 batches
        // over about 7,300 days, nearly every day of the ten accounts gets a period.
        DbTransaction t(db);
        sql::exec(db, QStringLiteral("delete from tFinaBal"));
        sql::exec(db, QStringLiteral("insert into tFinaBal(FinaID, BeginDate, BeginBal, EndDate, EndBal) "
                                     "select FinaID, d, bal, coalesce(date(lead(d) over w, '-1 day')||' 00:00:00', "
                                     "'2050-12-31 00:00:00'), case when lead(d) over w is null then null else bal end "
                                     "from (select FinaID, substr(BusiDate,1,10)||' 00:00:00' as d, max(CurBal) as bal "
                                     "from tFinaBatch group by FinaID, d) "
                                     "window w as (partition by FinaID order by d)"));
        t.commit();
    }
    out << "balance periods: " << sql::scalar(db, QStringLiteral("select count(*) from tFinaBal")).toInt() << Qt::endl;

    QList<TrendPoint> points;
    // Balance trend of account 1 up to today, as the mean of 20 runs. The label reads points only
    // afterwards, so it shows the size from the last run.
    double ms = timeMs([&] { points = BalanceTrend::BuildDailyTrend(db, 1, today); }, 20);
    report(QStringLiteral("daily balance trend (%1 points)").arg(points.size()).toUtf8().constData(), ms, "< 100 ms");
    ms = timeMs([&] { points = BalanceTrend::BuildMonthlyTrend(db, 1, today); }, 20);
    report(QStringLiteral("monthly balance trend (%1 points)").arg(points.size()).toUtf8().constData(), ms, "< 100 ms");

    QList<KindTotalsRow> totals;
    // std::nullopt asks for all accounts; the next measurement passes account 1.
    ms = timeMs([&] { totals = KindStatistics::MonthStatistics(db, today.year(), today.month(), std::nullopt); }, 20);
    report(QStringLiteral("monthly statistics, all accounts (%1 rows)").arg(totals.size()).toUtf8().constData(), ms,
           "< 100 ms");
    ms = timeMs([&] { totals = KindStatistics::MonthStatistics(db, today.year(), today.month(), 1); }, 20);
    report(QStringLiteral("monthly statistics, one account (%1 rows)").arg(totals.size()).toUtf8().constData(), ms,
           "< 100 ms");
    // BusiDate is compared as text against the bounds of a half-open year, from 1 January up to
    // but not including the next 1 January.
    const int batchesInYear
        = sql::scalar(db, QStringLiteral("select count(*) from tFinaBatch where BusiDate>=? and BusiDate<?"),
                      {sql::dateText(QDate(today.year(), 1, 1)), sql::dateText(QDate(today.year() + 1, 1, 1))})
              .toInt();
    out << "batches in " << today.year() << ": " << batchesInYear << Qt::endl;
    // The same rows as a union of one grouped query per column, each kept off the kind
    // index as the single pass is.
    QString member = QStringLiteral("select cast(substr(BusiDate,6,2) as integer) as g, %1 from tFinaBatch where %2 "
                                    "and BusiDate>=:a and BusiDate<:b "
                                    "group by g");
    // One condition for each of the kinds 0 to 8. Kinds 3 to 6 are further narrowed by BatchName.
    const QStringList conditions = {QStringLiteral("+FinaItemType=0"),
                                    QStringLiteral("+FinaItemType=1"),
                                    QStringLiteral("+FinaItemType=2"),
                                    QStringLiteral("+FinaItemType=3 and BatchName='存款业务'"),
                                    QStringLiteral("+FinaItemType=4 and BatchName='取款业务'"),
                                    QStringLiteral("+FinaItemType=5 and BatchName='借出业务'"),
                                    QStringLiteral("+FinaItemType=6 and BatchName='借入业务'"),
                                    QStringLiteral("+FinaItemType=7"),
                                    QStringLiteral("+FinaItemType=8")};
    QStringList members;
    // Each of the nine members puts its own kind's sum in column k and 0 in the other eight. For k
    // = 2 that is (g, 0, 0, sum, 0, 0, 0, 0, 0, 0). Summing per month in the outer query then
    // merges the nine members into one row per month.
    for (int k = 0; k < 9; ++k) {
        QStringList cols;
        for (int c = 0; c < 9; ++c)
            cols << (c == k ? QStringLiteral("sum(OccurBal) as Bal%1").arg(c) : QStringLiteral("0 as Bal%1").arg(c));
        members << member.arg(cols.join(QStringLiteral(", ")), conditions[k]);
    }
    QStringList sums;
    for (int c = 0; c < 9; ++c)
        sums << QStringLiteral("sum(Bal%1)").arg(c);
    const QString unionStatement
        = QStringLiteral("select g, %1 from (%2) group by g order by g")
              .arg(sums.join(QStringLiteral(", ")), members.join(QStringLiteral(" union all ")));
    int unionRows = 0;
    // The statement is prepared inside the lambda, so each of the 20 runs pays for preparing it,
    // as a freshly built query would.
    const double unionMs = timeMs(
        [&] {
            QSqlQuery q(db);
            q.prepare(unionStatement);
            q.bindValue(QStringLiteral(":a"), sql::dateText(QDate(today.year(), 1, 1)));
            q.bindValue(QStringLiteral(":b"), sql::dateText(QDate(today.year() + 1, 1, 1)));
            if (!q.exec())
                out << "union failed: " << q.lastError().text() << Qt::endl;
            // Steps through every row only to count them, without reading any values.
            for (unionRows = 0; q.next(); ++unionRows) {}
        },
        20);
    // Kept here because the next timeMs call overwrites lastCpuMs.
    const double unionCpuMs = lastCpuMs;
    // The yearly statistics are reported against the union just timed, as their bare engine work.
    ms = timeMs([&] { totals = KindStatistics::YearStatistics(db, today.year(), std::nullopt); }, 20);
    report(QStringLiteral("yearly statistics, all accounts (%1 rows)").arg(totals.size()).toUtf8().constData(), ms,
           "< 50 ms", unionMs);
    out << "  the union of nine grouped queries: " << QString::number(unionMs, 'f', 3) << " ms (cpu "
        << QString::number(unionCpuMs, 'f', 3) << "), " << unionRows << " rows" << Qt::endl;
    ms = timeMs([&] { totals = KindStatistics::YearStatistics(db, today.year(), 1); }, 20);
    report("yearly statistics, one account", ms, "< 100 ms");
    // The page cache the program asks for against the 32 MiB it took before: the year's
    // statistics read the most pages of any page.
    const int programKiB = -sql::scalar(db, QStringLiteral("pragma cache_size")).toInt();
    // First 32,768 KiB (32 MiB), then the program's own size. Since that is set last, it stays in
    // effect for the rest of the run.
    for (const int kib : {32768, programKiB}) {
        sql::exec(db, QStringLiteral("pragma cache_size=%1").arg(-kib));
        ms = timeMs([&] { totals = KindStatistics::YearStatistics(db, today.year(), std::nullopt); }, 20);
        report(QStringLiteral("yearly statistics, all accounts, a %1 MiB page cache").arg(kib / 1024).toUtf8().constData(),
               ms, "< 50 ms");
    }

    // The month containing today, and the whole calendar year, are the two spans each report below
    // is timed over.
    const ReportPeriod month = ReportPeriod::monthOf(today);
    const ReportPeriod year{QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
    QList<CategoryShareRow> shares;
    ms = timeMs([&] { shares = CategoryStatistics::Run(db, BusinessKind::Expense, month); }, 20);
    report(QStringLiteral("category statistics, a month (%1 rows)").arg(shares.size()).toUtf8().constData(), ms,
           "< 100 ms");
    ms = timeMs([&] { shares = CategoryStatistics::Run(db, BusinessKind::Expense, year); }, 20);
    report("category statistics, a year", ms, "< 100 ms");
    QList<ComparisonRow> compared;
    ms = timeMs([&] { compared = IncomeExpenseComparison::Run(db, month); }, 20);
    report(QStringLiteral("income and expense compared, a month (%1 rows)").arg(compared.size()).toUtf8().constData(),
           ms, "< 100 ms");
    ms = timeMs([&] { compared = IncomeExpenseComparison::Run(db, year); }, 20);
    report("income and expense compared, a year", ms, "< 100 ms");
    QList<DistributionRow> lines;
    ms = timeMs(
        [&] {
            lines = DistributionAnalysis::Run(db, DistributionAnalysis::Side::Expense,
                                              DistributionAnalysis::Mode::Table, month);
        },
        20);
    report(QStringLiteral("expense distribution, a month's lines (%1)").arg(lines.size()).toUtf8().constData(), ms,
           "< 100 ms");
    ms = timeMs(
        [&] {
            lines = DistributionAnalysis::Run(db, DistributionAnalysis::Side::Expense,
                                              DistributionAnalysis::Mode::Chart, year);
        },
        20);
    report(QStringLiteral("expense distribution, a year's pie (%1 slices)").arg(lines.size()).toUtf8().constData(), ms,
           "< 100 ms");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The temporary folder, and everything in it, disappears when main returns. It goes unused
    // when a folder is given on the command line.
    QTemporaryDir temp;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temp.path();
    QDir().mkpath(folder);
    const DataPaths paths(folder);
    // Removes a book left by an earlier run, so the data file is created anew.
    QFile::remove(paths.dataFile());

    QString error;
    if (!Schema::CreateDataFile(paths.dataFile(), QStringLiteral("417395"), &error)) {
        out << error << Qt::endl;
        return 1;
    }
    {
        // A connection of its own for generation. It closes at the end of this block, before the
        // file is disguised.
        TDM dm(QStringLiteral("gen"));
        dm.Connect(paths.dataFile());
        const double genMs = timeMs([&] { generate(dm); });
        out << "generated " << kBatches << " batches, "
            << sql::scalar(dm.db(), QStringLiteral("select count(*) from tFinaDetail")).toInt() << " lines in "
            << QString::number(genMs / 1000, 'f', 1) << " s" << Qt::endl;
    }
    // The book rests disguised on disk between runs, as the program leaves it.
    DataFile::ReplaceFile(paths.dataFile(), paths.dataFile(), true);
    // Whole MiB, truncated.
    out << "data file: " << QFileInfo(paths.dataFile()).size() / (1024 * 1024) << " MiB" << Qt::endl << Qt::endl;

    // A plain copy of the whole file. It is the baseline for the start and the shutdown, which
    // both have to move every byte of the book.
    const double copyMs
        = timeMs([&] { DataFile::ReplaceFile(paths.dataFile(), folder + QStringLiteral("/copy.dat")); });
    QFile::remove(folder + QStringLiteral("/copy.dat"));
    TDM dm;
    // The time covers preparing and connecting together. A result other than Ready is printed, but
    // the timing still stands.
    const double openMs = timeMs([&] {
        QString message;
        if (DataFile::PrepareDataFile(paths, &message) != DataFile::OpenResult::Ready)
            out << message << Qt::endl;
        dm.Connect(paths.dataFile());
    });
    report("start: prepare and open the data file", openMs, "< 2000 ms", copyMs);
    // The connection is closed before LeaveAtRest, so the file is written back while nothing holds
    // it open.
    dm.Close();

    // The first start of a day: the full check of every index before the day's backup,
    // and the backup itself, come on top of an ordinary start.
    DataFile::LeaveAtRest(paths.dataFile());
    {
        // Qt sets a file time only on an open file. Dating the modification to yesterday is what
        // brings the next start to the first-start-of-day case.
        QFile f(paths.dataFile());
        f.open(QIODevice::ReadWrite);
        f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime);
    }
    const double dayOpenMs = timeMs([&] {
        QString message;
        if (DataFile::PrepareDataFile(paths, &message) != DataFile::OpenResult::Ready)
            out << message << Qt::endl;
        dm.Connect(paths.dataFile());
    });
    report("first start of a day: full check and backup", dayOpenMs, "< 2000 ms", copyMs);
    QSqlDatabase db = dm.db();

    // A second fixed seed, so the picks below repeat from run to run.
    QRandomGenerator rng(7);
    {
        QSqlQuery bare(db);
        // A lookup by ID only: the least read any balance can cost. It is the baseline for
        // BalanceAt.
        bare.prepare(QStringLiteral("select CurBal from tFinaBatch where ID=?"));
        const double bareMs = timeMs(
            [&] {
                // bounded(1, kBatches) picks an ID from 1 to 199,999.
                bare.addBindValue(int(rng.bounded(1, kBatches)));
                bare.exec();
                bare.next();
            },
            2000);
        const double balanceMs = timeMs(
            [&] {
                // A random whole minute within the span. There are 10,512,000 minutes, which fits
                // in quint32.
                const QDateTime when = kStart.addSecs(qint64(rng.bounded(quint32(kSpanSecs / 60))) * 60);
                BalanceAt(db, rng.bounded(1, kAccounts + 1), -1, when, Money::fromUnits(5));
            },
            2000);
        report("BalanceAt (mean of 2000)", balanceMs, "< 1 ms", bareMs);
    }

    // The work no writer can avoid: moving the running balances of the later half of an
    // account's history, in one committed statement. The balances really move (up, then
    // back down): the engine leaves a row it would write unchanged alone, so adding 0 would
    // measure far less than any write does.
    int direction = 1;
    int bareAccount = 1;
    const double bareInsertMs = timeMs(
        [&] {
            // A new account is drawn only on the upward step, so the downward step undoes the same
            // account's rows.
            if (direction == 1)
                bareAccount = rng.bounded(1, kAccounts + 1);
            DbTransaction t(db);
            sql::exec(db, QStringLiteral("update tFinaBatch set CurBal=CurBal+? where FinaID=? and BusiDate>?"),
                      {direction, bareAccount, sql::dateTimeText(kStart.addSecs(kSpanSecs / 2))});
            t.commit();
            direction = -direction;
        },
        50);
    // Saved before writeOne's timing replaces lastCpuMs. It is passed as the cpu baseline of the
    // write report.
    const double bareInsertCpuMs = lastCpuMs;
    // Records one expense batch of 12 units in a random account, within about 60 days after the
    // middle of the history. The new batch number and the write share one transaction. WriteBatch
    // hands the callback the running balance to store and takes back the new batch row's id.
    auto writeOne = [&] {
        const int acc = rng.bounded(1, kAccounts + 1);
        const QDateTime when = kStart.addSecs(kSpanSecs / 2 + qint64(rng.bounded(86400)) * 60);
        const Money amount = -Money::fromUnits(12);
        DbTransaction t(db);
        const int batchNo = dm.NewId(QStringLiteral("BatchNo"));
        WriteBatch(db, {acc, batchNo, {}, when, amount, when}, [&](Money running) {
            sql::exec(
                db,
                QStringLiteral(
                    "insert into tFinaBatch(BatchNo, FinaID, OccurBal, CurBal, BatchName, BusiDate, FinaItemType) "
                    "values(?, ?, ?, ?, '午饭', ?, 2)"),
                {batchNo, acc, amount.toVariant(), running.toVariant(), sql::dateTimeText(when)});
            // Read straight after the batch insert and before the detail insert. The rowid
            // therefore belongs to the batch row.
            const int id = sql::scalar(db, QStringLiteral("select last_insert_rowid()")).toInt();
            sql::exec(
                db, QStringLiteral("insert into tFinaDetail(BatchNo, FinaItemID, OccurBal, RecNo) values(?, 17, ?, 1)"),
                {batchNo, amount.abs().toVariant()});
            return id;
        });
        t.commit();
    };
    // The program syncs every commit fully (an entry shown saved survives a power cut);
    // the same writes with the lighter sync show what that costs.
    const double writeMs = timeMs(writeOne, 50);
    report("one new batch in the middle, synchronous=FULL (mean of 50)", writeMs, "< 30 ms", bareInsertMs,
           bareInsertCpuMs);
    sql::exec(db, QStringLiteral("pragma synchronous=NORMAL"));
    const double writeNormalMs = timeMs(writeOne, 50);
    sql::exec(db, QStringLiteral("pragma synchronous=FULL"));
    report("the same with synchronous=NORMAL (mean of 50)", writeNormalMs);

    // The ledger's five views on the large book, and walking through the longest one.
    // "Today" is the last day of the history, as it is for a user.
    const QDate midDay = kStart.addSecs(kSpanSecs).date();
    // Every ledger view, each timed as the mean of 5 reads for today.
    for (int f = 1; f <= LedgerList::FilterCount; ++f) {
        QList<LedgerRow> rows;
        const double ms = timeMs([&] { rows = LedgerList::Read(db, f, midDay); }, 5);
        const QString what = QStringLiteral("ledger view %1 (%2 rows)").arg(f).arg(rows.size());
        report(what.toUtf8().constData(), ms, "< 100 ms");
    }
    {
        // Read once, outside the timing, so that only the detail lookups are measured.
        const QList<LedgerRow> rows = LedgerList::Read(db, 5, midDay);
        const double ms = timeMs([&] {
            for (const LedgerRow &r : rows)
                LedgerList::DetailLines(db, r.batchNo);
        });
        // Both the wall time and the processor time are divided by the row count to give a per-row
        // figure. An empty view reports 0 instead of dividing by zero.
        if (!rows.isEmpty())
            lastCpuMs /= double(rows.size());
        report("detail lines of every row of view 5, each", rows.isEmpty() ? 0 : ms / rows.size(), "< 5 ms");
    }
    {
        dm.LoadDictionaries();
        IncomeExpenseEntry entry(dm);
        const double ms = timeMs(
            [&] {
                // Each run opens a new income entry in account 1 to 3, dated near the middle of
                // the history. It sets the first line to 10 units and adds four lines of 5 to 8
                // units with AddLine(3), five lines in all. It then posts the entry, 20 times
                // over.
                entry.OpenNew(BusinessKind::Income, 2);
                entry.finaId = rng.bounded(1, 4);
                entry.busiDate = kStart.addSecs(kSpanSecs / 2 + qint64(rng.bounded(86400)) * 60);
                entry.SetLineAmount(0, Money::fromUnits(10));
                for (int i = 0; i < 4; ++i)
                    entry.SetLineAmount(entry.AddLine(3), Money::fromUnits(5 + i));
                entry.Post();
            },
            20);
        report("income of five lines in the middle (mean of 20)", ms, "< 30 ms");
    }

    // Runs after the writes above, so the balance periods it rebuilds include the batches they
    // added.
    benchStatistics(db, midDay);

    // The queries of the 查询统计 page over the last month (and year) of the history,
    // each with its summary line and, where the tab has them, the first entry's lines.
    {
        // For today 2025-12-27, the month runs from 2025-12-01 to 2025-12-31.
        const QDate first(midDay.year(), midDay.month(), 1);
        const QDate last = first.addMonths(1).addDays(-1);
        const QDate yearFirst(midDay.year(), 1, 1);
        const QDate yearLast(midDay.year(), 12, 31);
        const AccountChoice all{QStringLiteral("所有"), QStringLiteral("%")};
        const AccountChoice one{QStringLiteral("账户1"), QStringLiteral("1")};
        // Times a query together with its summary and the detail lines of its first row, over 5
        // runs. The row count printed comes from the last run.
        auto batches = [&](const char *what, const std::function<QList<QueryBatch>()> &query, bool kindSummary) {
            qsizetype n = 0;
            const double ms = timeMs(
                [&] {
                    const QList<QueryBatch> rows = query();
                    n = rows.size();
                    if (kindSummary)
                        LedgerQueries::KindSummary(rows);
                    else
                        LedgerQueries::ChangesSummary(rows);
                    if (!rows.isEmpty())
                        LedgerQueries::LoadBatchLines(db, rows.first().batchNo);
                },
                5);
            report(QStringLiteral("%1 (%2 rows)").arg(QString::fromUtf8(what)).arg(n).toUtf8().constData(), ms,
                   "< 100 ms");
        };
        batches(
            "account changes, all accounts, a month",
            [&] { return LedgerQueries::QueryAccountChanges(db, all, first, last, QString()); }, false);
        batches(
            "account changes, one account, a month",
            [&] { return LedgerQueries::QueryAccountChanges(db, one, first, last, QString()); }, false);
        batches(
            "account changes, text filter, a year",
            [&] { return LedgerQueries::QueryAccountChanges(db, all, yearFirst, yearLast, QStringLiteral("工资")); },
            false);
        batches(
            "by kind, expenses, a month",
            [&] { return LedgerQueries::QueryByKind(db, BusinessKind::Expense, first, last); }, true);
        batches(
            "history of one day", [&] { return LedgerQueries::QueryDay(db, midDay); }, false);

        // The first level-1 item of FinaItemType 2 in RecNo order. The next query finds the first
        // level-2 item the same way.
        const int group = sql::scalar(db, QStringLiteral("select FinaItemID from dFinaItemInfo where FinaItemLevel=1 "
                                                         "and FinaItemType=2 order by RecNo limit 1"))
                              .toInt();
        const int item = sql::scalar(db, QStringLiteral("select FinaItemID from dFinaItemInfo where FinaItemLevel=2 "
                                                        "and FinaItemType=2 order by RecNo limit 1"))
                             .toInt();
        auto lines = [&](const char *what, const CategoryChoice &choice, const QDate &from, const QDate &to) {
            qsizetype n = 0;
            const double ms = timeMs(
                [&] {
                    const QList<CategoryLine> rows = LedgerQueries::QueryByCategory(db, choice, from, to, QString());
                    n = rows.size();
                    LedgerQueries::CategorySummary(rows);
                },
                5);
            report(QStringLiteral("%1 (%2 rows)").arg(QString::fromUtf8(what)).arg(n).toUtf8().constData(), ms,
                   "< 100 ms");
        };
        lines("by category, all, a month", {QString(), CategoryChoice::Scope::All, 0}, first, last);
        lines("by category, all, a year", {QString(), CategoryChoice::Scope::All, 0}, yearFirst, yearLast);
        {
            // Beside it: the same statement stepped through without reading a value.
            const double bareMs = timeMs(
                [&] {
                    // The year's upper bound is the day after 31 December, so the range is
                    // half-open. LIKE '%%' passes every memo that is not null, so detail lines
                    // without a memo are left out.
                    QSqlQuery q = sql::exec(
                        db,
                        QStringLiteral(
                            "select a.BatchNo, a.BatchName, a.BusiDate, c.FinaItemID, b.OccurBal, b.MyMemo, d.ID, "
                            "a.CurBal, "
                            "a.FinaItemType, b.RecNo from tFinaBatch a cross join tFinaDetail b on a.BatchNo=b.BatchNo "
                            "inner join dFinaItemInfo c on b.FinaItemID=c.FinaItemID inner join dFinaInfo d on "
                            "a.FinaID=d.FinaID "
                            "where 1=1 and a.BusiDate>=? and a.BusiDate<? and b.MyMemo like '%%' "
                            "order by a.BusiDate, a.BatchNo, b.RecNo, b.ID"),
                        {sql::dateText(yearFirst), sql::dateText(yearLast.addDays(1))});
                    while (q.next()) {}
                },
                5);
            report("  the same statement, values not read", bareMs);
        }
        lines("by category, a group, a year", {QString(), CategoryChoice::Scope::Group, group}, yearFirst, yearLast);
        lines("by category, a sub-category, a year", {QString(), CategoryChoice::Scope::Item, item}, yearFirst,
              yearLast);

        // 10,000 rows of the account change grid as it shows them, written in each format.
        const QList<QueryBatch> rows
            = LedgerQueries::QueryAccountChanges(db, all, yearFirst.addYears(-1), yearLast, QString()).mid(0, 10000);
        ExportTable table;
        table.title = QStringLiteral("账户变动查询");
        const QString money = QStringLiteral("#,##0.00##");
        table.columns = {{QStringLiteral("日期"), {}},    {QStringLiteral("项目名"), {}},  {QStringLiteral("类型"), {}},
                         {QStringLiteral("收入"), money}, {QStringLiteral("支出"), money}, {QStringLiteral("账户"), {}},
                         {QStringLiteral("余额"), money}, {QStringLiteral("备注"), {}}};
        // An income amount fills the income column. Any other amount fills the expense column as
        // an absolute value, so no cell shows a sign.
        for (const QueryBatch &r : rows)
            table.rows << QStringList{r.busiDate.toString(QStringLiteral("yyyy-MM-dd")),
                                      r.batchName,
                                      TDM::BusinessKindText(r.kind),
                                      r.isIncome() ? r.occurBal.toDisplayString() : QString(),
                                      r.isIncome() ? QString() : r.occurBal.abs().toDisplayString(),
                                      r.finaName,
                                      r.curBal.toDisplayString(),
                                      r.memo};
        // Each format is written 3 times. The size is read from the last write before the file is
        // removed.
        for (int f = 1; f <= GridExport::FormatCount; ++f) {
            const QString path = folder + QStringLiteral("/export.") + GridExport::extension(f);
            const double ms = timeMs([&] { GridExport::Write(f, table, path); }, 3);
            const QString what = QStringLiteral("export %1 rows as %2 (%3 KiB)")
                                     .arg(table.rows.size())
                                     .arg(GridExport::extension(f))
                                     .arg(QFileInfo(path).size() / 1024);
            report(what.toUtf8().constData(), ms, "< 1000 ms");
            QFile::remove(path);
        }
    }

    // Marking every account as changed makes the day-close below work on all ten.
    sql::exec(db, QStringLiteral("update dFinaInfo set IsUpdate=1"));
    const double closeMs = timeMs([&] { CloseBalanceDay(db, QDate::currentDate().addDays(-1)); });
    report("day-close, all 10 accounts changed", closeMs);

    // Releases this handle to the connection before dm.Close(), so no copy outlives the connection
    // it refers to.
    db = QSqlDatabase();
    dm.Close();
    // Measured against copyMs, because writing the disguised file, like the copy, moves the whole
    // book.
    const double shutdownMs = timeMs([&] { DataFile::LeaveAtRest(paths.dataFile()); });
    report("shutdown: write the disguised file", shutdownMs, nullptr, copyMs);
    return 0;
}
