#pragma once
// The preview of a bill before it is written: the default account, the accounts the
// bill's payment methods stand for, every row with what it becomes, its category (which
// the user can change, and keep as a rule) and its duplicate state. Nothing is written
// before "导入".

#include "core/import/ImportPlan.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class QTableWidget;

namespace lumeno {
class TDM;
}

namespace lumeno::ui {

class ImportPreviewModel;

class TImportForm : public QDialog
{
    Q_OBJECT
public:
    TImportForm(TDM &dm, const QString &path, const BillRead &read, QWidget *parent = nullptr);
    ~TImportForm() override;

    const ImportPlan &plan() const { return m_plan; }
    // How many entries the confirmed import wrote; -1 before it ran.
    int written() const { return m_written; }

    QComboBox *accountBox() const { return m_account; }
    QTableWidget *methodTable() const { return m_methods; }
    QTableView *preview() const { return m_view; }
    ImportPreviewModel *model() const { return m_model; }
    QCheckBox *keepRules() const { return m_keepRules; }
    QLabel *summaryLabel() const { return m_summary; }
    QPushButton *importButton() const { return m_import; }

    // The method's account (0: the default account).
    void setMethodAccount(const QString &method, int finaId);
    // Gives the row of bill line `line` a category, kept as a rule for its counterparty
    // when "记住" is ticked.
    void setCategory(int line, int categoryId);
    void setTicked(int line, bool ticked);
    // Opens the category picker on a preview row.
    void pickCategory(int row);
    // Writes the import with progress shown; closes the dialog when it is done.
    void Confirm();

private:
    void rebuild();
    void fillMethods();
    // Names the transfer sides that rows still wait for an account for.
    void markUnmapped();

    TDM &m_dm;
    QString m_path;
    BillRead m_read;
    ImportChoices m_choices;
    ImportPlan m_plan;
    int m_written = -1;
    QHash<int, QString> m_accountNames;
    QComboBox *m_account;
    QTableWidget *m_methods;
    QTableView *m_view;
    ImportPreviewModel *m_model;
    QCheckBox *m_keepRules;
    QLabel *m_summary;
    QPushButton *m_import;
};

} // namespace lumeno::ui
