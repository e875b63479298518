/*
 * Runs the preview-and-confirm step of a bill import. The user's decisions gather in m_choices:
 * the default account, the account for each payment method, categories by line, new counterparty
 * rules and ticked lines. Each change calls rebuild, which builds a new ImportPlan from the read
 * bill and those choices and gives it to the preview model. The method table is filled once, from
 * the first plan, while markUnmapped recolours it on every rebuild. Confirm writes the current
 * plan through BillImport::Write inside RunGuarded, stores the count and accepts; if the write
 * fails, the dialog stays open.
 */
#include "ui/import/TImportForm.h"

#include "core/data/Prompter.h"
#include "core/data/TDM.h"
#include "core/entry/Categories.h"
#include "core/import/BillImport.h"
#include "ui/entry/CategoryPicker.h"
#include "ui/import/ImportPreviewModel.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lumeno::ui {

TImportForm::TImportForm(TDM &dm, const QString &path, const BillRead &read, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_path(path), m_read(read), m_account(new QComboBox(this)),
      m_methods(new QTableWidget(this)), m_view(new QTableView(this)), m_model(new ImportPreviewModel(this)),
      m_keepRules(new QCheckBox(QStringLiteral("改过的类别记为规则（同一交易对方以后自动归入）"), this)),
      m_summary(new QLabel(this)), m_import(new QPushButton(QStringLiteral("导入"), this))
{
    setObjectName(QStringLiteral("TImportForm"));
    setWindowTitle(QStringLiteral("导入账单 - %1").arg(QFileInfo(path).fileName()));
    resize(1100, 640);

    // Accounts are reloaded before both the box and m_accountNames are filled. The model uses the
    // names to show each row's finaId.
    m_dm.RefreshAccounts();
    for (const AccountRow &a : m_dm.Accounts()) {
        m_account->addItem(a.name, a.finaId);
        m_accountNames.insert(a.finaId, a.name);
    }
    m_account->setObjectName(QStringLiteral("ImportAccount"));
    const int remembered = ImportPlan::RememberedDefault(m_dm.db());
    // A remembered default (non-zero) wins; otherwise preset slot 1 is used. If neither id is in
    // the list, the box keeps its first account.
    const int last = remembered != 0 ? remembered : m_dm.presets().accountSlot(1);
    if (const int i = m_account->findData(last); i >= 0)
        m_account->setCurrentIndex(i);
    // The choices are seeded before the first rebuild, which reads them.
    m_choices.defaultAccount = m_account->currentData().toInt();
    m_choices.methodAccounts = ImportPlan::RememberedMethods(m_dm.db());

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("%1，%2 行").arg(read.format).arg(read.rowCount()), this));
    top->addStretch(1);
    top->addWidget(new QLabel(QStringLiteral("默认账户（会记住）:"), this));
    top->addWidget(m_account);

    m_methods->setObjectName(QStringLiteral("ImportMethods"));
    m_methods->setColumnCount(2);
    m_methods->setHorizontalHeaderLabels({QStringLiteral("支付方式"), QStringLiteral("记入账户")});
    m_methods->horizontalHeader()->setStretchLastSection(true);
    m_methods->verticalHeader()->hide();
    m_methods->setMaximumWidth(340);
    m_methods->setTextElideMode(Qt::ElideMiddle);

    m_view->setObjectName(QStringLiteral("ImportPreview"));
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(22);
    // The reason comes last and is read whole: the table scrolls sideways rather than
    // cutting it.
    m_view->horizontalHeader()->setStretchLastSection(false);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setToolTip(QStringLiteral("双击“类别”一格可以改类别；“可能重复”的行勾选后才导入"));

    auto *middle = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("支付方式对应的账户（会记住，下次导入沿用）"), this));
    left->addWidget(m_methods, 1);
    middle->addLayout(left);
    middle->addWidget(m_view, 1);

    m_summary->setObjectName(QStringLiteral("ImportSummary"));
    // The summary wraps on a narrow screen instead of pushing the buttons off it.
    m_summary->setWordWrap(true);
    m_keepRules->setChecked(true);
    m_import->setObjectName(QStringLiteral("ImportConfirm"));
    m_import->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("ImportCancel"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_keepRules, 1);
    bottom->addWidget(m_import);
    bottom->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    // The table gives way first on a short screen; it scrolls.
    m_view->setMinimumHeight(120);
    m_methods->setMinimumHeight(60);
    layout->addLayout(middle, 1);
    layout->addWidget(m_summary);
    layout->addLayout(bottom);

    // Changing the default account rebuilds the whole plan. Methods set to "（默认账户）" store 0, so
    // they follow it without being touched.
    connect(m_account, &QComboBox::currentIndexChanged, this, [this] {
        m_choices.defaultAccount = m_account->currentData().toInt();
        rebuild();
    });
    // Queued so that the plan and model are reset after setData and the view's click handling have
    // returned, not from inside them.
    connect(m_model, &ImportPreviewModel::tickChanged, this, &TImportForm::setTicked, Qt::QueuedConnection);
    // Only the Category column opens the picker; other cells ignore double clicks.
    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.column() == ImportPreviewModel::Category)
            pickCategory(index.row());
    });
    connect(m_import, &QPushButton::clicked, this, &TImportForm::Confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // rebuild must come first: fillMethods reads the methods and the unmapped sides from m_plan.
    rebuild();
    fillMethods();
    // Columns are sized once, from the first plan; later rebuilds keep these widths.
    m_view->resizeColumnsToContents();
    // transfers name two accounts, and reasons run long
    m_view->setColumnWidth(ImportPreviewModel::Account,
                           std::max(m_view->columnWidth(ImportPreviewModel::Account), 170));
}

TImportForm::~TImportForm() = default;

void TImportForm::fillMethods()
{
    const QStringList methods = m_plan.methods();
    // The far side of a transfer never goes to the default account: it must be chosen.
    const QStringList unmapped = m_plan.unmapped();
    m_methods->setRowCount(int(methods.size()));
    for (int i = 0; i < methods.size(); ++i) {
        auto *name = new QTableWidgetItem(methods[i]);
        name->setFlags(Qt::ItemIsEnabled);
        name->setToolTip(methods[i]);
        const bool asked = unmapped.contains(methods[i]);
        m_methods->setItem(i, 0, name);
        auto *box = new QComboBox(m_methods);
        // Item data 0 means "no mapping of its own". setMethodAccount removes the method's entry
        // for it.
        box->addItem(asked ? QStringLiteral("（请选择账户）") : QStringLiteral("（默认账户）"), 0);
        for (const AccountRow &a : m_dm.Accounts())
            box->addItem(a.name, a.finaId);
        // A remembered account is preselected. An id missing from the list leaves item 0. This
        // runs before the connect, so it causes no rebuild.
        if (const int at = box->findData(m_choices.methodAccounts.value(methods[i], 0)); at >= 0)
            box->setCurrentIndex(at);
        const QString method = methods[i];
        // The method name is captured by value, so each box keeps reporting its own method.
        connect(box, &QComboBox::currentIndexChanged, this,
                [this, box, method] { setMethodAccount(method, box->currentData().toInt()); });
        m_methods->setCellWidget(i, 1, box);
    }
    markUnmapped();
    // A long method name is shortened (its whole name in the tip) so that the account
    // boxes beside it stay in view.
    m_methods->resizeColumnToContents(0);
    // Column 0 is capped at 150 px: content measuring 220 becomes 150, and 90 stays 90.
    m_methods->setColumnWidth(0, std::min(m_methods->columnWidth(0), 150));
}

void TImportForm::markUnmapped()
{
    const QStringList unmapped = m_plan.unmapped();
    for (int i = 0; i < m_methods->rowCount(); ++i) {
        QTableWidgetItem *name = m_methods->item(i, 0);
        // Rows without a name item are skipped.
        if (!name)
            continue;
        const bool asked = unmapped.contains(name->text());
        // Once a side has an account, its colour returns to the palette's text colour.
        name->setForeground(asked ? QColor(Qt::darkRed) : m_methods->palette().color(QPalette::Text));
        name->setToolTip(asked ? QStringLiteral("转账的另一方：请选择账户，否则这些行不导入") : name->text());
    }
}

void TImportForm::rebuild()
{
    // Categories are reloaded from the database on each rebuild, so the names match the ids the
    // plan assigns.
    m_plan = ImportPlan::Build(m_dm.db(), m_read, m_choices);
    QHash<int, QString> categories;
    for (const Category &c : Categories::LoadAll(m_dm.db()))
        categories.insert(c.id, c.name);
    // This must follow the assignment to m_plan, because the model keeps pointers into the plan's
    // rows.
    m_model->setPlan(&m_plan, m_accountNames, categories);
    markUnmapped();
    int possible = 0;
    int unconfirmed = 0;
    for (const PlannedRow &p : m_plan.rows()) {
        // Only unticked rows count: a ticked possible duplicate or future-dated row is already
        // among those to write.
        possible += p.state == RowState::PossibleDuplicate && !p.chosen ? 1 : 0;
        unconfirmed += p.state == RowState::Unconfirmed && !p.chosen ? 1 : 0;
    }
    QString text = QStringLiteral("读取 %1 行：将导入 %2，重复 %3（其中可能重复 %4，勾选后导入），跳过 %5")
                       .arg(m_read.rowCount())
                       .arg(m_plan.toWrite())
                       .arg(m_plan.duplicates())
                       .arg(possible)
                       .arg(m_plan.skipped());
    if (unconfirmed > 0)
        text += QStringLiteral("（其中日期在今天之后的 %1 行，确认后勾选导入）").arg(unconfirmed);
    // Any data lines that produced neither a row nor a counted bad row are reported as not read.
    if (m_read.dataLines > m_read.rowCount())
        text += QStringLiteral("；文件中有 %1 行数据，只读出 %2 行").arg(m_read.dataLines).arg(m_read.rowCount());
    m_summary->setText(text);
    // Import is possible only when at least one row would be written.
    m_import->setEnabled(m_plan.toWrite() > 0);
}

void TImportForm::setMethodAccount(const QString &method, int finaId)
{
    // Removing the method's entry sends its rows back to the default account when the plan is
    // rebuilt.
    if (finaId == 0)
        m_choices.methodAccounts.remove(method);
    else
        m_choices.methodAccounts.insert(method, finaId);
    rebuild();
}

void TImportForm::setCategory(int line, int categoryId)
{
    // The category for the line is always recorded; a rule is added only when the box is ticked.
    m_choices.categoryByLine.insert(line, categoryId);
    if (m_keepRules->isChecked()) {
        // Rows without a counterparty make no rule. Every shape other than Income, refunds
        // included, gives an Expense rule.
        for (const PlannedRow &p : m_plan.rows()) {
            if (p.row.line != line || p.row.counterparty.isEmpty())
                continue;
            const BusinessKind kind = p.shape == EntryShape::Income ? BusinessKind::Income : BusinessKind::Expense;
            // Any earlier rule for the same counterparty and kind is dropped before prepending.
            // Choosing two categories in turn for one counterparty leaves only the second, at the
            // front.
            m_choices.newRules.removeIf([&](const CategoryRule &r) {
                return r.field == CategoryRule::Counterparty && r.pattern == p.row.counterparty && r.kind == kind;
            });
            m_choices.newRules.prepend({CategoryRule::Counterparty, p.row.counterparty, kind, categoryId});
        }
    }
    rebuild();
}

void TImportForm::setTicked(int line, bool ticked)
{
    // tickedLines is a set, so ticking a line twice or unticking an unticked line changes nothing.
    if (ticked)
        m_choices.tickedLines.insert(line);
    else
        m_choices.tickedLines.remove(line);
    rebuild();
}

void TImportForm::pickCategory(int row)
{
    const PlannedRow *p = m_model->rowAt(row);
    // These are the rows whose Category cell the model leaves empty, so there is nothing to pick
    // for them.
    if (!p || p->state == RowState::Skipped || p->shape == EntryShape::Transfer || p->shape == EntryShape::None)
        return;
    // Income rows open the picker with 1 and all other shapes with 2.
    CategoryPicker picker(p->shape == EntryShape::Income ? 1 : 2, this);
    // Category 0 is uncategorised, so nothing is preselected for it.
    picker.preselect(p->categoryId == 0 ? QString() : QString::number(p->categoryId));
    const QRect cell = m_view->visualRect(m_model->index(row, ImportPreviewModel::Category));
    // The cell's rectangle is converted from viewport coordinates to screen coordinates to place
    // the picker over it.
    picker.placeAtCell(QRect(m_view->viewport()->mapToGlobal(cell.topLeft()), cell.size()));
    // An empty chosen id means the picker closed without a choice, so nothing changes.
    if (picker.exec() && !picker.chosenId().isEmpty())
        setCategory(p->row.line, picker.chosenId().toInt());
}

void TImportForm::Confirm()
{
    if (m_plan.toWrite() == 0)
        return;
    // The null cancel text leaves the progress box without a cancel button. Its range runs from 0
    // to the number of rows to write.
    QProgressDialog progress(QStringLiteral("正在导入…"), QString(), 0, m_plan.toWrite(), this);
    progress.setWindowTitle(windowTitle());
    // The box appears only if writing takes longer than 300 ms.
    progress.setMinimumDuration(300);
    progress.setWindowModality(Qt::WindowModal);
    int written = 0;
    const bool done = RunGuarded([&] {
        written = BillImport::Write(m_dm, m_plan, m_path, [&progress](int n, int total) {
            // Progress updates every 200 rows and at the end: for 450 rows, at 200, 400 and 450.
            // Excluding user input repaints the box without letting clicks reach the form
            // mid-write.
            if (n % 200 == 0 || n == total) {
                progress.setValue(n);
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
        });
    });
    // reset closes the progress box whether or not the write succeeded.
    progress.reset();
    if (!done)
        return; // the box said why; nothing was written and the preview stays
    // m_written changes only on success, so it stays -1 after a failed or skipped write.
    m_written = written;
    // The summary is built from the count actually written, not the planned count.
    ShowInfo(m_plan.summary(written));
    accept();
}

} // namespace lumeno::ui
