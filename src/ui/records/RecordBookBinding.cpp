/*
 * Connects a RecordBook to a DataGrid through a RecordTableModel whose columns are ID, then the
 * book's fields, then any extra override fields, each read and written through callbacks into the
 * book. Edits go into the book's pending row, and save() runs when the grid's current row moves
 * off that row, when focus leaves the grid or a memo, and after the memo viewer closes. Book
 * signals reload the whole model or one row and refill the bound memos; m_filling keeps those
 * refills from writing back. An event filter adds Enter-to-next-cell, saves on focus-out, and
 * double-click memo viewing; QKeySequence::Find starts a search.
 */
#include "ui/records/RecordBookBinding.h"

#include "core/data/Prompter.h"
#include "core/records/RecordBook.h"
#include "ui/records/MemoViewer.h"
#include "ui/shell/ActionList.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/GridModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTableView>

namespace lumeno::ui {

namespace {
// The position column: the grid's row header, which stays put when the grid scrolls sideways.
const QString kRowHeaderStyle
    = QStringLiteral("QHeaderView::section:vertical { background: #ffffe1; color: #4a4a3a; border: none;"
                     " border-right: 1px solid #e3e0b8; border-bottom: 1px solid #efecc8; padding: 0 6px; }");
} // namespace

RecordBookBinding::RecordBookBinding(RecordBook &book, DataGrid *grid, const QHash<QString, Access> &overrides,
                                     QObject *parent)
    : QObject(parent), m_book(book), m_grid(grid),
      m_model(new RecordTableModel([&book] { return book.rowCount(); }, this))
{
    // ID always comes first. For example, fields {Name, Memo} with overrides for Link and Name
    // give ID, Name, Memo, Link, where the Name override only changes how Name is accessed.
    QStringList names = QStringList{QStringLiteral("ID")} + book.fields();
    for (auto it = overrides.cbegin(); it != overrides.cend(); ++it)
        if (!names.contains(it.key()))
            names.append(it.key());
    for (const QString &name : std::as_const(names)) {
        // An override replaces both getter and setter, even for ID.
        if (overrides.contains(name)) {
            m_model->addField(name, overrides[name].get, overrides[name].set);
            continue;
        }
        RecordTableModel::Setter set;
        // ID is left with an empty setter unless overridden.
        if (name != QStringLiteral("ID")) {
            set = [this, name](int row, const QVariant &value) {
                bool taken = false;
                // taken starts false, so a guarded call that does not finish reports the value as
                // not taken.
                ActionList::Guarded([&] { taken = m_book.setValue(row, name, value); });
                return taken;
            };
        }
        m_model->addField(
            name, [this, name](int row) { return m_book.value(row, name); }, set);
    }

    QTableView *view = grid->view();
    // The vertical header serves as the position column styled by kRowHeaderStyle.
    view->verticalHeader()->show();
    view->verticalHeader()->setStyleSheet(kRowHeaderStyle);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid->setEditable(true);
    grid->setModel(m_model);
    // Filters the view for Enter and focus-out; see eventFilter.
    view->installEventFilter(this);

    connect(&book, &RecordBook::reset, this, [this] { booksRowsReset(); });
    connect(&book, &RecordBook::rowChanged, this, [this](int row) {
        m_model->rowChanged(row);
        // When the changed row is the current one, the memos are refreshed so they show its new
        // values.
        if (row == currentRow())
            fillMemos();
    });
    connect(grid, &DataGrid::currentRowChanged, this, [this](int row) {
        // Leaving a row writes what was typed into it.
        if (m_book.pendingRow() >= 0 && m_book.pendingRow() != row)
            save();
        fillMemos();
        emit currentRowChanged(row);
    });

    // WidgetWithChildrenShortcut makes the find shortcut fire only while focus is in the view or
    // one of its cell editors.
    auto *find = new QShortcut(QKeySequence::Find, view, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        const std::optional<QString> text
            = Prompter::current().input(QStringLiteral("查找"), QStringLiteral("查找内容:"), {});
        // A cancelled or empty input does nothing; only a failed search shows a message.
        if (text && !text->isEmpty() && !findNext(*text))
            ShowInfo(QStringLiteral("没有找到\"") + *text + QStringLiteral("\"。"));
    });
}

void RecordBookBinding::booksRowsReset()
{
    m_model->reload();
    // An empty book disables the grid.
    m_grid->setEnabled(m_book.rowCount() > 0);
    fillMemos();
}

void RecordBookBinding::addMemo(QPlainTextEdit *edit, const QString &field)
{
    m_memos.append({edit, field});
    edit->installEventFilter(this);
    // The viewport gets the filter too, because double-clicks arrive there rather than at the
    // editor.
    edit->viewport()->installEventFilter(this);
    connect(edit, &QPlainTextEdit::textChanged, this, [this, edit, field] {
        // Skips the textChanged that fillMemos itself causes, so showing a row never writes it
        // back.
        if (m_filling)
            return;
        const int row = currentRow();
        // With no valid row, typing is not written; fillMemos also disables the editors then.
        if (row >= 0)
            ActionList::Guarded([&] { m_book.setValue(row, field, edit->toPlainText()); });
    });
    // Fills the new editor at once from the current row.
    fillMemos();
}

int RecordBookBinding::currentRow() const
{
    const int row = m_grid->currentRow();
    // A grid row at or beyond the book's rowCount counts as no row, -1.
    return row >= 0 && row < m_book.rowCount() ? row : -1;
}

void RecordBookBinding::fillMemos()
{
    const int row = currentRow();
    m_filling = true;
    for (const Memo &m : std::as_const(m_memos)) {
        const QString text = row >= 0 ? m_book.text(row, m.field) : QString();
        // Only replaces text that differs, so an unchanged memo keeps its cursor and undo history.
        if (m.edit->toPlainText() != text)
            m.edit->setPlainText(text);
        m.edit->setEnabled(row >= 0);
    }
    m_filling = false;
}

void RecordBookBinding::goTo(int row, const QString &field)
{
    m_grid->setCurrentRow(row);
    const int column = m_grid->columnIndex(field);
    QTableView *view = m_grid->view();
    if (column >= 0 && row >= 0)
        view->setCurrentIndex(view->model()->index(row, column));
    view->setFocus();
}

void RecordBookBinding::save()
{
    ActionList::Guarded([this] { m_book.Save(); });
}

void RecordBookBinding::openMemoViewer(QPlainTextEdit *edit)
{
    if (currentRow() < 0)
        return;
    MemoViewer viewer(edit->toPlainText(), edit->window());
    viewer.exec();
    // setPlainText fires the memo's textChanged handler, which writes the book before save()
    // below; an unchanged text skips this.
    if (viewer.text() != edit->toPlainText())
        edit->setPlainText(viewer.text());
    // Saves whether or not the text changed and however the viewer was closed.
    save();
}

bool RecordBookBinding::findNext(const QString &text)
{
    const int rows = m_grid->rowCount();
    const int columns = int(m_grid->columns().size());
    if (rows == 0 || columns == 0)
        return false;
    QTableView *view = m_grid->view();
    const QModelIndex current = view->currentIndex();
    // Cells are numbered row by row: at = row * columns + column. With no current cell, start is
    // -1 and the search begins at cell 0.
    const int start = current.isValid() ? current.row() * columns + current.column() : -1;
    // Visits each cell once, wrapping past the end. For example, with 3 rows, 4 columns and the
    // cursor at (1,2), start is 6, so it checks 7 to 11, then 0 to 6, ending on the current cell.
    for (int step = 1; step <= rows * columns; ++step) {
        const int at = (start + step) % (rows * columns);
        const int r = at / columns;
        const int c = at % columns;
        // Hidden columns are skipped, and matching is case-insensitive on the shown text.
        if (view->isColumnHidden(c))
            continue;
        if (m_grid->displayText(r, c).contains(text, Qt::CaseInsensitive)) {
            view->setCurrentIndex(view->model()->index(r, c));
            return true;
        }
    }
    return false;
}

void RecordBookBinding::moveToNextCell()
{
    QTableView *view = m_grid->view();
    const QModelIndex current = view->currentIndex();
    if (!current.isValid())
        return;
    const int columns = view->model()->columnCount();
    int row = current.row();
    int column = current.column();
    // Steps right, wrapping to the first column of the next row and stepping over hidden columns.
    // Past the last row it returns without moving.
    do {
        if (++column >= columns) {
            column = 0;
            if (++row >= view->model()->rowCount())
                return;
        }
    } while (view->isColumnHidden(column));
    view->setCurrentIndex(view->model()->index(row, column));
}

bool RecordBookBinding::eventFilter(QObject *watched, QEvent *event)
{
    QTableView *view = m_grid->view();
    if (watched == view) {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // The event is consumed, so the view does not also handle Enter.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                moveToNextCell();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Leaving the grid (not for one of its cell editors) writes a pending edit.
            QWidget *to = QApplication::focusWidget();
            // No focus widget, or one outside the view, counts as leaving the grid.
            if (!to || !view->isAncestorOf(to))
                save();
        }
        return false;
    }
    for (const Memo &m : std::as_const(m_memos)) {
        // A memo's focus-out saves and still passes the event on.
        if (watched == m.edit && event->type() == QEvent::FocusOut) {
            save();
        } else if (watched == m.edit->viewport() && event->type() == QEvent::MouseButtonDblClick) {
            openMemoViewer(m.edit);
            // The double-click is consumed, so the memo does not also handle it.
            return true;
        }
    }
    return false;
}

} // namespace lumeno::ui
