#pragma once
// Draws and edits the cells of a DataGrid by their column's kind: memo text drawn in
// the cell, pick lists as drop-downs, dates with a calendar, money with MoneyDelegate's rules.

#include <QStyledItemDelegate>

namespace lumeno::ui {

class GridModel;

class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    GridDelegate(GridModel *model, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    GridModel *m_model;
};

} // namespace lumeno::ui
