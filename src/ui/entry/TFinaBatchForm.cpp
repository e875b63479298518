/*
 * Edits one income or expense batch on top of EntryDialogBase. The grid's fields read each line
 * straight from the entry, and their writers call the entry's setters, so the tracked total
 * follows every saved value. OpenNew and OpenEdit discard any open cell editor, open the entry,
 * then call present; present calls applyKind, which reloads the name presets and the category pick
 * list. The set of deleted categories drives the row color. A refused post moves the cursor to the
 * category cell of the refused line.
 */
#include "ui/entry/TFinaBatchForm.h"

#include "core/data/TDM.h"
#include "core/entry/Categories.h"
#include "ui/accounts/TFinaDBComboBox.h"
#include "ui/entry/TFinaBatchFormCategoryDelegate.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/RecordTableModel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace lumeno::ui {

namespace {

const QString kNameHint = QStringLiteral("可以填写发生地点，事件原因，如超市逛街，回家，出差");

// The selectors match object names built from the "FinaBatch" prefix; the title's color follows
// the kind property that setTitle sets.
const QString kStyle
    = QStringLiteral("QWidget#TFinaBatchForm { background: #ffffff; border-left: 1px solid #dfe3e8; }"
                     "QLabel#FinaBatchTitle { font-size: 15pt; font-weight: bold; padding: 4px 0px 8px 0px; }"
                     "QLabel#FinaBatchTitle[kind=\"1\"] { color: #1f5fbf; }"
                     "QLabel#FinaBatchTitle[kind=\"2\"] { color: #c62828; }"
                     "QLabel#FinaBatchTotal { font-weight: bold; color: #1f2d3d; }"
                     "QPushButton#FinaBatchOk { background: #1a5fb4; color: #ffffff; border: none; font-weight: bold; }"
                     "QPushButton#FinaBatchOk:hover { background: #174f97; }"
                     "QPushButton#FinaBatchOk:focus { background: #0f447f; border: 2px solid #9cc2f2; }");

} // namespace

TFinaBatchForm::TFinaBatchForm(TDM &dm, QWidget *parent)
    : EntryDialogBase(dm, QStringLiteral("FinaBatch"), kStyle, QStringLiteral("增加记录. "), parent), m_entry(dm),
      m_name(new QComboBox(this)), m_account(new TFinaDBComboBox(this))
{
    setObjectName(QStringLiteral("TFinaBatchForm"));

    // Lines are read through the entry and every change goes back through it, so the
    // tracked total sees each saved amount.
    const IncomeExpenseEntry &e = m_entry;
    // The row number is derived from the position: row 0 shows 1.
    m_model->addField(QStringLiteral("RecNo"), [](int r) { return r + 1; });
    m_model->addField(
        QStringLiteral("FinaItemID"), [&e](int r) { return e.lines()[r].categoryId; },
        [this](int r, const QVariant &v) {
            const int id = v.toInt();
            // An id missing from the pick list reloads the category names, so a category added
            // since the last load still shows its name.
            if (!m_namedCategories.contains(id))
                loadCategoryNames();
            m_entry.SetLineCategory(r, id);
            // Category 0 is stored on the line but is not remembered as the current category.
            if (id)
                m_currentCategory = id;
            return true;
        });
    m_model->addField(
        QStringLiteral("MyMemo"), [&e](int r) { return e.lines()[r].memo; },
        [this](int r, const QVariant &v) {
            m_entry.SetLineMemo(r, v.toString());
            return true;
        });
    m_model->addField(
        QStringLiteral("OccurBal"), [&e](int r) { return e.lines()[r].amount.toVariant(); },
        [this](int r, const QVariant &v) {
            bool ok = false;
            // The amount arrives as a raw integer; anything that does not convert to one is
            // refused and leaves the line unchanged.
            const qlonglong raw = v.toLongLong(&ok);
            if (!ok)
                return false;
            m_entry.SetLineAmount(r, Money::fromRaw(raw));
            // The footer and the total label follow each amount as soon as it is saved.
            updateTotals();
            return true;
        });

    m_name->setObjectName(QStringLiteral("FinaBatchName"));
    m_name->setEditable(true);
    // Typed names are not added to the list, and they are limited to 50 characters.
    m_name->setInsertPolicy(QComboBox::NoInsert);
    m_name->setMaxVisibleItems(12);
    m_name->lineEdit()->setMaxLength(50);
    m_name->setToolTip(kNameHint);
    m_name->lineEdit()->setPlaceholderText(kNameHint);
    connect(m_name, &QComboBox::editTextChanged, this, [this](const QString &text) {
        if (!m_loading)
            m_entry.batchName = text;
    });

    m_account->setObjectName(QStringLiteral("FinaBatchAccount"));
    // Only cash, bank and debt accounts can be chosen.
    m_account->setAllowedTypes({AccountType::Cash, AccountType::Bank, AccountType::Debt});
    connect(m_account, &TFinaDBComboBox::finaIdChanged, this, [this](int id) {
        if (!m_loading)
            m_entry.finaId = id;
    });

    DataGrid *lines = linesGrid();
    // The footer shows the tracked total as "0.00".
    GridColumn amount(QStringLiteral("金额"), QStringLiteral("OccurBal"), GridFormat::Money, 90);
    // The column shows money, while its footer shows the tracked total as a plain decimal with 2
    // places.
    amount.withFooterValue().withDecimals(2).footerFormat = GridFormat::Decimal;
    lines->setColumns(
        {GridColumn(QStringLiteral("序号"), QStringLiteral("RecNo"), GridFormat::RowNumber, 44).readOnlyColumn(),
         GridColumn(QStringLiteral("科目"), QStringLiteral("FinaItemID"), GridFormat::Text, 130),
         GridColumn(QStringLiteral("摘要"), QStringLiteral("MyMemo"), GridFormat::Text, 130), amount});
    lines->addRowStyler(
        [this](const GridRow &row) {
            CellStyle style;
            // A line whose category is marked deleted is drawn in the deleted color.
            if (m_deletedCategories.contains(row.integer(QStringLiteral("FinaItemID"))))
                style.foreground = TFinaBatchFormCategoryDelegate::deletedColor();
            return style;
        },
        {QStringLiteral("FinaItemID")});
    // The figures keep the width they need; the line's memo takes the rest.
    lines->setFillColumn(QStringLiteral("MyMemo"));
    // Called after setColumns, as finishSetup requires.
    finishSetup(m_account, m_name);
    // The delegate is given the kind as its stored number and pulls the category list on demand,
    // so it follows the kind of whichever entry is open.
    m_categoryDelegate = new TFinaBatchFormCategoryDelegate(
        lines->gridModel(), [this] { return stored(m_entry.kind()); }, [this] { return categories(); }, lines);
    lines->view()->setItemDelegateForColumn(lines->columnIndex(QStringLiteral("FinaItemID")), m_categoryDelegate);
}

QList<CategoryRow> TFinaBatchForm::categories() const
{
    // Income entries use the income categories; every other kind uses the expense categories.
    return m_entry.kind() == BusinessKind::Income ? m_dm.IncomeCategories() : m_dm.ExpenseCategories();
}

bool TFinaBatchForm::OpenNew(BusinessKind kind)
{
    discardCellEdit();
    const bool opened = m_entry.OpenNew(kind, 0);
    if (opened) {
        // A new line starts on the first category of the list just read.
        const QList<CategoryRow> list = categories();
        // With no categories at all, the first line starts on category 0.
        m_currentCategory = list.isEmpty() ? 0 : list.first().id;
        m_entry.SetLineCategory(0, m_currentCategory);
    }
    return present(opened, m_account, true);
}

bool TFinaBatchForm::OpenEdit(int batchNo)
{
    // Any open editor is dropped without keeping its text, so it cannot write into the entry about
    // to open.
    discardCellEdit();
    const bool opened = m_entry.OpenEdit(batchNo);
    if (opened) {
        const QList<CategoryRow> list = categories();
        m_currentCategory = list.isEmpty() ? 0 : list.first().id;
    }
    // An existing batch is shown with its account field disabled.
    return present(opened, m_account, false);
}

void TFinaBatchForm::applyKind()
{
    const BusinessKind kind = m_entry.kind();
    setTitle(IncomeExpenseEntry::title(kind), kind);

    // Clearing the combo box changes its edit text; m_loading keeps that change from blanking the
    // entry's batch name.
    m_loading = true;
    m_name->clear();
    m_name->addItems(m_dm.presets().list(IncomeExpenseEntry::namePresets(kind)));
    m_loading = false;

    loadCategoryNames();
    linesGrid()->setPickList(QStringLiteral("MyMemo"), {}, m_dm.presets().list(IncomeExpenseEntry::memoPresets(kind)));
}

void TFinaBatchForm::loadCategoryNames()
{
    // Key "0" with an empty name comes first, so a line without a category shows blank; for
    // categories 5 and 7 the keys are "0", "5", "7".
    QStringList keys{QStringLiteral("0")}, names{QString()};
    m_namedCategories = {0};
    m_deletedCategories.clear();
    // Deleted categories are kept in the list, so old lines still show their names; they are also
    // recorded so the row styler can color them.
    for (const Category &c : Categories::LoadAll(m_dm.db())) {
        keys << QString::number(c.id);
        names << c.name;
        m_namedCategories.insert(c.id);
        if (c.isDel)
            m_deletedCategories.insert(c.id);
    }
    linesGrid()->setPickList(QStringLiteral("FinaItemID"), keys, names);
}

void TFinaBatchForm::loadOwnFields()
{
    m_name->setEditText(m_entry.batchName);
    m_account->setFinaId(m_entry.finaId);
}

void TFinaBatchForm::showTotals()
{
    linesGrid()->setFooterValue(QStringLiteral("OccurBal"), m_entry.trackedTotal());
    totalLabel()->setText(m_entry.totalLabel());
}

bool TFinaBatchForm::writeEntry()
{
    if (m_entry.Post())
        return true;
    // A refusedLine of -1 means no single line was to blame, and the cursor stays where it is.
    if (m_entry.refusedLine() >= 0)
        focusCell(m_entry.refusedLine(), QStringLiteral("FinaItemID"));
    return false;
}

} // namespace lumeno::ui
