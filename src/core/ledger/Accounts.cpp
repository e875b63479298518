/*
 * Keeps the account rows of dFinaInfo and the batches that open or change them; the caption and
 * hint functions only map the four types to texts. Save writes the account row, then sends any
 * balance change through the common batch writer with a callback that inserts the batch and its
 * single line, and for a new account writes its first balance period. DeleteAccount removes the
 * account's stock lines, batch lines, batches and account row in one transaction.
 */
#include "core/ledger/Accounts.h"

#include "core/data/DbTransaction.h"
#include "core/data/MoneyOverflow.h"
#include "core/data/Sql.h"
#include "core/data/TDM.h"
#include "core/ledger/RunningBalance.h"

namespace lumeno {

QString Accounts::typeCaption(AccountType type)
{
    switch (type) {
    case AccountType::Cash: return QStringLiteral("现金");
    case AccountType::Bank: return QStringLiteral("银行");
    case AccountType::Debt: return QStringLiteral("债务");
    case AccountType::Investment: return QStringLiteral("投资");
    }
    // Reached only for a value outside the four types, which gets an empty text.
    return {};
}

QString Accounts::listLabel(AccountType type)
{
    return QStringLiteral("账户管理-->") + typeCaption(type);
}

QString Accounts::namePresetList(AccountType type)
{
    switch (type) {
    case AccountType::Cash: return QStringLiteral("FinaMoney");
    case AccountType::Bank: return QStringLiteral("FinaBank");
    case AccountType::Debt: return QStringLiteral("FinaDebit");
    case AccountType::Investment: return QStringLiteral("FinaStock");
    }
    return {};
}

QString Accounts::nameHint(AccountType type)
{
    switch (type) {
    case AccountType::Cash: return QStringLiteral("账户名称，如我的钱包，某超市卡");
    case AccountType::Bank: return QStringLiteral("账户名称，如工资卡，某银行活期，某银行定期");
    case AccountType::Debt: return QStringLiteral("账户名称，如某信用卡，某同学借款");
    case AccountType::Investment: return QStringLiteral("账户名称，如股票资金户，基金资金户，理财资金户");
    }
    return {};
}

QString Accounts::balanceHint(AccountType type)
{
    return type == AccountType::Debt ? QStringLiteral("当前余额，信用卡或借入账户为负数，借出账户为正数")
                                     : QStringLiteral("当前余额");
}

QString Accounts::typeHint(AccountType type)
{
    switch (type) {
    case AccountType::Cash: return QStringLiteral("管理您的现金账户，如钱包，消费卡");
    case AccountType::Bank: return QStringLiteral("管理您的银行资金，如工资卡，银行定期存款等");
    case AccountType::Debt: return QStringLiteral("管理您的债务和债权，如信用卡，应收款，应付款");
    case AccountType::Investment: return QStringLiteral("管理您的投资的股票，基金，债券等理财产品");
    }
    return {};
}

QString Accounts::totalLabel(Money total)
{
    // As amounts show everywhere: grouped, two to four decimals.
    return QStringLiteral("合计: %1元").arg(total.toDisplayString());
}

namespace {
Account fromQuery(const QSqlQuery &q)
{
    // The columns are read by position, so both selects below must keep the order FinaID,
    // FinaTypeID, FinaName, CurBal, BankLogin.
    return {q.value(0).toInt(), accountTypeFromStored(q.value(1).toInt()), q.value(2).toString(),
            Money::fromVariant(q.value(3)), q.value(4).toString()};
}
} // namespace

QList<Account> Accounts::ListOfType(const QSqlDatabase &db, AccountType type)
{
    QList<Account> list;
    QSqlQuery q = sql::exec(db,
                            QStringLiteral("select FinaID, FinaTypeID, FinaName, CurBal, BankLogin from dFinaInfo "
                                           "where FinaTypeID=? order by ID"),
                            {stored(type)});
    while (q.next())
        list.append(fromQuery(q));
    return list;
}

Account Accounts::Load(const QSqlDatabase &db, int finaId)
{
    QSqlQuery q = sql::exec(db,
                            QStringLiteral("select FinaID, FinaTypeID, FinaName, CurBal, BankLogin from dFinaInfo "
                                           "where FinaID=?"),
                            {finaId});
    // A missing account comes back as a default Account, whose finaId 0 is what Save treats as a
    // new account.
    return q.next() ? fromQuery(q) : Account{};
}

int Accounts::Save(TDM &dm, Account a, Money oldBalance, const QDate &today)
{
    // The balance is checked before anything is written.
    MoneyOverflow::withinLimit(a.balance);
    const QSqlDatabase db = dm.db();
    DbTransaction t(db);
    int newId = 0;
    if (a.finaId == 0) {
        a.finaId = newId = dm.NewId(QStringLiteral("FinaID"));
        // A new account has no earlier balance, so its whole balance is the change: a balance of
        // 200 gives an opening batch of 200.
        oldBalance = Money();
        sql::exec(db,
                  QStringLiteral("insert into dFinaInfo(FinaID, FinaTypeID, FinaName, CurBal, BankLogin, IsUpdate) "
                                 "values(?, ?, ?, 0, ?, 0)"),
                  {a.finaId, stored(a.typeId), a.name, a.bankLogin});
    } else {
        // Opening an account for editing marks it changed even when only its name changes,
        // so the next day-close starts a new balance period for it.
        sql::exec(
            db, QStringLiteral("update dFinaInfo set FinaTypeID=?, FinaName=?, BankLogin=?, IsUpdate=1 where FinaID=?"),
            {stored(a.typeId), a.name, a.bankLogin, a.finaId});
    }

    // For an edit from 100 to 150 the change is 50. An edit that leaves the balance alone writes
    // no batch.
    const Money change = a.balance - oldBalance;
    if (newId != 0 || !change.isZero()) {
        const int batchNo = dm.NewId(QStringLiteral("BatchNo"));
        const bool opening = newId != 0;
        const QDateTime when = opening ? QDateTime(QDate(2009, 1, 1), QTime(0, 0))
                                       : QDateTime::currentDateTime().addMSecs(-QTime::currentTime().msec());
        // Through the common writer, so that batches dated later than the change (entries
        // recorded ahead of time) carry it as well.
        WriteBatch(db, {a.finaId, batchNo, Money(), when, change, when}, [&](Money running) {
            sql::exec(db,
                      QStringLiteral("insert into tFinaBatch(FinaID, BatchNo, OccurBal, CurBal, BatchName, "
                                     "FinaItemType, BusiDate) values(?, ?, ?, ?, ?, 0, ?)"),
                      {a.finaId, batchNo, change.toVariant(), running.toVariant(),
                       opening ? QStringLiteral("开户") : QStringLiteral("修改余额"), sql::dateTimeText(when)});
            // This is read before the detail insert, so it is the batch row's ID, not the line's.
            const int id = sql::scalar(db, QStringLiteral("select last_insert_rowid()")).toInt();
            sql::exec(
                db,
                QStringLiteral("insert into tFinaDetail(BatchNo, OccurBal, FinaItemID, RecNo) values(?, ?, 999999, 1)"),
                {batchNo, change.toVariant()});
            return id;
        });
        if (!opening)
            sql::exec(db, QStringLiteral("update dFinaInfo set IsUpdate=1 where FinaID=?"), {a.finaId});
    }
    // Only a new account gets IsUpdate cleared and a first balance period. That period begins
    // today at the balance rounded to two decimals and ends on the fixed far date.
    if (newId != 0) {
        sql::exec(db, QStringLiteral("update dFinaInfo set IsUpdate=0 where FinaID=?"), {a.finaId});
        sql::exec(
            db,
            QStringLiteral(
                "insert into tFinaBal(FinaID, BeginDate, BeginBal, EndDate) values(?, ?, ?, '2050-12-31 00:00:00')"),
            {a.finaId, sql::dateText(today), a.balance.rounded(2).toVariant()});
    }
    t.commit();
    return newId;
}

void Accounts::DeleteAccount(const QSqlDatabase &db, int finaId)
{
    DbTransaction t(db);
    // Stock and detail lines are found through their batches, so they must go before the account's
    // tFinaBatch rows do; otherwise nothing would reach them any more.
    sql::exec(db,
              QStringLiteral("delete from tStockDetail as a where exists(select 1 from tFinaBatch b "
                             "where a.BatchNo=b.BatchNo and b.FinaID=?)"),
              {finaId});
    sql::exec(db,
              QStringLiteral("delete from tFinaDetail as a where exists(select 1 from tFinaBatch b "
                             "where a.BatchNo=b.BatchNo and b.FinaID=?)"),
              {finaId});
    sql::exec(db, QStringLiteral("delete from tFinaBatch where FinaID=?"), {finaId});
    sql::exec(db, QStringLiteral("delete from dFinaInfo where FinaID=?"), {finaId});
    t.commit();
}

} // namespace lumeno
