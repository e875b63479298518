/*
 * Records deposits, withdrawals, lendings, borrowings and their repayments as one tSpeciBusi row
 * plus one tFinaBatch row on each of two accounts. `settings` maps each kind to its captions, the
 * account types each side may use, the batch kind each side is written with and the preset slots
 * remembering the last accounts. An Open method (`OpenNew`, `OpenEdit` or `OpenRepay`) fills the
 * public fields and the private old values, the caller edits the fields, and `Post` validates and
 * then writes the record and both sides in one transaction. `Post` and every Open method end or
 * begin with `Close`, so no state carries from one entry to the next.
 */
#include "core/entry/SpeciBusiEntry.h"

#include "core/data/DbTransaction.h"
#include "core/data/MoneyOverflow.h"
#include "core/data/Notifier.h"
#include "core/data/Prompter.h"
#include "core/data/Sql.h"
#include "core/data/TDM.h"
#include "core/ledger/LedgerWriter.h"
#include "core/ledger/RunningBalance.h"

#include <tuple>

namespace lumeno {

// Repayment kinds have slots of -1, which `Post` reads as "remember no accounts". Each side's
// batch kind is the mirror of the other side's, and `Post` derives both signs from the first one.
SpeciBusiEntry::Settings SpeciBusiEntry::settings(SpecialKind p)
{
    using K = BusinessKind;
    const QList<AccountType> own = {AccountType::Cash, AccountType::Bank, AccountType::Investment};
    const QList<AccountType> debt = {AccountType::Debt};
    const QList<AccountType> mine = {AccountType::Cash, AccountType::Bank};
    switch (p) {
    case SpecialKind::Deposit:
        return {QStringLiteral("存款业务"),
                QStringLiteral("存 款 业 务"),
                QStringLiteral("存入账户"),
                QStringLiteral("现金"),
                own,
                own,
                K::Deposit,
                K::Withdrawal,
                2,
                3};
    case SpecialKind::Withdrawal:
        return {QStringLiteral("取款业务"),
                QStringLiteral("取 款 业 务"),
                QStringLiteral("取出账户"),
                QStringLiteral("现金"),
                own,
                own,
                K::Withdrawal,
                K::Deposit,
                4,
                5};
    case SpecialKind::Lending:
        return {QStringLiteral("借出业务"),
                QStringLiteral("借 出 业 务"),
                QStringLiteral("对方账户"),
                QStringLiteral("我方账户"),
                debt,
                mine,
                K::Lending,
                K::Borrowing,
                6,
                7};
    case SpecialKind::Borrowing:
        return {QStringLiteral("借入业务"),
                QStringLiteral("借 入 业 务"),
                QStringLiteral("对方账户"),
                QStringLiteral("我方账户"),
                debt,
                mine,
                K::Borrowing,
                K::Lending,
                8,
                9};
    case SpecialKind::RepayBorrowing:
        return {QStringLiteral("借入归还"),
                QStringLiteral("借 入 归 还"),
                QStringLiteral("对方账户"),
                QStringLiteral("我方账户"),
                debt,
                mine,
                K::LendingRepaid,
                K::BorrowingRepaid,
                -1,
                -1};
    case SpecialKind::RepayLending:
        return {QStringLiteral("借出归还"),
                QStringLiteral("借 出 归 还"),
                QStringLiteral("对方账户"),
                QStringLiteral("我方账户"),
                debt,
                mine,
                K::BorrowingRepaid,
                K::LendingRepaid,
                -1,
                -1};
    }
    // Reached only for a value outside the switch: an empty caption, no account types and the
    // default kinds and slots.
    return {};
}

SpeciBusiEntry::SpeciBusiEntry(TDM &dm) : m_dm(dm) {}

// Builds one "?" placeholder per type and binds the stored values in the same order, so the list
// can have any length. Rows come back sorted by type and then by ID.
QList<AccountRow> SpeciBusiEntry::AccountsOfTypes(const QSqlDatabase &db, const QList<AccountType> &types)
{
    QStringList marks;
    QVariantList binds;
    for (AccountType t : types) {
        marks << QStringLiteral("?");
        binds << stored(t);
    }
    QList<AccountRow> rows;
    QSqlQuery q = sql::exec(db,
                            QStringLiteral("select FinaID, FinaTypeID, FinaName, CurBal from dFinaInfo "
                                           "where FinaTypeID in (%1) order by FinaTypeID, FinaID")
                                .arg(marks.join(QLatin1Char(','))),
                            binds);
    while (q.next())
        rows.append({q.value(0).toInt(), accountTypeFromStored(q.value(1).toInt()), q.value(2).toString(),
                     Money::fromVariant(q.value(3))});
    return rows;
}

QList<AccountRow> SpeciBusiEntry::firstAccounts() const
{
    return AccountsOfTypes(m_dm.db(), settings(m_prop).firstTypes);
}

QList<AccountRow> SpeciBusiEntry::secondAccounts() const
{
    return AccountsOfTypes(m_dm.db(), settings(m_prop).secondTypes);
}

// Resets everything, including the old amount and date, to the state of a new blank entry. Every
// Open method starts with this, so a failed open leaves a closed, empty entry.
void SpeciBusiEntry::Close()
{
    m_open = false;
    m_speciId = m_repaidId = 0;
    m_oldAmount = Money();
    m_oldDate = {};
    finaId = finaId2 = 0;
    amount = Money();
    memo.clear();
    m_firstEnabled = m_secondEnabled = m_amountEnabled = true;
}

namespace {
// Drops the milliseconds so the entry time is a whole second.
QDateTime nowToTheSecond()
{
    const QDateTime now = QDateTime::currentDateTime();
    return now.addMSecs(-now.time().msec());
}

bool listHas(const QList<AccountRow> &list, int id)
{
    for (const AccountRow &a : list)
        if (a.finaId == id)
            return true;
    return false;
}
} // namespace

// Fails with a warning only when the second side has no account. An empty first list leaves
// `finaId` at 0, which `Post` later rejects. Each side starts on its first listed account, and a
// remembered slot account replaces it only if it is still in that side's list.
bool SpeciBusiEntry::OpenNew(SpecialKind p)
{
    Close();
    m_prop = p;
    const Settings s = settings(p);
    const QList<AccountRow> first = firstAccounts();
    const QList<AccountRow> second = secondAccounts();
    if (second.isEmpty()) {
        ShowWarning(QStringLiteral("请在[我的账户]-->[账户管理]处，先登记账户!"));
        return false;
    }
    busiDate = nowToTheSecond();
    finaId = first.isEmpty() ? 0 : first.first().finaId;
    finaId2 = second.first().finaId;
    const int last1 = m_dm.presets().accountSlot(s.firstSlot);
    const int last2 = m_dm.presets().accountSlot(s.secondSlot);
    if (listHas(first, last1))
        finaId = last1;
    if (listHas(second, last2))
        finaId2 = last2;
    m_open = true;
    return true;
}

// Keeps the stored amount and date in `m_oldAmount` and `m_oldDate` so that `Post` can move both
// batches from their old values to the new ones. Both account choosers are locked and the amount
// stays editable. Returns false, with the entry closed, when no record has this ID.
bool SpeciBusiEntry::OpenEdit(int speciId)
{
    Close();
    QSqlQuery q = sql::exec(m_dm.db(),
                            QStringLiteral("select BusiProp, BusiDate, OccurBal, FinaID, FinaID2, MyMemo "
                                           "from tSpeciBusi where SpeciID=?"),
                            {speciId});
    if (!q.next())
        return false;
    m_prop = specialKindFromStored(q.value(0).toInt());
    m_oldDate = busiDate = sql::parseDateTime(q.value(1));
    m_oldAmount = amount = Money::fromVariant(q.value(2));
    finaId = q.value(3).toInt();
    finaId2 = q.value(4).toInt();
    memo = q.value(5).toString();
    m_speciId = speciId;
    m_firstEnabled = m_secondEnabled = false;
    m_open = true;
    return true;
}

// With `s` >= 0, copies the amount, both accounts and the memo of the record being repaid and
// locks the first account and the amount. `m_repaidId` is then set, so `Post` stores it as
// RepaidSpeciID and marks that record repaid. With -2 the repaid kind is Borrowing; any other
// negative value gives Lending. `m_speciId` and `m_oldAmount` stay zero, so a repayment is always
// posted as a new record.
bool SpeciBusiEntry::OpenRepay(int s)
{
    Close();
    SpecialKind repaidProp = s == -2 ? SpecialKind::Borrowing : SpecialKind::Lending;
    QString repaidMemo;
    if (s >= 0) {
        QSqlQuery q = sql::exec(m_dm.db(),
                                QStringLiteral("select BusiProp, OccurBal, FinaID, FinaID2, MyMemo from tSpeciBusi "
                                               "where SpeciID=?"),
                                {s});
        if (!q.next())
            return false;
        repaidProp = specialKindFromStored(q.value(0).toInt());
        amount = Money::fromVariant(q.value(1));
        finaId = q.value(2).toInt();
        finaId2 = q.value(3).toInt();
        repaidMemo = q.value(4).toString();
        m_repaidId = s;
        m_firstEnabled = m_amountEnabled = false;
    }
    // Example: repaying a Borrowing record opens a RepayBorrowing entry, and anything else opens
    // RepayLending.
    m_prop = repaidProp == SpecialKind::Borrowing ? SpecialKind::RepayBorrowing : SpecialKind::RepayLending;
    const Settings st = settings(m_prop);
    if (s >= 0) {
        memo = repaidMemo.isEmpty() ? st.caption : repaidMemo;
    } else {
        const QList<AccountRow> first = firstAccounts();
        const QList<AccountRow> second = secondAccounts();
        finaId = first.isEmpty() ? 0 : first.first().finaId;
        // Unlike `OpenNew`, an empty second list is not refused here: `finaId2` stays 0 and `Post`
        // then warns about the second account.
        finaId2 = second.isEmpty() ? 0 : second.first().finaId;
        memo = st.caption;
        m_repaidId = 0;
    }
    busiDate = nowToTheSecond();
    m_open = true;
    return true;
}

// Writes one side's batch. An existing batch is found by record ID and batch kind, so an edit
// updates the same row. `WriteBatch` receives the old signed amount and date along with the new
// ones. The callback gets the running balance to store and returns the batch row's ID, either the
// updated row's or the newly inserted one's.
void SpeciBusiEntry::writeSide(int account, BusinessKind kind, int other, Money signedOld, Money signedNew,
                               const QDateTime &oldDate, int speciId)
{
    const QSqlDatabase db = m_dm.db();
    const Settings s = settings(m_prop);
    // With an empty entry memo, each side's memo names the other account.
    const QString batchMemo = SideMemo(db, memo, other);
    const QVariant existing = sql::scalar(
        db, QStringLiteral("select ID from tFinaBatch where SpeciID=? and FinaItemType=?"), {speciId, stored(kind)});
    // Transfer batches carry no batch number, so none is left out when the balance is looked up.
    WriteBatch(db, {account, -1, signedOld, oldDate, signedNew, busiDate}, [&](Money running) {
        const QVariantList fields{
            speciId,   sql::dateTimeText(busiDate), stored(kind), signedNew.toVariant(), account, s.caption,
            batchMemo, running.toVariant()};
        if (existing.isValid()) {
            sql::exec(
                db,
                QStringLiteral("update tFinaBatch set SpeciID=?, BusiDate=?, FinaItemType=?, OccurBal=?, FinaID=?, "
                               "BatchName=?, MyMemo=?, CurBal=? where ID=?"),
                fields + QVariantList{existing});
            return existing.toInt();
        }
        NewBatch row;
        row.finaId = account;
        row.kind = kind;
        row.name = s.caption;
        row.memo = batchMemo;
        row.date = busiDate;
        row.amount = signedNew;
        row.speciId = speciId;
        return LedgerWriter::InsertBatchRow(db, row, running);
    });
}

// The checks run in this order, and only the first failure is reported. The accounts that differ
// must both be chosen before the amount is looked at.
SpeciBusiEntry::Field SpeciBusiEntry::Post()
{
    const Settings s = settings(m_prop);
    if (finaId == 0) {
        ShowWarning(QStringLiteral("请选择") + s.firstLabel);
        return Field::FirstAccount;
    }
    if (finaId2 == 0) {
        ShowWarning(QStringLiteral("请选择") + s.secondLabel);
        return Field::SecondAccount;
    }
    if (finaId == finaId2) {
        ShowWarning(s.caption + QStringLiteral("中两个账户不能相同!"));
        return Field::FirstAccount;
    }
    if (amount.isZero()) {
        ShowWarning(s.caption + QStringLiteral("中发生金额不能是0!"));
        return Field::Amount;
    }
    if (amount.exceedsLimit()) {
        ShowWarning(MoneyOverflow::tooLargeMessage());
        return Field::Amount;
    }

    // An account deleted since the record was written has no batches and no balance left
    // to move: writing to it would leave money on an account no list shows.
    const QSqlDatabase db = m_dm.db();
    // Each account is checked in turn, and the field returned is the one whose account no longer
    // exists.
    for (const auto &[account, label, field] : {std::tuple{finaId, s.firstLabel, Field::FirstAccount},
                                                std::tuple{finaId2, s.secondLabel, Field::SecondAccount}}) {
        if (sql::scalar(db, QStringLiteral("select count(*) from dFinaInfo where FinaID=?"), {account}).toInt() == 0) {
            ShowWarning(missingAccountWarning(s.caption, label));
            return field;
        }
    }

    DbTransaction t(db);
    // A new record gets a fresh SpeciID from the data manager. Its old date is the new date and
    // `m_oldAmount` is zero from `Close`.
    const bool isNewRecord = m_speciId == 0;
    const int speciId = isNewRecord ? m_dm.NewId(QStringLiteral("SpeciID")) : m_speciId;
    const QDateTime oldDate = isNewRecord ? busiDate : m_oldDate;
    if (isNewRecord)
        sql::exec(
            db,
            QStringLiteral("insert into tSpeciBusi(SpeciID, BusiProp, BusiDate, OccurBal, FinaID, FinaID2, MyMemo, "
                           "RepaidSpeciID) values(?, ?, ?, ?, ?, ?, ?, ?)"),
            {speciId, stored(m_prop), sql::dateTimeText(busiDate), amount.toVariant(), finaId, finaId2, memo,
             m_repaidId > 0 ? QVariant(m_repaidId) : QVariant()});
    else
        sql::exec(
            db,
            QStringLiteral("update tSpeciBusi set BusiProp=?, BusiDate=?, OccurBal=?, FinaID=?, FinaID2=?, MyMemo=? "
                           "where SpeciID=?"),
            {stored(m_prop), sql::dateTimeText(busiDate), amount.toVariant(), finaId, finaId2, memo, speciId});

    // The first account's batch is positive for an odd kind; the second is its mirror.
    const bool firstGains = stored(s.firstKind) % 2 == 1;
    // Example: a new record of 100 whose first kind is stored as an odd number gives old1 0 and
    // new1 +100, so the first account gains 100 and the second is written -100. With an even kind
    // the signs swap.
    const Money old1 = firstGains ? m_oldAmount : -m_oldAmount;
    const Money new1 = firstGains ? amount : -amount;
    writeSide(finaId, s.firstKind, finaId2, old1, new1, oldDate, speciId);
    writeSide(finaId2, s.secondKind, finaId, -old1, -new1, oldDate, speciId);
    // Only an entry opened as the repayment of a stored record marks that record.
    if (m_repaidId > 0)
        MarkRepaid(db, m_repaidId);
    t.commit();

    // Slots are saved only after the commit, and repayments (slot -1) leave the remembered
    // accounts alone.
    if (s.firstSlot >= 0) {
        m_dm.presets().setAccountSlot(s.firstSlot, finaId);
        m_dm.presets().setAccountSlot(s.secondSlot, finaId2);
    }
    Close();
    Notifier::post(Notice::EntrySaved);
    return Field::None;
}

// For a missing other account the lookup yields an empty name, and the memo is written with empty
// brackets.
QString SpeciBusiEntry::SideMemo(const QSqlDatabase &db, const QString &memo, int otherAccount)
{
    if (!memo.isEmpty())
        return memo;
    const QString otherName
        = sql::scalar(db, QStringLiteral("select FinaName from dFinaInfo where FinaID=?"), {otherAccount}).toString();
    return QStringLiteral("对方账户[%1]").arg(otherName);
}

// Matches by SpeciID only, so each batch of that record, one on each account, gets the mark
// appended.
void SpeciBusiEntry::MarkRepaid(const QSqlDatabase &db, int speciId)
{
    sql::exec(db, QStringLiteral("update tFinaBatch set BatchName=BatchName||? where SpeciID=?"),
              {repaidMark(), speciId});
    Notifier::post(Notice::EntrySaved);
}

} // namespace lumeno
