/*
 * Lists the occurrences of unpaused templates that fall due by a given day, and posts or skips
 * them one at a time. Post and Skip each open a transaction and reload the template through
 * pending, which checks that seq is still the next occurrence to handle. The entry is written
 * through SpeciBusiEntry or IncomeExpenseEntry, and advance then records the occurrence in
 * tRecurDone and moves HandledCount on. advance's conditional update throws when the count has
 * moved since loading, so one occurrence is never handled twice. PostAutomatic repeats
 * list-then-post until nothing automatic is left.
 */
#include "core/recurring/RecurringPosting.h"

#include "core/data/CrashPoint.h"
#include "core/data/DbError.h"
#include "core/data/DbTransaction.h"
#include "core/data/Prompter.h"
#include "core/data/Sql.h"
#include "core/data/TDM.h"
#include "core/entry/IncomeExpenseEntry.h"
#include "core/entry/SpeciBusiEntry.h"
#include "core/recurring/RecurTemplate.h"

#include <algorithm>

namespace lumeno {

namespace {

// Stored in tRecurDone.Action.
enum class Action : int { Posted = 1, Skipped = 2 };

QList<DueOccurrence> dueOf(TDM &dm, const RecurTemplate &t, const QDate &today)
{
    QList<DueOccurrence> list;
    const QString accounts = t.accountsText(dm.db());
    // Listing starts at the first unhandled occurrence and stops after MaxListed entries per
    // template.
    for (int n = t.handled; list.size() < RecurringPosting::MaxListed; ++n) {
        const std::optional<QDate> d = t.rule.occurrence(n);
        // An occurrence dated today is due. A later date or an ended rule stops the list.
        if (!d || *d > today)
            break;
        // Every item after a template's first one waits for earlier occurrences. For example, with
        // handled 4, n = 4 is false and n = 5 and later are true.
        list.append({t.id, n, *d, t.name, t.kindText(), accounts, t.amount, t.autoPost, n > t.handled});
    }
    return list;
}

bool accountExists(const QSqlDatabase &db, int id)
{
    return sql::scalar(db, QStringLiteral("select count(*) from dFinaInfo where FinaID=?"), {id}).toInt() > 0;
}

int lastId(const QSqlDatabase &db, const char *counter)
{
    // The counter's current value is taken as the number the entry's Post just assigned.
    return sql::scalar(db, QStringLiteral("select IDValue from dIDInfo where IDType=?"), {QLatin1String(counter)})
        .toInt();
}

// Writes the entry of one occurrence; false when the entry operation refused it (its
// warning has been shown). The posted batch or record number goes to `number`.
bool writeEntry(TDM &dm, const RecurTemplate &t, const QDateTime &when, std::optional<Money> amount, int &batchNo,
                int &speciId)
{
    const QSqlDatabase db = dm.db();
    const QString missing = QStringLiteral("周期账[%1]的账户已经被删除, 不能再记账!").arg(t.name);
    // Both accounts are checked before any entry is opened, so the warning names the template.
    if (!accountExists(db, t.finaId) || (t.isTransfer() && !accountExists(db, t.finaId2))) {
        ShowWarning(missing);
        return false;
    }
    if (t.isTransfer()) {
        SpeciBusiEntry e(dm);
        const SpecialKind prop = *t.prop;
        // Repayments open through OpenRepay and the other businesses through OpenNew. If either
        // fails, the function returns false without a warning of its own.
        const bool opened = prop == SpecialKind::RepayLending ? e.OpenRepay(-1)
                            : prop == SpecialKind::RepayBorrowing ? e.OpenRepay(-2)
                                                                   : e.OpenNew(prop);
        if (!opened)
            return false;
        e.busiDate = when;
        e.finaId = t.finaId;
        e.finaId2 = t.finaId2;
        e.amount = amount.value_or(t.amount);
        e.memo = t.memo;
        if (e.Post() != SpeciBusiEntry::Field::None)
            return false;
        speciId = lastId(db, "SpeciID");
        return true;
    }
    if (t.lines.isEmpty()) {
        ShowWarning(IncomeExpenseEntry::noLineWarning());
        return false;
    }
    IncomeExpenseEntry e(dm);
    if (!e.OpenNew(t.kind, t.lines.first().categoryId))
        return false;
    e.busiDate = when;
    e.finaId = t.finaId;
    e.batchName = t.name;
    e.memo = t.memo;
    for (int i = 0; i < t.lines.size(); ++i) {
        const RecurLine &l = t.lines[i];
        // Row 0 exists once OpenNew has run with the first line's category. Each further line gets
        // its row from AddLine.
        const int row = i == 0 ? 0 : e.AddLine(l.categoryId);
        e.SetLineCategory(row, l.categoryId);
        e.SetLineMemo(row, l.memo);
        // A changed amount moves only the first line by the difference. Lines of 30 and 20
        // (template 50) posted as 60 become 40 and 20.
        e.SetLineAmount(row, i == 0 && amount ? l.amount + (*amount - t.amount) : l.amount);
    }
    if (!e.Post())
        return false;
    batchNo = lastId(db, "BatchNo");
    return true;
}

// Records occurrence `seq` as handled and moves the template to its next due date.
void advance(const QSqlDatabase &db, const RecurTemplate &t, int seq, const QDate &due, Action action, int batchNo,
             int speciId)
{
    sql::exec(db,
              QStringLiteral("insert into tRecurDone(RecurID, Seq, DueDate, Action, BatchNo, SpeciID, HandledDate) "
                             "values(?, ?, ?, ?, ?, ?, ?)"),
              {t.id, seq, sql::dateText(due), int(action), batchNo > 0 ? QVariant(batchNo) : QVariant(),
               speciId > 0 ? QVariant(speciId) : QVariant(), sql::dateTimeText(QDateTime::currentDateTime())});
    const std::optional<QDate> next = t.rule.occurrence(seq + 1);
    // HandledCount=seq in the where clause makes the update apply only if no one else advanced the
    // template. Otherwise no row changes, DbError is thrown, and Post's commit is never reached.
    QSqlQuery q = sql::exec(
        db, QStringLiteral("update dRecurInfo set HandledCount=?, NextDate=? where RecurID=? and HandledCount=?"),
        {seq + 1, next ? QVariant(sql::dateText(*next)) : QVariant(), t.id, seq});
    if (q.numRowsAffected() != 1)
        throw DbError(QStringLiteral("周期账[%1]已经被处理过了").arg(t.name));
}

// The template when `seq` is its next occurrence and has a date.
std::optional<RecurTemplate> pending(const QSqlDatabase &db, int recurId, int seq, QDate &due)
{
    std::optional<RecurTemplate> t = RecurTemplates::Load(db, recurId);
    // An occurrence that is not the next one to handle, including an already handled one, is
    // refused.
    if (!t || t->handled != seq)
        return std::nullopt;
    const std::optional<QDate> d = t->rule.occurrence(seq);
    if (!d)
        return std::nullopt;
    due = *d;
    return t;
}

} // namespace

QList<DueOccurrence> RecurringPosting::DueOccurrences(TDM &dm, const QDate &today)
{
    QList<DueOccurrence> all;
    for (const RecurTemplate &t : RecurTemplates::All(dm.db()))
        if (!t.paused)
            all += dueOf(dm, t, today);
    // Oldest date first, then by template and sequence, so each template's occurrences stay in
    // order.
    std::stable_sort(all.begin(), all.end(), [](const DueOccurrence &a, const DueOccurrence &b) {
        if (a.date != b.date)
            return a.date < b.date;
        if (a.recurId != b.recurId)
            return a.recurId < b.recurId;
        return a.seq < b.seq;
    });
    return all;
}

RecurringPosting::Outcome RecurringPosting::Post(TDM &dm, int recurId, int seq, std::optional<Money> amount)
{
    const QSqlDatabase db = dm.db();
    DbTransaction tr(db);
    QDate due;
    // The template is read inside the transaction, so the handled check and the write see the same
    // state.
    const std::optional<RecurTemplate> t = pending(db, recurId, seq, due);
    if (!t)
        return Outcome::AlreadyHandled;
    int batchNo = 0;
    int speciId = 0;
    // The entry is dated on the due date at the template's time of day, not on today.
    if (!writeEntry(dm, *t, QDateTime(due, t->time), amount, batchNo, speciId))
        return Outcome::Refused;
    CrashPoint::reach("recurring-posted");
    advance(db, *t, seq, due, Action::Posted, batchNo, speciId);
    tr.commit();
    return Outcome::Done;
}

RecurringPosting::Outcome RecurringPosting::Skip(TDM &dm, int recurId, int seq)
{
    const QSqlDatabase db = dm.db();
    DbTransaction tr(db);
    QDate due;
    const std::optional<RecurTemplate> t = pending(db, recurId, seq, due);
    if (!t)
        return Outcome::AlreadyHandled;
    // A skip writes no entry, so no BatchNo or SpeciID is recorded.
    advance(db, *t, seq, due, Action::Skipped, 0, 0);
    tr.commit();
    return Outcome::Done;
}

QString RecurringPosting::describe(const DueOccurrence &d)
{
    // Gives the date, name, kind and amount with two decimals, followed by 元.
    return QStringLiteral("%1 %2 %3 %4元")
        .arg(d.date.toString(QStringLiteral("yyyy-MM-dd")), d.name, d.kindText, d.amount.toString(2));
}

QStringList RecurringPosting::PostAutomatic(TDM &dm, const QDate &today)
{
    QStringList posted;
    QList<int> refused;
    for (;;) {
        // Read again after each post: the list is short and the book is the only truth.
        const QList<DueOccurrence> due = DueOccurrences(dm, today);
        // Only each template's first due occurrence can qualify. A template refused once is left
        // out for the rest of the run, so the loop ends even when posts keep failing.
        const auto next = std::find_if(due.cbegin(), due.cend(), [&refused](const DueOccurrence &d) {
            return d.autoPost && !d.waitsForEarlier && !refused.contains(d.recurId);
        });
        if (next == due.cend())
            break;
        // No amount is passed, so the template's own amount is posted. AlreadyHandled and Refused
        // both count as refused.
        if (Post(dm, next->recurId, next->seq) == Outcome::Done) {
            posted << describe(*next);
            CrashPoint::reach("recurring-between");
        } else {
            refused << next->recurId;
        }
    }
    return posted;
}

} // namespace lumeno
