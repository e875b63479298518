#include "ui/widgets/GridView.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>

namespace lumeno::ui {

namespace {

bool isTabKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
}

bool isBackward(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
}

} // namespace

GridView::GridView(QWidget *parent) : QTableView(parent)
{
    // Names are typed through an input method; a read-only grid jumps to what it hands over.
    setAttribute(Qt::WA_InputMethodEnabled);
}

void GridView::inputMethodEvent(QInputMethodEvent *event)
{
    if (walksCells()) {
        QTableView::inputMethodEvent(event);
        return;
    }
    if (!event->commitString().isEmpty())
        keyboardSearch(event->commitString());
    event->accept();
}

bool GridView::walksCells() const
{
    return editTriggers() != QAbstractItemView::NoEditTriggers;
}

QModelIndex GridView::stepCell(bool forward) const
{
    QAbstractItemModel *m = model();
    const QModelIndex at = currentIndex();
    if (!m || !at.isValid() || !walksCells())
        return {};
    const QHeaderView *columns = horizontalHeader();
    const int count = m->columnCount(rootIndex());
    int row = at.row();
    int visual = columns->visualIndex(at.column());
    for (;;) {
        visual += forward ? 1 : -1;
        if (visual < 0 || visual >= count) {
            row += forward ? 1 : -1;
            if (row < 0 || row >= m->rowCount(rootIndex()))
                return {};
            visual = forward ? 0 : count - 1;
        }
        const int column = columns->logicalIndex(visual);
        if (!isColumnHidden(column) && !isRowHidden(row))
            return m->index(row, column, rootIndex());
    }
}

QModelIndex GridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // The table's own walk wraps from the last cell to the first, which traps the focus.
    if (cursorAction == MoveNext || cursorAction == MovePrevious)
        return stepCell(cursorAction == MoveNext);
    return QTableView::moveCursor(cursorAction, modifiers);
}

bool GridView::focusNextPrevChild(bool next)
{
    if (state() != EditingState) {
        const QModelIndex to = stepCell(next);
        if (to.isValid()) {
            setCurrentIndex(to);
            return true;
        }
    }
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void GridView::leave(bool forward)
{
    if (!hasFocus())
        setFocus(Qt::OtherFocusReason);
    QAbstractScrollArea::focusNextPrevChild(forward);
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    // Plain Tab never gets here (it goes through focusNextPrevChild); Ctrl+Tab does.
    if (isTabKey(event) && (event->modifiers() & Qt::ControlModifier)) {
        leave(!isBackward(event));
        return;
    }
    QTableView::keyPressEvent(event);
}

bool GridView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (!QTableView::edit(index, trigger, event))
        return false;
    // Installed after the delegate's own filter, so it sees the editor's keys first.
    if (QWidget *editor = indexWidget(index)) {
        editor->installEventFilter(this);
        if (!m_editorCells.contains(editor))
            connect(editor, &QObject::destroyed, this, [this, editor] { m_editorCells.remove(editor); });
        m_editorCells.insert(editor, QPersistentModelIndex(index));
    }
    return true;
}

GridView::~GridView()
{
    // The editors go with the view's children, after this view's own members.
    for (const QWidget *editor : m_editorCells.keys())
        disconnect(editor, &QObject::destroyed, this, nullptr);
}

bool GridView::isOpenEditor(QWidget *editor) const
{
    const auto cell = m_editorCells.constFind(editor);
    if (cell == m_editorCells.cend())
        return true; // not one this view opened itself: the item view judges
    return cell->isValid() && indexWidget(*cell) == editor;
}

void GridView::commitData(QWidget *editor)
{
    // Enter hands an editor's text over a moment later; by then a move to another cell, or
    // the rows read again, may have closed the editor, and its text was taken (or dropped
    // with the rows) already.
    if (!isOpenEditor(editor))
        return;
    QTableView::commitData(editor);
}

bool GridView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched != viewport()) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (isTabKey(key) && (key->modifiers() & Qt::ControlModifier)) {
            // The delegate commits and closes on a plain Tab, refusing what it cannot take;
            // the grid is left once the editor has closed.
            const bool backward = isBackward(key);
            m_leaving = backward ? -1 : 1;
            QKeyEvent plain(QEvent::KeyPress, backward ? Qt::Key_Backtab : Qt::Key_Tab,
                            backward ? Qt::ShiftModifier : Qt::NoModifier);
            QCoreApplication::sendEvent(watched, &plain);
            m_leaving = 0;
            return true;
        }
    }
    return QTableView::eventFilter(watched, event);
}

void GridView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (!isOpenEditor(editor))
        return;
    const bool tabbing = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    const bool forward = m_leaving != 0 ? m_leaving > 0 : hint == QAbstractItemDelegate::EditNextItem;
    const bool leaving = m_leaving != 0 || (tabbing && !stepCell(forward).isValid());
    QTableView::closeEditor(editor, leaving ? QAbstractItemDelegate::NoHint : hint);
    if (leaving)
        leave(forward);
}

} // namespace lumeno::ui
