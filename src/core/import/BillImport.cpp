#include "core/import/BillImport.h"

#include "core/data/DbTransaction.h"
#include "core/data/ImportSchema.h"
#include "core/data/Notifier.h"
#include "core/data/SpecialKind.h"
#include "core/data/Sql.h"
#include "core/data/TDM.h"
#include "core/entry/Categories.h"
#include "core/entry/SpeciBusiEntry.h"
#include "core/ledger/RunningBalance.h"

#include <QFileInfo>
#include <QMap>

namespace lumeno {

namespace {

// The latest moment a batch can carry: the chain is repaired up to the account's end.
const QDateTime kEnd(QDate(9999, 12, 31), QTime(23, 59, 59));

// The account's changes of one import: the sum and the earliest batch, so that the chain
// is recomputed once per account from there on instead of once per entry.
struct AccountChange {
    Money total;
    QDateTime earliest;
    void add(Money amount, const QDateTime &when)
    {
        total += amount;
        if (!earliest.isValid() || when < earliest)
            earliest = when;
    }
};

void applyChanges(const QSqlDatabase &db, const QMap<int, AccountChange> &changes)
{
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        sql::exec(db, QStringLiteral("update dFinaInfo set CurBal=CurBal+?, IsUpdate=1 where FinaID=?"),
                  {it->total.toVariant(), it.key()});
        RepairChain(db, it.key(), it->earliest.addSecs(-1), kEnd);
    }
}

int uncategorised(TDM &dm, int type)
{
    const QVariant id
        = sql::scalar(dm.db(),
                      QStringLiteral("select FinaItemID from dFinaItemInfo where FinaItemName=? and "
                                     "FinaItemType=? and FinaItemGroup=0 and IsDel=0 order by FinaItemID"),
                      {ImportPlan::uncategorisedName(), type});
    if (id.isValid())
        return id.toInt();
    Category c;
    c.type = type;
    c.name = ImportPlan::uncategorisedName();
    return Categories::Save(dm, c).id;
}

QString memoOf(const BillRow &r)
{
    QStringList parts;
    if (!r.txType.isEmpty())
        parts << r.txType;
    if (!r.remark.isEmpty())
        parts << r.remark;
    if (!r.externalId.isEmpty())
        parts << QStringLiteral("交易单号 %1").arg(r.externalId);
    return parts.join(QStringLiteral("；"));
}

int insertBatch(const QSqlDatabase &db, int batchNo, int finaId, BusinessKind kind, const QString &name,
                const QString &memo, const QDateTime &when, Money amount, int speciId)
{
    sql::exec(db,
              QStringLiteral("insert into tFinaBatch(BatchNo, FinaID, OccurBal, CurBal, MyMemo, BatchName, BusiDate, "
                             "FinaItemType, SpeciID) values(?, ?, ?, 0, ?, ?, ?, ?, ?)"),
              {batchNo, finaId, amount.toVariant(), memo, name.left(50), sql::dateTimeText(when), stored(kind),
               speciId == 0 ? QVariant() : QVariant(speciId)});
    return sql::scalar(db, QStringLiteral("select last_insert_rowid()")).toInt();
}

// Hands out `count` numbers of a counter at once: one read and one write.
int reserveIds(const QSqlDatabase &db, const QString &counter, int count)
{
    const QVariant last = sql::scalar(db, QStringLiteral("select IDValue from dIDInfo where IDType=?"), {counter});
    const int first = (last.isValid() ? last.toInt() : 0) + 1;
    if (last.isValid())
        sql::exec(db, QStringLiteral("update dIDInfo set IDValue=? where IDType=?"), {first + count - 1, counter});
    else
        sql::exec(db, QStringLiteral("insert into dIDInfo(IDType, IDValue) values(?, ?)"),
                  {counter, first + count - 1});
    return first;
}

} // namespace

int BillImport::Write(TDM &dm, const ImportPlan &plan, const QString &fileName, const Progress &progress)
{
    const QSqlDatabase db = dm.db();
    QList<const PlannedRow *> rows;
    for (const PlannedRow &p : plan.rows())
        if (p.chosen)
            rows.append(&p);

    DbTransaction t(db);
    ImportSchema::CreateImportTables(db);
    int uncategorisedIncome = 0;
    int uncategorisedExpense = 0;
    int batches = 0;
    int transfers = 0;
    for (const PlannedRow *p : rows) {
        if (p->shape == EntryShape::Transfer)
            ++transfers;
        else
            ++batches;
        if (p->categoryId == 0 && p->shape == EntryShape::Income && uncategorisedIncome == 0)
            uncategorisedIncome = uncategorised(dm, 1);
        if (p->categoryId == 0 && (p->shape == EntryShape::Expense || p->shape == EntryShape::Refund)
            && uncategorisedExpense == 0)
            uncategorisedExpense = uncategorised(dm, 2);
    }
    int nextBatchNo = batches > 0 ? reserveIds(db, QStringLiteral("BatchNo"), batches) : 0;
    int nextSpeciId = transfers > 0 ? reserveIds(db, QStringLiteral("SpeciID"), transfers) : 0;

    sql::exec(db, QStringLiteral("insert into tImport(ImportDate, FileName, Source, EntryCount) values(?, ?, ?, ?)"),
              {sql::dateTimeText(QDateTime::currentDateTime().addMSecs(-QTime::currentTime().msec())),
               QFileInfo(fileName).fileName(), plan.read().format, int(rows.size())});
    const int importId = sql::scalar(db, QStringLiteral("select last_insert_rowid()")).toInt();

    QMap<int, AccountChange> changes;
    const QString deposit = SpeciBusiEntry::settings(SpecialKind::Deposit).caption;
    int done = 0;
    for (const PlannedRow *p : rows) {
        const BillRow &r = p->row;
        const QString memo = memoOf(r);
        if (p->shape == EntryShape::Transfer) {
            // A deposit: the receiving account gains, the paying one loses.
            const int speciId = nextSpeciId++;
            sql::exec(db,
                      QStringLiteral("insert into tSpeciBusi(SpeciID, BusiProp, BusiDate, OccurBal, FinaID, FinaID2, "
                                     "MyMemo) values(?, ?, ?, ?, ?, ?, ?)"),
                      {speciId, stored(SpecialKind::Deposit), sql::dateTimeText(r.time), r.amount.toVariant(),
                       p->toFinaId, p->finaId, memo});
            insertBatch(db, 0, p->toFinaId, BusinessKind::Deposit, deposit, memo, r.time, r.amount, speciId);
            insertBatch(db, 0, p->finaId, BusinessKind::Withdrawal, deposit, memo, r.time, -r.amount, speciId);
            changes[p->toFinaId].add(r.amount, r.time);
            changes[p->finaId].add(-r.amount, r.time);
            sql::exec(db,
                      QStringLiteral("insert into tImportEntry(ImportID, SpeciID, Source, ExternalID, OrderRef, "
                                     "Counterparty) values(?, ?, ?, ?, ?, ?)"),
                      {importId, speciId, plan.read().source, r.externalId, r.orderRef, r.counterparty});
        } else {
            const bool income = p->shape == EntryShape::Income;
            const int category = p->categoryId != 0 ? p->categoryId
                                 : income           ? uncategorisedIncome
                                                    : uncategorisedExpense;
            // A refund is a negative line of an expense: the category's spending goes down.
            const Money line = p->shape == EntryShape::Refund ? -r.amount : r.amount;
            const Money amount = income ? r.amount : -line;
            const int batchNo = nextBatchNo++;
            sql::exec(db,
                      QStringLiteral("insert into tFinaDetail(BatchNo, FinaItemID, OccurBal, MyMemo, RecNo) "
                                     "values(?, ?, ?, ?, 1)"),
                      {batchNo, category, line.toVariant(), r.item.left(50)});
            insertBatch(db, batchNo, p->finaId, income ? BusinessKind::Income : BusinessKind::Expense,
                        r.counterparty.isEmpty() ? r.item : r.counterparty, memo, r.time, amount, 0);
            changes[p->finaId].add(amount, r.time);
            sql::exec(db,
                      QStringLiteral("insert into tImportEntry(ImportID, BatchNo, Source, ExternalID, OrderRef, "
                                     "Counterparty, FinaItemID) values(?, ?, ?, ?, ?, ?, ?)"),
                      {importId, batchNo, plan.read().source, r.externalId, r.orderRef, r.counterparty,
                       p->shape == EntryShape::Expense ? category : 0});
        }
        ++done;
        if (progress)
            progress(done, int(rows.size()));
    }
    applyChanges(db, changes);

    const ImportChoices &c = plan.choices();
    for (auto it = c.methodAccounts.begin(); it != c.methodAccounts.end(); ++it)
        if (it.value() != 0 && plan.methods().contains(it.key()))
            sql::exec(db, QStringLiteral("insert or replace into dImportMethod(Method, FinaID) values(?, ?)"),
                      {it.key(), it.value()});
    for (const CategoryRule &rule : c.newRules) {
        sql::exec(db, QStringLiteral("delete from dImportRule where MatchField=? and Pattern=? and FinaItemType=?"),
                  {int(rule.field), rule.pattern, stored(rule.kind)});
        sql::exec(db,
                  QStringLiteral("insert into dImportRule(MatchField, Pattern, FinaItemType, FinaItemID) "
                                 "values(?, ?, ?, ?)"),
                  {int(rule.field), rule.pattern, stored(rule.kind), rule.categoryId});
    }
    if (rows.isEmpty())
        sql::exec(db, QStringLiteral("delete from tImport where ImportID=?"), {importId});
    t.commit();
    if (!rows.isEmpty())
        Notifier::post(Notice::EntrySaved);
    return int(rows.size());
}

QList<PastImport> BillImport::List(const QSqlDatabase &db)
{
    QList<PastImport> list;
    if (!ImportSchema::Present(db))
        return list;
    QSqlQuery q = sql::exec(db, QStringLiteral("select i.ImportID, i.ImportDate, i.FileName, i.Source, "
                                               "(select count(*) from tImportEntry e where e.ImportID=i.ImportID) "
                                               "from tImport i order by i.ImportID desc"));
    while (q.next())
        list.append({q.value(0).toInt(), sql::parseDateTime(q.value(1)), q.value(2).toString(), q.value(3).toString(),
                     q.value(4).toInt()});
    return list;
}

void BillImport::Undo(TDM &dm, int importId)
{
    const QSqlDatabase db = dm.db();
    DbTransaction t(db);
    QMap<int, AccountChange> changes;
    QSqlQuery q = sql::exec(db,
                            QStringLiteral("select FinaID, OccurBal, BusiDate from tFinaBatch where (BatchNo<>0 and "
                                           "BatchNo in (select BatchNo from tImportEntry where ImportID=? and "
                                           "BatchNo<>0)) or SpeciID in (select SpeciID from tImportEntry where "
                                           "ImportID=? and SpeciID<>0)"),
                            {importId, importId});
    while (q.next())
        changes[q.value(0).toInt()].add(-Money::fromVariant(q.value(1)), sql::parseDateTime(q.value(2)));
    sql::exec(db,
              QStringLiteral("delete from tFinaDetail where BatchNo in (select BatchNo from tImportEntry where "
                             "ImportID=? and BatchNo<>0)"),
              {importId});
    sql::exec(
        db,
        QStringLiteral("delete from tFinaBatch where (BatchNo<>0 and BatchNo in (select BatchNo from tImportEntry "
                       "where ImportID=? and BatchNo<>0)) or SpeciID in (select SpeciID from tImportEntry "
                       "where ImportID=? and SpeciID<>0)"),
        {importId, importId});
    sql::exec(db,
              QStringLiteral("delete from tSpeciBusi where SpeciID in (select SpeciID from tImportEntry where "
                             "ImportID=? and SpeciID<>0)"),
              {importId});
    applyChanges(db, changes);
    sql::exec(db, QStringLiteral("delete from tImportEntry where ImportID=?"), {importId});
    sql::exec(db, QStringLiteral("delete from tImport where ImportID=?"), {importId});
    t.commit();
    Notifier::post(Notice::EntrySaved);
}

} // namespace lumeno
