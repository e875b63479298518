#pragma once
// The income and expense dialog: records one income or expense batch on one account with
// its lines, or edits one. It sits without a frame beside the ledger list of the 记账 page.

#include "core/data/TDM.h"
#include "core/entry/IncomeExpenseEntry.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace lumeno::ui {

class DataGrid;
class FieldTableModel;
class TFinaBatchFormCategoryDelegate;
class TFinaDBComboBox;

class TFinaBatchForm : public QWidget
{
    Q_OBJECT
public:
    explicit TFinaBatchForm(TDM &dm, QWidget *parent = nullptr);

    // A new batch of `kind` (1 income, 2 expense). False, with the warning and nothing
    // shown, when there is no account to record it on.
    bool OpenNew(int kind);
    // An existing income or expense batch; its account cannot be changed.
    bool OpenEdit(int batchNo);
    // 确定: writes the batch and hides; false (the dialog stays as it is) when refused.
    bool Post();
    // 取消: drops everything and hides.
    void Cancel();
    // 增加 and 删除 of the lines.
    void AddLine();
    void RemoveLine();

    bool isOpen() const { return m_entry.isOpen(); }
    const IncomeExpenseEntry &entry() const { return m_entry; }
    // The category a new line takes.
    int currentCategory() const { return m_currentCategory; }

    QLabel *titleLabel() const { return m_title; }
    QDateEdit *dateEdit() const { return m_date; }
    QComboBox *nameBox() const { return m_name; }
    TFinaDBComboBox *accountBox() const { return m_account; }
    DataGrid *linesGrid() const { return m_lines; }
    QLabel *totalLabel() const { return m_total; }
    QPlainTextEdit *memoEdit() const { return m_memo; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *removeButton() const { return m_remove; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    QList<CategoryRow> categories() const;
    void applyKind();
    void loadFields();
    void updateTotals();
    // Takes in what an open cell editor holds, as leaving the cell does. False, with the
    // editor kept open and its hint shown, when the text is no amount.
    bool finishCellEdit();
    void closeEntry();

    TDM &m_dm;
    IncomeExpenseEntry m_entry;
    int m_currentCategory = 0;
    bool m_loading = false;

    FieldTableModel *m_model;
    TFinaBatchFormCategoryDelegate *m_categoryDelegate = nullptr;
    QLabel *m_title;
    QDateEdit *m_date;
    QComboBox *m_name;
    TFinaDBComboBox *m_account;
    DataGrid *m_lines;
    QLabel *m_total;
    QPlainTextEdit *m_memo;
    QPushButton *m_add;
    QPushButton *m_remove;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

} // namespace lumeno::ui
