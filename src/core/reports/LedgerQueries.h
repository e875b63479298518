#pragma once
// The four ledger queries of the 查询统计 page (changes of accounts over a period,
// detail lines of a category, entries of one business kind, all entries of one day),
// the amounts worked out per row, and the summary line under each grid. Every value
// travels as a bound parameter; the statements are fixed texts.

#include "core/data/BusinessKind.h"
#include "core/data/Money.h"
#include "core/reports/QueryChoices.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace lumeno {

// One entry (batch) as 账户变动查询, 按业务查询 and 历史交易查询 list it.
struct QueryBatch {
    int id = 0;
    int batchNo = 0;
    QDateTime busiDate;
    QString batchName;
    BusinessKind kind = BusinessKind::System;
    Money occurBal;
    Money curBal;
    QString memo;
    QString finaName;

    // 收入 and 支出 of the grid: the amount on the one side its sign puts it (a zero
    // amount counts as income), nothing on the other.
    bool isIncome() const { return occurBal >= Money(); }
    // The parts of the summary line: each deposit, withdrawal, loan and borrowing counts
    // once, on the side written with that kind and name.
    Money moneyGet() const;
    Money moneyPay() const;
    Money bankSave() const;
    Money bankTake() const;
    Money preOut() const;
    Money preIn() const;
};

// One detail line as 指定科目查询 lists it.
struct CategoryLine {
    int batchNo = 0;
    QString batchName;
    QDateTime busiDate;
    QString itemName;
    Money amount; // as entered: positive for income and expense alike
    QString memo;
    QString finaName;
    Money curBal;
    BusinessKind kind = BusinessKind::System;
    int recNo = 0;
    // The first row of its batch; the following rows of the same batch leave the
    // batch's date, name, account and balance blank.
    bool firstOfBatch = true;

    // 收入 for odd kinds, 支出 for even kinds but the system's; nothing for the system kind.
    bool hasGet() const { return stored(kind) % 2 == 1; }
    bool hasPay() const { return kind != BusinessKind::System && stored(kind) % 2 == 0; }
};
} // namespace lumeno
// A year of lines is tens of thousands of rows: a growing list moves them as plain bytes.
Q_DECLARE_TYPEINFO(lumeno::CategoryLine, Q_RELOCATABLE_TYPE);
namespace lumeno {

struct BatchLine {
    int recNo = 0;
    QString itemName;
    QString memo;
    Money amount;
};

class LedgerQueries
{
public:
    // `from` and `to` are whole days: the period runs from the start of the first to the
    // end of the last. Text filters match "%" + trimmed text + "%", so "%" and "_" typed
    // keep their meaning; here an empty filter still drops rows whose texts hold no value.
    static QList<QueryBatch> QueryAccountChanges(const QSqlDatabase &db, const AccountChoice &account,
                                                 const QDate &from, const QDate &to, const QString &text);
    // An empty memo filter keeps every line, with or without a memo.
    static QList<CategoryLine> QueryByCategory(const QSqlDatabase &db, const CategoryChoice &category,
                                               const QDate &from, const QDate &to, const QString &memo);
    static QList<QueryBatch> QueryByKind(const QSqlDatabase &db, BusinessKind kind, const QDate &from, const QDate &to);
    static QList<QueryBatch> QueryDay(const QSqlDatabase &db, const QDate &day);
    static QList<BatchLine> LoadBatchLines(const QSqlDatabase &db, int batchNo);

    // " 收入:…元 支出:…元 结余:…元" and the parts that are not zero (账户变动查询, 历史交易查询).
    static QString ChangesSummary(const QList<QueryBatch> &rows);
    // "收入:…元 支出:…元 结余:…元" (指定科目查询).
    static QString CategorySummary(const QList<CategoryLine> &rows);
    // "合计金额: … 元" (按业务查询).
    static QString KindSummary(const QList<QueryBatch> &rows);
    // Before the first query.
    static QString EmptySummary() { return QStringLiteral("合计"); }

    // The business kinds of 按业务查询, in the order of its list.
    static QList<BusinessKind> KindCodes();
    static QString KindName(BusinessKind kind);

    // The like pattern of a text filter.
    static QString LikePattern(const QString &text);
};

} // namespace lumeno
