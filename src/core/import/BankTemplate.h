#pragma once
// Any bank's CSV or TSV statement: the table found in the file (separator and header row
// detected), a named template saying which column holds what, kept in the book and
// offered again for a file with the same header, and the rows read through it.

#include "core/import/BillReader.h"

#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <optional>

namespace lumeno {

// A statement's table: its header, and the text its rows are read from as they are needed.
struct BankTable {
    QStringList header;
    int headerLine = 0;
    QString text;
    QChar delimiter = QLatin1Char(',');
    QString headerKey() const; // the header's names, trimmed, joined by "|"
};

struct BankTemplate {
    enum Role { Date, Amount, Debit, Credit, Counterparty, Memo, ExternalId, Balance, RoleCount };
    static QString roleText(Role r); // "日期", "金额（正收负支）", "支出金额", …

    int id = 0;
    QString name;
    QString headerKey;
    int columns[RoleCount] = {-1, -1, -1, -1, -1, -1, -1, -1}; // column index per role; -1 none
    DayOrder dayOrder = DayOrder::Unknown;

    // A template can read rows when it has a date and either an amount or a debit/credit pair.
    bool usable() const;
    QString toJson() const;
    static std::optional<BankTemplate> fromJson(const QString &json);
};

class BankStatement
{
public:
    // The table of a separated-value text; nullopt when the text holds none.
    static std::optional<BankTable> Table(const QString &text);
    // The rows read through the template; `source` keeps external numbers of one bank apart.
    // With `most`, only that many rows of the table's body are read (a sample).
    static BillRead Read(const BankTable &table, const BankTemplate &t, int most = 0);

    static QList<BankTemplate> Templates(const QSqlDatabase &db);
    // The saved template for this header, if any.
    static std::optional<BankTemplate> Matching(const QSqlDatabase &db, const QString &headerKey);
    // Saves under the template's name, replacing a template of the same name. Returns its id.
    static int Save(const QSqlDatabase &db, const BankTemplate &t);
};

} // namespace lumeno
