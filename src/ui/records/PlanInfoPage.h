#pragma once
// The "理财计划" page: plans edited in place, coloured by status, filtered by status
// (running ones at start), searched by name and text; the plan's text under the grid.

#include "core/records/PlanInfoBook.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace lumeno {
class TDM;
}

namespace lumeno::ui {

class ActionList;
class DataGrid;
class RecordBookBinding;

class PlanInfoPage : public QWidget
{
    Q_OBJECT
public:
    PlanInfoPage(TDM &dm, ActionList &actions, QWidget *parent = nullptr);

    // The page is shown, or the status filter changed: the plans of the filter.
    void Show();
    void Query();
    void Add();
    void Delete();

    PlanInfoBook &book() { return m_book; }
    RecordBookBinding *binding() const { return m_binding; }
    DataGrid *grid() const { return m_grid; }
    QComboBox *statusFilter() const { return m_filter; }
    QLineEdit *searchField() const { return m_search; }
    QPlainTextEdit *memo() const { return m_memo; }

protected:
    void hideEvent(QHideEvent *event) override;

private:
    PlanInfoBook m_book;
    QLineEdit *m_search;
    QComboBox *m_filter;
    DataGrid *m_grid;
    QPlainTextEdit *m_memo;
    RecordBookBinding *m_binding;
};

} // namespace lumeno::ui
