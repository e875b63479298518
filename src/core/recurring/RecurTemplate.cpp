/*
 * Loads, checks, stores and removes recurring templates. Each header is a row of dRecurInfo, its
 * lines are rows of dRecurDetail, and its handled occurrences are rows of tRecurDone. fromRow
 * reads the header columns in kColumns' order, and loadLines appends the lines, so All and Load
 * both return complete templates. Save recomputes the amount and the handled count, then writes
 * the header and lines inside one DbTransaction. Remove clears all three tables the same way.
 * FromEntry turns a tFinaBatch row, through its tSpeciBusi record or its tFinaDetail lines, into a
 * monthly template starting one month later.
 */
#include "core/recurring/RecurTemplate.h"

#include "core/data/DbError.h"
#include "core/data/DbTransaction.h"
#include "core/data/ImportSchema.h"
#include "core/data/Sql.h"
#include "core/entry/SpeciBusiEntry.h"

namespace lumeno {

QString RecurTemplate::kindText() const
{
    // A template with prop is listed under its business caption, whatever kind holds.
    if (prop)
        return SpeciBusiEntry::settings(*prop).caption;
    return kind == BusinessKind::Income ? QStringLiteral("收入") : QStringLiteral("支出");
}

QString RecurTemplate::accountsText(const QSqlDatabase &db) const
{
    auto nameOf = [&db](int account) {
        const QVariant v
            = sql::scalar(db, QStringLiteral("select FinaName from dFinaInfo where FinaID=?"), {account});
        // A template can still name an account removed from dFinaInfo; it is then listed as
        // "(已删除)" instead of failing.
        return v.isValid() ? v.toString() : QStringLiteral("(已删除)");
    };
    return isTransfer() ? nameOf(finaId) + QStringLiteral(" → ") + nameOf(finaId2) : nameOf(finaId);
}

namespace {

// fromRow reads these by position, so their order must match indexes 0 to 16 there.
const QString kColumns = QStringLiteral(
    "RecurID, FinaItemType, BusiProp, FinaID, FinaID2, OccurBal, BatchName, MyMemo, PeriodUnit, PeriodEvery, "
    "PeriodDay, FirstDate, EndDate, MaxCount, HandledCount, AutoPost, IsPaused");

RecurTemplate fromRow(const QSqlQuery &q)
{
    RecurTemplate t;
    t.id = q.value(0).toInt();
    t.kind = businessKindFromStored(q.value(1).toInt());
    // A BusiProp of 0 means no special business. Any other value sets prop, which makes
    // isTransfer() true.
    if (q.value(2).toInt() != 0)
        t.prop = specialKindFromStored(q.value(2).toInt());
    t.finaId = q.value(3).toInt();
    t.finaId2 = q.value(4).toInt();
    t.amount = Money::fromVariant(q.value(5));
    t.name = q.value(6).toString();
    t.memo = q.value(7).toString();
    // The unit is stored as the enum's int value, as Save writes it.
    t.rule.unit = static_cast<RecurUnit>(q.value(8).toInt());
    t.rule.every = q.value(9).toInt();
    t.rule.day = q.value(10).toInt();
    // FirstDate holds a date and a time. The time becomes the time of day the posted entries
    // carry.
    const QDateTime first = sql::parseDateTime(q.value(11));
    t.rule.first = first.date();
    t.time = first.time();
    // A null EndDate leaves rule.end invalid, which means no end date.
    if (!q.value(12).isNull())
        t.rule.end = sql::parseDateTime(q.value(12)).date();
    t.rule.count = q.value(13).toInt();
    t.handled = q.value(14).toInt();
    t.autoPost = q.value(15).toInt() != 0;
    t.paused = q.value(16).toInt() != 0;
    return t;
}

void loadLines(const QSqlDatabase &db, RecurTemplate &t)
{
    QSqlQuery q = sql::exec(
        db, QStringLiteral("select FinaItemID, OccurBal, MyMemo from dRecurDetail where RecurID=? order by RecNo, ID"),
        {t.id});
    while (q.next())
        t.lines.append({q.value(0).toInt(), Money::fromVariant(q.value(1)), q.value(2).toString()});
}

bool accountExists(const QSqlDatabase &db, int id)
{
    return sql::scalar(db, QStringLiteral("select count(*) from dFinaInfo where FinaID=?"), {id}).toInt() > 0;
}

} // namespace

QList<RecurTemplate> RecurTemplates::All(const QSqlDatabase &db)
{
    QList<RecurTemplate> list;
    QSqlQuery q = sql::exec(db, QStringLiteral("select ") + kColumns + QStringLiteral(" from dRecurInfo order by RecurID"));
    while (q.next())
        list.append(fromRow(q));
    // Lines are read in a second pass, one query per template, after the header query has been
    // read through.
    for (RecurTemplate &t : list)
        loadLines(db, t);
    return list;
}

std::optional<RecurTemplate> RecurTemplates::Load(const QSqlDatabase &db, int id)
{
    QSqlQuery q = sql::exec(db, QStringLiteral("select ") + kColumns + QStringLiteral(" from dRecurInfo where RecurID=?"),
                            {id});
    if (!q.next())
        return std::nullopt;
    RecurTemplate t = fromRow(q);
    loadLines(db, t);
    return t;
}

QString RecurTemplates::Problem(const QSqlDatabase &db, const RecurTemplate &t)
{
    // Rule errors are reported before account errors, so a missing first date is the first message
    // the user sees.
    if (const QString p = t.rule.problem(); !p.isEmpty())
        return p;
    // Account 0 means none was chosen. An id no longer in dFinaInfo is treated the same way.
    if (t.finaId == 0 || !accountExists(db, t.finaId))
        return QStringLiteral("请选择账户!");
    if (t.isTransfer()) {
        if (t.finaId2 == 0 || !accountExists(db, t.finaId2))
            return QStringLiteral("请选择第二个账户!");
        if (t.finaId == t.finaId2)
            return QStringLiteral("两个账户不能相同!");
        // Only transfers need a non-zero amount here. For templates with lines, Save replaces the
        // amount with the lines' sum.
        if (t.amount.isZero())
            return QStringLiteral("发生金额不能是0!");
        return {};
    }
    // A template without prop must be Income or Expense, which are the only kinds with lines that
    // can be repeated.
    if (t.kind != BusinessKind::Income && t.kind != BusinessKind::Expense)
        return notRepeatableText();
    if (t.lines.isEmpty())
        return QStringLiteral("没有记账的数据! 请先录入!!");
    // The message numbers rows from 1, as they appear on screen.
    for (int i = 0; i < t.lines.size(); ++i)
        if (t.lines[i].categoryId == 0)
            return QStringLiteral("第%1行还没有选择科目!").arg(i + 1);
    return {};
}

int RecurTemplates::Save(const QSqlDatabase &db, RecurTemplate &t)
{
    // Everything below runs inside tr and is committed only at the end. An exception from
    // sql::exec leaves tr.commit() unreached.
    DbTransaction tr(db);
    if (!t.isTransfer()) {
        // The header amount is rebuilt from the lines, so lines of 30 and 20.5 store 50.5.
        t.amount = Money();
        for (const RecurLine &l : t.lines)
            t.amount += l.amount;
    }
    // Occurrences up to the last one handled stay handled whatever the rule now says.
    int handled = 0;
    if (t.id != 0) {
        const QVariant last
            = sql::scalar(db, QStringLiteral("select max(DueDate) from tRecurDone where RecurID=?"), {t.id});
        // Suppose the latest DueDate in tRecurDone is 2024-03-15 and the edited monthly rule
        // starts on 2024-01-15. Occurrences 0, 1 and 2 fall on or before it, so handled is 3 and
        // the next due date is 2024-04-15. A new template (id 0) always starts at 0.
        if (!last.isNull()) {
            const QDate lastDone = sql::parseDateTime(last).date();
            for (std::optional<QDate> d = t.rule.occurrence(handled); d && *d <= lastDone;
                 d = t.rule.occurrence(handled))
                ++handled;
        }
    }
    t.handled = handled;
    const std::optional<QDate> next = t.nextDue();
    // The order matches both the insert column list and the update set list. The name is cut to 50
    // characters, and FinaID2 is 0 unless the template is a transfer.
    const QVariantList values{stored(t.kind),
                              t.prop ? stored(*t.prop) : 0,
                              t.finaId,
                              t.isTransfer() ? t.finaId2 : 0,
                              t.amount.toVariant(),
                              t.name.left(50),
                              t.memo,
                              int(t.rule.unit),
                              t.rule.every,
                              t.rule.day,
                              sql::dateTimeText(QDateTime(t.rule.first, t.time)),
                              t.rule.end.isValid() ? QVariant(sql::dateText(t.rule.end)) : QVariant(),
                              t.rule.count,
                              t.handled,
                              next ? QVariant(sql::dateText(*next)) : QVariant(),
                              t.autoPost ? 1 : 0,
                              t.paused ? 1 : 0};
    if (t.id == 0) {
        sql::exec(db,
                  QStringLiteral("insert into dRecurInfo(FinaItemType, BusiProp, FinaID, FinaID2, OccurBal, BatchName, "
                                 "MyMemo, PeriodUnit, PeriodEvery, PeriodDay, FirstDate, EndDate, MaxCount, "
                                 "HandledCount, NextDate, AutoPost, IsPaused) "
                                 "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  values);
        // last_insert_rowid() on the same connection gives the RecurID just inserted.
        t.id = sql::scalar(db, QStringLiteral("select last_insert_rowid()")).toInt();
    } else {
        sql::exec(db,
                  QStringLiteral("update dRecurInfo set FinaItemType=?, BusiProp=?, FinaID=?, FinaID2=?, OccurBal=?, "
                                 "BatchName=?, MyMemo=?, PeriodUnit=?, PeriodEvery=?, PeriodDay=?, FirstDate=?, "
                                 "EndDate=?, MaxCount=?, HandledCount=?, NextDate=?, AutoPost=?, IsPaused=? "
                                 "where RecurID=?"),
                  values + QVariantList{t.id});
        // Lines are replaced as a whole: all old lines are deleted here, then every current line
        // is inserted below.
        sql::exec(db, QStringLiteral("delete from dRecurDetail where RecurID=?"), {t.id});
    }
    // Transfers keep no lines, so after an update they have none left.
    if (!t.isTransfer())
        for (int i = 0; i < t.lines.size(); ++i)
            sql::exec(db,
                      QStringLiteral("insert into dRecurDetail(RecurID, FinaItemID, OccurBal, MyMemo, RecNo) "
                                     "values(?, ?, ?, ?, ?)"),
                      {t.id, t.lines[i].categoryId, t.lines[i].amount.toVariant(), t.lines[i].memo.left(50), i + 1});
    tr.commit();
    return t.id;
}

void RecurTemplates::SetPaused(const QSqlDatabase &db, int id, bool paused)
{
    // Only the flag changes. HandledCount and NextDate stay, so occurrences that fell due while
    // paused are listed again after resuming.
    sql::exec(db, QStringLiteral("update dRecurInfo set IsPaused=? where RecurID=?"), {paused ? 1 : 0, id});
}

void RecurTemplates::Remove(const QSqlDatabase &db, int id)
{
    DbTransaction t(db);
    // The lines and the done records go before the header, all in one transaction. Rows in
    // tFinaBatch and tSpeciBusi are not touched.
    sql::exec(db, QStringLiteral("delete from dRecurDetail where RecurID=?"), {id});
    sql::exec(db, QStringLiteral("delete from tRecurDone where RecurID=?"), {id});
    sql::exec(db, QStringLiteral("delete from dRecurInfo where RecurID=?"), {id});
    t.commit();
}

namespace {

// An imported entry's memo carries the bill's transaction number, which belongs to that
// one payment: a template made from it keeps the rest of the memo only.
QString memoForTemplate(const QSqlDatabase &db, int batchNo, int speciId, const QString &memo)
{
    // Without the import tables, no entry can be an imported one, so the memo is kept whole.
    if (!ImportSchema::Present(db))
        return memo;
    const bool imported
        = sql::scalar(db,
                      QStringLiteral("select count(*) from tImportEntry where (BatchNo<>0 and BatchNo=?) or "
                                     "(SpeciID<>0 and SpeciID=?)"),
                      {batchNo, speciId})
              .toInt()
          > 0;
    if (!imported)
        return memo;
    QStringList kept;
    // "房租；交易单号 X；三月" becomes "房租；三月". Parts are split on the full-width separator only.
    for (const QString &part : memo.split(QStringLiteral("；")))
        if (!part.startsWith(QStringLiteral("交易单号 ")))
            kept << part;
    return kept.join(QStringLiteral("；"));
}

} // namespace

std::optional<RecurTemplate> RecurTemplates::FromEntry(const QSqlDatabase &db, int batchId, QString *problem)
{
    QSqlQuery q = sql::exec(
        db,
        QStringLiteral("select BatchNo, SpeciID, FinaItemType, FinaID, BatchName, MyMemo, BusiDate, OccurBal "
                       "from tFinaBatch where ID=?"),
        {batchId});
    // A missing row gets the same message as an entry of the wrong kind.
    if (!q.next()) {
        if (problem)
            *problem = notRepeatableText();
        return std::nullopt;
    }
    const int batchNo = q.value(0).toInt();
    const int speciId = q.value(1).toInt();
    const BusinessKind kind = businessKindFromStored(q.value(2).toInt());
    const QDateTime date = sql::parseDateTime(q.value(6));
    RecurTemplate t;
    if (speciId > 0) {
        QSqlQuery s = sql::exec(
            db, QStringLiteral("select BusiProp, FinaID, FinaID2, OccurBal, MyMemo from tSpeciBusi where SpeciID=?"),
            {speciId});
        // A missing tSpeciBusi row gives prop 0, which fails the range check below.
        const int prop = s.next() ? s.value(0).toInt() : 0;
        // Only stored values from Deposit to RepayLending are accepted.
        if (prop < stored(SpecialKind::Deposit) || prop > stored(SpecialKind::RepayLending)) {
            if (problem)
                *problem = notRepeatableText();
            return std::nullopt;
        }
        t.prop = specialKindFromStored(prop);
        t.finaId = s.value(1).toInt();
        t.finaId2 = s.value(2).toInt();
        t.amount = Money::fromVariant(s.value(3));
        // batchNo is passed as 0, so only the SpeciID can mark this entry as imported.
        t.memo = memoForTemplate(db, 0, speciId, s.value(4).toString());
        t.name = SpeciBusiEntry::settings(*t.prop).caption;
    } else if (batchNo > 0 && (kind == BusinessKind::Income || kind == BusinessKind::Expense)) {
        t.kind = kind;
        t.finaId = q.value(3).toInt();
        t.name = q.value(4).toString();
        t.memo = memoForTemplate(db, batchNo, 0, q.value(5).toString());
        QSqlQuery lines = sql::exec(
            db,
            QStringLiteral("select FinaItemID, OccurBal, MyMemo from tFinaDetail where BatchNo=? order by RecNo, ID"),
            {batchNo});
        while (lines.next())
            t.lines.append({lines.value(0).toInt(), Money::fromVariant(lines.value(1)), lines.value(2).toString()});
        // The amount starts at zero and becomes the sum of the copied lines, as Save would compute
        // it.
        for (const RecurLine &l : t.lines)
            t.amount += l.amount;
    } else {
        if (problem)
            *problem = notRepeatableText();
        return std::nullopt;
    }
    // The entry itself is this month's; the template starts with the next one.
    const RecurRule from = RecurRule::starting(date.date(), RecurUnit::Month, 1);
    t.rule = from;
    // For an entry dated 2024-01-31, the rule keeps day 31 and occurrence(1) is 2024-02-29, which
    // becomes the new first date. Later months return to the 31st. value_or keeps the entry's own
    // date only when there is no next occurrence.
    t.rule.first = from.occurrence(1).value_or(date.date());
    t.time = date.time();
    return t;
}

} // namespace lumeno
