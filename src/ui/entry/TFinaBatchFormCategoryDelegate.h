#pragma once
// The "科目" cell of the income and expense lines: a drop-down of the kind's categories,
// ten rows high, top-level categories in red bold, with a button that opens the picker.
// A category the list does not hold (deleted since, or picked from the other kind) stays
// the cell's own, shown by its name.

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

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    static QColor topLevelColor() { return QColor(0xd0, 0x18, 0x18); }
    // A deleted category, or one of the other kind, that a line still holds.
    static QColor deletedColor() { return QColor(0x90, 0x90, 0x90); }

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    void pick(QComboBox *editor);
    static void addOutsider(QComboBox *editor, int id, const QString &name);

    std::function<int()> m_kind;
    Categories m_categories;
    bool m_picking = false;
};

} // namespace lumeno::ui
