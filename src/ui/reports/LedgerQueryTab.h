#pragma once
// One of the four ledger query tabs of the 查询统计 page: its filters, "查询" and "导出",
// the result grid with its summary line and, for three of them, the detail lines of
// the entry under the cursor. The queries themselves live in LedgerQueries.

#include "core/reports/LedgerQueries.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lumeno {
class TDM;
}

namespace lumeno::ui {

class DataGrid;
class RecordTableModel;

class LedgerQueryTab : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { AccountChanges, ByCategory, ByKind, History };

    LedgerQueryTab(Kind kind, TDM &dm, QWidget *parent = nullptr);
    ~LedgerQueryTab() override;

    Kind kind() const { return m_kind; }
    // "账户变动查询" ...: the tab's caption and the title of its export.
    QString caption() const;

    // Entering the page: lists, choices and dates back to their starting values. The
    // result shown stays until the next query.
    void Prepare(const QueryChoices &choices);
    // "查询" with the filters as they stand.
    void RunQuery();
    // Whether a query has run, so that returning to the tab leaves its result alone.
    bool isOpen() const { return m_open; }
    void Export();

    QDateEdit *fromEdit() const { return m_from; }
    QDateEdit *toEdit() const { return m_to; }
    QComboBox *choiceBox() const { return m_choice; }
    QLineEdit *textEdit() const { return m_text; }
    QPushButton *queryButton() const { return m_query; }
    QPushButton *exportButton() const { return m_export; }
    DataGrid *grid() const { return m_grid; }
    DataGrid *linesGrid() const { return m_lines; } // nullptr for 指定科目查询
    QLabel *summaryLabel() const { return m_summary; }
    int rowCount() const;

private:
    void buildBatchModel();
    void buildCategoryModel();
    void buildLinesModel();
    void loadLinesOf(int row);

    Kind m_kind;
    TDM &m_dm;
    bool m_open = false;
    bool m_loading = false;
    QList<QueryBatch> m_batches;
    QList<CategoryLine> m_lineRows;
    QList<BatchLine> m_batchLines;
    QList<AccountChoice> m_accounts;
    QList<CategoryChoice> m_categories;

    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QComboBox *m_choice = nullptr;
    QLineEdit *m_text = nullptr;
    QPushButton *m_query = nullptr;
    QPushButton *m_export = nullptr;
    RecordTableModel *m_model = nullptr;
    RecordTableModel *m_linesModel = nullptr;
    DataGrid *m_grid = nullptr;
    DataGrid *m_lines = nullptr;
    QLabel *m_summary = nullptr;
};

} // namespace lumeno::ui
