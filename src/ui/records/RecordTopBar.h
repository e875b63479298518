#pragma once
// The bar over a record book's grid: labels, search fields, drop-down lists and the
// buttons of the book's actions, left to right.

#include <QWidget>

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QToolButton;

namespace lumeno::ui {

class ActionList;

class RecordTopBar : public QWidget
{
    Q_OBJECT
public:
    explicit RecordTopBar(QWidget *parent = nullptr);

    void addLabel(const QString &text);
    QLineEdit *addSearchField(const QString &objectName, const QString &hint);
    // A fixed drop-down list.
    QComboBox *addList(const QString &objectName, const QStringList &items, int minimumWidth = 110);
    QToolButton *addAction(ActionList &actions, const QString &name);
    QToolButton *addButton(const QString &objectName, const QString &caption, const QString &hint = {});
    void addStretch();

private:
    QHBoxLayout *m_layout;
};

} // namespace lumeno::ui
