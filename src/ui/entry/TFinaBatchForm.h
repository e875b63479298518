#pragma once
// The income and expense dialog: records one income or expense batch on one account with
// its lines, or edits one. It sits without a frame beside the ledger list of the 记账 page.

#include "core/data/TDM.h"
#include "core/entry/IncomeExpenseEntry.h"
#include "ui/entry/EntryDialogBase.h"

#include <QSet>

class QComboBox;

namespace lumeno::ui {

class TFinaBatchFormCategoryDelegate;
class TFinaDBComboBox;

class TFinaBatchForm : public EntryDialogBase
{
    Q_OBJECT
public:
    explicit TFinaBatchForm(TDM &dm, QWidget *parent = nullptr);

    // A new batch of `kind` (income or expense). False, with the warning and nothing
    // shown, when there is no account to record it on.
    bool OpenNew(BusinessKind kind);
    // An existing income or expense batch; its account cannot be changed.
    bool OpenEdit(int batchNo);

    bool isOpen() const override { return m_entry.isOpen(); }
    const IncomeExpenseEntry &entry() const { return m_entry; }
    // The category a new line takes.
    int currentCategory() const { return m_currentCategory; }

    QComboBox *nameBox() const { return m_name; }
    TFinaDBComboBox *accountBox() const { return m_account; }

protected:
    QDateTime &entryDate() override { return m_entry.busiDate; }
    QString &entryMemo() override { return m_entry.memo; }
    int lineCount() const override { return int(m_entry.lines().size()); }
    int appendLine() override { return m_entry.AddLine(m_currentCategory); }
    void dropLine(int row) override { m_entry.RemoveLine(row); }
    bool writeEntry() override;
    void closeEntry() override { m_entry.Close(); }
    void showTotals() override;
    void applyKind() override;
    void loadOwnFields() override;

private:
    QList<CategoryRow> categories() const;
    // The names every category shows under in the lines, deleted ones and those of the
    // other kind included, so that no line ever shows a bare number.
    void loadCategoryNames();

    IncomeExpenseEntry m_entry;
    int m_currentCategory = 0;
    QSet<int> m_namedCategories;
    QSet<int> m_deletedCategories;

    TFinaBatchFormCategoryDelegate *m_categoryDelegate = nullptr;
    QComboBox *m_name;
    TFinaDBComboBox *m_account;
};

} // namespace lumeno::ui
