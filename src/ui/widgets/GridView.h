#pragma once
// The table inside a DataGrid. Tab walks the cells of an editable grid and, past its last
// cell (or before its first with Shift+Tab), leaves for the next control instead of
// wrapping round; a read-only grid is left at once, and Ctrl+Tab always leaves.

#include <QHash>
#include <QPersistentModelIndex>
#include <QTableView>

namespace lumeno::ui {

class GridView : public QTableView
{
    Q_OBJECT
public:
    explicit GridView(QWidget *parent = nullptr);
    ~GridView() override;

    // Gives the focus to the control after (or before) the grid in the window's tab order.
    void leave(bool forward);

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void commitData(QWidget *editor) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    bool walksCells() const;
    QModelIndex stepCell(bool forward) const;
    // Whether `editor` is still this view's editor of the cell it was opened on.
    bool isOpenEditor(QWidget *editor) const;

    // Set while a Ctrl+Tab in an editor is being passed on as a plain Tab.
    int m_leaving = 0; // 0 none, 1 forward, -1 backward
    // The cell each editor was opened on.
    QHash<const QWidget *, QPersistentModelIndex> m_editorCells;
};

} // namespace lumeno::ui
