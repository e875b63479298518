#pragma once
// A recurring entry: the income, expense or transfer it writes, its rule, and how many of
// its occurrences are handled (posted or skipped); stored, listed, paused and removed
// here. Removing one leaves the entries it posted in the ledger.

#include "core/data/BusinessKind.h"
#include "core/data/Money.h"
#include "core/data/SpecialKind.h"
#include "core/recurring/RecurRule.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QTime>
#include <optional>

namespace lumeno {

struct RecurLine {
    int categoryId = 0;
    Money amount;
    QString memo;
};

struct RecurTemplate {
    int id = 0; // 0 until stored
    // Income or Expense for an entry with lines; for a transfer, loan or repayment `prop`
    // names the business and `kind` is not used.
    BusinessKind kind = BusinessKind::Expense;
    std::optional<SpecialKind> prop;
    int finaId = 0;
    int finaId2 = 0; // transfers: the second account
    Money amount;    // transfers: the amount; entries with lines: their sum
    QString name;    // the entry's "项目"; for a transfer, the name it is listed under
    QString memo;
    QList<RecurLine> lines;
    RecurRule rule;
    QTime time = QTime(8, 0); // the time of day the posted entries carry
    int handled = 0;          // occurrences posted or skipped, from the first
    bool autoPost = false;
    bool paused = false;

    bool isTransfer() const { return prop.has_value(); }
    // The next occurrence to handle; nullopt once the rule has ended.
    std::optional<QDate> nextDue() const { return rule.occurrence(handled); }
    // "收入", "支出" or the business's caption ("存款业务" ...).
    QString kindText() const;
    // The accounts as listed: "钱包" or "钱包 → 工资卡".
    QString accountsText(const QSqlDatabase &db) const;
};

class RecurTemplates
{
public:
    static QList<RecurTemplate> All(const QSqlDatabase &db);
    static std::optional<RecurTemplate> Load(const QSqlDatabase &db, int id);

    // A message saying what keeps the template from being stored, or empty.
    static QString Problem(const QSqlDatabase &db, const RecurTemplate &t);
    // Inserts or rewrites the template and its lines in one transaction and returns its
    // id. An edited rule starts again after the last occurrence already handled, so no
    // date is ever posted twice. Throws DbError.
    static int Save(const QSqlDatabase &db, RecurTemplate &t);
    static void SetPaused(const QSqlDatabase &db, int id, bool paused);
    // The template, its lines and its record of handled occurrences; the entries it
    // posted stay.
    static void Remove(const QSqlDatabase &db, int id);

    // A template that repeats the ledger entry `batchId` (a row of tFinaBatch) every month
    // from the month after it; nullopt, with `problem` set, for an entry of another kind.
    static std::optional<RecurTemplate> FromEntry(const QSqlDatabase &db, int batchId, QString *problem = nullptr);
    static QString notRepeatableText() { return QStringLiteral("只有收入、支出、存取款和借还款可以设为周期记账!"); }
};

} // namespace lumeno
