#pragma once
// What the income, expense and stock dialogs share beside the ledger list: the title,
// date, lines grid, total, memo and buttons with their layout and keys, the line buttons,
// 确定 and 取消, and the rule that refused text in a cell keeps anything from being
// written until it is put right.

#include "core/data/BusinessKind.h"

#include <QWidget>

class QDateEdit;
class QDateTime;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace lumeno {
class TDM;
}

namespace lumeno::ui {

class DataGrid;
class RecordTableModel;

class EntryDialogBase : public QWidget
{
    Q_OBJECT
public:
    // 确定: writes the entry and hides; false (the dialog stays as it is) when refused.
    bool Post();
    // 取消: drops everything and hides.
    void Cancel();
    // 增加 and 删除 of the lines.
    void AddLine();
    void RemoveLine();

    ~EntryDialogBase() override;

    virtual bool isOpen() const = 0;

    QLabel *titleLabel() const { return m_title; }
    QDateEdit *dateEdit() const { return m_date; }
    DataGrid *linesGrid() const { return m_lines; }
    QLabel *totalLabel() const { return m_total; }
    QPlainTextEdit *memoEdit() const { return m_memo; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *removeButton() const { return m_remove; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

protected:
    // `prefix` starts the object names of the parts ("…Title", "…Lines", "…Ok"), which
    // the dialog's style sheet addresses.
    EntryDialogBase(TDM &dm, const QString &prefix, const QString &styleSheet, const QString &addHint, QWidget *parent);

    // The entry the dialog edits.
    virtual QDateTime &entryDate() = 0;
    virtual QString &entryMemo() = 0;
    // The grid asks for its rows until it is gone; while the dialog is taken down it has none.
    virtual int lineCount() const { return 0; }
    virtual int appendLine() = 0;
    virtual void dropLine(int row) = 0;
    // Writes the entry; false, with the reason shown, when it is refused.
    virtual bool writeEntry() = 0;
    virtual void closeEntry() = 0;
    // Footers and the total label.
    virtual void showTotals() = 0;
    // Title, lists and columns of the entry's kind; its own fields (account, name).
    virtual void applyKind() = 0;
    virtual void loadOwnFields() = 0;

    // Lays the parts out with the dialog's own account and name fields; called once the
    // grid's columns are set.
    void finishSetup(QWidget *account, QWidget *name);
    // Shows the entry just opened; false (and hidden) when it did not open.
    bool present(bool opened, QWidget *account, bool accountEnabled);
    // Drops an open cell editor without taking its text, before another entry is opened.
    void discardCellEdit();
    // Takes in what an open cell editor holds, as leaving the cell does. False, with the
    // editor kept open and its hint shown, when the text is refused.
    bool finishCellEdit();
    void setTitle(const QString &text, BusinessKind kind);
    void updateTotals();
    // Puts the cursor on a line's cell and opens its editor.
    void focusCell(int row, const QString &field);

    TDM &m_dm;
    bool m_loading = false;
    RecordTableModel *m_model;

private:
    void closeAndHide();

    QLabel *m_title;
    QDateEdit *m_date;
    DataGrid *m_lines;
    QLabel *m_total;
    QPlainTextEdit *m_memo;
    QPushButton *m_add;
    QPushButton *m_remove;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

} // namespace lumeno::ui
