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
    Duplicate,         // 重复: the same payment (number, direction, amount and time) is in the book or the file
    PossibleDuplicate, // 可能重复: same day (±1), amount and account, or a number the book has with other figures; left out unless ticked
    Skipped,           // 跳过: with the reason
    Unconfirmed,       // 待确认: dated after today; left out unless ticked
};

enum class EntryShape {
    None,
    Income,
    Expense,
    Refund,   // money back for an expense in the book: a negative line on its category
    Transfer, // between two of the user's accounts
};

struct PlannedRow {
    // What the entry moves: a transfer carries the amount less the fee the bill states.
    Money moved() const { return shape == EntryShape::Transfer ? row.amount - row.fee : row.amount; }
    // Whether the row waits for the user's tick.
    bool tickable() const { return state == RowState::PossibleDuplicate || state == RowState::Unconfirmed; }

    BillRow row;
    RowState state = RowState::New;
    QString reason;
    bool chosen = false;
    EntryShape shape = EntryShape::None;
    int finaId = 0;       // the account; for a transfer the paying one
    int toFinaId = 0;     // a transfer's receiving account
    int categoryId = 0;   // 0: "待分类"
    QString categoryFrom; // "手选", "文件", "规则", "常用", "原支出" or empty for "待分类"
    QString unmapped;     // the transfer side no account is chosen for yet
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
    int defaultAccount = 0; // for rows whose own payment method maps to no account; remembered
    // Payment methods and transfer sides → account. A row's own payment method without
    // one goes to the default account; the other side of a transfer never does.
    QHash<QString, int> methodAccounts;
    QHash<int, int> categoryByLine;     // line → category chosen by hand
    QList<CategoryRule> newRules;       // corrections kept as rules
    QSet<int> tickedLines;              // possible duplicates and unconfirmed rows the user wants written
};

class ImportPlan
{
public:
    static QString uncategorisedName() { return QStringLiteral("待分类"); }
    static QString stateText(RowState s); // "新", "重复", "可能重复", "跳过", "待确认"
    static QString feeCategoryName() { return QStringLiteral("手续费"); }

    // The remembered method accounts, for a fresh set of choices.
    static QHash<QString, int> RememberedMethods(const QSqlDatabase &db);
    // The default account chosen at the last import; 0 when none is remembered.
    static int RememberedDefault(const QSqlDatabase &db);
    static QList<CategoryRule> Rules(const QSqlDatabase &db);

    // `today` decides which rows are dated in the future.
    static ImportPlan Build(const QSqlDatabase &db, const BillRead &read, const ImportChoices &choices,
                            const QDate &today = QDate::currentDate());

    const BillRead &read() const { return m_read; }
    const QList<PlannedRow> &rows() const { return m_rows; }
    const ImportChoices &choices() const { return m_choices; }
    // Every payment method and transfer side the bill names, in order of appearance.
    QStringList methods() const { return m_methods; }
    // The transfer sides that rows wait for an account for.
    QStringList unmapped() const;

    int toWrite() const;
    int duplicates() const; // 重复 and 可能重复 not ticked
    int skipped() const;    // skipped rows, rows that could not be read, unconfirmed rows not ticked
    // "读取 N 行：导入 M，重复 D，跳过 S"; a dry run says "将导入". A note follows when
    // the file holds more lines of data than rows were read.
    QString summary(int imported, bool dryRun = false) const;
    // One line per skipped or refused row: "第 L 行：reason".
    QStringList skippedLines() const;

private:
    BillRead m_read;
    ImportChoices m_choices;
    QList<PlannedRow> m_rows;
    QStringList m_methods;
    friend class PlanBuilder;
};

} // namespace lumeno
