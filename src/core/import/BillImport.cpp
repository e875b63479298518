/*
 * Write turns the chosen rows of an ImportPlan into ledger entries inside one transaction. It
 * finds or creates the fallback and fee categories the rows need, reserves transfer numbers, and
 * records a tImport row. It then builds every batch in memory, hands them all to
 * LedgerWriter::AddBatches in one call, and links each written entry to the import through
 * tImportEntry. Undo finds an import's batches and transfers only through those tImportEntry
 * links; it deletes them, then moves each account's balance and repairs its running balances once.
 * List counts the links of each import, newest first.
 */
#include "core/import/BillImport.h"

#include "core/data/CrashPoint.h"
#include "core/data/DbTransaction.h"
#include "core/data/IdCounter.h"
#include "core/data/ImportSchema.h"
#include "core/data/Notifier.h"
#include "core/data/SpecialKind.h"
#include "core/data/Sql.h"
#include "core/data/TDM.h"
#include "core/entry/Categories.h"
#include "core/entry/SpeciBusiEntry.h"
#include "core/ledger/LedgerWriter.h"
#include "core/ledger/RunningBalance.h"

#include <QFileInfo>
#include <QMap>
#include <tuple>

namespace lumeno {

namespace {

// The latest moment a batch can carry: the chain is repaired up to the account's end.
const QDateTime kEnd(QDate(9999, 12, 31), QTime(23, 59, 59));

// An expense category of this name, or a new one: top-level for "待分类", under the
// catch-all group for the fee (the user may move it under any group).
int categoryNamed(TDM &dm, int type, const QString &name, const QString &groupName)
{
    // A top-level match wins: "FinaItemGroup<>0" sorts rows with group 0 first, then the lowest
    // id. Rows of type 3 are accepted beside the requested type.
    const QVariant id = sql::scalar(dm.db(),
                                    QStringLiteral("select FinaItemID from dFinaItemInfo where FinaItemName=? and "
                                                   "FinaItemType in (?, 3) and IsDel=0 order by FinaItemGroup<>0, "
                                                   "FinaItemID"),
                                    {name, type});
    if (id.isValid())
        return id.toInt();
    Category c;
    c.type = type;
    c.name = name;
    // The new category goes under the top-level category named groupName. When there is none, the
    // invalid scalar reads as 0 and the category is made top-level.
    if (!groupName.isEmpty())
        c.group = sql::scalar(dm.db(),
                              QStringLiteral("select FinaItemID from dFinaItemInfo where FinaItemName=? and "
                                             "FinaItemGroup=0 and FinaItemType in (?, 3) and IsDel=0"),
                              {groupName, type})
                      .toInt();
    c.level = c.group == 0 ? 1 : 2;
    return Categories::Save(dm, c).id;
}

// Empty parts are skipped and the rest are joined with a full-width semicolon. For example, txType
// "转账", no remark and externalId "A1" give "转账；交易单号 A1"; a row with none of the three gets an
// empty memo.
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

// What the import remembers of each entry it wrote, once the writer has numbered them.
struct Written {
    int batch = -1;   // index into the batches, for an income or expense (or a fee)
    int speciId = 0;  // a transfer
    // The BillRow of the plan row that produced this entry. It is read again when the tImportEntry
    // links are written.
    const BillRow *row = nullptr;
    int category = 0; // an expense's category, for refunds to find
    bool fee = false; // a fee written beside a transfer: undone with it, no number of its own
};

} // namespace

int BillImport::Write(TDM &dm, const ImportPlan &plan, const QString &fileName, const Progress &progress)
{
    const QSqlDatabase db = dm.db();
    // Only chosen rows are written. Their count goes into tImport.EntryCount and is Write's return
    // value.
    QList<const PlannedRow *> rows;
    for (const PlannedRow &p : plan.rows())
        if (p.chosen)
            rows.append(&p);

    // The table creation, category creation and all inserts below become permanent together at
    // t.commit().
    DbTransaction t(db);
    ImportSchema::CreateImportTables(db);
    int uncategorisedIncome = 0;
    int uncategorisedExpense = 0;
    int feeCategory = 0;
    int transfers = 0;
    // This first pass creates each fallback category at most once, and only when a chosen row
    // needs it. It also counts transfers so their ids can be reserved in one block. Uncategorised
    // income uses type 1; expenses and refunds use type 2.
    for (const PlannedRow *p : rows) {
        transfers += p->shape == EntryShape::Transfer ? 1 : 0;
        if (p->categoryId == 0 && p->shape == EntryShape::Income && uncategorisedIncome == 0)
            uncategorisedIncome = categoryNamed(dm, 1, ImportPlan::uncategorisedName(), QString());
        if (p->categoryId == 0 && (p->shape == EntryShape::Expense || p->shape == EntryShape::Refund)
            && uncategorisedExpense == 0)
            uncategorisedExpense = categoryNamed(dm, 2, ImportPlan::uncategorisedName(), QString());
        // The fee category is only needed for a transfer or an expense with a non-zero fee. Fees
        // on income and refund rows are not written.
        if (!p->row.fee.isZero() && (p->shape == EntryShape::Transfer || p->shape == EntryShape::Expense)
            && feeCategory == 0)
            feeCategory = categoryNamed(dm, 2, ImportPlan::feeCategoryName(), QStringLiteral("其他"));
    }
    // Reserve is asked for one SpeciID per transfer. nextSpeciId++ hands them out in row order
    // from the returned start.
    int nextSpeciId = transfers > 0 ? IdCounter::Reserve(db, QStringLiteral("SpeciID"), transfers) : 0;

    // FileName keeps only the file's name without its directory. Source is the format the plan's
    // read reported.
    sql::exec(db, QStringLiteral("insert into tImport(ImportDate, FileName, Source, EntryCount) values(?, ?, ?, ?)"),
              {sql::dateTimeText(QDateTime::currentDateTime().addMSecs(-QTime::currentTime().msec())),
               QFileInfo(fileName).fileName(), plan.read().format, int(rows.size())});
    // This is the ImportID of the row just inserted, taken on the same connection inside the
    // transaction.
    const int importId = sql::scalar(db, QStringLiteral("select last_insert_rowid()")).toInt();

    // Every entry as the dialogs would make it, written at once by the ledger's writer.
    QList<NewBatch> batches;
    QList<Written> written;
    const QString deposit = SpeciBusiEntry::settings(SpecialKind::Deposit).caption;
    // Builds the fee as a separate expense batch on the paying account: one line in the fee
    // category, with the fee as a negative amount. Its entry is marked fee so that its link stores
    // no external id.
    auto fee = [&](const PlannedRow *p) {
        NewBatch b;
        b.finaId = p->finaId;
        b.kind = BusinessKind::Expense;
        b.name = ImportPlan::feeCategoryName();
        b.memo = memoOf(p->row);
        b.date = p->row.time;
        b.amount = -p->row.fee;
        b.lines = {{feeCategory, p->row.fee, QStringLiteral("服务费")}};
        batches.append(b);
        written.append({int(batches.size()) - 1, 0, &p->row, 0, true});
    };
    int done = 0;
    for (const PlannedRow *p : rows) {
        const BillRow &r = p->row;
        const QString memo = memoOf(r);
        // A transfer becomes one tSpeciBusi row (FinaID receiving, FinaID2 paying) and two batches
        // sharing its SpeciID. Moving 100 from A to B gives B +100 as Deposit and A −100 as
        // Withdrawal.
        if (p->shape == EntryShape::Transfer) {
            // A deposit: the receiving account gains, the paying one loses.
            const int speciId = nextSpeciId++;
            const Money moved = p->moved();
            sql::exec(db,
                      QStringLiteral("insert into tSpeciBusi(SpeciID, BusiProp, BusiDate, OccurBal, FinaID, FinaID2, "
                                     "MyMemo) values(?, ?, ?, ?, ?, ?, ?)"),
                      {speciId, stored(SpecialKind::Deposit), sql::dateTimeText(r.time), moved.toVariant(),
                       p->toFinaId, p->finaId, memo});
            for (const auto &[account, other, kind, amount] :
                 {std::tuple{p->toFinaId, p->finaId, BusinessKind::Deposit, moved},
                  std::tuple{p->finaId, p->toFinaId, BusinessKind::Withdrawal, -moved}}) {
                NewBatch side;
                side.finaId = account;
                side.kind = kind;
                side.name = deposit;
                side.memo = SpeciBusiEntry::SideMemo(db, memo, other);
                side.date = r.time;
                side.amount = amount;
                side.speciId = speciId;
                batches.append(side);
            }
            // A transfer has no batch index: its link stores BatchNo 0 and the SpeciID, and Undo
            // finds both sides by that SpeciID.
            written.append({-1, speciId, &r, 0, false});
            if (!r.fee.isZero())
                fee(p); // the provider's fee, paid from the same account
        } else {
            const bool income = p->shape == EntryShape::Income;
            // A planned category wins. Otherwise income falls back to the uncategorised income
            // category, and expenses and refunds fall back to the expense one.
            const int category = p->categoryId != 0 ? p->categoryId
                                 : income           ? uncategorisedIncome
                                                    : uncategorisedExpense;
            NewBatch b;
            b.finaId = p->finaId;
            b.kind = income ? BusinessKind::Income : BusinessKind::Expense;
            // The batch name is the counterparty, or the item when there is none, cut to 50
            // characters.
            b.name = (r.counterparty.isEmpty() ? r.item : r.counterparty).left(50);
            b.memo = memo;
            b.date = r.time;
            // An expense's amount includes its fee, so the fee is split into its own line. For
            // amount 100 and fee 2, the lines are 98 in the category and 2 in the fee category,
            // and the batch amount is −100.
            if (p->shape == EntryShape::Expense && !r.fee.isZero())
                b.lines = {{category, r.amount - r.fee, r.item.left(50)}, {feeCategory, r.fee, QStringLiteral("服务费")}};
            else // a refund is a negative line of an expense: the category's spending goes down
                b.lines = {{category, p->shape == EntryShape::Refund ? -r.amount : r.amount, r.item.left(50)}};
            // Income and refunds add to the account and expenses take from it. A refund of 30
            // gives a batch of +30 whose line is −30 in the expense category.
            b.amount = income || p->shape == EntryShape::Refund ? r.amount : -r.amount;
            batches.append(b);
            // Only expenses record their category, so that later refunds can find it. Income and
            // refunds record 0.
            written.append({int(batches.size()) - 1, 0, &r, p->shape == EntryShape::Expense ? category : 0, false});
        }
        ++done;
        // Progress is reported as each row's batches are built, so done reaches the total before
        // AddBatches has written anything.
        if (progress)
            progress(done, int(rows.size()));
    }
    // All batches are written in one call. The loop below then reads each batch's batchNo from
    // this list.
    LedgerWriter::AddBatches(db, batches);
    CrashPoint::reach("import-written");

    // Each remembered entry gets one link. Income, expense and fee entries link by batch number;
    // transfers link by SpeciID with BatchNo 0. Fee entries leave ExternalID blank, so the row's
    // external id is stored only once.
    for (const Written &w : std::as_const(written)) {
        const BillRow &r = *w.row;
        sql::exec(db,
                  QStringLiteral("insert into tImportEntry(ImportID, BatchNo, SpeciID, Source, ExternalID, OrderRef, "
                                 "Counterparty, FinaItemID) values(?, ?, ?, ?, ?, ?, ?, ?)"),
                  {importId, w.batch >= 0 ? batches[w.batch].batchNo : 0, w.speciId, plan.read().source,
                   w.fee ? QString() : r.externalId, r.orderRef, r.counterparty, w.category});
    }

    // The accounts chosen for payment methods are saved only for methods this plan contains and
    // only when an account is set. The default account is saved under the empty method. Both
    // replace any earlier choice.
    const ImportChoices &c = plan.choices();
    for (auto it = c.methodAccounts.begin(); it != c.methodAccounts.end(); ++it)
        if (it.value() != 0 && plan.methods().contains(it.key()))
            sql::exec(db, QStringLiteral("insert or replace into dImportMethod(Method, FinaID) values(?, ?)"),
                      {it.key(), it.value()});
    if (c.defaultAccount != 0)
        sql::exec(db, QStringLiteral("insert or replace into dImportMethod(Method, FinaID) values('', ?)"),
                  {c.defaultAccount});
    // Deleting first makes each new rule replace any rule with the same field, pattern and kind.
    for (const CategoryRule &rule : c.newRules) {
        sql::exec(db, QStringLiteral("delete from dImportRule where MatchField=? and Pattern=? and FinaItemType=?"),
                  {int(rule.field), rule.pattern, stored(rule.kind)});
        sql::exec(db,
                  QStringLiteral("insert into dImportRule(MatchField, Pattern, FinaItemType, FinaItemID) "
                                 "values(?, ?, ?, ?)"),
                  {int(rule.field), rule.pattern, stored(rule.kind), rule.categoryId});
    }
    // An import of no rows leaves no tImport record. The remembered accounts and rules are still
    // committed, but no notice is posted.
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
    // Without the import tables the list is empty; List never creates them.
    if (!ImportSchema::Present(db))
        return list;
    // The entry count is counted from the current links, not taken from the stored EntryCount.
    QSqlQuery q = sql::exec(db, QStringLiteral("select i.ImportID, i.ImportDate, i.FileName, i.Source, "
                                               "(select count(*) from tImportEntry e where e.ImportID=i.ImportID) "
                                               "from tImport i order by i.ImportID desc"));
    while (q.next())
        list.append({q.value(0).toInt(), sql::parseDateTime(q.value(1)), q.value(2).toString(), q.value(3).toString(),
                     q.value(4).toInt()});
    return list;
}

namespace {

// The account's changes of an undo: the sum and the earliest batch, so that the chain is
// recomputed once per account from there on.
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

// Each account is touched once. Its balance moves by the summed change, and its chain is repaired
// from one second before the earliest removed entry up to kEnd.
void applyChanges(const QSqlDatabase &db, const QMap<int, AccountChange> &changes)
{
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        MoveAccountBalance(db, it.key(), it->total);
        RepairChain(db, it.key(), it->earliest.addSecs(-1), kEnd);
    }
}

} // namespace

void BillImport::Undo(TDM &dm, int importId)
{
    const QSqlDatabase db = dm.db();
    DbTransaction t(db);
    QMap<int, AccountChange> changes;
    // Amounts are read before anything is deleted. Each removed batch adds its negated OccurBal to
    // its account: an imported −50 expense on account 3 adds +50 to that account.
    QSqlQuery q = sql::exec(db,
                            QStringLiteral("select FinaID, OccurBal, BusiDate from tFinaBatch where (BatchNo<>0 and "
                                           "BatchNo in (select BatchNo from tImportEntry where ImportID=? and "
                                           "BatchNo<>0)) or SpeciID in (select SpeciID from tImportEntry where "
                                           "ImportID=? and SpeciID<>0)"),
                            {importId, importId});
    while (q.next())
        changes[q.value(0).toInt()].add(-Money::fromVariant(q.value(1)), sql::parseDateTime(q.value(2)));
    // Details go before their batches, and all deletes come before the links, because each delete
    // selects through tImportEntry.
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
    // Balances are repaired only after the batches are gone, so the rebuilt chain no longer
    // includes them.
    applyChanges(db, changes);
    sql::exec(db, QStringLiteral("delete from tImportEntry where ImportID=?"), {importId});
    sql::exec(db, QStringLiteral("delete from tImport where ImportID=?"), {importId});
    t.commit();
    Notifier::post(Notice::EntrySaved);
}

} // namespace lumeno
