#pragma once
// The "科目" cell of the income and expense lines: a drop-down of the kind's categories,
// ten rows high, top-level categories in red bold, with a button that opens the picker.

#include "core/data/TDM.h"
#include "ui/widgets/GridDelegate.h"

#include <functional>

class QComboBox;

namespace lumeno::ui {

class TFinaBatchFormCategoryDelegate : public GridDelegate
{
    Q_OBJECT
public:
    using Categories = std::function<QList<CategoryRow>()>;

    TFinaBatchFormCategoryDelegate(GridModel *model, std::function<int()> kind, Categories categories,
                                   QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    static QColor topLevelColor() { return QColor(0xd0, 0x18, 0x18); }

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    void pick(QComboBox *editor);

    std::function<int()> m_kind;
    Categories m_categories;
    bool m_picking = false;
};

} // namespace lumeno::ui
