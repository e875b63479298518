#pragma once
// The "专题" page: topics listed by type and name beside the text of the current one,
// filtered by type, searched by name and text.

#include "core/records/TopicInfoBook.h"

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

class TopicInfoPage : public QWidget
{
    Q_OBJECT
public:
    TopicInfoPage(TDM &dm, ActionList &actions, QWidget *parent = nullptr);

    // The page is shown: the type list rebuilt; the list read unless one is open already.
    void Show();
    void FilterChanged();
    void Query();
    void Add();
    void Delete();
    // The type column's pick list and the filter, keeping the filter's choice.
    void RefillTypes();

    TopicInfoBook &book() { return m_book; }
    RecordBookBinding *binding() const { return m_binding; }
    DataGrid *grid() const { return m_grid; }
    QComboBox *typeFilter() const { return m_filter; }
    QLineEdit *searchField() const { return m_search; }
    QPlainTextEdit *text() const { return m_text; }

protected:
    void hideEvent(QHideEvent *event) override;

private:
    TDM &m_dm;
    TopicInfoBook m_book;
    QLineEdit *m_search;
    QComboBox *m_filter;
    DataGrid *m_grid;
    QPlainTextEdit *m_text;
    RecordBookBinding *m_binding;
    bool m_refilling = false;
};

} // namespace lumeno::ui
