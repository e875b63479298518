#pragma once
// The tables that bills and statements brought into the book need: each import with the
// entries it made (source and external transaction number), the accounts the bills'
// payment methods stand for, the category rules learned from the user, and the column
// templates of bank statements.

#include <QSqlDatabase>
#include <QString>

namespace lumeno {

class ImportSchema
{
public:
    // The schema version that brought these tables.
    static QString version() { return QStringLiteral("1.2"); }
    // Creates whatever of them is missing; safe on any book.
    static void CreateImportTables(const QSqlDatabase &db);
    // True when the book has them.
    static bool Present(const QSqlDatabase &db);
};

} // namespace lumeno
