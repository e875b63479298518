/*
 * Provides the part the income, expense and stock entry dialogs share: the title, date, lines
 * grid, total, memo and four buttons, with every change to the entry going through virtual hooks a
 * subclass supplies. A subclass builds its own account and name fields, sets the grid's columns,
 * then calls finishSetup to lay everything out and fix the Tab order. Each time an entry is
 * opened, present loads it into the widgets with m_loading set, so the change handlers do not
 * write the loaded values back. Adding, removing and posting all call finishCellEdit first, so
 * refused money text in a cell stops the action. Post and Cancel both end in closeAndHide.
 */
#include "ui/entry/EntryDialogBase.h"

#include "ui/shell/ActionList.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/EntryKeys.h"
#include "ui/widgets/InputHint.h"
#include "ui/widgets/MoneyDelegate.h"
#include "ui/widgets/MoneyValidator.h"
#include "ui/widgets/RecordTableModel.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace lumeno::ui {

namespace {
// The shortcut lives on the form and fires only while the focus is inside it, so two forms can
// bind the same keys without clashing; it clicks the button, so the button's own handler and guard
// run.
void bindKey(QWidget *form, QKeyCombination key, QPushButton *button)
{
    auto *shortcut = new QShortcut(QKeySequence(key), form);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
}
} // namespace

EntryDialogBase::EntryDialogBase(TDM &dm, const QString &prefix, const QString &styleSheet, const QString &addHint,
                                 QWidget *parent)
    : QWidget(parent), m_dm(dm), m_model(new RecordTableModel([this] { return lineCount(); }, this)),
      m_title(new QLabel(this)), m_date(new QDateEdit(this)), m_lines(new DataGrid(this)), m_total(new QLabel(this)),
      m_memo(new QPlainTextEdit(this)), m_add(new QPushButton(QStringLiteral("增加(&I)"), this)),
      m_remove(new QPushButton(QStringLiteral("删除(&D)"), this)), m_ok(new QPushButton(QStringLiteral("确定"), this)),
      m_cancel(new QPushButton(QStringLiteral("取消"), this))
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(styleSheet);

    m_title->setObjectName(prefix + QStringLiteral("Title"));
    m_title->setAlignment(Qt::AlignCenter);

    m_date->setObjectName(prefix + QStringLiteral("Date"));
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_date->setCalendarPopup(true);
    // Only the date part is replaced and the entry's time of day is kept; nothing is written while
    // an entry is being loaded, or for an invalid date.
    connect(m_date, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        if (!m_loading && d.isValid())
            entryDate() = QDateTime(d, entryDate().time());
    });

    m_lines->setObjectName(prefix + QStringLiteral("Lines"));
    m_total->setObjectName(prefix + QStringLiteral("Total"));
    m_memo->setObjectName(prefix + QStringLiteral("Memo"));
    m_memo->setTabChangesFocus(true);
    // Three text lines plus a fixed 14 pixels; with a line spacing of 16 this gives 16 * 3 + 14 =
    // 62 pixels.
    m_memo->setFixedHeight(fontMetrics().lineSpacing() * 3 + 14);
    connect(m_memo, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading)
            entryMemo() = m_memo->toPlainText();
    });

    m_add->setObjectName(prefix + QStringLiteral("Add"));
    m_add->setToolTip(addHint);
    m_remove->setObjectName(prefix + QStringLiteral("Remove"));
    m_remove->setToolTip(QStringLiteral("删除记录."));
    m_ok->setObjectName(prefix + QStringLiteral("Ok"));
    m_cancel->setObjectName(prefix + QStringLiteral("Cancel"));
    // A click on a button leaves the focus in the cell being edited, so that its text is
    // checked (and refused text kept in view) before the button acts.
    for (QPushButton *b : {m_add, m_remove, m_ok, m_cancel}) {
        // Not auto-default, so a button that has the focus does not become the one that Enter
        // presses.
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::TabFocus);
    }

    connect(m_add, &QPushButton::clicked, this, [this] { ActionList::Guarded([this] { AddLine(); }); });
    connect(m_remove, &QPushButton::clicked, this, [this] { ActionList::Guarded([this] { RemoveLine(); }); });
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // failed is cleared only once Post comes back inside Guarded, so it stays true only when
        // Post did not return normally. A Post that returns false also clears it, because Post has
        // already left the dialog as it was.
        bool failed = true;
        ActionList::Guarded([this, &failed] {
            Post();
            failed = false;
        });
        // A write the engine refused leaves the dialog open with what it still holds.
        if (failed && isOpen()) {
            // The grid and totals are re-read from what the entry holds after the refused write.
            m_model->reload();
            updateTotals();
        }
    });
    connect(m_cancel, &QPushButton::clicked, this, &EntryDialogBase::Cancel);
}

EntryDialogBase::~EntryDialogBase()
{
    // The grid goes before the rows it reads, while the dialog can still answer for them.
    delete m_lines;
    delete m_model;
}

// Called from the subclass's constructor after its columns are set, so the virtual hooks reached
// from here, such as lineCount and showTotals, are the subclass's own.
void EntryDialogBase::finishSetup(QWidget *account, QWidget *name)
{
    m_lines->setModel(m_model);
    m_lines->setEditable(true);

    // Alt+I and Alt+D come with the captions.
    bindKey(this, Qt::CTRL | Qt::Key_I, m_add);
    bindKey(this, Qt::CTRL | Qt::Key_D, m_remove);

    // Row 0 holds the date and account, and row 1 the name spanning columns 1 to 3; the two field
    // columns share the spare width equally.
    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(8);
    fields->addWidget(new QLabel(QStringLiteral("发生日期:"), this), 0, 0);
    fields->addWidget(m_date, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("结算账户:"), this), 0, 2);
    fields->addWidget(account, 0, 3);
    fields->addWidget(new QLabel(QStringLiteral("项目:"), this), 1, 0);
    fields->addWidget(name, 1, 1, 1, 3);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);

    auto *totalRow = new QHBoxLayout;
    totalRow->addStretch(1);
    totalRow->addWidget(new QLabel(QStringLiteral("合计金额:"), this));
    totalRow->addWidget(m_total);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_remove);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 12);
    layout->setSpacing(8);
    layout->addWidget(m_title);
    layout->addLayout(fields);
    // Stretch 1 gives the lines grid all spare height.
    layout->addWidget(m_lines, 1);
    layout->addLayout(totalRow);
    layout->addWidget(new QLabel(QStringLiteral("备注:"), this));
    layout->addWidget(m_memo);
    layout->addLayout(buttons);

    // The subclass makes its account and name fields after the base's own, so Tab would
    // reach them last; it goes in reading order instead, then to the buttons.
    const QList<QWidget *> order{m_date, account, name, m_lines->view(), m_memo, m_add, m_remove, m_ok, m_cancel};
    // Each widget is linked to the next one: nine widgets make eight links, from the date through
    // to 取消.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    EntryKeys::Install(this, m_ok, m_cancel);

    // With no lines yet, this leaves 删除 disabled from the start.
    updateTotals();
}

bool EntryDialogBase::present(bool opened, QWidget *account, bool accountEnabled)
{
    // An entry that did not open is still closed, and the dialog is hidden with an empty grid.
    if (!opened) {
        closeAndHide();
        return false;
    }
    applyKind();
    // Set while the widgets are filled, so their change signals do not write the values back into
    // the entry.
    m_loading = true;
    m_date->setDate(entryDate().date());
    loadOwnFields();
    m_memo->setPlainText(entryMemo());
    m_loading = false;
    // Applied after loading; the batch form passes true for a new entry and false for an existing
    // one, so an edited entry keeps its account.
    account->setEnabled(accountEnabled);
    m_model->reload();
    // After the reload, the cursor starts on the first line.
    m_lines->setCurrentRow(0);
    updateTotals();
    show();
    return true;
}

void EntryDialogBase::setTitle(const QString &text, BusinessKind kind)
{
    m_title->setText(text);
    // A dynamic property change does not restyle a widget by itself; unpolish and polish make
    // style sheet rules such as [kind="1"] apply to the new value.
    m_title->setProperty("kind", stored(kind));
    m_title->style()->unpolish(m_title);
    m_title->style()->polish(m_title);
}

void EntryDialogBase::updateTotals()
{
    showTotals();
    // 删除 stays enabled only while there is at least one line.
    m_remove->setEnabled(lineCount() > 0);
}

void EntryDialogBase::discardCellEdit()
{
    // Re-reading the rows closes every editor without asking it for its text.
    m_model->reload();
}

bool EntryDialogBase::finishCellEdit()
{
    QTableView *view = m_lines->view();
    const QModelIndex current = view->currentIndex();
    // indexWidget returns the editor open on the current cell; without one there is no text to
    // take in.
    QWidget *editor = current.isValid() ? view->indexWidget(current) : nullptr;
    if (!editor)
        return true;
    if (MoneyDelegate::isMoneyEditor(editor)) {
        auto *field = static_cast<QLineEdit *>(editor);
        const auto *validator = qobject_cast<const MoneyValidator *>(field->validator());
        // The text is checked at the validator's number of decimals, or at 4 when the field has no
        // MoneyValidator.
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

void EntryDialogBase::focusCell(int row, const QString &field)
{
    QTableView *view = m_lines->view();
    // The column is found by its field name, so this keeps working when columns are reordered.
    const QModelIndex cell = view->model()->index(row, m_lines->columnIndex(field));
    view->setFocus();
    view->setCurrentIndex(cell);
    view->edit(cell);
}

void EntryDialogBase::AddLine()
{
    if (!isOpen() || !finishCellEdit())
        return;
    // appendLine returns the new line's row index; the grid is reloaded before the cursor moves
    // there, so that row exists in the view.
    const int row = appendLine();
    m_model->reload();
    m_lines->setCurrentRow(row);
    updateTotals();
}

void EntryDialogBase::RemoveLine()
{
    // The edit is taken in before the current row is read; finishCellEdit restores the same row,
    // so the bounds check sees the row the user was on.
    if (!finishCellEdit())
        return;
    const int row = m_lines->currentRow();
    if (!isOpen() || row < 0 || row >= lineCount())
        return;
    dropLine(row);
    m_model->reload();
    updateTotals();
}

bool EntryDialogBase::Post()
{
    if (!isOpen() || !finishCellEdit())
        return false;
    // writeEntry shows its own reason and may move the cursor, so the dialog is left open and
    // unchanged here.
    if (!writeEntry())
        return false;
    closeAndHide();
    return true;
}

void EntryDialogBase::Cancel()
{
    closeAndHide();
}

void EntryDialogBase::closeAndHide()
{
    // The entry is closed before the reload, so the grid reads the closed state rather than the
    // old lines.
    closeEntry();
    m_model->reload();
    updateTotals();
    hide();
}

} // namespace lumeno::ui
