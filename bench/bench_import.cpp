// Imports a 10,000-row WeChat Pay bill whose dates spread over the whole history of the
// large book that bench_book leaves in a folder, and measures reading the bill, planning
// the preview (duplicates, categories, accounts), the write of the whole import in one
// transaction with every entry in the middle of its account's history, a second plan of
// the same bill (every row a duplicate), and the undo of the import.
//
// usage: bench_book folder && bench_import folder   (the book is copied; the folder's stays)

#include "core/data/DataFile.h"
#include "core/data/DataPaths.h"
#include "core/data/Schema.h"
#include "core/data/Sql.h"
#include "core/data/TDM.h"
#include "core/import/BillImport.h"
#include "core/import/BillReaders.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <ctime>

using namespace lumeno;

namespace {

// The one stream on standard output that measure, main and the summary lines all write to.
QTextStream out(stdout);

// Process CPU time in ms, summed over all threads; set beside wall time it shows whether a step
// waited, on the disk for instance, or computed.
double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Runs f exactly once. The label is padded to 44 characters and the wall time is right-aligned in
// 9 with one decimal, so the rows line up. target is printed as given and never compared with the
// time.
template <typename F> void measure(const char *what, const char *target, F &&f)
{
    const double cpu = processCpuMs();
    QElapsedTimer t;
    t.start();
    f();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    out << QString::fromUtf8(what).leftJustified(44) << QString::number(ms, 'f', 1).rightJustified(9) << " ms (cpu "
        << QString::number(processCpuMs() - cpu, 'f', 1) << ")   target " << target << Qt::endl;
}

// Every batch carries its predecessor's balance plus its own amount.
int brokenBalances(const QSqlDatabase &db)
{
    // The window sum adds OccurBal over each FinaID ordered by BusiDate then ID. With amounts 100
    // then -30, the sums are 100 and 70, so the second batch must hold CurBal 70. The count is of
    // rows that differ; 0 means every chain holds.
    return sql::scalar(db, QStringLiteral("select count(*) from (select CurBal, sum(OccurBal) over (partition by "
                                          "FinaID order by BusiDate, ID) as s from tFinaBatch) where CurBal<>s"))
        .toInt();
}

// Seed 11 makes each run write the same bill for a given span and account count, so timings can be
// compared between runs.
QString writeBill(const QString &path, const QDateTime &first, const QDateTime &last, int accounts)
{
    QRandomGenerator rng(11);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    QTextStream s(&f);
    s << "微信支付账单明细,,,,,,,,\n,,,,,,,,\n----------------------微信支付账单明细列表--------------------,,,,,,,,\n"
      << "交易时间,交易类型,交易对方,商品,收/支,金额(元),支付方式,当前状态,交易单号,商户单号,备注\n";
    // Each row's time is drawn uniformly over the book's whole span, so the imported entries fall
    // between existing batches and not after them.
    const qint64 span = first.secsTo(last);
    for (int i = 0; i < 10000; ++i) {
        const QDateTime when = first.addSecs(qint64(rng.bounded(quint64(span))));
        const int kind = rng.bounded(100);
        // The card numbers run 1001 to 1000+accounts, matching the method names main maps to
        // accounts.
        const QString method = QStringLiteral("银行卡(%1)").arg(1001 + rng.bounded(accounts));
        const QString amount
            = QStringLiteral("¥%1.%2").arg(rng.bounded(1, 2000)).arg(rng.bounded(100), 2, 10, QLatin1Char('0'));
        // kind is 0..99: 0..79 give expenses (80%), 80..94 transfers received (15%), 95..99 card
        // repayments (5%). Each row's transaction number is 4200000000+i, so no two rows share
        // one.
        if (kind < 80)
            s << when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << ",商户消费,商户" << rng.bounded(200) << ",商品"
              << i << ",支出," << amount << ',' << method << ",支付成功," << 4200000000LL + i << "\t,M" << i
              << "\t,/\n";
        else if (kind < 95)
            s << when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << ",转账,朋友" << rng.bounded(20) << ",/,收入,"
              << amount << ',' << method << ",已收钱," << 4200000000LL + i << "\t,/,/\n";
        else
            s << when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << ",信用卡还款,银行卡("
              << 1001 + rng.bounded(accounts) << "),/,/," << amount << ',' << method << ",支付成功," << 4200000000LL + i
              << "\t,/,/\n";
    }
    return path;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        out << "usage: bench_import folder   (a folder holding the book bench_book leaves there)" << Qt::endl;
        return 2;
    }
    // The book is copied into this folder, so the folder given on the command line keeps its book
    // untouched. temp is declared before dm, so it is removed only after dm is gone.
    QTemporaryDir temp;
    const DataPaths source(QString::fromLocal8Bit(argv[1]));
    const DataPaths paths(temp.path());
    // A false return is read as no book in the folder.
    if (!DataFile::ReplaceFile(source.dataFile(), paths.dataFile())) {
        out << "no book in " << source.dir() << Qt::endl;
        return 1;
    }
    QString message;
    if (DataFile::PrepareDataFile(paths, &message) != DataFile::OpenResult::Ready) {
        out << message << Qt::endl;
        return 1;
    }
    TDM dm;
    dm.Connect(paths.dataFile());
    const QSqlDatabase db = dm.db();
    // The copy is upgraded, its columns added and its indexes built before any step is timed, so
    // that work stays out of the measured numbers.
    Schema::Upgrade(db, QStringLiteral("bench"));
    Schema::EnsureColumns(db);
    Schema::EnsureIndexes(db);

    // The first and last BusiDate bound the bill's dates: the whole history the book holds.
    const QDateTime first = sql::parseDateTime(sql::scalar(db, QStringLiteral("select min(BusiDate) from tFinaBatch")));
    const QDateTime last = sql::parseDateTime(sql::scalar(db, QStringLiteral("select max(BusiDate) from tFinaBatch")));
    QList<int> accounts;
    // Accounts in FinaID order; index i is paired below with card 1001+i.
    QSqlQuery q = sql::exec(db, QStringLiteral("select FinaID from dFinaInfo order by FinaID"));
    while (q.next())
        accounts << q.value(0).toInt();
    // The count of broken chains before the import is the baseline that the counts after the write
    // and after the undo are set against.
    out << sql::scalar(db, QStringLiteral("select count(*) from tFinaBatch")).toInt() << " batches on "
        << accounts.size() << " accounts, " << first.toString(QStringLiteral("yyyy-MM-dd")) << " to "
        << last.toString(QStringLiteral("yyyy-MM-dd")) << "; chains broken before: " << brokenBalances(db) << Qt::endl;
    const QString bill = writeBill(temp.filePath(QStringLiteral("bill.csv")), first, last, int(accounts.size()));
    out << "bill: 10,000 rows, " << QFileInfo(bill).size() / 1024 << " KiB" << Qt::endl << Qt::endl;

    ImportChoices choices;
    // Rows whose method is not in methodAccounts go to the first account.
    choices.defaultAccount = accounts.first();
    for (int i = 0; i < accounts.size(); ++i)
        choices.methodAccounts.insert(QStringLiteral("银行卡(%1)").arg(1001 + i), accounts[i]);
    BillRead read;
    ImportPlan plan;
    // Reading and planning are timed apart; their sum is held to the 1000 ms target printed beside
    // the plan.
    measure("read the bill", "", [&] { read = BillReaders::ReadFile(bill); });
    measure("plan the preview", "read + plan < 1000 ms", [&] { plan = ImportPlan::Build(db, read, choices); });
    out << "  to write " << plan.toWrite() << ", duplicates " << plan.duplicates() << ", skipped " << plan.skipped()
        << Qt::endl;
    // Only the number of progress calls is kept; their arguments are ignored.
    int steps = 0;
    int written = 0;
    measure("write the import (one transaction)", "< 3000 ms",
            [&] { written = BillImport::Write(dm, plan, bill, [&steps](int, int) { ++steps; }); });
    out << "  written " << written << " (progress reported " << steps
        << " times); chains broken after: " << brokenBalances(db) << Qt::endl;
    // The same read is planned against the book that now holds the import, so the duplicate count
    // shows whether the earlier rows are found.
    measure("plan the same bill again", "", [&] { plan = ImportPlan::Build(db, read, choices); });
    out << "  to write " << plan.toWrite() << ", duplicates " << plan.duplicates() << Qt::endl;
    // The import to undo is the first one List returns.
    const int importId = BillImport::List(db).first().id;
    measure("undo the import", "", [&] { BillImport::Undo(dm, importId); });
    out << "  chains broken after the undo: " << brokenBalances(db) << Qt::endl;

    // Planning grows with the rows, not with the rows times the payment methods: a bill
    // whose every row names its own method (cards, red packets, shops' wallets) plans
    // about as fast as one of a single method.
    out << Qt::endl;
    // Both runs use seed 5, so times, amounts and counterparties are identical; only the method
    // differs, one "零钱" for all or 80,000 distinct "钱包i".
    for (const bool ownMethods : {false, true}) {
        BillRead many;
        many.format = QStringLiteral("微信支付账单");
        many.source = QStringLiteral("wechat");
        QRandomGenerator rng(5);
        for (int i = 0; i < 80000; ++i) {
            BillRow r;
            r.line = i + 1;
            r.time = first.addSecs(qint64(rng.bounded(quint64(first.secsTo(last)))));
            r.flow = BillFlow::Expense;
            r.amount = Money::fromUnits(rng.bounded(1, 500));
            r.counterparty = QStringLiteral("商户%1").arg(rng.bounded(200));
            r.method = ownMethods ? QStringLiteral("钱包%1").arg(i) : QStringLiteral("零钱");
            // These ids start at 9000000000, a range apart from the bill's 4200000000+i.
            r.externalId = QString::number(9000000000LL + i);
            many.rows.append(r);
        }
        measure(ownMethods ? "plan 80,000 rows, a method each" : "plan 80,000 rows, one method",
                "within a small factor of one method", [&] { plan = ImportPlan::Build(db, many, choices); });
        // The number of distinct methods the plan saw is printed so the two runs can be told
        // apart.
        out << "  methods " << plan.methods().size() << Qt::endl;
    }
    // The book is closed before returning, while the temporary folder that holds it still exists.
    dm.Close();
    return 0;
}
