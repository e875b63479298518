/*
 * An item delegate whose editor is a frameless, right-aligned QLineEdit with a MoneyValidator. The
 * static helpers let other delegates edit money the same way. While the user types, textChanged
 * marks or clears the hint. storeEditor() writes only text that parses and otherwise shows the
 * note. eventFilter() passes every editor event through noteRefusal(), which shows the note when
 * the user tries to leave with text the validator rejects. Editors are recognised by a dynamic
 * property set in makeEditor().
 */
#include "ui/widgets/MoneyDelegate.h"

#include "ui/widgets/GridModel.h"
#include "ui/widgets/InputHint.h"
#include "ui/widgets/MoneyValidator.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace lumeno::ui {

namespace {
const char *const kMoneyEditor = "lumenoMoneyEditor";

int decimalsOf(const QLineEdit *editor)
{
    const auto *v = qobject_cast<const MoneyValidator *>(editor->validator());
    return v ? v->decimals() : 4;
}
} // namespace

// Out-of-range counts are clamped: 6 becomes 4 and -1 becomes 0.
MoneyDelegate::MoneyDelegate(int decimals, QObject *parent)
    : QStyledItemDelegate(parent), m_decimals(qBound(0, decimals, 4))
{}

QWidget *MoneyDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    return makeEditor(parent, m_decimals);
}

void MoneyDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // Editors that are not line edits are left as they are, here and in setModelData().
    if (auto *le = qobject_cast<QLineEdit *>(editor))
        loadEditor(le, index);
}

void MoneyDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *le = qobject_cast<QLineEdit *>(editor))
        storeEditor(le, model, index);
}

bool MoneyDelegate::eventFilter(QObject *object, QEvent *event)
{
    noteRefusal(object, event);
    return QStyledItemDelegate::eventFilter(object, event);
}

QLineEdit *MoneyDelegate::makeEditor(QWidget *parent, int decimals)
{
    auto *editor = new QLineEdit(parent);
    editor->setObjectName(QStringLiteral("moneyCellEditor"));
    editor->setProperty(kMoneyEditor, true);
    editor->setFrame(false);
    editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    editor->setValidator(new MoneyValidator(decimals, editor));
    // The editor is the context object, so the connection ends with it. Decimals are read from the
    // validator on each change.
    QObject::connect(editor, &QLineEdit::textChanged, editor, [editor](const QString &text) {
        const QString problem = MoneyValidator::problemWhileTyping(text, decimalsOf(editor));
        if (problem.isEmpty())
            InputHint::clear(editor);
        else
            InputHint::mark(editor, problem);
    });
    return editor;
}

void MoneyDelegate::loadEditor(QLineEdit *editor, const QModelIndex &index)
{
    // A cell with no amount opens empty.
    const auto m = GridModel::moneyOf(index.data(Qt::EditRole));
    editor->setText(m ? m->toShortString() : QString());
    // Everything is selected, so the first key typed replaces the old amount.
    editor->selectAll();
}

bool MoneyDelegate::storeEditor(QLineEdit *editor, QAbstractItemModel *model, const QModelIndex &index)
{
    const int decimals = decimalsOf(editor);
    const auto m = MoneyValidator::parse(editor->text(), decimals);
    // On refusal the model is not touched, and false is returned.
    if (!m) {
        InputHint::show(editor, MoneyValidator::problem(editor->text(), decimals));
        return false;
    }
    InputHint::clear(editor);
    // Returns whatever the model's setData() reports.
    return model->setData(index, m->toVariant(), Qt::EditRole);
}

bool MoneyDelegate::isMoneyEditor(const QObject *editor)
{
    return editor && editor->property(kMoneyEditor).toBool();
}

void MoneyDelegate::noteRefusal(QObject *object, QEvent *event)
{
    if (!isMoneyEditor(object))
        return;
    auto *editor = qobject_cast<QLineEdit *>(object);
    // Text the validator accepts needs no note.
    if (!editor || editor->hasAcceptableInput())
        return;
    // Only focus loss and Enter, Return, Tab or Backtab count as leaving; other keys only get the
    // live mark from textChanged.
    bool leaving = event->type() == QEvent::FocusOut;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        leaving = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab;
    }
    // noteRefusal() never consumes the event, so the base filter still commits or closes the
    // editor as usual.
    if (leaving)
        InputHint::show(editor, MoneyValidator::problem(editor->text(), decimalsOf(editor)));
}

} // namespace lumeno::ui
