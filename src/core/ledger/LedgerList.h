#pragma once
// The ledger list of the bookkeeping page: its five views, the amounts computed per row,
// the totals text under it, and the detail lines of the current batch.

#include "core/data/BusinessKind.h"
#include "core/data/Money.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace lumeno {

struct LedgerRow {
    int id = 0;
    int batchNo = 0;
    QDateTime occurDate;
    int finaId = 0;
    Money occurBal;
    Money curBal;
    QString memo;
    QString batchName;
    QDateTime busiDate;
    BusinessKind kind = BusinessKind::System;
    int speciId = 0;
    QString finaName;
    // Each deposit, withdrawal, loan and borrowing counts once: only the side written
    // with that kind and name qualifies.
    Money amtGet, amtPay, amtBankSave, amtBankTake, amtPreOut, amtPreIn;
};

struct DetailLine {
    int id = 0;
    int recNo = 0;
    int categoryId = 0;
    QString categoryName;
    QString memo;
    Money amount;
};

struct StockLine {
    int id = 0;
    int recNo = 0;
    QString stockNo;
    QString stockName;
    qint64 quantity = 0;
    Money price;
    Money amount;
    Money fare;
};

class LedgerList
{
public:
    static constexpr int FilterCount = 5;
    static QString filterName(int filter); // "今天记录的账目" ...
    static QString filterItem(int filter); // "今天记录" ... (the group bar items)

    // The batches of a view, in business-date order; `today` fixes what "today" means.
    static QList<LedgerRow> Read(const QSqlDatabase &db, int filter, const QDate &today = QDate::currentDate());

    static QString typeText(BusinessKind kind); // "系统", "收入", "支出" or empty
    static QString totalsText(const QList<LedgerRow> &rows);

    // Editing and adjustment need a batch that is not a system batch or a repayment.
    static bool canEdit(const LedgerRow &row);
    // Deleting needs a batch that is not a system batch.
    static bool canDelete(const LedgerRow &row) { return row.kind != BusinessKind::System; }

    static QList<DetailLine> DetailLines(const QSqlDatabase &db, int batchNo);
    static QList<StockLine> StockLines(const QSqlDatabase &db, int batchNo);
    // "合计金额: %s 元"
    static QString detailTotalLabel(const QList<DetailLine> &lines);

    static void SaveMemo(const QSqlDatabase &db, int batchId, const QString &memo);
};

} // namespace lumeno
