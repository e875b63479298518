/*
 * Provides the grid for editing one month's budgets of the chosen kind. Reload() builds a row for
 * each category from Budgets::Categories, with a leading "all categories" row of id 0, and fills
 * the amounts and repeat flags from Budgets::ForMonth. Any edit to an amount or repeat cell
 * reaches cellChanged(), which parses the row, saves it with Budgets::Set and schedules a
 * Reload(). m_filling keeps the grid's own rebuilding from being saved. budgetsChanged() is
 * emitted after a save or a copy from the previous month.
 */
#include "ui/budget/BudgetPage.h"

#include "core/budget/Budgets.h"
#include "core/data/Prompter.h"
#include "core/data/TDM.h"
#include "ui/budget/BudgetMonthBar.h"
#include "ui/widgets/MoneyDelegate.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace lumeno::ui {

namespace {
// The category id is stored under this role on each row's column-0 item.
constexpr int IdRole = Qt::UserRole + 1;
constexpr int AmountColumn = 1;
constexpr int RepeatColumn = 2;

// The budget amount is typed into the money editor every other amount cell has: what is
// not an amount cannot be typed at all.
class AmountDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // Amounts are edited with the money editor from MoneyDelegate::makeEditor.
        return MoneyDelegate::makeEditor(parent, 2);
    }
};
} // namespace

BudgetPage::BudgetPage(TDM &dm, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_bar(new BudgetMonthBar(QStringLiteral("Budget"), this)),
      m_copy(new QPushButton(QStringLiteral("沿用上月"), this)), m_grid(new QTableWidget(this))
{
    setObjectName(QStringLiteral("BudgetPage"));
    m_copy->setObjectName(QStringLiteral("BudgetCopy"));
    m_copy->setToolTip(QStringLiteral("把上月的预算复制到本月（本月还没有预算时）"));
    m_grid->setObjectName(QStringLiteral("BudgetGrid"));
    m_grid->setColumnCount(3);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("科目"), QStringLiteral("预算金额"), QStringLiteral("每月重复")});
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_grid->horizontalHeader()->setSectionResizeMode(AmountColumn, QHeaderView::Fixed);
    m_grid->setColumnWidth(AmountColumn, 150);
    m_grid->horizontalHeader()->setSectionResizeMode(RepeatColumn, QHeaderView::ResizeToContents);
    m_grid->setItemDelegateForColumn(AmountColumn, new AmountDelegate(m_grid));
    // Typing any key starts editing, as well as a double click.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);

    auto *text = new QLabel(QStringLiteral("您可以为每个月的收支科目定下预算：大类的预算包含它的小类。"
                                           "勾选“每月重复”的预算在以后各月一直有效，直到您修改它。"),
                            this);
    text->setWordWrap(true);
    auto *bar = new QHBoxLayout;
    bar->addWidget(m_bar);
    bar->addStretch(1);
    bar->addWidget(m_copy);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(bar);
    layout->addWidget(m_grid, 1);

    connect(m_bar, &BudgetMonthBar::changed, this, [this] { RunGuarded([this] { Reload(); }); });
    connect(m_copy, &QPushButton::clicked, this, [this] { RunGuarded([this] { CopyPreviousMonth(); }); });
    connect(m_grid, &QTableWidget::itemChanged, this, &BudgetPage::cellChanged);
}

QDate BudgetPage::month() const
{
    return m_bar->month();
}

void BudgetPage::setMonth(const QDate &month)
{
    m_bar->setMonth(month);
}

BusinessKind BudgetPage::kind() const
{
    return m_bar->kind();
}

void BudgetPage::setKind(BusinessKind kind)
{
    m_bar->setKind(kind);
}

// Scans the rows linearly for the id kept under IdRole, so the "all categories" row of id 0 is
// found at row 0.
int BudgetPage::rowOf(int categoryId) const
{
    for (int r = 0; r < m_grid->rowCount(); ++r)
        if (m_grid->item(r, 0)->data(IdRole).toInt() == categoryId)
            return r;
    return -1;
}

void BudgetPage::Reload()
{
    // While this is true, cellChanged() ignores the itemChanged signals raised by filling the
    // grid.
    m_filling = true;
    const BusinessKind k = kind();
    QList<Budgets::Category> categories = Budgets::Categories(m_dm.db(), k);
    // The leading row has id 0 and level 0, so it is shown in bold like the top-level categories.
    categories.prepend({0, 0, Budgets::allCategoriesName(k)});
    QHash<int, Budget> budgets;
    // Only budgets of the shown kind are kept. For a repeated category id, QHash::insert keeps the
    // last one.
    for (const Budget &b : Budgets::ForMonth(m_dm.db(), month()))
        if (b.kind == k)
            budgets.insert(b.categoryId, b);
    m_grid->setRowCount(int(categories.size()));
    for (int r = 0; r < categories.size(); ++r) {
        const Budgets::Category &c = categories[r];
        // Second-level categories are indented by four spaces under their parent.
        auto *name = new QTableWidgetItem(c.level == 2 ? QStringLiteral("    ") + c.name : c.name);
        name->setData(IdRole, c.id);
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (c.level <= 1) {
            QFont bold = m_grid->font();
            bold.setBold(true);
            name->setFont(bold);
        }
        m_grid->setItem(r, 0, name);
        const auto b = budgets.constFind(c.id);
        // A category without a budget shows an empty amount and an unchecked repeat box.
        auto *amount = new QTableWidgetItem(b == budgets.cend() ? QString() : b->amount.toString(2));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_grid->setItem(r, AmountColumn, amount);
        auto *repeat = new QTableWidgetItem;
        repeat->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        repeat->setCheckState(b != budgets.cend() && b->repeat ? Qt::Checked : Qt::Unchecked);
        m_grid->setItem(r, RepeatColumn, repeat);
    }
    m_filling = false;
}

void BudgetPage::cellChanged(QTableWidgetItem *item)
{
    // Edits to the name column are ignored, since those cells are not editable anyway.
    if (m_filling || item->column() == 0)
        return;
    const int r = item->row();
    const int id = m_grid->item(r, 0)->data(IdRole).toInt();
    const QString typed = m_grid->item(r, AmountColumn)->text().trimmed();
    // An empty cell is saved as a zero amount. Text that does not parse, or a negative amount, is
    // refused and the stored value comes back on the deferred reload.
    const std::optional<Money> amount = typed.isEmpty() ? std::optional<Money>(Money()) : Money::parse(typed);
    if (!amount || *amount < Money()) {
        ShowWarning(QStringLiteral("预算金额必须是不小于0的数字!"));
        // The reload waits for the next turn of the event loop, so the cell being edited is not
        // replaced while its signal is still being handled.
        QTimer::singleShot(0, this, &BudgetPage::Reload);
        return;
    }
    // Both cells of the row are read, so changing either saves the amount and the repeat flag
    // together.
    const bool repeat = m_grid->item(r, RepeatColumn)->checkState() == Qt::Checked;
    const bool saved
        = RunGuarded([&] { Budgets::Set(m_dm.db(), month(), kind(), id, *amount, repeat); });
    // Show what the book now holds (a typed amount rounded to the cent), once the edit
    // that is being told here has finished with its cell.
    QTimer::singleShot(0, this, &BudgetPage::Reload);
    if (saved)
        emit budgetsChanged();
}

void BudgetPage::CopyPreviousMonth()
{
    QString problem;
    // A result of 0 means nothing was copied, and `problem` says why.
    if (Budgets::CopyPreviousMonth(m_dm.db(), month(), &problem) == 0) {
        ShowWarning(problem);
        return;
    }
    Reload();
    emit budgetsChanged();
}

} // namespace lumeno::ui
