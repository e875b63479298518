/*
 * Lists stock holdings read from the database in m_holdings and lets the grid edit them in place.
 * The model reads and writes through per-field callbacks that index m_holdings by row; each setter
 * builds a changed copy of the holding and passes it to store, which saves it and only then puts
 * it into the list, so a refused edit leaves both the database and the list as they were. Adding
 * writes an empty record at once and opens its code cell for editing; deleting asks first.
 * finishCellEdit runs before each reload or change of rows, so that an open cell editor commits to
 * the row it was opened on.
 */
#include "ui/accounts/HoldingsPanel.h"

#include "core/data/Prompter.h"
#include "core/data/TDM.h"
#include "ui/shell/ActionList.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/RecordTableModel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumeno::ui {

namespace {

// The key field of the model and of the first column; addHolding opens this cell.
const QString kCode = QStringLiteral("StockNo");

// Reads a cell value as Money's raw integer, or gives nothing when it cannot be converted; the
// setters below refuse the edit in that case.
std::optional<qlonglong> rawOf(const QVariant &v)
{
    bool ok = false;
    const qlonglong raw = v.toLongLong(&ok);
    return ok ? std::optional<qlonglong>(raw) : std::nullopt;
}

} // namespace

// The model takes its row count from a callback on m_holdings, so a reload always sees the list's
// current size; m_holdings is declared before m_model and already exists when the model is built.
HoldingsPanel::HoldingsPanel(TDM &dm, ActionList &actions, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_model(new RecordTableModel([this] { return int(m_holdings.size()); }, this)),
      m_grid(new DataGrid(this))
{
    setObjectName(QStringLiteral("HoldingsPanel"));

    // The getters read the live list through this reference, so they always show the current
    // holdings.
    const QList<Holding> &list = m_holdings;
    m_model->addField(
        kCode, [&list](int r) { return list[r].stockNo; },
        [this](int r, const QVariant &v) {
            Holding h = m_holdings[r];
            // Codes are trimmed and cut to 6 characters, names below to 10, before they are
            // checked and saved.
            h.stockNo = v.toString().trimmed().left(6);
            return store(r, h);
        });
    m_model->addField(
        QStringLiteral("StockName"), [&list](int r) { return list[r].stockName; },
        [this](int r, const QVariant &v) {
            Holding h = m_holdings[r];
            h.stockName = v.toString().trimmed().left(10);
            return store(r, h);
        });
    // Quantities are whole: the cell's editor takes no decimals.
    m_model->addField(
        QStringLiteral("CurNum"), [&list](int r) { return Money::fromUnits(list[r].quantity).toVariant(); },
        [this](int r, const QVariant &v) {
            const auto raw = rawOf(v);
            // A quantity must be a whole number of units: with Money::Scale S, a raw value of 5·S
            // becomes 5, while 5·S+1 is refused.
            if (!raw || *raw % Money::Scale != 0)
                return false;
            Holding h = m_holdings[r];
            h.quantity = *raw / Money::Scale;
            return store(r, h);
        });
    m_model->addField(
        QStringLiteral("Cost"), [&list](int r) { return list[r].cost.toVariant(); },
        [this](int r, const QVariant &v) {
            const auto raw = rawOf(v);
            if (!raw)
                return false;
            Holding h = m_holdings[r];
            h.cost = Money::fromRaw(*raw);
            return store(r, h);
        });

    m_grid->setObjectName(QStringLiteral("HoldingsGrid"));
    m_grid->setColumns({GridColumn(QStringLiteral("代码"), kCode, GridFormat::Text, 110),
                        GridColumn(QStringLiteral("名称"), QStringLiteral("StockName"), GridFormat::Text, 160),
                        GridColumn(QStringLiteral("数量"), QStringLiteral("CurNum"), GridFormat::Decimal, 140)
                            .withDecimals(0)
                            .withEditDecimals(0),
                        GridColumn(QStringLiteral("成本价"), QStringLiteral("Cost"), GridFormat::Money, 140)});
    m_grid->setModel(m_model);
    // Edits made in the grid go through the setters above.
    m_grid->setEditable(true);
    // The name takes the room left, so the numbers stay beside it.
    QHeaderView *header = m_grid->view()->horizontalHeader();
    // Without this the last column, the cost price, would take the spare width instead of the
    // name.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(m_grid->columnIndex(QStringLiteral("StockName")), QHeaderView::Stretch);

    auto *heading = new QLabel(QStringLiteral("持有股票"), this);
    heading->setObjectName(QStringLiteral("HoldingsLabel"));
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);

    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(8);
    bottom->addStretch(1);
    for (const char16_t *name : {u"StockInfoAddAction", u"StockInfoDelAction"}) {
        auto *button = new QToolButton(this);
        button->setDefaultAction(actions.action(QString::fromUtf16(name)));
        button->setObjectName(QString::fromUtf16(name) + QStringLiteral("Button"));
        // Looks like the account buttons above it.
        button->setProperty("pageButton", true);
        bottom->addWidget(button);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(heading);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);
}

void HoldingsPanel::Reload()
{
    // The open editor must commit before the list is replaced, or its value would land on whatever
    // row now has that number.
    finishCellEdit();
    m_holdings = Holdings::Held(m_dm.db());
    m_model->reload();
}

bool HoldingsPanel::store(int row, const Holding &changed)
{
    // One holding per code: trades move the first one they find, so a second would never move.
    if (changed.stockNo != m_holdings[row].stockNo && !changed.stockNo.isEmpty()) {
        // Find gives id 0 when no holding has the code; finding the edited holding itself is
        // allowed. An empty code skips the check, so several empty holdings, such as after two
        // adds, can coexist.
        const Holding other = Holdings::Find(m_dm.db(), changed.stockNo);
        if (other.id != 0 && other.id != changed.id) {
            ShowWarning(QStringLiteral("股票代码[%1]已经登记过了!").arg(changed.stockNo));
            return false;
        }
    }
    // Saving comes first, so the list only takes a holding that Save returned from.
    Holdings::Save(m_dm.db(), changed);
    m_holdings[row] = changed;
    return true;
}

void HoldingsPanel::addHolding()
{
    finishCellEdit();
    const int id = Holdings::AddEmpty(m_dm.db());
    // Mirrors the record AddEmpty wrote: its id, empty code and name, quantity 0 and a zero cost.
    m_holdings.append(Holding{id, QString(), QString(), 0, Money()});
    m_model->reload();
    // The new holding is the last row; it becomes current and its code cell opens for typing.
    const int row = int(m_holdings.size()) - 1;
    m_grid->setCurrentRow(row);
    QTableView *view = m_grid->view();
    const QModelIndex code = view->model()->index(row, m_grid->columnIndex(kCode));
    view->setCurrentIndex(code);
    view->edit(code);
}

void HoldingsPanel::deleteHolding()
{
    finishCellEdit();
    const int row = m_grid->currentRow();
    // A row of -1 (none current) or beyond the list leaves everything as it is.
    if (row < 0 || row >= m_holdings.size())
        return;
    if (!AskYesNo(QStringLiteral("您确实要删除此条记录吗?")))
        return;
    // Removed from the database by id first, then from the list, and the model re-reads its size.
    Holdings::Delete(m_dm.db(), m_holdings[row].id);
    m_holdings.removeAt(row);
    m_model->reload();
}

void HoldingsPanel::finishCellEdit()
{
    QTableView *view = m_grid->view();
    const QModelIndex current = view->currentIndex();
    // Only acts while a cell editor is open on the current cell.
    if (!current.isValid() || !view->indexWidget(current))
        return;
    // Clearing the current index makes the view close the editor and commit its value through the
    // setter; setting the row back keeps the same row current, for example row 2 after editing its
    // code.
    view->setCurrentIndex(QModelIndex());
    m_grid->setCurrentRow(current.row());
}

} // namespace lumeno::ui
