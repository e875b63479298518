#pragma once
// Edits money cells of any item view that stores INTEGER counts of 1/10000: the text is
// read as MoneyValidator reads it, and text that is not a number is refused with a hint.

#include <QStyledItemDelegate>

class QLineEdit;

namespace lumeno::ui {

class MoneyDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit MoneyDelegate(int decimals = 4, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    // The same editing for delegates that handle money columns among others.
    static QLineEdit *makeEditor(QWidget *parent, int decimals);
    static void loadEditor(QLineEdit *editor, const QModelIndex &index);
    // Writes the amount; refuses (and says so under the editor) text that is not a number.
    static bool storeEditor(QLineEdit *editor, QAbstractItemModel *model, const QModelIndex &index);
    // A view closes a refused editor without asking the delegate on focus loss, and keeps
    // it open on Enter; both need the hint shown from the delegate's event filter.
    static void noteRefusal(QObject *editor, QEvent *event);
    static bool isMoneyEditor(const QObject *editor);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    int m_decimals;
};

} // namespace lumeno::ui
