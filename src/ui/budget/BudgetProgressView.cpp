/*
 * Shows a read-only table of BudgetProgress rows, with five columns: category, budget, spent,
 * remaining and share. setProgress() writes the texts and also stores the share and level under
 * their own roles on the share cell. ShareBarDelegate reads those roles back to draw a coloured
 * bar. colourOf() maps each level to its colour for that bar and for a negative remainder.
 * fitColumnsToWidth() and heightForRows() suit the table to a narrow panel.
 */
#include "ui/budget/BudgetProgressView.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace lumeno::ui {

namespace {

constexpr int ShareColumn = 4;
constexpr int ShareRole = Qt::UserRole + 1;
constexpr int LevelRole = Qt::UserRole + 2;

// The share used as a bar the width of its percentage (capped at the cell), with the
// figure written over it.
class ShareBarDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The base paint draws the background and selection without the figure, which is written
        // after the bar so it stays on top.
        QStyleOptionViewItem plain = option;
        plain.text.clear();
        QStyledItemDelegate::paint(painter, plain, index);
        const double share = index.data(ShareRole).toDouble();
        // The bar frame is inset 3 px left and right and 4 px top and bottom.
        const QRect cell = option.rect.adjusted(3, 4, -3, -4);
        painter->save();
        painter->setPen(QColor(0xc8, 0xcd, 0xd3));
        painter->setBrush(QColor(0xf1, 0xf3, 0xf5));
        painter->drawRect(cell);
        QRect bar = cell;
        // Width follows the share, capped at 100: a share of 45.0 in a 200 px cell gives 90 px,
        // and 130.0 fills all 200 px.
        bar.setWidth(int(cell.width() * std::min(share, 100.0) / 100.0));
        painter->setPen(Qt::NoPen);
        // The level comes back from the int that setProgress() stored under LevelRole.
        painter->setBrush(BudgetProgressView::colourOf(static_cast<BudgetLevel>(index.data(LevelRole).toInt())));
        painter->drawRect(bar);
        painter->setPen(Qt::black);
        painter->drawText(cell, Qt::AlignCenter, index.data(Qt::DisplayRole).toString());
        painter->restore();
    }
};

QString shareText(double share)
{
    // One decimal place: 83.333 becomes "83.3%".
    return QString::number(share, 'f', 1) + QLatin1Char('%');
}

} // namespace

BudgetProgressView::BudgetProgressView(QWidget *parent) : QTableWidget(parent)
{
    setColumnCount(5);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The share column takes the remaining width, while the other columns size to their text with
    // at least 60 px each.
    horizontalHeader()->setSectionResizeMode(ShareColumn, QHeaderView::Stretch);
    horizontalHeader()->setMinimumSectionSize(60);
    setItemDelegateForColumn(ShareColumn, new ShareBarDelegate(this));
    // Setting an empty list here gives the new table its expense headers.
    setProgress({}, BusinessKind::Expense);
}

void BudgetProgressView::fitColumnsToWidth()
{
    // Every column takes a share of the width instead of its text's, so that none is pushed
    // out of a narrow panel.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    horizontalHeader()->setMinimumSectionSize(30);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideRight);
    // Rows as high as their text, so that five of them fit a short screen.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
}

int BudgetProgressView::heightForRows(int rows) const
{
    // Header height plus one default row height per row plus the top and bottom frames. A 24 px
    // header, 20 px rows and a 1 px frame give 24 + 5×20 + 2 = 126 for five rows.
    return horizontalHeader()->sizeHint().height() + rows * verticalHeader()->defaultSectionSize() + 2 * frameWidth();
}

QColor BudgetProgressView::colourOf(BudgetLevel level)
{
    switch (level) {
    case BudgetLevel::Green:
        return QColor(0x5c, 0xb8, 0x5c);
    case BudgetLevel::Orange:
        return QColor(0xf0, 0x9a, 0x2b);
    case BudgetLevel::Red:
        return QColor(0xd9, 0x3f, 0x3f);
    }
    // Returns an invalid QColor for a level outside the three listed.
    return {};
}

void BudgetProgressView::setProgress(const QList<BudgetProgress> &rows, BusinessKind kind)
{
    m_rows = rows;
    const bool income = kind == BusinessKind::Income;
    // The same columns carry income wording for targets, such as "已收入" and "差额".
    setHorizontalHeaderLabels({QStringLiteral("科目"), income ? QStringLiteral("目标") : QStringLiteral("预算"),
                               income ? QStringLiteral("已收入") : QStringLiteral("已支出"),
                               income ? QStringLiteral("差额") : QStringLiteral("剩余"),
                               QStringLiteral("使用比例")});
    setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const BudgetProgress &p = rows[r];
        auto cell = [&](int column, const QString &text, Qt::Alignment align) {
            auto *item = new QTableWidgetItem(text);
            item->setTextAlignment(align | Qt::AlignVCenter);
            // A cell too narrow for its text shows it cut with "…"; the tip shows it whole.
            item->setToolTip(text);
            setItem(r, column, item);
            return item;
        };
        QTableWidgetItem *name = cell(0, p.shownName(), Qt::AlignLeft);
        // Levels 0 and 1 are bold, as on BudgetPage.
        if (p.level <= 1) {
            QFont bold = font();
            bold.setBold(true);
            name->setFont(bold);
        }
        cell(1, p.budget.toString(2, true), Qt::AlignRight);
        cell(2, p.spent.toString(2, true), Qt::AlignRight);
        QTableWidgetItem *left = cell(3, p.left.toString(2, true), Qt::AlignRight);
        // A negative remainder is shown in the red of BudgetLevel::Red.
        if (p.left < Money())
            left->setForeground(colourOf(BudgetLevel::Red));
        QTableWidgetItem *share = cell(ShareColumn, shareText(p.share), Qt::AlignCenter);
        share->setData(ShareRole, p.share);
        share->setData(LevelRole, int(p.state));
    }
}

// Returns one text for each column, with an empty string where a cell has no item.
QStringList BudgetProgressView::rowTexts(int row) const
{
    QStringList texts;
    for (int c = 0; c < columnCount(); ++c)
        texts << (item(row, c) ? item(row, c)->text() : QString());
    return texts;
}

} // namespace lumeno::ui
