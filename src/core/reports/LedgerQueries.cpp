#include "core/reports/LedgerQueries.h"

#include "core/data/Sql.h"
#include "core/ledger/KindTotals.h"

#include <QHash>

namespace lumeno {

namespace {

Money onlyIf(bool condition, Money m)
{
    return condition ? m : Money();
}

// A period of whole days as the two bounds of a half-open range, so that an entry made
// in the last second of the last day, fractions included, still belongs to it.
QVariantList period(const QDate &from, const QDate &to)
{
    return {sql::dateText(from), sql::dateText(to.addDays(1))};
}

const QString kBatchSelect = QStringLiteral(
    "select a.ID, a.BatchNo, a.BusiDate, a.BatchName, a.FinaItemType, a.OccurBal, a.CurBal, a.MyMemo, b.FinaName "
    "from tFinaBatch a inner join dFinaInfo b on a.FinaID=b.FinaID ");

QList<QueryBatch> readBatches(QSqlQuery &q)
{
    QList<QueryBatch> rows;
    while (q.next()) {
        QueryBatch r;
        r.id = q.value(0).toInt();
        r.batchNo = q.value(1).toInt();
        r.busiDate = sql::parseDateTime(q.value(2));
        r.batchName = q.value(3).toString();
        r.kind = businessKindFromStored(q.value(4).toInt());
        r.occurBal = Money::fromVariant(q.value(5));
        r.curBal = Money::fromVariant(q.value(6));
        r.memo = q.value(7).toString();
        r.finaName = q.value(8).toString();
        rows.append(r);
    }
    return rows;
}

QHash<int, QString> namesById(const QSqlDatabase &db, const QString &statement)
{
    QHash<int, QString> names;
    QSqlQuery q = sql::exec(db, statement);
    while (q.next())
        names.insert(q.value(0).toInt(), q.value(1).toString());
    return names;
}

} // namespace

Money QueryBatch::moneyGet() const
{
    return onlyIf(kind == BusinessKind::Income, occurBal);
}
Money QueryBatch::moneyPay() const
{
    return onlyIf(kind == BusinessKind::Expense, occurBal);
}
Money QueryBatch::bankSave() const
{
    return onlyIf(kind == BusinessKind::Deposit && batchName == QStringLiteral("存款业务"), occurBal);
}
Money QueryBatch::bankTake() const
{
    return onlyIf(kind == BusinessKind::Withdrawal && batchName == QStringLiteral("取款业务"), occurBal);
}
Money QueryBatch::preOut() const
{
    return onlyIf(kind == BusinessKind::Lending && batchName == QStringLiteral("借出业务"), occurBal);
}
Money QueryBatch::preIn() const
{
    return onlyIf(kind == BusinessKind::Borrowing && batchName == QStringLiteral("借入业务"), occurBal);
}

QString LedgerQueries::LikePattern(const QString &text)
{
    return QLatin1Char('%') + text.trimmed() + QLatin1Char('%');
}

QList<QueryBatch> LedgerQueries::QueryAccountChanges(const QSqlDatabase &db, const AccountChoice &account,
                                                     const QDate &from, const QDate &to, const QString &text)
{
    const QString pattern = LikePattern(text);
    QVariantList binds = {account.pattern};
    binds << period(from, to) << pattern << pattern;
    QSqlQuery q = sql::exec(
        db,
        kBatchSelect
            + QStringLiteral(
                "where a.FinaID like ? and a.BusiDate>=? and a.BusiDate<? and (a.BatchName like ? or a.MyMemo like ?) "
                "order by a.BusiDate, a.ID"),
        binds);
    return readBatches(q);
}

QList<CategoryLine> LedgerQueries::QueryByCategory(const QSqlDatabase &db, const CategoryChoice &category,
                                                   const QDate &from, const QDate &to, const QString &memo)
{
    // The condition is one of three fixed texts; the category's number is bound.
    QString condition;
    QVariantList binds;
    switch (category.scope) {
    case CategoryChoice::Scope::All: condition = QStringLiteral("1=1"); break;
    case CategoryChoice::Scope::Group:
        condition = QStringLiteral("c.RecNo=?");
        binds << category.id;
        break;
    case CategoryChoice::Scope::Item:
        condition = QStringLiteral("c.FinaItemID=?");
        binds << category.id;
        break;
    }
    binds << period(from, to) << LikePattern(memo);
    // A year holds thousands of lines but only a few dozen category and account names:
    // the lines carry the numbers, and each name is read once and shared by its lines.
    const QHash<int, QString> itemNames
        = namesById(db, QStringLiteral("select FinaItemID, FinaItemName from dFinaItemInfo"));
    const QHash<int, QString> accountNames = namesById(db, QStringLiteral("select ID, FinaName from dFinaInfo"));
    // Lines of one batch stay together, in their own order, so a batch's repeated cells
    // can be left blank after its first row. The batches of the period are read first
    // (cross join fixes the order): started from a category, the planner would read
    // every line of it in the whole book.
    QSqlQuery q = sql::exec(
        db,
        QStringLiteral("select a.BatchNo, a.BatchName, a.BusiDate, c.FinaItemID, b.OccurBal, b.MyMemo, d.ID, a.CurBal, "
                       "a.FinaItemType, b.RecNo from tFinaBatch a "
                       "cross join tFinaDetail b on a.BatchNo=b.BatchNo "
                       "inner join dFinaItemInfo c on b.FinaItemID=c.FinaItemID "
                       "inner join dFinaInfo d on a.FinaID=d.FinaID "
                       "where %1 and a.BusiDate>=? and a.BusiDate<? and b.MyMemo like ? "
                       "order by a.BusiDate, a.BatchNo, b.RecNo, b.ID")
            .arg(condition),
        binds);
    QList<CategoryLine> rows;
    int previousBatch = -1;
    // A batch's lines follow each other with the same date: turning a text into a local
    // time asks the system's time zone each time, so an equal text takes the time before.
    QString previousDateText;
    QDateTime previousDate;
    while (q.next()) {
        CategoryLine &r = rows.emplace_back();
        r.batchNo = q.value(0).toInt();
        r.batchName = q.value(1).toString();
        QString dateText = q.value(2).toString();
        if (rows.size() == 1 || dateText != previousDateText) {
            previousDate = sql::parseDateTime(dateText);
            previousDateText = std::move(dateText);
        }
        r.busiDate = previousDate;
        r.itemName = itemNames.value(q.value(3).toInt());
        r.amount = Money::fromVariant(q.value(4));
        r.memo = q.value(5).toString();
        r.finaName = accountNames.value(q.value(6).toInt());
        r.curBal = Money::fromVariant(q.value(7));
        r.kind = businessKindFromStored(q.value(8).toInt());
        r.recNo = q.value(9).toInt();
        r.firstOfBatch = r.batchNo != previousBatch;
        previousBatch = r.batchNo;
    }
    return rows;
}

QList<QueryBatch> LedgerQueries::QueryByKind(const QSqlDatabase &db, BusinessKind kind, const QDate &from,
                                             const QDate &to)
{
    // The kind is kept off its index: a kind is a large part of the book, the period a
    // small one.
    QVariantList binds = {stored(kind)};
    binds << period(from, to);
    QSqlQuery q = sql::exec(
        db,
        kBatchSelect
            + QStringLiteral("where +a.FinaItemType=? and a.BusiDate>=? and a.BusiDate<? order by a.BusiDate, a.ID"),
        binds);
    return readBatches(q);
}

QList<QueryBatch> LedgerQueries::QueryDay(const QSqlDatabase &db, const QDate &day)
{
    QSqlQuery q
        = sql::exec(db, kBatchSelect + QStringLiteral("where a.BusiDate>=? and a.BusiDate<? order by a.BusiDate, a.ID"),
                    period(day, day));
    return readBatches(q);
}

QList<BatchLine> LedgerQueries::LoadBatchLines(const QSqlDatabase &db, int batchNo)
{
    QList<BatchLine> lines;
    QSqlQuery q = sql::exec(db,
                            QStringLiteral("select a.RecNo, b.FinaItemName, a.MyMemo, a.OccurBal "
                                           "from tFinaDetail a inner join dFinaItemInfo b on a.FinaItemID=b.FinaItemID "
                                           "where a.BatchNo=? order by a.RecNo, a.ID"),
                            {batchNo});
    while (q.next())
        lines.append(
            {q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), Money::fromVariant(q.value(3))});
    return lines;
}

QString LedgerQueries::ChangesSummary(const QList<QueryBatch> &rows)
{
    KindTotals t;
    for (const QueryBatch &r : rows) {
        t.get += r.moneyGet();
        t.pay += r.moneyPay();
        t.bankSave += r.bankSave();
        t.bankTake += r.bankTake();
        t.preOut += r.preOut();
        t.preIn += r.preIn();
    }
    return t.text();
}

QString LedgerQueries::CategorySummary(const QList<CategoryLine> &rows)
{
    Money a, b;
    for (const CategoryLine &r : rows) {
        if (r.hasGet())
            a += r.amount;
        else if (r.hasPay())
            b += r.amount;
    }
    return QStringLiteral("收入:%1元 支出:%2元 结余:%3元")
        .arg(a.toShortString(), b.abs().toShortString(), (a - b).toShortString());
}

QString LedgerQueries::KindSummary(const QList<QueryBatch> &rows)
{
    Money sum;
    for (const QueryBatch &r : rows)
        sum += r.occurBal;
    return QStringLiteral("合计金额: %1 元").arg(sum.toShortString());
}

QList<BusinessKind> LedgerQueries::KindCodes()
{
    using K = BusinessKind;
    return {K::Income,        K::Expense,         K::Deposit,   K::Withdrawal,    K::Lending, K::Borrowing,
            K::LendingRepaid, K::BorrowingRepaid, K::StockSale, K::StockPurchase, K::System};
}

QString LedgerQueries::KindName(BusinessKind kind)
{
    static const QStringList names
        = {QStringLiteral("系统"),     QStringLiteral("收入"), QStringLiteral("支出"), QStringLiteral("存款"),
           QStringLiteral("取款"),     QStringLiteral("借出"), QStringLiteral("借入"), QStringLiteral("借出归还"),
           QStringLiteral("借入归还"), QStringLiteral("卖股"), QStringLiteral("买股")};
    return names.value(stored(kind));
}

} // namespace lumeno
