#include "ui/entry/TStockBatchForm.h"

#include "ui/entry/EntryFormLayout.h"

#include "core/data/TDM.h"
#include "core/entry/Holdings.h"
#include "core/ledger/Accounts.h"
#include "ui/ledger/FieldTableModel.h"
#include "ui/shell/ActionList.h"
#include "ui/widgets/DataGrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>

namespace lumeno::ui {

namespace {

const QString kCode = QStringLiteral("StockNo");
const QString kName = QStringLiteral("StockName");
const QString kQuantity = QStringLiteral("OccurNum");
const QString kPrice = QStringLiteral("Price");
const QString kAmount = QStringLiteral("Amt");
const QString kFare = QStringLiteral("Fare");

// A purchase types short codes beside their names; a sale shows code and name in one cell.
constexpr int kNarrowCode = 64;
constexpr int kNameWidth = 68;
constexpr int kWideCode = kNarrowCode + kNameWidth;

const QString kStyle = QStringLiteral(
    "QWidget#TStockBatchForm { background: #ffffff; border-left: 1px solid #dfe3e8; }"
    "QLabel#StockBatchTitle { font-size: 15pt; font-weight: bold; padding: 4px 0px 8px 0px; }"
    "QLabel#StockBatchTitle[kind=\"10\"] { color: #c62828; }"
    "QLabel#StockBatchTitle[kind=\"9\"] { color: #1f5fbf; }"
    "QLabel#StockBatchTotal { font-weight: bold; color: #1f2d3d; }"
    "QPushButton#StockBatchOk { background: #1a5fb4; color: #ffffff; border: none; font-weight: bold; }"
    "QPushButton#StockBatchOk:hover { background: #174f97; }");

// The grid edits money as counts of 1/10000; a quantity is whole, so its editor takes
// no decimals and anything else is refused before it gets here.
std::optional<qlonglong> rawOf(const QVariant &v)
{
    bool ok = false;
    const qlonglong raw = v.toLongLong(&ok);
    return ok ? std::optional<qlonglong>(raw) : std::nullopt;
}

} // namespace

TStockBatchForm::TStockBatchForm(TDM &dm, QWidget *parent)
    : QWidget(parent),
      m_dm(dm),
      m_entry(dm),
      m_model(new FieldTableModel([this] { return int(m_entry.lines().size()); }, this)),
      m_title(new QLabel(this)),
      m_date(new QDateEdit(this)),
      m_name(new QLineEdit(this)),
      m_account(new QComboBox(this)),
      m_lines(new DataGrid(this)),
      m_total(new QLabel(this)),
      m_memo(new QPlainTextEdit(this)),
      m_add(new QPushButton(QStringLiteral("增加(&I)"), this)),
      m_remove(new QPushButton(QStringLiteral("删除(&D)"), this)),
      m_ok(new QPushButton(QStringLiteral("确定"), this)),
      m_cancel(new QPushButton(QStringLiteral("取消"), this))
{
    setObjectName(QStringLiteral("TStockBatchForm"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(kStyle);

    // Lines are read through the entry and every change goes back through it, so the
    // tracked totals see each saved quantity, price and fee.
    const StockTradeEntry &e = m_entry;
    m_model->addField(QStringLiteral("RecNo"), [](int r) { return r + 1; });
    m_model->addField(
        kCode, [&e](int r) { return e.lines()[r].stockNo; },
        [this](int r, const QVariant &v) {
            m_entry.SetLineCode(r, v.toString());
            return true;
        });
    m_model->addField(kName, [&e](int r) { return e.lines()[r].stockName; });
    m_model->addField(
        kQuantity, [&e](int r) { return Money::fromUnits(e.lines()[r].quantity).toVariant(); },
        [this](int r, const QVariant &v) {
            const auto raw = rawOf(v);
            if (!raw || *raw % Money::Scale != 0)
                return false;
            m_entry.SetLineQuantity(r, *raw / Money::Scale);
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

    m_title->setObjectName(QStringLiteral("StockBatchTitle"));
    m_title->setAlignment(Qt::AlignCenter);

    m_date->setObjectName(QStringLiteral("StockBatchDate"));
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_date->setCalendarPopup(true);
    connect(m_date, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        if (!m_loading && d.isValid())
            m_entry.busiDate = QDateTime(d, m_entry.busiDate.time());
    });

    m_name->setObjectName(QStringLiteral("StockBatchName"));
    m_name->setMaxLength(50);
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!m_loading)
            m_entry.batchName = text;
    });

    m_account->setObjectName(QStringLiteral("StockBatchAccount"));
    connect(m_account, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_loading && index >= 0)
            m_entry.finaId = m_account->itemData(index).toInt();
    });

    m_lines->setObjectName(QStringLiteral("StockBatchLines"));
    m_lines->setColumns({GridColumn(QStringLiteral("序号"), QStringLiteral("RecNo"), GridFormat::RowNumber, 36)
                             .readOnlyColumn(),
                         GridColumn(QStringLiteral("股票代码"), kCode, GridFormat::Text, kNarrowCode),
                         GridColumn(QStringLiteral("股票名称"), kName, GridFormat::Text, kNameWidth).readOnlyColumn(),
                         GridColumn(QStringLiteral("数量"), kQuantity, GridFormat::Decimal, 56)
                             .withDecimals(0)
                             .withEditDecimals(0),
                         GridColumn(QStringLiteral("价格"), kPrice, GridFormat::Money, 62),
                         GridColumn(QStringLiteral("金额"), kAmount, GridFormat::Money, 80).readOnlyColumn().withFooterValue(),
                         GridColumn(QStringLiteral("费用"), kFare, GridFormat::Money, 50).withFooterValue()});
    m_lines->setModel(m_model);
    m_lines->setEditable(true);

    m_total->setObjectName(QStringLiteral("StockBatchTotal"));
    m_memo->setObjectName(QStringLiteral("StockBatchMemo"));
    m_memo->setTabChangesFocus(true);
    m_memo->setFixedHeight(fontMetrics().lineSpacing() * 3 + 14);
    connect(m_memo, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading)
            m_entry.memo = m_memo->toPlainText();
    });

    m_add->setObjectName(QStringLiteral("StockBatchAdd"));
    m_add->setToolTip(QStringLiteral("增加记录."));
    m_remove->setObjectName(QStringLiteral("StockBatchRemove"));
    m_remove->setToolTip(QStringLiteral("删除记录."));
    m_ok->setObjectName(QStringLiteral("StockBatchOk"));
    m_cancel->setObjectName(QStringLiteral("StockBatchCancel"));
    for (QPushButton *b : {m_add, m_remove, m_ok, m_cancel})
        b->setAutoDefault(false);

    connect(m_add, &QPushButton::clicked, this, [this] { ActionList::Guarded([this] { AddLine(); }); });
    connect(m_remove, &QPushButton::clicked, this, [this] { ActionList::Guarded([this] { RemoveLine(); }); });
    connect(m_ok, &QPushButton::clicked, this, [this] {
        ActionList::Guarded([this] { Post(); });
        // Refused or rejected by the engine: the dialog shows what it still holds.
        if (isOpen()) {
            m_model->reload();
            updateTotals();
        }
    });
    connect(m_cancel, &QPushButton::clicked, this, &TStockBatchForm::Cancel);
    BuildEntryFormLayout(this, {m_title, m_date, m_account, m_name, m_lines, m_total, m_memo, m_add, m_remove, m_ok, m_cancel});

    updateTotals();
}

bool TStockBatchForm::OpenNew(int kind)
{
    finishCellEdit();
    if (!m_entry.OpenNew(kind)) {
        closeEntry();
        return false;
    }
    m_batchNo = 0;
    shown(true);
    return true;
}

bool TStockBatchForm::OpenEdit(int batchNo)
{
    finishCellEdit();
    if (!m_entry.OpenEdit(batchNo)) {
        closeEntry();
        return false;
    }
    m_batchNo = batchNo;
    shown(false);
    return true;
}

void TStockBatchForm::shown(bool accountEnabled)
{
    applyKind();
    m_loading = true;
    loadAccounts();
    m_date->setDate(m_entry.busiDate.date());
    m_name->setText(m_entry.batchName);
    m_memo->setPlainText(m_entry.memo);
    m_loading = false;
    m_account->setEnabled(accountEnabled);
    m_model->reload();
    m_lines->setCurrentRow(0);
    updateTotals();
    show();
}

void TStockBatchForm::applyKind()
{
    const int kind = m_entry.kind();
    m_title->setText(StockTradeEntry::title(kind));
    m_title->setProperty("kind", kind);
    m_title->style()->unpolish(m_title);
    m_title->style()->polish(m_title);

    const int codeColumn = m_lines->columnIndex(kCode);
    if (m_entry.isPurchase()) {
        m_lines->setPickList(kCode, {}, {});
        m_lines->setColumnVisible(kName, true);
        m_lines->view()->setColumnWidth(codeColumn, kNarrowCode);
        return;
    }
    // A sale picks from the stocks held; the codes of an edited sale stay pickable even
    // when they are no longer held.
    QStringList codes, names;
    for (const Holding &h : Holdings::Held(m_dm.db())) {
        codes << h.stockNo;
        names << h.stockNo + QStringLiteral(" ") + h.stockName;
    }
    for (const TradeLine &l : m_entry.lines())
        if (!l.stockNo.isEmpty() && !codes.contains(l.stockNo)) {
            codes << l.stockNo;
            names << l.stockNo + QStringLiteral(" ") + l.stockName;
        }
    m_lines->setPickList(kCode, codes, names);
    m_lines->setColumnVisible(kName, false);
    m_lines->view()->setColumnWidth(codeColumn, kWideCode);
}

void TStockBatchForm::loadAccounts()
{
    m_account->clear();
    for (const AccountRow &a : m_entry.accounts())
        m_account->addItem(a.name, a.finaId);
    // An edited trade keeps its account even if that is no longer an investment account.
    if (m_entry.finaId != 0 && m_account->findData(m_entry.finaId) < 0)
        m_account->addItem(Accounts::Load(m_dm.db(), m_entry.finaId).name, m_entry.finaId);
    m_account->setCurrentIndex(m_account->findData(m_entry.finaId));
}

void TStockBatchForm::updateTotals()
{
    m_lines->setFooterValue(kAmount, m_entry.trackedAmount());
    m_lines->setFooterValue(kFare, m_entry.trackedFare());
    m_total->setText(m_entry.totalLabel());
    m_remove->setEnabled(!m_entry.lines().isEmpty());
}

void TStockBatchForm::finishCellEdit()
{
    QTableView *view = m_lines->view();
    const QModelIndex current = view->currentIndex();
    if (!current.isValid() || !view->indexWidget(current))
        return;
    // Leaving the cell hands its editor's text to the grid, which takes or refuses it.
    view->setCurrentIndex(QModelIndex());
    m_lines->setCurrentRow(current.row());
}

void TStockBatchForm::AddLine()
{
    if (!isOpen())
        return;
    finishCellEdit();
    const int row = m_entry.AddLine();
    m_model->reload();
    m_lines->setCurrentRow(row);
    updateTotals();
}

void TStockBatchForm::RemoveLine()
{
    finishCellEdit();
    const int row = m_lines->currentRow();
    if (!isOpen() || row < 0 || row >= m_entry.lines().size())
        return;
    m_entry.RemoveLine(row);
    m_model->reload();
    updateTotals();
}

bool TStockBatchForm::Post()
{
    if (!isOpen())
        return false;
    finishCellEdit();
    if (!m_entry.Post(m_lines->currentRow()))
        return false;
    closeEntry();
    return true;
}

void TStockBatchForm::Cancel()
{
    closeEntry();
}

void TStockBatchForm::closeEntry()
{
    m_entry.Close();
    m_batchNo = 0;
    m_model->reload();
    updateTotals();
    hide();
}

} // namespace lumeno::ui
