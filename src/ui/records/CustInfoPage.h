#pragma once
// The "通讯录" page: contacts edited in place, searched by an item, added, deleted
// several at once and hidden; the memo of the current contact under the grid.

#include "core/records/CustInfoBook.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace lumeno {
class TDM;
}

namespace lumeno::ui {

class ActionList;
class DataGrid;
class RecordBookBinding;

class CustInfoPage : public QWidget
{
    Q_OBJECT
public:
    CustInfoPage(TDM &dm, ActionList &actions, QWidget *parent = nullptr);

    // The page is shown: every contact not hidden, then the type list rebuilt.
    void Show();
    void ShowAll();
    void Query();
    void Add();
    void Delete();
    // The type column's pick list from the data module's list.
    void RefillTypes();

    CustInfoBook &book() { return m_book; }
    RecordBookBinding *binding() const { return m_binding; }
    DataGrid *grid() const { return m_grid; }
    QComboBox *queryItem() const { return m_item; }
    QLineEdit *searchField() const { return m_search; }
    QPlainTextEdit *memo() const { return m_memo; }
    QToolButton *exportButton() const { return m_export; }

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void itemChanged();

    TDM &m_dm;
    CustInfoBook m_book;
    QComboBox *m_item;
    QLineEdit *m_search;
    QToolButton *m_export;
    DataGrid *m_grid;
    QPlainTextEdit *m_memo;
    RecordBookBinding *m_binding;
};

} // namespace lumeno::ui
