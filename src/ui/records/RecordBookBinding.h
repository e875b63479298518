#pragma once
// Puts a RecordBook into a DataGrid and its memo fields: cells and memos edit the pending
// row, which is written when the user leaves the row, the grid or a memo. Enter moves to
// the next cell, Ctrl+F finds a text, double-clicking a memo opens the memo viewer.

#include "ui/widgets/RecordTableModel.h"

#include <QHash>
#include <QList>
#include <QObject>

class QPlainTextEdit;

namespace lumeno {
class RecordBook;
}

namespace lumeno::ui {

class DataGrid;

class RecordBookBinding : public QObject
{
    Q_OBJECT
public:
    struct Access {
        RecordTableModel::Getter get;
        RecordTableModel::Setter set;
    };

    // `overrides` replace how some fields are read and written (a masked password, a
    // link text); fields not in the book may be added that way.
    RecordBookBinding(RecordBook &book, DataGrid *grid, const QHash<QString, Access> &overrides = {},
                      QObject *parent = nullptr);

    // A multi-line field showing `field` of the current row.
    void addMemo(QPlainTextEdit *edit, const QString &field);

    RecordBook &book() const { return m_book; }
    DataGrid *grid() const { return m_grid; }
    RecordTableModel *model() const { return m_model; }
    int currentRow() const;
    // Puts the cursor on a field of a row and focuses the grid.
    void goTo(int row, const QString &field);
    // Writes a pending edit, showing a rejected statement.
    void save();
    // Shows the memo viewer over a memo field.
    void openMemoViewer(QPlainTextEdit *edit);
    // Finds `text` in the shown cells after the current one; false when it is nowhere.
    bool findNext(const QString &text);

signals:
    void currentRowChanged(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Memo {
        QPlainTextEdit *edit;
        QString field;
    };

    void fillMemos();
    void booksRowsReset();
    void moveToNextCell();

    RecordBook &m_book;
    DataGrid *m_grid;
    RecordTableModel *m_model;
    QList<Memo> m_memos;
    bool m_filling = false;
};

} // namespace lumeno::ui
