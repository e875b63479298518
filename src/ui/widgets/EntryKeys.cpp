#include "ui/widgets/EntryKeys.h"

#include "ui/widgets/DataGrid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>

namespace lumeno::ui {

namespace {

bool inGrid(const QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (qobject_cast<const DataGrid *>(w))
            return true;
    return false;
}

} // namespace

EntryKeys *EntryKeys::Install(QWidget *form, QPushButton *ok, QPushButton *cancel)
{
    return new EntryKeys(form, ok, cancel);
}

EntryKeys::EntryKeys(QWidget *form, QPushButton *ok, QPushButton *cancel)
    : QObject(form), m_form(form), m_ok(ok), m_cancel(cancel)
{
    const QKeyCombination keys[] = {QKeyCombination(Qt::ControlModifier, Qt::Key_Return),
                                    QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Enter)};
    for (const QKeyCombination key : keys) {
        auto *shortcut = new QShortcut(QKeySequence(key), form);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, m_ok, &QPushButton::click);
    }
    // Keys a field does not use come up to the form; an editable drop-down keeps Enter and
    // Esc to itself, so it is asked first.
    form->installEventFilter(this);
    for (QComboBox *combo : form->findChildren<QComboBox *>())
        if (!inGrid(combo))
            combo->installEventFilter(this);
}

bool EntryKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool escape = key->key() == Qt::Key_Escape;
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if ((!enter && !escape) || mods != Qt::NoModifier || !m_form->isVisible())
        return QObject::eventFilter(watched, event);
    if (auto *combo = qobject_cast<QComboBox *>(watched); combo && combo->view()->isVisible())
        return QObject::eventFilter(watched, event);

    QWidget *focus = QApplication::focusWidget();
    if (escape) {
        m_cancel->click();
        return true;
    }
    if (inGrid(focus))
        return QObject::eventFilter(watched, event);
    // A push button with the focus is pressed itself; in a choice (radio, check) Enter
    // still means the dialog's 确定.
    auto *button = qobject_cast<QPushButton *>(focus);
    if (button && m_form->isAncestorOf(button)) {
        button->click();
        return true;
    }
    m_ok->click();
    return true;
}

} // namespace lumeno::ui
