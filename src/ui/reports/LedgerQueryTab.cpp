/*
 * Runs one of four ledger searches, fixed by Kind at construction. Each search shows its result
 * with a summary line, and every search except the category one also shows the detail lines of the
 * current batch below. The constructor builds the filter row per kind and leaves m_to, m_choice,
 * m_text and m_lines null where a kind has no use for them; the later methods test those pointers
 * or the kind before touching them. Prepare loads the choices and default dates. RunQuery reads
 * batches or category lines into member lists that the models read by reference, and a change of
 * current row reloads the detail lines.
 */
#include "ui/reports/LedgerQueryTab.h"

#include "core/data/TDM.h"
#include "ui/shell/ActionList.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/ExportGrid.h"
#include "ui/widgets/RecordTableModel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace lumeno::ui {

namespace {

// Wraps Money::toVariant so the field lambdas below can write money(x) for every amount.
QVariant money(Money m)
{
    return m.toVariant();
}

// Every date box starts on the current date, shown as yyyy-MM-dd with a calendar popup. Prepare
// later moves it to the kind's default range.
QDateEdit *dateEdit(QWidget *parent, const QString &name)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    edit->setDate(QDate::currentDate());
    return edit;
}

// The computed amounts the summary line reads, each kept as a hidden summed column.
const QStringList kHiddenSums
    = {QStringLiteral("AmtMoneyGet"), QStringLiteral("AmtMoneyPay"), QStringLiteral("AmtBankSave"),
       QStringLiteral("AmtBankTake"), QStringLiteral("AmtPreIn"),    QStringLiteral("AmtPreOut")};

} // namespace

LedgerQueryTab::LedgerQueryTab(Kind kind, TDM &dm, QWidget *parent) : QWidget(parent), m_kind(kind), m_dm(dm)
{
    setObjectName(QStringLiteral("LedgerQueryTab"));

    auto *filters = new QHBoxLayout;
    filters->setSpacing(6);
    filters->addWidget(new QLabel(QStringLiteral("日期:"), this));
    // The history search looks at one day, so it gets only m_from. m_to stays null there, and
    // RunQuery uses that one day for both ends.
    if (kind == Kind::History) {
        m_from = dateEdit(this, QStringLiteral("QueryDay"));
        filters->addWidget(m_from);
    } else {
        m_from = dateEdit(this, QStringLiteral("QueryFrom"));
        m_to = dateEdit(this, QStringLiteral("QueryTo"));
        filters->addWidget(m_from);
        filters->addWidget(new QLabel(QStringLiteral("到"), this));
        filters->addWidget(m_to);
    }
    // Each helper adds spacing, a label and the new widget to the filter row, and stores the
    // widget in a single member. A second call would replace that member and leave the first
    // widget out of every query.
    auto addChoice = [&](const QString &label, const QString &name, int width) {
        filters->addSpacing(10);
        filters->addWidget(new QLabel(label, this));
        m_choice = new QComboBox(this);
        m_choice->setObjectName(name);
        m_choice->setMinimumWidth(width);
        filters->addWidget(m_choice);
    };
    auto addText = [&](const QString &label, const QString &name) {
        filters->addSpacing(10);
        filters->addWidget(new QLabel(label, this));
        m_text = new QLineEdit(this);
        m_text->setObjectName(name);
        m_text->setMinimumWidth(110);
        filters->addWidget(m_text);
        // Pressing Enter in the text box runs the same guarded query as the button.
        connect(m_text, &QLineEdit::returnPressed, this, [this] { ActionList::Guarded([this] { RunQuery(); }); });
    };
    switch (kind) {
    case Kind::AccountChanges:
        addChoice(QStringLiteral("账户"), QStringLiteral("QueryAccount"), 120);
        addText(QStringLiteral("项目名、备注"), QStringLiteral("QueryText"));
        break;
    case Kind::ByCategory:
        addChoice(QStringLiteral("科目"), QStringLiteral("QueryCategory"), 140);
        addText(QStringLiteral("摘要"), QStringLiteral("QueryMemo"));
        break;
    // The business kinds come from LedgerQueries::KindCodes, so the box is filled once here, with
    // each code's stored value as item data. Prepare leaves this box alone.
    case Kind::ByKind:
        addChoice(QStringLiteral("业务"), QStringLiteral("QueryKind"), 100);
        for (const BusinessKind code : LedgerQueries::KindCodes())
            m_choice->addItem(LedgerQueries::KindName(code), stored(code));
        m_choice->setCurrentIndex(0);
        break;
    // The history search has neither a choice box nor a text box; m_choice and m_text stay null.
    case Kind::History: break;
    }
    filters->addSpacing(10);
    m_query = new QPushButton(QStringLiteral("查询"), this);
    m_query->setObjectName(QStringLiteral("QueryButton"));
    m_export = new QPushButton(QStringLiteral("导出"), this);
    m_export->setObjectName(QStringLiteral("ExportButton"));
    m_export->setToolTip(QStringLiteral("可以将表格导出到EXCEL，文本文件等多种格式"));
    filters->addWidget(m_query);
    filters->addWidget(m_export);
    filters->addStretch(1);
    connect(m_query, &QPushButton::clicked, this, [this] { ActionList::Guarded([this] { RunQuery(); }); });
    // Export writes out the grid as it stands, under the tab's caption, and runs no query of its
    // own.
    connect(m_export, &QPushButton::clicked, this, [this] { Export(); });

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("QueryGrid"));
    m_grid->setKeepRowOnReset(false);
    m_summary = new QLabel(LedgerQueries::EmptySummary(), this);
    m_summary->setObjectName(QStringLiteral("QuerySummary"));
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_summary->setContentsMargins(4, 2, 4, 2);
    m_summary->setStyleSheet(QStringLiteral("color: #2f3b4c;"));

    auto *upper = new QWidget(this);
    auto *upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    upperLayout->setSpacing(4);
    upperLayout->addWidget(m_grid, 1);
    upperLayout->addWidget(m_summary);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(8);
    layout->addLayout(filters);

    // The category search lists lines rather than batches, so it has no lines grid and no
    // splitter. The other kinds put the batch grid over the lines grid at a three-to-one stretch.
    if (kind == Kind::ByCategory) {
        buildCategoryModel();
        layout->addWidget(upper, 1);
    } else {
        buildBatchModel();
        buildLinesModel();
        auto *splitter = new QSplitter(Qt::Vertical, this);
        splitter->setObjectName(QStringLiteral("QuerySplitter"));
        splitter->setChildrenCollapsible(false);
        splitter->addWidget(upper);
        splitter->addWidget(m_lines);
        splitter->setStretchFactor(0, 3);
        splitter->setStretchFactor(1, 1);
        layout->addWidget(splitter, 1);
        // Row changes while m_loading is set are ignored. RunQuery loads the lines itself once the
        // result is in.
        connect(m_grid, &DataGrid::currentRowChanged, this, [this](int row) {
            if (!m_loading)
                ActionList::Guarded([this, row] { loadLinesOf(row); });
        });
    }
    // The sums feed the summary line; the grids themselves show no footer.
    m_grid->setFooterVisible(false);
}

LedgerQueryTab::~LedgerQueryTab()
{
    // The models read the rows kept here, which go before the child widgets do; the
    // grids must not ask them anything while they are taken down.
    m_grid->setModel(nullptr);
    if (m_lines)
        m_lines->setModel(nullptr);
    // Both models are deleted here, while m_batches and the other lists still exist. m_linesModel
    // is null in the category tab, and deleting a null pointer does nothing.
    delete m_model;
    delete m_linesModel;
}

QString LedgerQueryTab::caption() const
{
    switch (m_kind) {
    case Kind::AccountChanges: return QStringLiteral("账户变动查询");
    case Kind::ByCategory: return QStringLiteral("指定科目查询");
    case Kind::ByKind: return QStringLiteral("按业务查询");
    case Kind::History: return QStringLiteral("历史交易查询");
    }
    // Reached only if m_kind holds a value outside the four cases, and then the caption is empty.
    return {};
}

void LedgerQueryTab::buildBatchModel()
{
    // The row count follows m_batches, which RunQuery replaces for every kind except the category
    // search.
    m_model = new RecordTableModel([this] { return int(m_batches.size()); }, this);
    const auto &rows = m_batches;
    auto field = [this, &rows](const char *name, std::function<QVariant(const QueryBatch &)> get) {
        m_model->addField(QString::fromLatin1(name), [&rows, get](int r) { return get(rows[r]); });
    };
    // A false condition gives an invalid QVariant, so the cell is blank instead of showing 0.
    auto amount = [](bool applies, Money m) { return applies ? money(m) : QVariant(); };
    field("BatchNo", [](const QueryBatch &r) { return r.batchNo; });
    field("BusiDate", [](const QueryBatch &r) { return r.busiDate; });
    field("BatchName", [](const QueryBatch &r) { return r.batchName; });
    field("TypeText", [](const QueryBatch &r) { return TDM::BusinessKindText(r.kind); });
    field("OccurBal", [](const QueryBatch &r) { return money(r.occurBal); });
    // The single amount occurBal is split by isIncome into one of two columns. For example, an
    // income batch of 50 shows 50 under AmtGet and nothing under AmtPay.
    field("AmtGet", [amount](const QueryBatch &r) { return amount(r.isIncome(), r.occurBal); });
    field("AmtPay", [amount](const QueryBatch &r) { return amount(!r.isIncome(), r.occurBal); });
    field("FinaName", [](const QueryBatch &r) { return r.finaName; });
    field("CurBal", [](const QueryBatch &r) { return money(r.curBal); });
    field("MyMemo", [](const QueryBatch &r) { return r.memo; });
    // These six amounts back the hidden columns named in kHiddenSums. The cash pair applies only
    // to the plain Income and Expense kinds; the bank and pre pairs apply whenever their amount is
    // non-zero.
    field("AmtMoneyGet",
          [amount](const QueryBatch &r) { return amount(r.kind == BusinessKind::Income, r.moneyGet()); });
    field("AmtMoneyPay",
          [amount](const QueryBatch &r) { return amount(r.kind == BusinessKind::Expense, r.moneyPay()); });
    field("AmtBankSave", [amount](const QueryBatch &r) { return amount(!r.bankSave().isZero(), r.bankSave()); });
    field("AmtBankTake", [amount](const QueryBatch &r) { return amount(!r.bankTake().isZero(), r.bankTake()); });
    field("AmtPreIn", [amount](const QueryBatch &r) { return amount(!r.preIn().isZero(), r.preIn()); });
    field("AmtPreOut", [amount](const QueryBatch &r) { return amount(!r.preOut().isZero(), r.preOut()); });

    QList<GridColumn> columns;
    const GridColumn date(QStringLiteral("日期"), QStringLiteral("BusiDate"), GridFormat::Date, 92);
    const GridColumn get
        = GridColumn(QStringLiteral("收入"), QStringLiteral("AmtGet"), GridFormat::MoneyAbs, 90).summed();
    const GridColumn pay
        = GridColumn(QStringLiteral("支出"), QStringLiteral("AmtPay"), GridFormat::MoneyAbs, 90).summed();
    const GridColumn balance(QStringLiteral("余额"), QStringLiteral("CurBal"), GridFormat::Money, 96);
    const GridColumn memo(QStringLiteral("备注"), QStringLiteral("MyMemo"), GridFormat::Memo, 160);
    const GridColumn account(QStringLiteral("账户"), QStringLiteral("FinaName"), GridFormat::Text, 90);
    switch (m_kind) {
    case Kind::AccountChanges:
        // The signed amount is kept as a hidden summed column beside the visible get and pay
        // columns, so the signed total stays in the grid without being shown.
        columns = {date,
                   GridColumn(QStringLiteral("项目名"), QStringLiteral("BatchName"), GridFormat::Text, 130),
                   GridColumn(QStringLiteral("类型"), QStringLiteral("TypeText"), GridFormat::Text, 44)
                       .aligned(Qt::AlignHCenter),
                   GridColumn(QStringLiteral("收支"), QStringLiteral("OccurBal"), GridFormat::Money).summed().hidden(),
                   get,
                   pay,
                   account,
                   balance,
                   memo};
        break;
    case Kind::History:
        columns = {date,
                   GridColumn(QStringLiteral("项目"), QStringLiteral("BatchName"), GridFormat::Text, 130),
                   account,
                   GridColumn(QStringLiteral("金额"), QStringLiteral("OccurBal"), GridFormat::Money).summed().hidden(),
                   get,
                   pay,
                   balance,
                   memo};
        break;
    case Kind::ByKind:
        // The by-kind search shows one visible summed amount instead of the get and pay split.
        columns
            = {date,    GridColumn(QStringLiteral("项目"), QStringLiteral("BatchName"), GridFormat::Text, 130),
               account, GridColumn(QStringLiteral("金额"), QStringLiteral("OccurBal"), GridFormat::Money, 100).summed(),
               balance, memo};
        break;
    case Kind::ByCategory: break;
    }
    // The by-kind search gets no hidden sums; the other batch searches all carry the six computed
    // amounts.
    if (m_kind != Kind::ByKind)
        for (const QString &name : kHiddenSums)
            columns << GridColumn(name, name, GridFormat::Money).summed().hidden();
    m_grid->setColumns(columns);
    m_grid->setModel(m_model);
}

void LedgerQueryTab::buildCategoryModel()
{
    // This model counts m_lineRows, the category lines, because this search returns lines rather
    // than batches.
    m_model = new RecordTableModel([this] { return int(m_lineRows.size()); }, this);
    const auto &rows = m_lineRows;
    auto field = [this, &rows](const char *name, std::function<QVariant(const CategoryLine &)> get) {
        m_model->addField(QString::fromLatin1(name), [&rows, get](int r) { return get(rows[r]); });
    };
    // The batch's own cells show on its first row only, in the grid and in its export.
    auto batchCell = [](const CategoryLine &r, const QVariant &v) { return r.firstOfBatch ? v : QVariant(); };
    field("BatchNo", [](const CategoryLine &r) { return r.batchNo; });
    field("BusiDate", [batchCell](const CategoryLine &r) { return batchCell(r, r.busiDate); });
    field("BatchName", [batchCell](const CategoryLine &r) { return batchCell(r, r.batchName); });
    field("FinaItemName", [](const CategoryLine &r) { return r.itemName; });
    field("MyMemo", [](const CategoryLine &r) { return r.memo; });
    // hasGet and hasPay choose the column the amount shows in. The hidden OccurBal column holds
    // the amount either way.
    field("AmtGet", [](const CategoryLine &r) { return r.hasGet() ? money(r.amount) : QVariant(); });
    field("AmtPay", [](const CategoryLine &r) { return r.hasPay() ? money(r.amount) : QVariant(); });
    field("OccurBal", [](const CategoryLine &r) { return money(r.amount); });
    field("FinaName", [batchCell](const CategoryLine &r) { return batchCell(r, r.finaName); });
    field("CurBal", [batchCell](const CategoryLine &r) { return batchCell(r, money(r.curBal)); });
    // BatchNo, FinaItemType and RecNo are model fields with no grid column, so they are reachable
    // through the model only.
    field("FinaItemType", [](const CategoryLine &r) { return stored(r.kind); });
    field("RecNo", [](const CategoryLine &r) { return r.recNo; });

    m_grid->setColumns({
        GridColumn(QStringLiteral("日期"), QStringLiteral("BusiDate"), GridFormat::Date, 92),
        GridColumn(QStringLiteral("项目"), QStringLiteral("BatchName"), GridFormat::Text, 120),
        GridColumn(QStringLiteral("科目"), QStringLiteral("FinaItemName"), GridFormat::Text, 100),
        GridColumn(QStringLiteral("摘要"), QStringLiteral("MyMemo"), GridFormat::Text, 140),
        GridColumn(QStringLiteral("收入"), QStringLiteral("AmtGet"), GridFormat::Decimal, 86).summed(),
        GridColumn(QStringLiteral("支出"), QStringLiteral("AmtPay"), GridFormat::Decimal, 86).summed(),
        GridColumn(QStringLiteral("发生金额"), QStringLiteral("OccurBal"), GridFormat::Decimal).summed().hidden(),
        GridColumn(QStringLiteral("结算账户"), QStringLiteral("FinaName"), GridFormat::Text, 90),
        GridColumn(QStringLiteral("余额"), QStringLiteral("CurBal"), GridFormat::Decimal, 96),
    });
    m_grid->setModel(m_model);
}

void LedgerQueryTab::buildLinesModel()
{
    // m_batchLines is filled only by loadLinesOf and cleared at the start of each RunQuery.
    m_linesModel = new RecordTableModel([this] { return int(m_batchLines.size()); }, this);
    const auto &rows = m_batchLines;
    auto field = [this, &rows](const char *name, std::function<QVariant(const BatchLine &)> get) {
        m_linesModel->addField(QString::fromLatin1(name), [&rows, get](int r) { return get(rows[r]); });
    };
    field("RecNo", [](const BatchLine &r) { return r.recNo; });
    field("FinaItemName", [](const BatchLine &r) { return r.itemName; });
    field("MyMemo", [](const BatchLine &r) { return r.memo; });
    field("OccurBal", [](const BatchLine &r) { return money(r.amount); });
    m_lines = new DataGrid(this);
    m_lines->setObjectName(QStringLiteral("QueryLines"));
    m_lines->setColumns({
        GridColumn(QStringLiteral("序号"), QStringLiteral("RecNo"), GridFormat::Text, 50).aligned(Qt::AlignHCenter),
        GridColumn(QStringLiteral("科目"), QStringLiteral("FinaItemName"), GridFormat::Text, 120),
        GridColumn(QStringLiteral("摘要"), QStringLiteral("MyMemo"), GridFormat::Text, 200),
        GridColumn(QStringLiteral("金额"), QStringLiteral("OccurBal"), GridFormat::Money, 100),
    });
    m_lines->setModel(m_linesModel);
    // The minimum height, together with the splitter's non-collapsible children, keeps the lines
    // pane from being dragged away.
    m_lines->setMinimumHeight(90);
}

// The account and category searches keep copies of their choice lists, and RunQuery indexes them
// by the box's current index. The box items and the lists must therefore stay in the same order,
// so both are rebuilt together here. An empty list leaves nothing current, and RunQuery then
// returns.
void LedgerQueryTab::Prepare(const QueryChoices &choices)
{
    switch (m_kind) {
    case Kind::AccountChanges:
        m_accounts = choices.accountsWithAll;
        m_choice->clear();
        for (const AccountChoice &a : std::as_const(m_accounts))
            m_choice->addItem(a.text);
        m_choice->setCurrentIndex(m_accounts.isEmpty() ? -1 : 0);
        break;
    case Kind::ByCategory:
        m_categories = choices.categories;
        m_choice->clear();
        for (const CategoryChoice &c : std::as_const(m_categories))
            m_choice->addItem(c.text);
        m_choice->setCurrentIndex(m_categories.isEmpty() ? -1 : 0);
        break;
    case Kind::ByKind: break;
    // History returns before touching m_to, which it does not have; its single date becomes
    // choices.today.
    case Kind::History: m_from->setDate(choices.today); return;
    }
    // The range searches, by-kind included, start on the span from choices.monthFirst to
    // choices.monthLast.
    m_from->setDate(choices.monthFirst);
    m_to->setDate(choices.monthLast);
}

int LedgerQueryTab::rowCount() const
{
    // The count comes from whichever list the kind's model reads.
    return m_kind == Kind::ByCategory ? int(m_lineRows.size()) : int(m_batches.size());
}

void LedgerQueryTab::RunQuery()
{
    const QSqlDatabase db = m_dm.db();
    const QDate from = m_from->date();
    // Without m_to, the history day serves as both ends, so from equals to.
    const QDate to = m_to ? m_to->date() : from;
    const int chosen = m_choice ? m_choice->currentIndex() : -1;
    // A current index outside the stored list stops the query before m_loading is set, leaving the
    // last result on screen.
    if (m_kind == Kind::AccountChanges && (chosen < 0 || chosen >= m_accounts.size()))
        return;
    if (m_kind == Kind::ByCategory && (chosen < 0 || chosen >= m_categories.size()))
        return;

    // The detail lines are read once per query, for the first row, not for every row
    // the cursor passes while the result is put in.
    m_loading = true;
    // The previous batch's lines are cleared and their grid reloaded first, so none of them stay
    // beside the new result.
    m_batchLines.clear();
    if (m_linesModel)
        m_linesModel->reload();
    switch (m_kind) {
    case Kind::AccountChanges:
        // The account column is shown only for the all-accounts choice; a single account's name
        // would be the same on every row.
        m_grid->setColumnVisible(QStringLiteral("FinaName"), m_accounts[chosen].isAll());
        m_batches = LedgerQueries::QueryAccountChanges(db, m_accounts[chosen], from, to, m_text->text());
        break;
    case Kind::ByCategory:
        m_lineRows = LedgerQueries::QueryByCategory(db, m_categories[chosen], from, to, m_text->text());
        break;
    case Kind::ByKind:
        // The kind is rebuilt from the stored code kept as item data when the box was filled in
        // the constructor.
        m_batches = LedgerQueries::QueryByKind(db, businessKindFromStored(m_choice->currentData().toInt()), from, to);
        break;
    case Kind::History: m_batches = LedgerQueries::QueryDay(db, from); break;
    }
    m_open = true;
    // The reload happens while m_loading is still true, so row changes the grid reports during it
    // start no line reads.
    m_model->reload();
    m_loading = false;

    // Account changes and history share one summary form; the category and by-kind searches each
    // have their own.
    switch (m_kind) {
    case Kind::AccountChanges:
    case Kind::History: m_summary->setText(LedgerQueries::ChangesSummary(m_batches)); break;
    case Kind::ByCategory: m_summary->setText(LedgerQueries::CategorySummary(m_lineRows)); break;
    case Kind::ByKind: m_summary->setText(LedgerQueries::KindSummary(m_batches)); break;
    }
    // Only tabs with a lines model load lines. They load those of whatever row the grid has
    // current after the reload, which can be -1.
    if (m_linesModel)
        loadLinesOf(m_grid->currentRow());
}

void LedgerQueryTab::loadLinesOf(int row)
{
    // The category tab has no lines model, so a call here is ignored.
    if (!m_linesModel)
        return;
    m_batchLines.clear();
    // A row out of range or a batch number of 0 leaves the lines empty, and no database read is
    // made.
    if (row >= 0 && row < m_batches.size() && m_batches[row].batchNo != 0)
        m_batchLines = LedgerQueries::LoadBatchLines(m_dm.db(), m_batches[row].batchNo);
    m_linesModel->reload();
}

void LedgerQueryTab::Export()
{
    // The export takes the batch or line grid, with the tab's caption as its title.
    ExportGrid(*m_grid, caption());
}

} // namespace lumeno::ui
