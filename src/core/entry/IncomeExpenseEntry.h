#pragma once
// One income or expense batch being recorded or edited: its fields, its lines and the
// tracked total of the changes made since it was opened, and the write that applies
// exactly that change to the account and the running balances.

#include "core/entry/BatchEntry.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace lumeno {

class TDM;

struct EntryLine {
    int id = 0;         // 0 until stored
    int categoryId = 0; // 0: no category; such a line is dropped when the batch is written, if it has no amount
    QString memo;
    Money amount;
    Money amountAtEditStart;
};

class IncomeExpenseEntry : public BatchEntry
{
public:
    explicit IncomeExpenseEntry(TDM &dm);

    // Kind-dependent settings.
    static QString title(BusinessKind kind);       // "收 入 管 理" / "支 出 管 理"
    static QString defaultName(BusinessKind kind); // "新收入" / "新支出"
    static QString memoPresets(BusinessKind kind); // "FinaGet" / "FinaPay"
    static QString namePresets(BusinessKind kind); // "BatchNameGet" / "BatchNamePay"
    static int accountSlot(BusinessKind kind) { return kind == BusinessKind::Income ? 0 : 1; }
    static QString noAccountWarning() { return QStringLiteral("请在[我的账户]-->[账户管理]处，先登记账户!"); }
    static QString noLineWarning() { return QStringLiteral("没有记账的数据! 请先录入!!"); }
    static QString uncategorisedWarning(int lineNumber)
    {
        return QStringLiteral("第%1行还没有选择科目!").arg(lineNumber);
    }

    // False, with the warning shown, when there is no account of types 1 to 3.
    // `firstCategory` is the category a new line takes.
    bool OpenNew(BusinessKind kind, int firstCategory);
    bool OpenEdit(int batchNo);
    void Close();

    const QList<EntryLine> &lines() const { return m_lines; }
    int AddLine(int categoryId);
    // Saving a line's amount adds its change to the tracked total. An amount beyond the
    // limit, or a total that does not fit, throws MoneyOverflow and changes nothing.
    void SetLineAmount(int index, Money amount);
    void SetLineCategory(int index, int categoryId);
    void SetLineMemo(int index, const QString &memo);
    void RemoveLine(int index);

    Money trackedTotal() const { return m_tracked; }
    // "%s 元" with |old amount| + tracked total.
    QString totalLabel() const;

    // Writes the batch in one transaction and posts the ledger-refresh notice; nothing
    // held here changes unless the write commits. False, with the warning shown, when
    // there is no line to write or a line has an amount but no category.
    bool Post();
    // The line (from 0) the last refused Post asked to be given a category; -1 if none.
    int refusedLine() const { return m_refusedLine; }

private:
    Money m_tracked;
    QList<EntryLine> m_lines;
    int m_refusedLine = -1;
};

} // namespace lumeno
