/*
 * Shows the ledger list for one of LedgerList's numbered filters, with a totals line under it; to
 * its right sits the dialog host, whose base widget is the detail pane. RefreshLedger reads all
 * rows into m_rows, and the grid's model reads them by index through the field getters. Moving the
 * cursor saves the memo of the row being left and binds the memo and caption to the new row. It
 * then loads that row's detail or stock lines into the pane and posts LedgerCurrentChanged, which
 * the feature answers by picking the grid. The memo is written back only if changed: when the
 * cursor moves, the editor loses focus or the list closes.
 */
#include "ui/ledger/LedgerPage.h"

#include "core/data/Notifier.h"
#include "core/data/TDM.h"
#include "ui/ledger/EntryDialogHost.h"
#include "ui/ledger/LedgerDetailPane.h"
#include "ui/shell/ActionList.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/RecordTableModel.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace lumeno::ui {

namespace {

QVariant money(Money m)
{
    return m.toVariant();
}

// Every computed amount is summed under its hidden column; the totals text reads them.
const QStringList kComputed
    = {QStringLiteral("AmtGet"),      QStringLiteral("AmtPay"),    QStringLiteral("AmtBankSave"),
       QStringLiteral("AmtBankTake"), QStringLiteral("AmtPreOut"), QStringLiteral("AmtPreIn")};

} // namespace

LedgerPage::LedgerPage(TDM &dm, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_model(new RecordTableModel([this] { return int(m_rows.size()); }, this)),
      m_selector(new QComboBox(this)), m_title(new QLabel(this)), m_grid(new DataGrid(this)),
      m_totals(new QLabel(this)), m_host(new EntryDialogHost(this)), m_pane(new LedgerDetailPane(this))
{
    setObjectName(QStringLiteral("LedgerPage"));

    // Getters read the member list through a reference, so each read sees the rows of the latest
    // RefreshLedger.
    const auto &rows = m_rows;
    auto field = [this, &rows](const char *name, std::function<QVariant(const LedgerRow &)> get) {
        m_model->addField(QString::fromLatin1(name), [&rows, get](int r) { return get(rows[r]); });
    };
    field("ID", [](const LedgerRow &r) { return r.id; });
    // A batch number of 0, like a SpeciID of 0 below, shows as an empty cell rather than 0.
    field("BatchNo", [](const LedgerRow &r) { return r.batchNo ? QVariant(r.batchNo) : QVariant(); });
    field("OccurDate", [](const LedgerRow &r) { return r.occurDate; });
    field("FinaID", [](const LedgerRow &r) { return r.finaId; });
    field("OccurBal", [](const LedgerRow &r) { return money(r.occurBal); });
    field("CurBal", [](const LedgerRow &r) { return money(r.curBal); });
    field("MyMemo", [](const LedgerRow &r) { return r.memo; });
    field("BatchName", [](const LedgerRow &r) { return r.batchName; });
    field("BusiDate", [](const LedgerRow &r) { return r.busiDate; });
    // The kind goes out as its stored number, which the row styler below compares.
    field("FinaItemType", [](const LedgerRow &r) { return stored(r.kind); });
    field("SpeciID", [](const LedgerRow &r) { return r.speciId ? QVariant(r.speciId) : QVariant(); });
    field("FinaName", [](const LedgerRow &r) { return r.finaName; });
    field("TypeText", [](const LedgerRow &r) { return LedgerList::typeText(r.kind); });
    // A computed amount is empty where it does not apply, not zero.
    auto computed = [](Money m) { return m.isZero() ? QVariant() : money(m); };
    field("AmtGet", [computed](const LedgerRow &r) { return computed(r.amtGet); });
    field("AmtPay", [computed](const LedgerRow &r) { return computed(r.amtPay); });
    field("AmtBankSave", [computed](const LedgerRow &r) { return computed(r.amtBankSave); });
    field("AmtBankTake", [computed](const LedgerRow &r) { return computed(r.amtBankTake); });
    field("AmtPreOut", [computed](const LedgerRow &r) { return computed(r.amtPreOut); });
    field("AmtPreIn", [computed](const LedgerRow &r) { return computed(r.amtPreIn); });

    m_selector->setObjectName(QStringLiteral("LedgerFilter"));
    for (int f = 1; f <= LedgerList::FilterCount; ++f)
        m_selector->addItem(LedgerList::filterName(f), QString::number(f));
    // The selector stays hidden; filters are chosen through the window's items, which call
    // chooseFilter.
    m_selector->hide();
    connect(m_selector, &QComboBox::currentIndexChanged, this, &LedgerPage::selectorChanged);

    m_title->setObjectName(QStringLiteral("LedgerTitle"));
    m_title->setText(LedgerList::filterName(1));
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.15);
    m_title->setFont(titleFont);
    m_title->setStyleSheet(QStringLiteral("color: #1f2d3d;"));

    m_grid->setObjectName(QStringLiteral("LedgerGrid"));
    QList<GridColumn> columns = {
        GridColumn(QStringLiteral("发生日期"), QStringLiteral("BusiDate"), GridFormat::Date, 92),
        GridColumn(QStringLiteral("收支项目"), QStringLiteral("BatchName"), GridFormat::Text, 118),
        GridColumn(QStringLiteral("类型"), QStringLiteral("TypeText"), GridFormat::Text, 44).aligned(Qt::AlignHCenter),
        GridColumn(QStringLiteral("收支"), QStringLiteral("OccurBal"), GridFormat::Money, 92).summed(),
        GridColumn(QStringLiteral("账户"), QStringLiteral("FinaName"), GridFormat::Text, 84),
        GridColumn(QStringLiteral("余额"), QStringLiteral("CurBal"), GridFormat::Money, 90),
    };
    for (const QString &name : kComputed)
        columns << GridColumn(name, name, GridFormat::Money).summed().hidden();
    m_grid->setColumns(columns);
    m_grid->setModel(m_model);
    m_grid->setFillColumn(QStringLiteral("BatchName"));
    m_grid->setKeepRowOnReset(true);
    m_grid->addRowStyler(
        [](const GridRow &row) {
            CellStyle s;
            const QVariant kind = row.value(QStringLiteral("FinaItemType"));
            // A row with no kind, or an odd kind, gets raisingColor; an even kind from Expense to
            // StockPurchase gets loweringColor; any other even kind gets otherColor.
            const int k = kind.toInt();
            if (kind.isNull() || k % 2 == 1)
                s.foreground = raisingColor();
            else if (k >= stored(BusinessKind::Expense) && k <= stored(BusinessKind::StockPurchase))
                s.foreground = loweringColor();
            else
                s.foreground = otherColor();
            return s;
        },
        {QStringLiteral("TypeText"), QStringLiteral("OccurBal")});
    m_grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { emit menuRequested(m_grid->view()->viewport()->mapToGlobal(pos)); });
    // The viewport is watched so that double-clicks on cells can open the menu.
    m_grid->view()->viewport()->installEventFilter(this);
    connect(m_grid, &DataGrid::currentRowChanged, this, &LedgerPage::rowChanged);

    m_totals->setObjectName(QStringLiteral("LedgerTotals"));
    m_totals->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_totals->setContentsMargins(4, 2, 4, 2);
    m_totals->setStyleSheet(QStringLiteral("color: #2f3b4c;"));

    m_pane->memo()->installEventFilter(this);
    // Disabled until bindMemo has a row to tie it to.
    m_pane->memo()->setEnabled(false);
    // The detail pane shows whenever no entry dialog is open.
    m_host->setBaseWidget(m_pane);

    auto *listSide = new QWidget(this);
    listSide->setObjectName(QStringLiteral("LedgerListSide"));
    auto *listLayout = new QVBoxLayout(listSide);
    listLayout->setContentsMargins(10, 8, 4, 8);
    listLayout->setSpacing(6);
    auto *header = new QHBoxLayout;
    header->addWidget(m_title);
    header->addStretch(1);
    header->addWidget(m_selector);
    listLayout->addLayout(header);
    listLayout->addWidget(m_grid, 1);
    listLayout->addWidget(m_totals);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("LedgerSplitter"));
    // Neither side can be dragged down to nothing.
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(listSide);
    splitter->addWidget(m_host);
    // Halves: on a small screen the stock lines need about as much room as the list.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({510, 510});

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
}

int LedgerPage::filter() const
{
    // The selected item's data, the filter number stored as text, turned back into an int.
    return m_selector->currentData().toInt();
}

void LedgerPage::chooseFilter(int f)
{
    {
        // Signals are blocked so setting the index does not call selectorChanged; it is then
        // called once directly, even when the index was already f - 1.
        const QSignalBlocker block(m_selector);
        m_selector->setCurrentIndex(f - 1);
    }
    selectorChanged();
}

void LedgerPage::selectorChanged()
{
    // Open dialogs are discarded, the batch form's entry among them, before the list changes.
    m_host->hideAll();
    RefreshLedger(RefreshSource::Selector);
}

void LedgerPage::RefreshLedger(RefreshSource source)
{
    if (source == RefreshSource::Login) {
        const QSignalBlocker block(m_selector);
        // A login always starts from the first filter, and with signals blocked it does so without
        // hiding dialogs.
        m_selector->setCurrentIndex(0);
    }
    const int f = filter();
    // closeList saves an edited memo against the old rows before m_rows is replaced.
    closeList();
    m_rows = LedgerList::Read(m_dm.db(), f, QDate::currentDate());
    m_open = true;
    // Cleared here, so entered() will not read the list again until markStale is called.
    m_stale = false;
    m_title->setText(LedgerList::filterName(f));
    // The grid goes back to the row number it stood at, whichever batch is there now.
    m_model->reload();
    QString totals = LedgerList::totalsText(m_rows);
    totals.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_totals->setText(totals.trimmed());
}

void LedgerPage::entered()
{
    // Reads the list on the first entry or after markStale; otherwise the page keeps its list and
    // cursor.
    if (!m_open || m_stale)
        RefreshLedger(RefreshSource::Current);
}

const LedgerRow *LedgerPage::current() const
{
    const int r = m_grid->currentRow();
    // nullptr when the grid has no current row or its row is outside m_rows.
    return r >= 0 && r < m_rows.size() ? &m_rows[r] : nullptr;
}

int LedgerPage::currentRow() const
{
    return m_grid->currentRow();
}

void LedgerPage::setCurrentRow(int row)
{
    m_grid->setCurrentRow(row);
}

void LedgerPage::closeList()
{
    // An edited memo is saved before the lines are cleared; the memo text and its row binding are
    // left as they are.
    SaveMemo();
    m_pane->clearLines();
}

void LedgerPage::rowChanged(int row)
{
    // A move of the cursor is no user operation of its own: a rejected statement is
    // shown here rather than left to unwind through the grid.
    ActionList::Guarded([this, row] {
        // The memo of the row being left is saved while m_memoBatchId still names it; bindMemo
        // then switches to the new row.
        SaveMemo();
        const LedgerRow *r = row >= 0 && row < m_rows.size() ? &m_rows[row] : nullptr;
        bindMemo(r);
        // With no row the pane is emptied and LedgerCurrentChanged is not posted.
        if (!r) {
            m_pane->clearLines();
            return;
        }
        if (isStockTrade(r->kind))
            m_pane->setStockLines(LedgerList::StockLines(m_dm.db(), r->batchNo));
        else
            m_pane->setDetailLines(LedgerList::DetailLines(m_dm.db(), r->batchNo));
        // Posted only after the lines are loaded; the feature answers by showing the matching
        // grid.
        Notifier::post(Notice::LedgerCurrentChanged);
    });
    // Emitted outside the guard, so the action states update even when loading the lines failed.
    emit currentChanged();
}

void LedgerPage::showLinesOfCurrent()
{
    const LedgerRow *r = current();
    // The stock grid shows only for a current stock-trade row; no row at all shows the detail
    // grid.
    m_pane->showStockGrid(r && isStockTrade(r->kind));
}

void LedgerPage::bindMemo(const LedgerRow *row)
{
    QPlainTextEdit *memo = m_pane->memo();
    // The memo is keyed by the row's id; 0 means no row, and SaveMemo then writes nothing.
    m_memoBatchId = row ? row->id : 0;
    m_pane->setCaption(row ? row->batchName : QString());
    // Signals are blocked and the modified flag reset, so loading a row's memo never counts as an
    // edit.
    const QSignalBlocker block(memo);
    memo->setPlainText(row ? row->memo : QString());
    memo->document()->setModified(false);
    memo->setEnabled(row != nullptr);
}

void LedgerPage::SaveMemo()
{
    QPlainTextEdit *memo = m_pane->memo();
    // Nothing is written without a bound row, or when the text is unchanged since bindMemo or the
    // last save.
    if (!m_memoBatchId || !memo->document()->isModified())
        return;
    const QString text = memo->toPlainText();
    LedgerList::SaveMemo(m_dm.db(), m_memoBatchId, text);
    memo->document()->setModified(false);
    // Each row with this id is updated in place and reported changed, without reading the list
    // again.
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].id == m_memoBatchId) {
            m_rows[i].memo = text;
            m_model->rowChanged(i);
        }
}

bool LedgerPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pane->memo() && event->type() == QEvent::FocusOut)
        ActionList::Guarded([this] { SaveMemo(); });
    if (watched == m_grid->view()->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto *me = static_cast<QMouseEvent *>(event);
        // Only a left double-click on a cell opens the menu; one on empty space below the rows
        // passes through.
        if (me->button() == Qt::LeftButton && m_grid->view()->indexAt(me->position().toPoint()).isValid()) {
            emit menuRequested(me->globalPosition().toPoint());
            // The event is consumed, so the view does not also handle the double-click.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace lumeno::ui
