#pragma once
// The footer row under a DataGrid's rows: one cell per column, lined up with the
// header's sections as they are resized, moved, hidden or scrolled.

#include <QWidget>

class QTableView;

namespace lumeno::ui {

class GridModel;

class GridFooter : public QWidget
{
    Q_OBJECT
public:
    GridFooter(QTableView *view, GridModel *model, QWidget *parent = nullptr);

    // Where the footer cell of a column is drawn, in the footer's coordinates; empty
    // when the column is hidden.
    QRect cellRect(int column) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int originX() const;

    QTableView *m_view;
    GridModel *m_model;
};

} // namespace lumeno::ui
