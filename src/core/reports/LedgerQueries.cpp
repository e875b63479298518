#include "core/reports/LedgerQueries.h"

#include "core/data/Sql.h"
#include "core/ledger/KindTotals.h"
#include "core/reports/ReportPeriod.h"

#include <QHash>

#include <algorithm>
#include <numeric>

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
    return ReportPeriod{from, to}.binds();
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
    QVariantList binds = period(from, to);
    // The condition is one of three fixed texts; the category's number is bound.
    QString condition;
    switch (category.scope) {
    case CategoryChoice::Scope::All: break;
    case CategoryChoice::Scope::Group:
        condition = QStringLiteral("and b.FinaItemID in (select FinaItemID from dFinaItemInfo where RecNo=?) ");
        binds << category.id;
        break;
    case CategoryChoice::Scope::Item:
        condition = QStringLiteral("and b.FinaItemID=? ");
        binds << category.id;
        break;
    }
    // Lines are mostly written without a memo, stored as no value: an empty filter asks
    // for no memo at all and so keeps them; a typed one keeps its like meaning.
    if (!memo.trimmed().isEmpty()) {
        condition += QStringLiteral("and b.MyMemo like ? ");
        binds << LikePattern(memo);
    }
    // A year holds thousands of lines but only a few dozen category and account names:
    // the lines carry the numbers, and each name is read once and shared by its lines. A
    // line whose category or account is not there is left out, as a join would.
    const QHash<int, QString> itemNames
        = namesById(db, QStringLiteral("select FinaItemID, FinaItemName from dFinaItemInfo"));
    const QHash<int, QString> accountNames = namesById(db, QStringLiteral("select FinaID, FinaName from dFinaInfo"));
    // The batches of the period are read first (cross join fixes the order): started from
    // a category, the planner would read every line of it in the whole book. The date
    // index gives them in date order without a sort; the order within a date and within a
    // batch is put right below, where it is needed at all.
    QSqlQuery q = sql::exec(db,
                            QStringLiteral("select a.BatchNo, a.BatchName, a.BusiDate, b.FinaItemID, b.OccurBal, "
                                           "b.MyMemo, a.FinaID, a.CurBal, a.FinaItemType, b.RecNo, b.ID "
                                           "from tFinaBatch a cross join tFinaDetail b on a.BatchNo=b.BatchNo "
                                           "where a.BusiDate>=? and a.BusiDate<? %1order by a.BusiDate")
                                .arg(condition),
                            binds);
    struct Key {
        int date; // the rank of the date among the period's dates
        int batchNo;
        int recNo;
        qint64 id;
        auto operator<=>(const Key &) const = default;
    };
    QList<CategoryLine> rows;
    QList<Key> keys;
    bool ordered = true;
    // A batch's lines follow each other with the same date: turning a text into a local
    // time asks the system's time zone each time, so an equal text takes the time before.
    QString previousDateText;
    QDateTime previousDate;
    int dateRank = -1;
    while (q.next()) {
        const auto item = itemNames.constFind(q.value(3).toInt());
        const auto account = accountNames.constFind(q.value(6).toInt());
        if (item == itemNames.cend() || account == accountNames.cend())
            continue;
        CategoryLine &r = rows.emplace_back();
        r.batchNo = q.value(0).toInt();
        r.batchName = q.value(1).toString();
        QString dateText = q.value(2).toString();
        if (dateRank < 0 || dateText != previousDateText) {
            previousDate = sql::parseDateTime(dateText);
            previousDateText = std::move(dateText);
            ++dateRank;
        }
        r.busiDate = previousDate;
        r.itemName = *item;
        r.amount = Money::fromVariant(q.value(4));
        r.memo = q.value(5).toString();
        r.finaName = *account;
        r.curBal = Money::fromVariant(q.value(7));
        r.kind = businessKindFromStored(q.value(8).toInt());
        r.recNo = q.value(9).toInt();
        keys.append({dateRank, r.batchNo, r.recNo, q.value(10).toLongLong()});
        ordered = ordered && (keys.size() == 1 || keys[keys.size() - 2] < keys.last());
    }
    // Batches of one date by number, lines of one batch by their own order.
    if (!ordered) {
        QList<qsizetype> order(rows.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&keys](qsizetype x, qsizetype y) { return keys[x] < keys[y]; });
        QList<CategoryLine> sorted;
        sorted.reserve(rows.size());
        for (const qsizetype i : std::as_const(order))
            sorted.append(std::move(rows[i]));
        rows = std::move(sorted);
    }
    // The following rows of a batch leave its date, name, account and balance blank.
    for (qsizetype i = 0; i < rows.size(); ++i)
        rows[i].firstOfBatch = i == 0 || rows[i].batchNo != rows[i - 1].batchNo;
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
