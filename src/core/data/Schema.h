#pragma once
// Owns the book's schema: creating a new data file with the rows a usable book needs,
// and bringing a file of an older schema version up to the current one.

#include <QDate>
#include <QSqlDatabase>
#include <QString>

namespace lumeno {

class Schema
{
public:
    static QString currentVersion() { return QStringLiteral("1.2"); }
    static QString defaultTitle() { return QStringLiteral("Lumeno"); }
    // The category of the single line of the opening, balance-change and adjustment
    // batches. Its type is none of income (1), expense (2) or both (3), so no list a user
    // picks or edits categories from ever offers it, while the lines that name it still show.
    static int systemCategoryId() { return 999999; }
    static int systemCategoryType() { return 0; }

    // Every table, index and the view of the current version.
    static void CreateTables(const QSqlDatabase &db);
    // Columns the program added to the schema of its version; safe to run on any file.
    static void EnsureColumns(const QSqlDatabase &db);
    // Links repayments recorded before repayments kept their loan, where the loan is
    // unambiguous; the others stay unlinked.
    static void LinkEarlierRepayments(const QSqlDatabase &db);
    // Indexes the ledger statements rely on; safe to run on any version.
    static void EnsureIndexes(const QSqlDatabase &db);
    // The rows of a new book: settings, account types, categories, stock directory.
    // The login password is stored by whoever owns it; `storedPassword` is written as given.
    static void Seed(const QSqlDatabase &db, const QDate &today, const QString &storedPassword);

    // Creates a new book at `path` unless a file is there already. The file appears
    // whole or not at all. Returns false with a message on failure.
    static bool CreateDataFile(const QString &path, const QString &storedPassword, QString *error);

    // True when `version` needs the upgrade statements: it compares lower than the
    // current version as text.
    static bool NeedsUpgrade(const QString &version);
    // True when `version` compares lower than `step` as text: the step's statements run.
    static bool Below(const QString &version, const QString &step);
    // Runs the upgrade when SqlVer is not current, all in one transaction, and sets
    // SqlVer to the current version. `programPath` decides the title. Whatever the
    // version, it also gives the system category its own type. Throws DbError.
    // Returns true when SqlVer was changed.
    static bool Upgrade(const QSqlDatabase &db, const QString &programPath);
};

} // namespace lumeno
