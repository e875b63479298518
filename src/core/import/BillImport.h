#pragma once
// Writing a planned import into the book, all of it or nothing, and taking a whole
// import back out; both leave every running balance, the accounts' balances and their
// changed marks as the entry dialogs would.

#include "core/import/ImportPlan.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

namespace lumeno {

class TDM;

struct PastImport {
    int id = 0;
    QDateTime when;
    QString fileName;
    QString format;
    int entries = 0;
};

class BillImport
{
public:
    // Called after each row written with (rows done, rows to write); whatever it throws
    // undoes the whole import.
    using Progress = std::function<void(int done, int total)>;

    // Writes the chosen rows in one transaction, remembers the payment methods' accounts
    // and the new rules, and posts the ledger refresh. Returns how many entries were
    // written. Throws DbError (nothing written) when the book refuses.
    static int Write(TDM &dm, const ImportPlan &plan, const QString &fileName, const Progress &progress = {});

    // Most recent first.
    static QList<PastImport> List(const QSqlDatabase &db);
    // Removes every entry of the import and the import itself in one transaction.
    static void Undo(TDM &dm, int importId);
};

} // namespace lumeno
