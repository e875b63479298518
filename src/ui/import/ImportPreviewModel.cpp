/*
 * Shows an ImportPlan as a flat table for the preview. setPlan merges the plan's readable rows and
 * its unreadable rows into one list ordered by bill line, and data, flags and headerData answer
 * the view from that list. Entries keep pointers to the plan's rows, so setPlan must be called
 * again whenever the plan is rebuilt. Ticking a box does not change the plan here: setData only
 * emits tickChanged, and the owner rebuilds the plan and calls setPlan.
 */
#include "ui/import/ImportPreviewModel.h"

#include <QBrush>
#include <QColor>

namespace lumeno::ui {

ImportPreviewModel::ImportPreviewModel(QObject *parent) : QAbstractTableModel(parent) {}

void ImportPreviewModel::setPlan(const ImportPlan *plan, const QHash<int, QString> &accountNames,
                                 const QHash<int, QString> &categoryNames)
{
    // A reset is used because the number of entries can change freely; views drop their indexes
    // and re-read every row count and cell afterwards.
    beginResetModel();
    m_entries.clear();
    m_accounts = accountNames;
    m_categories = categoryNames;
    // A null plan leaves the model with zero rows, though the name tables are still stored.
    if (plan) {
        for (const PlannedRow &p : plan->rows())
            m_entries.append(Entry{&p, BadRow{}});
        for (const BadRow &b : plan->read().bad)
            m_entries.append(Entry{nullptr, b});
        std::stable_sort(m_entries.begin(), m_entries.end(), [](const Entry &a, const Entry &b) {
            return (a.planned ? a.planned->row.line : a.bad.line) < (b.planned ? b.planned->row.line : b.bad.line);
        });
    }
    endResetModel();
}

const PlannedRow *ImportPreviewModel::rowAt(int row) const
{
    // Out-of-range rows and unreadable rows both give nullptr, so callers treat null as "no
    // planned row here".
    return row >= 0 && row < m_entries.size() ? m_entries[row].planned : nullptr;
}

int ImportPreviewModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_entries.size());
}

int ImportPreviewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ImportPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char16_t *const captions[]
        = {u"导入", u"行", u"日期", u"收/支", u"金额", u"交易对方", u"商品", u"账户", u"类别", u"状态"};
    // The captions follow the Column enum, so a new column needs its caption at the same position.
    return section >= 0 && section < ColumnCount ? QString::fromUtf16(captions[section]) : QVariant();
}

Qt::ItemFlags ImportPreviewModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const PlannedRow *p = rowAt(index.row());
    // Only tickable planned rows get a check box, and only in the Chosen column. Unreadable rows
    // never do.
    if (index.column() == Chosen && p && p->tickable())
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant ImportPreviewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const Entry &e = m_entries[index.row()];
    // An unreadable row fills only the Line and State cells, and every column is drawn in dark
    // red.
    if (!e.planned) {
        if (role == Qt::DisplayRole) {
            if (index.column() == Line)
                return e.bad.line;
            if (index.column() == State)
                return QStringLiteral("无法读取：%1").arg(e.bad.reason);
        }
        if (role == Qt::ForegroundRole)
            return QBrush(QColor(Qt::darkRed));
        return {};
    }
    const PlannedRow &p = *e.planned;
    if (role == Qt::CheckStateRole && index.column() == Chosen)
        return p.chosen ? Qt::Checked : Qt::Unchecked;
    // Rows not chosen are grey in every column. Chosen rows colour only the amount and the flow:
    // red for expenses and blue for every other shape.
    if (role == Qt::ForegroundRole) {
        if (!p.chosen)
            return QBrush(QColor(Qt::gray));
        if (index.column() == Amount || index.column() == Flow)
            return QBrush(p.shape == EntryShape::Expense ? QColor(Qt::red) : QColor(Qt::blue));
        return {};
    }
    if (role == Qt::TextAlignmentRole && index.column() == Amount)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    // Tool tips return the same text as the cell, so a narrow cell can be read in full on hover.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case Chosen: return {};
    case Line: return p.row.line;
    case Date: return p.row.time.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    case Flow:
        switch (p.shape) {
        case EntryShape::Income: return QStringLiteral("收入");
        case EntryShape::Expense: return QStringLiteral("支出");
        case EntryShape::Refund: return QStringLiteral("退款");
        case EntryShape::Transfer: return QStringLiteral("转账");
        case EntryShape::None: return QStringLiteral("不计收支");
        }
        return {};
    case Amount:
        // A non-zero fee is shown beside the amount instead of in a column of its own.
        if (!p.row.fee.isZero())
            return QStringLiteral("%1（含服务费 %2）").arg(p.row.amount.toString(2, true), p.row.fee.toString(2, true));
        return p.row.amount.toString(2, true);
    case Counterparty: return p.row.counterparty;
    case Item: return p.row.item;
    case Account:
        if (p.shape == EntryShape::Transfer)
            return QStringLiteral("%1 → %2").arg(m_accounts.value(p.finaId), m_accounts.value(p.toFinaId));
        // A skipped row shows no account.
        return p.state == RowState::Skipped ? QString() : m_accounts.value(p.finaId);
    case Category:
        if (p.shape == EntryShape::Transfer || p.state == RowState::Skipped || p.shape == EntryShape::None)
            return {};
        // Category id 0 stands for an uncategorised row, shown by the plan's own name for that.
        return p.categoryId == 0 ? ImportPlan::uncategorisedName() : m_categories.value(p.categoryId);
    case State: {
        QString text = p.reason.isEmpty() ? ImportPlan::stateText(p.state)
                                          : QStringLiteral("%1：%2").arg(ImportPlan::stateText(p.state), p.reason);
        if (p.row.cut)
            text += QStringLiteral("（文字过长，已截断）");
        return text;
    }
    default: return {};
    }
}

bool ImportPreviewModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const PlannedRow *p = rowAt(index.row());
    if (role != Qt::CheckStateRole || index.column() != Chosen || !p || !p->tickable())
        return false;
    // The row is not changed here. Any check state other than Checked counts as unticked, and the
    // owner is expected to rebuild and reset the model.
    emit tickChanged(p->row.line, value.toInt() == Qt::Checked);
    return true;
}

} // namespace lumeno::ui
