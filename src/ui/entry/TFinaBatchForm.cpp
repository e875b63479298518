#include "ui/entry/TFinaBatchForm.h"

#include "ui/entry/EntryFormLayout.h"

#include "core/data/TDM.h"
#include "ui/entry/TFinaBatchFormCategoryDelegate.h"
#include "ui/entry/TFinaDBComboBox.h"
#include "ui/ledger/FieldTableModel.h"
#include "ui/shell/ActionList.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/InputHint.h"
#include "ui/widgets/MoneyDelegate.h"
#include "ui/widgets/MoneyValidator.h"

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

const QString kNameHint = QStringLiteral("可以填写发生地点，事件原因，如超市逛街，回家，出差");

const QString kStyle = QStringLiteral(
    "QWidget#TFinaBatchForm { background: #ffffff; border-left: 1px solid #dfe3e8; }"
    "QLabel#FinaBatchTitle { font-size: 15pt; font-weight: bold; padding: 4px 0px 8px 0px; }"
    "QLabel#FinaBatchTitle[kind=\"1\"] { color: #1f5fbf; }"
    "QLabel#FinaBatchTitle[kind=\"2\"] { color: #c62828; }"
    "QLabel#FinaBatchTotal { font-weight: bold; color: #1f2d3d; }"
    "QPushButton#FinaBatchOk { background: #1a5fb4; color: #ffffff; border: none; font-weight: bold; }"
    "QPushButton#FinaBatchOk:hover { background: #174f97; }");

} // namespace

TFinaBatchForm::TFinaBatchForm(TDM &dm, QWidget *parent)
    : QWidget(parent),
      m_dm(dm),
      m_entry(dm),
      m_model(new FieldTableModel([this] { return int(m_entry.lines().size()); }, this)),
      m_title(new QLabel(this)),
      m_date(new QDateEdit(this)),
      m_name(new QComboBox(this)),
      m_account(new TFinaDBComboBox(this)),
      m_lines(new DataGrid(this)),
      m_total(new QLabel(this)),
      m_memo(new QPlainTextEdit(this)),
      m_add(new QPushButton(QStringLiteral("增加(&I)"), this)),
      m_remove(new QPushButton(QStringLiteral("删除(&D)"), this)),
      m_ok(new QPushButton(QStringLiteral("确定"), this)),
      m_cancel(new QPushButton(QStringLiteral("取消"), this))
{
    setObjectName(QStringLiteral("TFinaBatchForm"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(kStyle);

    // Lines are read through the entry and every change goes back through it, so the
    // tracked total sees each saved amount.
    const IncomeExpenseEntry &e = m_entry;
    m_model->addField(QStringLiteral("RecNo"), [](int r) { return r + 1; });
    m_model->addField(
        QStringLiteral("FinaItemID"), [&e](int r) { return e.lines()[r].categoryId; },
        [this](int r, const QVariant &v) {
            const int id = v.toInt();
            m_entry.SetLineCategory(r, id);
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
            const qlonglong raw = v.toLongLong(&ok);
            if (!ok)
                return false;
            m_entry.SetLineAmount(r, Money::fromRaw(raw));
            updateTotals();
            return true;
        });

    m_title->setObjectName(QStringLiteral("FinaBatchTitle"));
    m_title->setAlignment(Qt::AlignCenter);

    m_date->setObjectName(QStringLiteral("FinaBatchDate"));
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_date->setCalendarPopup(true);
    connect(m_date, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        if (!m_loading && d.isValid())
            m_entry.busiDate = QDateTime(d, m_entry.busiDate.time());
    });

    m_name->setObjectName(QStringLiteral("FinaBatchName"));
    m_name->setEditable(true);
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
    m_account->setAllowedTypes({1, 2, 3});
    connect(m_account, &TFinaDBComboBox::finaIdChanged, this, [this](int id) {
        if (!m_loading)
            m_entry.finaId = id;
    });

    m_lines->setObjectName(QStringLiteral("FinaBatchLines"));
    // The footer shows the tracked total as "0.00".
    GridColumn amount(QStringLiteral("金额"), QStringLiteral("OccurBal"), GridFormat::Money, 90);
    amount.withFooterValue().withDecimals(2).footerFormat = GridFormat::Decimal;
    m_lines->setColumns({GridColumn(QStringLiteral("序号"), QStringLiteral("RecNo"), GridFormat::RowNumber, 44)
                             .readOnlyColumn(),
                         GridColumn(QStringLiteral("科目"), QStringLiteral("FinaItemID"), GridFormat::Text, 130),
                         GridColumn(QStringLiteral("摘要"), QStringLiteral("MyMemo"), GridFormat::Text, 130),
                         amount});
    m_lines->setModel(m_model);
    m_lines->setEditable(true);
    m_categoryDelegate = new TFinaBatchFormCategoryDelegate(
        m_lines->gridModel(), [this] { return m_entry.kind(); }, [this] { return categories(); }, m_lines);
    m_lines->view()->setItemDelegateForColumn(m_lines->columnIndex(QStringLiteral("FinaItemID")), m_categoryDelegate);

    m_total->setObjectName(QStringLiteral("FinaBatchTotal"));
    m_memo->setObjectName(QStringLiteral("FinaBatchMemo"));
    m_memo->setTabChangesFocus(true);
    m_memo->setFixedHeight(fontMetrics().lineSpacing() * 3 + 14);
    connect(m_memo, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading)
            m_entry.memo = m_memo->toPlainText();
    });

    m_add->setObjectName(QStringLiteral("FinaBatchAdd"));
    m_add->setToolTip(QStringLiteral("增加记录. "));
    m_remove->setObjectName(QStringLiteral("FinaBatchRemove"));
    m_remove->setToolTip(QStringLiteral("删除记录."));
    m_ok->setObjectName(QStringLiteral("FinaBatchOk"));
    m_cancel->setObjectName(QStringLiteral("FinaBatchCancel"));
    // A click on a button leaves the focus in the cell being edited, so that its text is
    // checked (and refused text kept in view) before the button acts.
    for (QPushButton *b : {m_add, m_remove, m_ok, m_cancel}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::TabFocus);
    }

    auto guarded = [this](void (TFinaBatchForm::*op)()) {
        return [this, op] { ActionList::Guarded([this, op] { (this->*op)(); }); };
    };
    connect(m_add, &QPushButton::clicked, this, guarded(&TFinaBatchForm::AddLine));
    connect(m_remove, &QPushButton::clicked, this, guarded(&TFinaBatchForm::RemoveLine));
    connect(m_ok, &QPushButton::clicked, this, [this] {
        bool refused = true;
        ActionList::Guarded([this, &refused] {
            Post();
            refused = false;
        });
        // A write the engine refused leaves the dialog open with what it still holds.
        if (refused && isOpen()) {
            m_model->reload();
            updateTotals();
        }
    });
    connect(m_cancel, &QPushButton::clicked, this, &TFinaBatchForm::Cancel);
    BuildEntryFormLayout(this, {m_title, m_date, m_account, m_name, m_lines, m_total, m_memo, m_add, m_remove, m_ok, m_cancel});

    updateTotals();
}

QList<CategoryRow> TFinaBatchForm::categories() const
{
    return m_entry.kind() == 1 ? m_dm.IncomeCategories() : m_dm.ExpenseCategories();
}

bool TFinaBatchForm::OpenNew(int kind)
{
    if (!m_entry.OpenNew(kind, 0)) {
        closeEntry();
        return false;
    }
    // A new line starts on the first category of the list just read.
    const QList<CategoryRow> list = categories();
    m_currentCategory = list.isEmpty() ? 0 : list.first().id;
    m_entry.SetLineCategory(0, m_currentCategory);
    applyKind();
    loadFields();
    m_account->setEnabled(true);
    show();
    return true;
}

bool TFinaBatchForm::OpenEdit(int batchNo)
{
    if (!m_entry.OpenEdit(batchNo)) {
        closeEntry();
        return false;
    }
    const QList<CategoryRow> list = categories();
    m_currentCategory = list.isEmpty() ? 0 : list.first().id;
    applyKind();
    loadFields();
    m_account->setEnabled(false);
    show();
    return true;
}

void TFinaBatchForm::applyKind()
{
    const int kind = m_entry.kind();
    m_title->setText(IncomeExpenseEntry::title(kind));
    m_title->setProperty("kind", kind);
    m_title->style()->unpolish(m_title);
    m_title->style()->polish(m_title);

    m_loading = true;
    m_name->clear();
    m_name->addItems(m_dm.presets().list(IncomeExpenseEntry::namePresets(kind)));
    m_loading = false;

    QStringList keys, names;
    for (const CategoryRow &c : categories()) {
        keys << QString::number(c.id);
        names << c.name;
    }
    m_lines->setPickList(QStringLiteral("FinaItemID"), keys, names);
    m_lines->setPickList(QStringLiteral("MyMemo"), {}, m_dm.presets().list(IncomeExpenseEntry::memoPresets(kind)));
}

void TFinaBatchForm::loadFields()
{
    m_loading = true;
    m_date->setDate(m_entry.busiDate.date());
    m_name->setEditText(m_entry.batchName);
    m_account->setFinaId(m_entry.finaId);
    m_memo->setPlainText(m_entry.memo);
    m_loading = false;
    m_model->reload();
    updateTotals();
}

void TFinaBatchForm::updateTotals()
{
    m_lines->setFooterValue(QStringLiteral("OccurBal"), m_entry.trackedTotal());
    m_total->setText(m_entry.totalLabel());
    m_remove->setEnabled(!m_entry.lines().isEmpty());
}

bool TFinaBatchForm::finishCellEdit()
{
    QTableView *view = m_lines->view();
    const QModelIndex current = view->currentIndex();
    QWidget *editor = current.isValid() ? view->indexWidget(current) : nullptr;
    if (!editor)
        return true;
    if (MoneyDelegate::isMoneyEditor(editor)) {
        auto *field = static_cast<QLineEdit *>(editor);
        const auto *validator = qobject_cast<const MoneyValidator *>(field->validator());
        const QString problem = MoneyValidator::problem(field->text(), validator ? validator->decimals() : 4);
        if (!problem.isEmpty()) {
            InputHint::show(field, problem);
            field->setFocus();
            return false;
        }
    }
    // Leaving the cell hands its editor's text to the grid.
    view->setCurrentIndex(QModelIndex());
    m_lines->setCurrentRow(current.row());
    return true;
}

void TFinaBatchForm::AddLine()
{
    if (!isOpen() || !finishCellEdit())
        return;
    const int row = m_entry.AddLine(m_currentCategory);
    m_model->reload();
    m_lines->setCurrentRow(row);
    updateTotals();
}

void TFinaBatchForm::RemoveLine()
{
    if (!finishCellEdit())
        return;
    const int row = m_lines->currentRow();
    if (!isOpen() || row < 0 || row >= m_entry.lines().size())
        return;
    m_entry.RemoveLine(row);
    m_model->reload();
    updateTotals();
}

bool TFinaBatchForm::Post()
{
    if (!isOpen() || !finishCellEdit())
        return false;
    if (!m_entry.Post())
        return false;
    closeEntry();
    return true;
}

void TFinaBatchForm::Cancel()
{
    closeEntry();
}

void TFinaBatchForm::closeEntry()
{
    m_entry.Close();
    m_model->reload();
    updateTotals();
    hide();
}

} // namespace lumeno::ui
