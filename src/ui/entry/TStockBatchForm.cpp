/*
 * Binds a StockTradeEntry to the lines grid and fields that EntryDialogBase lays out. Each grid
 * column is a model field that reads a line of the entry and, where editable, writes through the
 * entry's setters and then refreshes the totals. The base class calls back through the overrides:
 * applyKind sets the title and the code column for a purchase or a sale, loadOwnFields fills the
 * account and name, showTotals fills the footers and label, and writeEntry posts. The m_loading
 * flag keeps the name and account signals from writing into the entry while values are loaded.
 */
#include "ui/entry/TStockBatchForm.h"

#include "core/data/TDM.h"
#include "core/ledger/Accounts.h"
#include "core/ledger/Holdings.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/RecordTableModel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace lumeno::ui {

namespace {

// Field names shared by the model's addField calls and the GridColumn list, so each column finds
// its field.
const QString kCode = QStringLiteral("StockNo");
const QString kName = QStringLiteral("StockName");
const QString kQuantity = QStringLiteral("OccurNum");
const QString kPrice = QStringLiteral("Price");
const QString kAmount = QStringLiteral("Amt");
const QString kFare = QStringLiteral("Fare");

// A purchase types short codes beside their names, which take the room the figures leave;
// a sale shows code and name in one cell, which takes it instead.
constexpr int kNarrowCode = 64;
constexpr int kNameWidth = 76;

const QString kStyle = QStringLiteral(
    "QWidget#TStockBatchForm { background: #ffffff; border-left: 1px solid #dfe3e8; }"
    "QLabel#StockBatchTitle { font-size: 15pt; font-weight: bold; padding: 4px 0px 8px 0px; }"
    "QLabel#StockBatchTitle[kind=\"10\"] { color: #c62828; }"
    "QLabel#StockBatchTitle[kind=\"9\"] { color: #1f5fbf; }"
    "QLabel#StockBatchTotal { font-weight: bold; color: #1f2d3d; }"
    "QPushButton#StockBatchOk { background: #1a5fb4; color: #ffffff; border: none; font-weight: bold; }"
    "QPushButton#StockBatchOk:hover { background: #174f97; }"
    "QPushButton#StockBatchOk:focus { background: #0f447f; border: 2px solid #9cc2f2; }");

// The grid edits money as counts of 1/10000; a quantity is whole, so its editor takes
// no decimals and anything else is refused before it gets here.
std::optional<qlonglong> rawOf(const QVariant &v)
{
    // A value that does not convert gives nullopt, and each setter below then returns false so the
    // grid refuses the cell.
    bool ok = false;
    const qlonglong raw = v.toLongLong(&ok);
    return ok ? std::optional<qlonglong>(raw) : std::nullopt;
}

} // namespace

TStockBatchForm::TStockBatchForm(TDM &dm, QWidget *parent)
    : EntryDialogBase(dm, QStringLiteral("StockBatch"), kStyle, QStringLiteral("增加记录."), parent), m_entry(dm),
      m_name(new QLineEdit(this)), m_account(new QComboBox(this))
{
    setObjectName(QStringLiteral("TStockBatchForm"));

    // Lines are read through the entry and every change goes back through it, so the
    // tracked totals see each saved quantity, price and fee.
    const StockTradeEntry &e = m_entry;
    // The row number is 1-based and has no setter.
    m_model->addField(QStringLiteral("RecNo"), [](int r) { return r + 1; });
    m_model->addField(
        kCode, [&e](int r) { return e.lines()[r].stockNo; },
        [this](int r, const QVariant &v) {
            // The code setter reports nothing, so a typed code is always accepted.
            m_entry.SetLineCode(r, v.toString());
            return true;
        });
    m_model->addField(
        kName, [&e](int r) { return e.lines()[r].stockName; },
        [this](int r, const QVariant &v) { return m_entry.SetLineName(r, v.toString()); });
    m_model->addField(
        kQuantity, [&e](int r) { return Money::fromUnits(e.lines()[r].quantity).toVariant(); },
        [this](int r, const QVariant &v) {
            // Quantity arrives in the grid's 1/10000 counts: 300 shares come as 3000000, which
            // divides evenly and stores 300; 300.5 comes as 3005000, leaves a remainder and is
            // refused.
            const auto raw = rawOf(v);
            if (!raw || *raw % Money::Scale != 0)
                return false;
            m_entry.SetLineQuantity(r, *raw / Money::Scale);
            // Totals are refreshed after every saved quantity, price or fee, so the footers follow
            // each edit.
            updateTotals();
            return true;
        });
    m_model->addField(
        kPrice, [&e](int r) { return e.lines()[r].price.toVariant(); },
        [this](int r, const QVariant &v) {
            const auto raw = rawOf(v);
            if (!raw)
                return false;
            m_entry.SetLinePrice(r, Money::fromRaw(*raw));
            updateTotals();
            return true;
        });
    // Amount has no setter: the line computes it, so the column is read-only.
    m_model->addField(kAmount, [&e](int r) { return e.lines()[r].amount().toVariant(); });
    m_model->addField(
        kFare, [&e](int r) { return e.lines()[r].fare.toVariant(); },
        [this](int r, const QVariant &v) {
            const auto raw = rawOf(v);
            if (!raw)
                return false;
            m_entry.SetLineFare(r, Money::fromRaw(*raw));
            updateTotals();
            return true;
        });

    m_name->setObjectName(QStringLiteral("StockBatchName"));
    m_name->setMaxLength(50);
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!m_loading)
            m_entry.batchName = text;
    });

    m_account->setObjectName(QStringLiteral("StockBatchAccount"));
    connect(m_account, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Clearing the box in loadOwnFields signals index -1, which is skipped so finaId is not
        // overwritten.
        if (!m_loading && index >= 0)
            m_entry.finaId = m_account->itemData(index).toInt();
    });

    // Quantity shows and edits no decimals, matching the whole-number rule in its setter; amount
    // and fee carry footers, which showTotals fills.
    linesGrid()->setColumns(
        {GridColumn(QStringLiteral("序号"), QStringLiteral("RecNo"), GridFormat::RowNumber, 36).readOnlyColumn(),
         GridColumn(QStringLiteral("股票代码"), kCode, GridFormat::Text, kNarrowCode),
         GridColumn(QStringLiteral("股票名称"), kName, GridFormat::Text, kNameWidth),
         GridColumn(QStringLiteral("数量"), kQuantity, GridFormat::Decimal, 56).withDecimals(0).withEditDecimals(0),
         GridColumn(QStringLiteral("价格"), kPrice, GridFormat::Money, 62),
         GridColumn(QStringLiteral("金额"), kAmount, GridFormat::Money, 80).readOnlyColumn().withFooterValue(),
         GridColumn(QStringLiteral("费用"), kFare, GridFormat::Money, 62).withFooterValue()});
    finishSetup(m_account, m_name);
}

bool TStockBatchForm::OpenNew(BusinessKind kind)
{
    // The pending cell edit is dropped before the entry reopens, so it is not applied to the newly
    // opened trade.
    discardCellEdit();
    return present(m_entry.OpenNew(kind), m_account, true);
}

bool TStockBatchForm::OpenEdit(int batchNo)
{
    discardCellEdit();
    return present(m_entry.OpenEdit(batchNo), m_account, false);
}

void TStockBatchForm::applyKind()
{
    const BusinessKind kind = m_entry.kind();
    setTitle(StockTradeEntry::title(kind), kind);

    DataGrid *lines = linesGrid();
    // A purchase clears the code pick list and shows the name column, which takes the spare width.
    if (m_entry.isPurchase()) {
        lines->setPickList(kCode, {}, {});
        lines->setColumnVisible(kName, true);
        lines->setFillColumn(kName);
        return;
    }
    // A sale picks from the stocks held; the codes of an edited sale stay pickable even
    // when they are no longer held.
    QStringList codes, names;
    // Each held stock adds its code and a "code name" label.
    for (const Holding &h : Holdings::Held(m_dm.db())) {
        codes << h.stockNo;
        names << h.stockNo + QStringLiteral(" ") + h.stockName;
    }
    // Example: editing a sale of a code no longer held adds it with its stored name, so the pick
    // list still offers it; empty codes are skipped and codes already held are not repeated.
    for (const TradeLine &l : m_entry.lines())
        if (!l.stockNo.isEmpty() && !codes.contains(l.stockNo)) {
            codes << l.stockNo;
            names << l.stockNo + QStringLiteral(" ") + l.stockName;
        }
    lines->setPickList(kCode, codes, names);
    // A sale hides the name column, since the pick labels already show each name beside its code.
    lines->setColumnVisible(kName, false);
    lines->setFillColumn(kCode);
}

void TStockBatchForm::loadOwnFields()
{
    // The account list is rebuilt on each load from the entry's accounts.
    m_account->clear();
    for (const AccountRow &a : m_entry.accounts())
        m_account->addItem(a.name, a.finaId);
    // An edited trade keeps its account even if that is no longer an investment account.
    if (m_entry.finaId != 0 && m_account->findData(m_entry.finaId) < 0)
        m_account->addItem(Accounts::Load(m_dm.db(), m_entry.finaId).name, m_entry.finaId);
    // With finaId 0 and no account carrying 0, findData gives -1 and the box shows no selection.
    m_account->setCurrentIndex(m_account->findData(m_entry.finaId));
    m_name->setText(m_entry.batchName);
}

void TStockBatchForm::showTotals()
{
    // The footers show the entry's tracked totals rather than a sum taken over the grid.
    linesGrid()->setFooterValue(kAmount, m_entry.trackedAmount());
    linesGrid()->setFooterValue(kFare, m_entry.trackedFare());
    totalLabel()->setText(m_entry.totalLabel());
}

bool TStockBatchForm::writeEntry()
{
    // The grid's current row is handed to Post, and Post's result is what the base receives.
    return m_entry.Post(linesGrid()->currentRow());
}

} // namespace lumeno::ui
