#pragma once
// The step from a bill's rows to the book's entries, before anything is written: each
// row's account (by its payment method), its kind (income, expense, refund, transfer),
// its proposed category, and whether the book has it already.

#include "core/data/BusinessKind.h"
#include "core/import/BillRow.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>

namespace lumeno {

enum class RowState {
    New,               // written on confirmation
    Duplicate,         // 重复: the same transaction number was imported before
    PossibleDuplicate, // 可能重复: same day (±1), amount, account and counterparty; left out unless ticked
    Skipped,           // 跳过: with the reason
};

enum class EntryShape {
    None,
    Income,
    Expense,
    Refund,   // money back for an expense in the book: a negative line on its category
    Transfer, // between two of the user's accounts
};

struct PlannedRow {
    BillRow row;
    RowState state = RowState::New;
    QString reason;
    bool chosen = false;
    EntryShape shape = EntryShape::None;
    int finaId = 0;       // the account; for a transfer the paying one
    int toFinaId = 0;     // a transfer's receiving account
    int categoryId = 0;   // 0: "待分类"
    QString categoryFrom; // "规则", "常用", "原支出", "手选" or empty for "待分类"
};

// A category rule: the counterparty, or a word of the item, names a category.
struct CategoryRule {
    enum Field { Counterparty = 1, Word = 2 };
    Field field = Counterparty;
    QString pattern;
    BusinessKind kind = BusinessKind::Expense; // the rows it applies to
    int categoryId = 0;
};

// What the user decided in the preview (or on the command line).
struct ImportChoices {
    int defaultAccount = 0;
    QHash<QString, int> methodAccounts; // payment method → account; starts as remembered
    QHash<int, int> categoryByLine;     // line → category chosen by hand
    QList<CategoryRule> newRules;       // corrections kept as rules
    QSet<int> tickedLines;              // possible duplicates the user wants written
};

class ImportPlan
{
public:
    static QString uncategorisedName() { return QStringLiteral("待分类"); }
    static QString stateText(RowState s); // "新", "重复", "可能重复", "跳过"

    // The remembered method accounts, for a fresh set of choices.
    static QHash<QString, int> RememberedMethods(const QSqlDatabase &db);
    static QList<CategoryRule> Rules(const QSqlDatabase &db);

    static ImportPlan Build(const QSqlDatabase &db, const BillRead &read, const ImportChoices &choices);

    const BillRead &read() const { return m_read; }
    const QList<PlannedRow> &rows() const { return m_rows; }
    const ImportChoices &choices() const { return m_choices; }
    // Every payment method and transfer side the bill names, in order of appearance.
    QStringList methods() const { return m_methods; }

    int toWrite() const;
    int duplicates() const; // 重复 and 可能重复 not ticked
    int skipped() const;    // skipped rows and rows that could not be read
    // "读取 N 行：导入 M，重复 D，跳过 S"
    QString summary(int imported) const;
    // One line per skipped or refused row: "第 L 行：reason".
    QStringList skippedLines() const;

private:
    BillRead m_read;
    ImportChoices m_choices;
    QList<PlannedRow> m_rows;
    QStringList m_methods;
};

} // namespace lumeno
