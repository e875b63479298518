/*
 * Creates the import tables and their indexes with statements that each do nothing when the object
 * already exists. It tells whether a book has them by looking for the tImport table alone.
 */
#include "core/data/ImportSchema.h"

#include "core/data/Sql.h"

namespace lumeno {

void ImportSchema::CreateImportTables(const QSqlDatabase &db)
{
    // The statements run in list order, and each index comes after the table it is built on, so
    // any new index must follow its table here.
    const QStringList statements = {
        QStringLiteral("create table if not exists tImport(ImportID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "ImportDate DATETIME, FileName TEXT, Source TEXT, EntryCount INTEGER DEFAULT 0)"),
        QStringLiteral("create table if not exists tImportEntry(ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "ImportID INTEGER, BatchNo INTEGER DEFAULT 0, SpeciID INTEGER DEFAULT 0, Source TEXT, "
                       "ExternalID TEXT, OrderRef TEXT, Counterparty TEXT, FinaItemID INTEGER DEFAULT 0)"),
        QStringLiteral("create index if not exists ixImportEntryExternal on tImportEntry(Source, ExternalID)"),
        QStringLiteral("create index if not exists ixImportEntryImport on tImportEntry(ImportID)"),
        QStringLiteral("create index if not exists ixImportEntryBatch on tImportEntry(BatchNo)"),
        QStringLiteral("create table if not exists dImportMethod(Method TEXT PRIMARY KEY, FinaID INTEGER)"),
        QStringLiteral("create table if not exists dImportRule(ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "MatchField INTEGER, Pattern TEXT, FinaItemType INTEGER, FinaItemID INTEGER)"),
        QStringLiteral("create table if not exists dImportTemplate(ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "TemplateName TEXT, HeaderKey TEXT, Settings TEXT)"),
    };
    // There is no enclosing transaction. Because every statement is "if not exists", running the
    // list again after a partial run only adds what is still missing.
    for (const QString &s : statements)
        sql::exec(db, s);
}

bool ImportSchema::Present(const QSqlDatabase &db)
{
    // Only tImport is looked for, so a book with tImport but without another of these tables still
    // counts as having them.
    return sql::scalar(db, QStringLiteral("select count(*) from sqlite_master where type='table' and name='tImport'"))
               .toInt()
           > 0;
}

} // namespace lumeno
