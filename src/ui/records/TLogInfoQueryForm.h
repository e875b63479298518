#pragma once
// The diary's search results: a small tool window over the main window listing the found
// entries by type and date; the chosen row is the diary's current entry.

#include <QWidget>

namespace lumeno::ui {

class DataGrid;

class TLogInfoQueryForm : public QWidget
{
    Q_OBJECT
public:
    explicit TLogInfoQueryForm(QWidget *parent = nullptr);
    DataGrid *grid() const { return m_grid; }

private:
    DataGrid *m_grid;
};

} // namespace lumeno::ui
