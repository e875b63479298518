#pragma once
// The "科目定义" page: the two-level tree of income and expense categories edited in place,
// with a type filter, adding, deleting into a recycle view and restoring from it.

#include "core/entry/Categories.h"

#include <QWidget>

class QComboBox;
class QPushButton;

namespace lumeno {
class TDM;
}

namespace lumeno::ui {

class ActionList;
class DataGrid;
class RecordTableModel;

class CategoryPage : public QWidget
{
    Q_OBJECT
public:
    CategoryPage(TDM &dm, ActionList &actions, QWidget *parent = nullptr);

    // Re-reads the rows: a comma-separated list of types, or "-1" for the deleted ones.
    void LoadCategoryPage(const QString &types);
    // Refills the choices of "上级科目" with the categories that can be parents.
    void LoadCategoryGroups();
    // Reads the page the first time it is shown.
    void ensureLoaded();
    bool isLoaded() const { return m_loaded; }

    void addCategory();
    void deleteCategory();
    void refresh();
    void showRecycleView();
    void leaveRecycleView();
    bool isRecycleView() const { return m_recycle; }

    DataGrid *grid() const { return m_grid; }
    QComboBox *typeFilter() const { return m_filter; }
    int rowCount() const { return int(m_rows.size()); }
    const Category *currentCategory() const;
    // The stored row (not the indented text the grid shows).
    Category category(int row) const { return m_rows.value(row); }

private:
    bool writeCell(int row, const QString &field, const QVariant &value);
    void showRows(const QList<Category> &rows);
    QVariantList rowValues(const Category &c) const;
    QString filterTypes() const;

    TDM &m_dm;
    QWidget *m_tools;
    QWidget *m_recyclePanel;
    QComboBox *m_filter;
    DataGrid *m_grid;
    RecordTableModel *m_model;
    QList<Category> m_rows;
    bool m_loaded = false;
    bool m_recycle = false;
};

} // namespace lumeno::ui
