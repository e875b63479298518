#pragma once
// One income or expense batch being recorded or edited: its fields, its lines and the
// tracked total of the changes made since it was opened, and the write that applies
// exactly that change to the account and the running balances.

#include "core/data/Money.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace lumeno {

class TDM;

struct EntryLine {
    int id = 0;          // 0 until stored
    int categoryId = 0;  // 0: no category; such lines are dropped when the batch is written
    QString memo;
    Money amount;
    Money amountAtEditStart;
};

class IncomeExpenseEntry
{
public:
    explicit IncomeExpenseEntry(TDM &dm);

    // Kind-dependent settings.
    static QString title(int kind);       // "收 入 管 理" / "支 出 管 理"
    static QString defaultName(int kind); // "新收入" / "新支出"
    static QString memoPresets(int kind); // "FinaGet" / "FinaPay"
    static QString namePresets(int kind); // "BatchNameGet" / "BatchNamePay"
    static int accountSlot(int kind) { return kind == 1 ? 0 : 1; }
    static QString noAccountWarning() { return QStringLiteral("请在[我的账户]-->[账户管理]处，先登记账户!"); }
    static QString noLineWarning() { return QStringLiteral("没有记账的数据! 请先录入!!"); }

    // False, with the warning shown, when there is no account of types 1 to 3.
    // `firstCategory` is the category a new line takes.
    bool OpenNew(int kind, int firstCategory);
    bool OpenEdit(int batchNo);
    void Close();
    bool isOpen() const { return m_open; }
    bool isNew() const { return m_batchNo == 0; }

    int kind() const { return m_kind; }
    int batchNo() const { return m_batchNo; }
    Money oldAmount() const { return m_oldAmount; }

    QDateTime busiDate;
    int finaId = 0;
    QString batchName;
    QString memo;

    const QList<EntryLine> &lines() const { return m_lines; }
    int AddLine(int categoryId);
    // Saving a line's amount adds its change to the tracked total.
    void SetLineAmount(int index, Money amount);
    void SetLineCategory(int index, int categoryId);
    void SetLineMemo(int index, const QString &memo);
    void RemoveLine(int index);

    Money trackedTotal() const { return m_tracked; }
    // "%s 元" with |old amount| + tracked total.
    QString totalLabel() const;

    // Writes the batch in one transaction and posts the ledger-refresh notice.
    // False, with the warning shown, when there is no line.
    bool Post();

private:
    TDM &m_dm;
    bool m_open = false;
    int m_kind = 1;
    int m_batchNo = 0;
    int m_batchId = 0;
    Money m_oldAmount;
    QDateTime m_oldDate;
    Money m_tracked;
    QList<EntryLine> m_lines;
    QList<int> m_removedIds;
};

} // namespace lumeno
