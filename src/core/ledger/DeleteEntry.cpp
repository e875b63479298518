#include "core/ledger/DeleteEntry.h"

#include "core/data/DbTransaction.h"
#include "core/data/Notifier.h"
#include "core/data/Sql.h"
#include "core/ledger/Holdings.h"
#include "core/ledger/RunningBalance.h"

namespace lumeno {

namespace {

// Takes a batch's amount back out of every batch of its account after it. Batches of one
// second follow each other by ID, so a later one of the same second moves too.
void takeOutOfLaterBalances(const QSqlDatabase &db, int batchId)
{
    sql::exec(db,
              QStringLiteral("update tFinaBatch as a set CurBal=a.CurBal-b.OccurBal from tFinaBatch as b "
                             "where b.ID=? and a.FinaID=b.FinaID and a.BusiDate>=b.BusiDate "
                             "and (a.BusiDate>b.BusiDate or a.ID>b.ID)"),
              {batchId});
}

// The IDs are read in full before anything moves.
QList<int> batchIds(const QSqlDatabase &db, const QString &column, int key)
{
    QList<int> ids;
    QSqlQuery q = sql::exec(db, QStringLiteral("select ID from tFinaBatch where %1=?").arg(column), {key});
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

void restoreBatch(const QSqlDatabase &db, int n)
{
    sql::exec(db,
              QStringLiteral("update dFinaInfo as a set CurBal=a.CurBal-b.OccurBal, IsUpdate=1 "
                             "from tFinaBatch as b where a.FinaID=b.FinaID and b.BatchNo=?"),
              {n});
    for (int id : batchIds(db, QStringLiteral("BatchNo"), n))
        takeOutOfLaterBalances(db, id);
}

// A stock trade goes with its lines; restoring also takes the lines back out of the holdings.
void deleteStockTrade(const QSqlDatabase &db, int n, BusinessKind kind, bool restore)
{
    if (restore) {
        restoreBatch(db, n);
        Holdings::TakeBackLines(db, n, kind == BusinessKind::StockPurchase);
    }
    sql::exec(db, QStringLiteral("delete from tStockDetail where BatchNo=?"), {n});
    sql::exec(db, QStringLiteral("delete from tFinaBatch where BatchNo=?"), {n});
}

void deleteIncomeExpense(const QSqlDatabase &db, int n, bool restore)
{
    if (restore)
        restoreBatch(db, n);
    sql::exec(db, QStringLiteral("delete from tFinaDetail where BatchNo=?"), {n});
    sql::exec(db, QStringLiteral("delete from tFinaBatch where BatchNo=?"), {n});
}

// A loan whose last repayment is gone is open again: its batches lose the repaid mark.
void reopenLoan(const QSqlDatabase &db, int loan)
{
    if (sql::scalar(db, QStringLiteral("select count(*) from tSpeciBusi where RepaidSpeciID=?"), {loan}).toInt() > 0)
        return;
    const QString mark = QStringLiteral("(已归还)");
    sql::exec(db,
              QStringLiteral("update tFinaBatch set BatchName=substr(BatchName, 1, length(BatchName)-length(?)) "
                             "where SpeciID=? and substr(BatchName, -length(?))=?"),
              {mark, loan, mark, mark});
}

void deleteTransfer(const QSqlDatabase &db, int s, bool restore)
{
    if (restore) {
        // Records 1, 3 and 5 moved money from FinaID2 to FinaID, records 2, 4 and 6 the other
        // way; each statement matches one of the two groups and changes nothing for the other.
        struct Step {
            const char *sign;
            const char *side;
            const char *props;
        };
        const Step steps[] = {
            {"-", "FinaID", "1,3,5"},
            {"+", "FinaID2", "1,3,5"},
            {"+", "FinaID", "2,4,6"},
            {"-", "FinaID2", "2,4,6"},
        };
        for (const Step &st : steps)
            sql::exec(db,
                      QStringLiteral("update dFinaInfo as a set CurBal=a.CurBal%1b.OccurBal, IsUpdate=1 "
                                     "from tSpeciBusi as b where a.FinaID=b.%2 and b.BusiProp in (%3) and b.SpeciID=?")
                          .arg(QLatin1String(st.sign), QLatin1String(st.side), QLatin1String(st.props)),
                      {s});
        // Each of the record's batches carries its signed amount, so the later balances of
        // both accounts come back by taking each batch's own amount out after it.
        for (int id : batchIds(db, QStringLiteral("SpeciID"), s))
            takeOutOfLaterBalances(db, id);
    }
    const QVariant loan = sql::scalar(db, QStringLiteral("select RepaidSpeciID from tSpeciBusi where SpeciID=?"), {s});
    sql::exec(db, QStringLiteral("delete from tSpeciBusi where SpeciID=?"), {s});
    sql::exec(db, QStringLiteral("delete from tFinaBatch where SpeciID=?"), {s});
    if (!loan.isNull() && loan.isValid())
        reopenLoan(db, loan.toInt());
}

} // namespace

bool DeleteEntry::Run(const QSqlDatabase &db, int batchNo, int speciId, BusinessKind kind, bool restore)
{
    DbTransaction t(db);
    bool done = true;
    switch (kind) {
    case BusinessKind::Income:
    case BusinessKind::Expense: deleteIncomeExpense(db, batchNo, restore); break;
    case BusinessKind::Deposit:
    case BusinessKind::Withdrawal:
    case BusinessKind::Lending:
    case BusinessKind::Borrowing:
    case BusinessKind::LendingRepaid:
    case BusinessKind::BorrowingRepaid: deleteTransfer(db, speciId, restore); break;
    case BusinessKind::StockSale:
    case BusinessKind::StockPurchase: deleteStockTrade(db, batchNo, kind, restore); break;
    default: done = false;
    }
    if (restore)
        CheckBalancesFit(db);
    t.commit();
    if (done)
        Notifier::post(Notice::EntrySaved);
    return done;
}

} // namespace lumeno
