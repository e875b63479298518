/*
 * Edits a line's category cell with a combo box filled from the categories callback, plus a small
 * button that opens the category picker for the kind the kind callback returns. The editor holds
 * category ids as item data and commits the chosen id to the model as text. An id the list lacks
 * is appended in grey under the name the cell already shows. While the picker runs, m_picking
 * makes the event filter let focus-out and hide events through without passing them to
 * GridDelegate::eventFilter, and resize and show events keep the button placed.
 */
#include "ui/entry/TFinaBatchFormCategoryDelegate.h"

#include "ui/entry/CategoryPicker.h"

#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QToolButton>

namespace lumeno::ui {

namespace {

// Finds the button by the object name createEditor gives it; null when the combo has none.
QToolButton *pickButtonOf(QComboBox *editor)
{
    return editor->findChild<QToolButton *>(QStringLiteral("categoryPickButton"));
}

// The button sits inside the drop-down, just left of its arrow.
void placePickButton(QComboBox *editor)
{
    if (QToolButton *button = pickButtonOf(editor)) {
        // Example: a 24-pixel-high editor gets a 20-pixel square button and a 24-pixel arrow
        // allowance, so on a 150-pixel-wide editor the button starts at x = 150 - 24 - 20 = 106,
        // two pixels from the top; qMax keeps at least 18 pixels for the arrow on very short
        // editors.
        const int side = editor->height() - 4;
        const int arrow = qMax(18, editor->height());
        button->setGeometry(editor->width() - arrow - side, 2, side, side);
    }
}

} // namespace

TFinaBatchFormCategoryDelegate::TFinaBatchFormCategoryDelegate(GridModel *model, std::function<int()> kind,
                                                               Categories categories, QObject *parent)
    : GridDelegate(model, parent), m_kind(std::move(kind)), m_categories(std::move(categories))
{}

QWidget *TFinaBatchFormCategoryDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                                      const QModelIndex &) const
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("categoryEditor"));
    combo->setMaxVisibleItems(10);
    // The plain item delegate draws each row's own colour and font in the list.
    combo->setItemDelegate(new QStyledItemDelegate(combo));
    // The list is rebuilt from the callback for every new editor. Level 1 or lower counts as top
    // and gets bold and the top-level colour; deeper rows get a four-space indent but still carry
    // their own id.
    const QList<CategoryRow> categories = m_categories();
    for (const CategoryRow &c : categories) {
        const bool top = c.level <= 1;
        combo->addItem(top ? c.name : QStringLiteral("    ") + c.name, c.id);
        if (top) {
            QFont bold = combo->font();
            bold.setBold(true);
            combo->setItemData(combo->count() - 1, QBrush(topLevelColor()), Qt::ForegroundRole);
            combo->setItemData(combo->count() - 1, bold, Qt::FontRole);
        }
    }

    auto *button = new QToolButton(combo);
    button->setObjectName(QStringLiteral("categoryPickButton"));
    button->setText(QStringLiteral("…"));
    button->setToolTip(QStringLiteral("选择科目"));
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::ArrowCursor);

    // createEditor is const, but the connections below need the delegate as a non-const receiver
    // so that it can emit commitData.
    auto *self = const_cast<TFinaBatchFormCategoryDelegate *>(this);
    // activated fires only on a user's choice, not on setCurrentIndex, so filling the editor in
    // setEditorData commits nothing.
    connect(combo, &QComboBox::activated, self, [self, combo] { emit self->commitData(combo); });
    connect(button, &QToolButton::clicked, self, [self, combo] { self->pick(combo); });
    return combo;
}

void TFinaBatchFormCategoryDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *combo = qobject_cast<QComboBox *>(editor);
    if (!combo)
        return;
    // An id of 0 is never added as an outsider; unless some item carries 0, findData gives -1 and
    // the combo is left with no selection.
    const int id = index.data(Qt::EditRole).toInt();
    if (id != 0 && combo->findData(id) < 0)
        addOutsider(combo, id, index.data(Qt::DisplayRole).toString());
    combo->setCurrentIndex(combo->findData(id));
}

void TFinaBatchFormCategoryDelegate::addOutsider(QComboBox *editor, int id, const QString &name)
{
    editor->addItem(name, id);
    editor->setItemData(editor->count() - 1, QBrush(deletedColor()), Qt::ForegroundRole);
}

void TFinaBatchFormCategoryDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                                  const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // No selection writes 0, so clearing the cell stores "0" rather than the previous id.
        const int id = combo->currentIndex() >= 0 ? combo->currentData().toInt() : 0;
        model->setData(index, QString::number(id));
    }
}

void TFinaBatchFormCategoryDelegate::pick(QComboBox *editor)
{
    // If the editor is deleted while PickCategory runs, the guard becomes null and the method
    // returns without touching it.
    QPointer<QComboBox> guard(editor);
    // id goes in as the current choice, and id and name are read back afterwards as the picked
    // category.
    QString id = editor->currentIndex() >= 0 ? editor->currentData().toString() : QString();
    QString name;
    // While the picker is up the cell keeps its editor, though the focus is in the picker.
    m_picking = true;
    const bool taken = PickCategory(editor, m_kind(), id, name);
    m_picking = false;
    if (!guard)
        return;
    // When the picker is refused, the focus returns to the editor and nothing is committed.
    if (!taken) {
        editor->setFocus();
        return;
    }
    const int chosen = id.toInt();
    if (chosen != 0 && editor->findData(chosen) < 0)
        addOutsider(editor, chosen, name);
    // A picked id of 0 clears the selection, so setModelData writes 0. Commit comes before close
    // so the model holds the value before the editor goes.
    editor->setCurrentIndex(chosen ? editor->findData(chosen) : -1);
    emit commitData(editor);
    emit closeEditor(editor);
}

bool TFinaBatchFormCategoryDelegate::eventFilter(QObject *object, QEvent *event)
{
    if (auto *combo = qobject_cast<QComboBox *>(object)) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            placePickButton(combo);
        if (m_picking && (event->type() == QEvent::FocusOut || event->type() == QEvent::Hide))
            return false;
    }
    return GridDelegate::eventFilter(object, event);
}

} // namespace lumeno::ui
