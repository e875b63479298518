#include "core/ledger/DeleteEntry.h"

#include "core/data/DbTransaction.h"
#include "core/data/Sql.h"
#include "core/entry/Holdings.h"

namespace lumeno {

namespace {

void restoreBatch(const QSqlDatabase &db, int n)
{
    sql::exec(db, QStringLiteral("update dFinaInfo as a set CurBal=a.CurBal-b.OccurBal, IsUpdate=1 "
                                 "from tFinaBatch as b where a.FinaID=b.FinaID and b.BatchNo=?"), {n});
    sql::exec(db, QStringLiteral("update tFinaBatch as a set CurBal=a.CurBal-b.OccurBal from tFinaBatch as b "
                                 "where a.FinaID=b.FinaID and b.BatchNo=? and a.BusiDate>b.BusiDate"), {n});
}

// A stock trade goes with its lines; restoring also takes the lines back out of the holdings.
void deleteStockTrade(const QSqlDatabase &db, int n, int kind, bool restore)
{
    if (restore) {
        restoreBatch(db, n);
        Holdings::TakeBackLines(db, n, kind == 10);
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

void deleteTransfer(const QSqlDatabase &db, int s, bool restore)
{
    if (restore) {
        // Records 1, 3 and 5 moved money from FinaID2 to FinaID, records 2, 4 and 6 the other
        // way; each statement matches one of the two groups and changes nothing for the other.
        struct Step { const char *table; const char *sign; const char *side; const char *props; };
        const Step steps[] = {
            {"dFinaInfo", "-", "FinaID", "1,3,5"},  {"dFinaInfo", "+", "FinaID2", "1,3,5"},
            {"tFinaBatch", "-", "FinaID", "1,3,5"}, {"tFinaBatch", "+", "FinaID2", "1,3,5"},
            {"dFinaInfo", "+", "FinaID", "2,4,6"},  {"dFinaInfo", "-", "FinaID2", "2,4,6"},
            {"tFinaBatch", "+", "FinaID", "2,4,6"}, {"tFinaBatch", "-", "FinaID2", "2,4,6"},
        };
        for (const Step &st : steps) {
            const bool account = QLatin1String(st.table) == QLatin1String("dFinaInfo");
            const QString statement =
                QStringLiteral("update %1 as a set CurBal=a.CurBal%2b.OccurBal%3 from tSpeciBusi as b "
                               "where a.FinaID=b.%4 and b.BusiProp in (%5) and b.SpeciID=?%6")
                    .arg(QLatin1String(st.table), QLatin1String(st.sign),
                         account ? QStringLiteral(", IsUpdate=1") : QString(), QLatin1String(st.side),
                         QLatin1String(st.props), account ? QString() : QStringLiteral(" and a.BusiDate>b.BusiDate"));
            sql::exec(db, statement, {s});
        }
    }
    sql::exec(db, QStringLiteral("delete from tSpeciBusi where SpeciID=?"), {s});
    sql::exec(db, QStringLiteral("delete from tFinaBatch where SpeciID=?"), {s});
}

} // namespace

bool DeleteEntry::Run(const QSqlDatabase &db, int batchNo, int speciId, int kind, bool restore)
{
    DbTransaction t(db);
    bool done = true;
    if (kind == 1 || kind == 2)
        deleteIncomeExpense(db, batchNo, restore);
    else if (kind >= 3 && kind <= 8)
        deleteTransfer(db, speciId, restore);
    else if (kind == 9 || kind == 10)
        deleteStockTrade(db, batchNo, kind, restore);
    else
        done = false;
    t.commit();
    return done;
}

} // namespace lumeno
