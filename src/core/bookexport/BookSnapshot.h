#pragma once
// One consistent picture of the book for an export: accounts, categories, batches in
// time order with their detail and stock lines, read inside one read transaction and
// never written back.

#include "core/data/AccountType.h"
#include "core/data/BusinessKind.h"
#include "core/data/Money.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace lumeno {

struct SnapshotAccount {
    int finaId = 0;
    AccountType type = AccountType::Cash;
    QString name;
};

struct SnapshotCategory {
    int id = 0;
    int group = 0; // the parent's id; 0 at the top level
    QString name;
};

struct SnapshotLine {
    int categoryId = 0;
    Money amount; // as stored: positive in income and expense batches alike
    QString memo;
};

struct SnapshotStockLine {
    QString code;
    QString name;
    qint64 quantity = 0;
    Money price;
    Money amount; // quantity × price, fees not included
    Money fee;
};

struct SnapshotBatch {
    int id = 0;
    int batchNo = 0;
    int speciId = 0;
    int finaId = 0;
    BusinessKind kind = BusinessKind::System;
    QDateTime when;
    QString name; // 项目
    QString memo;
    Money amount;     // signed: positive into the account
    Money runningBal; // the account's balance just after the batch, as the book keeps it
    int firstLine = 0; // range in BookSnapshot::lines
    int lineCount = 0;
    int firstStock = 0; // range in BookSnapshot::stockLines
    int stockCount = 0;
};

class BookSnapshot
{
public:
    // Called with the number of batches read so far and the total; false stops the reading.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    // Reads the whole book inside one read transaction. Throws DbError.
    static BookSnapshot Read(const QSqlDatabase &db, const Progress &progress = {});

    QList<SnapshotAccount> accounts; // by FinaID
    QHash<int, SnapshotCategory> categories;
    QList<SnapshotBatch> batches; // by business date, then recording order
    QList<SnapshotLine> lines;
    QList<SnapshotStockLine> stockLines;
    bool stopped = false; // the progress asked to stop

    const SnapshotAccount *account(int finaId) const;
    // "组:科目" for a sub-category, the name alone at the top level; empty when unknown.
    QStringList categoryPath(int id) const;

    // The opening batch an account gets when it is made; balance changes share kind 0.
    static QString openingName() { return QStringLiteral("开户"); }

private:
    QHash<int, int> m_accountIndex;
};

} // namespace lumeno
