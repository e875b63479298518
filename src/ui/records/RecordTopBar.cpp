/*
 * A styled horizontal bar to which a page appends widgets left to right in call order: labels,
 * search fields, drop-down lists, action buttons and plain buttons. Each widget is returned so the
 * caller can connect it or keep it. Search fields take the free width, sharing it with any stretch
 * added by addStretch.
 */
#include "ui/records/RecordTopBar.h"

#include "ui/shell/ActionList.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace lumeno::ui {

namespace {
// The selector names the class with its namespace, with "::" written as "--" as Qt style sheets
// require.
const QString kStyle = QStringLiteral(
    "lumeno--ui--RecordTopBar { background: #f7f8fa; border-bottom: 1px solid #dfe3e8; }"
    "QLabel { color: #2f3b4c; }"
    "QToolButton { border: 1px solid #c9d1db; border-radius: 6px; padding: 5px 14px; background: #ffffff;"
    " color: #1f2d3d; }"
    "QToolButton:hover { border-color: #1a5fb4; color: #1a5fb4; }"
    "QToolButton:focus { border-color: #1a5fb4; background: #e8f0fb; }"
    "QToolButton:disabled { color: #9aa3ae; border-color: #dfe3e8; }");
} // namespace

RecordTopBar::RecordTopBar(QWidget *parent) : QWidget(parent), m_layout(new QHBoxLayout(this))
{
    // Lets this plain QWidget subclass paint the background given in the style sheet.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(kStyle);
    m_layout->setContentsMargins(14, 10, 14, 10);
    m_layout->setSpacing(8);
}

void RecordTopBar::addLabel(const QString &text)
{
    m_layout->addWidget(new QLabel(text, this));
}

QLineEdit *RecordTopBar::addSearchField(const QString &objectName, const QString &hint)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(objectName);
    edit->setPlaceholderText(hint);
    edit->setToolTip(hint);
    edit->setMinimumWidth(180);
    // Stretch 1 lets the field grow with the bar.
    m_layout->addWidget(edit, 1);
    return edit;
}

QComboBox *RecordTopBar::addList(const QString &objectName, const QStringList &items, int minimumWidth)
{
    auto *box = new QComboBox(this);
    box->setObjectName(objectName);
    box->addItems(items);
    box->setMinimumWidth(minimumWidth);
    m_layout->addWidget(box);
    return box;
}

QToolButton *RecordTopBar::addAction(ActionList &actions, const QString &name)
{
    auto *button = new QToolButton(this);
    // The button mirrors the named action's text, enabled state and trigger, so enable rules set
    // on the action also apply to it.
    button->setDefaultAction(actions.action(name));
    // For example, PlanInfoAddAction gives the object name PlanInfoAddActionButton.
    button->setObjectName(name + QStringLiteral("Button"));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_layout->addWidget(button);
    return button;
}

QToolButton *RecordTopBar::addButton(const QString &objectName, const QString &caption, const QString &hint)
{
    auto *button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setText(caption);
    button->setToolTip(hint);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_layout->addWidget(button);
    return button;
}

void RecordTopBar::addStretch()
{
    m_layout->addStretch(1);
}

} // namespace lumeno::ui
