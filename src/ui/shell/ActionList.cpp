/*
 * Keeps the main window's actions both in creation order and by name, runs an action's handler
 * through Guarded when it is triggered, and recomputes enabled state from wiring and enable rules.
 * Detaching moves the handlers out of the name map into m_kept, a list indexed like m_order. While
 * detached, new handlers and new actions land in that list. Attaching copies the non-empty entries
 * back by position.
 */
#include "ui/shell/ActionList.h"

#include "core/data/Prompter.h"

#include <QAction>

namespace lumeno::ui {

ActionList::ActionList(QObject *parent) : QObject(parent) {}

QAction *ActionList::add(const QString &name, const QString &caption, const QString &hint)
{
    auto *a = new QAction(caption, this);
    a->setObjectName(name);
    a->setToolTip(hint.isEmpty() ? caption : hint);
    a->setStatusTip(hint);
    // Nothing pretends to work: an action stays off until its feature wires a handler.
    a->setEnabled(false);
    connect(a, &QAction::triggered, this, [this, name] { run(name); });
    m_order.append(a);
    m_byName.insert(name, a);
    // Keeps m_kept the same length as m_order, so positions still match when the handlers are
    // attached.
    if (m_detached)
        m_kept.append(Handler());
    return a;
}

QAction *ActionList::action(const QString &name) const
{
    return m_byName.value(name);
}

void ActionList::setHandler(const QString &name, Handler handler)
{
    QAction *a = m_byName.value(name);
    if (!a)
        return;
    if (m_detached) {
        const qsizetype i = m_order.indexOf(a);
        if (i >= 0 && i < m_kept.size())
            m_kept[i] = std::move(handler);
    } else {
        m_handlers.insert(name, std::move(handler));
    }
    updateEnabled(a);
}

bool ActionList::hasHandler(const QString &name) const
{
    // An empty std::function counts as no handler; while detached the map is empty, so this is
    // false for every action.
    return bool(m_handlers.value(name));
}

bool ActionList::isWired(const QString &name) const
{
    if (hasHandler(name))
        return true;
    if (!m_detached)
        return false;
    const qsizetype i = m_order.indexOf(m_byName.value(name));
    return i >= 0 && i < m_kept.size() && bool(m_kept[i]);
}

void ActionList::setEnableRule(const QString &name, EnableRule rule)
{
    m_rules.insert(name, std::move(rule));
    if (QAction *a = m_byName.value(name))
        updateEnabled(a);
}

void ActionList::DetachHandlers()
{
    m_kept.clear();
    for (QAction *a : m_order)
        m_kept.append(m_handlers.take(a->objectName()));
    m_detached = true;
}

void ActionList::AttachHandlers()
{
    for (qsizetype i = 0; i < m_order.size() && i < m_kept.size(); ++i)
        if (m_kept[i])
            m_handlers.insert(m_order[i]->objectName(), m_kept[i]);
    m_kept.clear();
    m_detached = false;
}

void ActionList::UpdateEnabled()
{
    for (QAction *a : m_order)
        updateEnabled(a);
}

void ActionList::updateEnabled(QAction *a) const
{
    const QString name = a->objectName();
    bool enabled = isWired(name);
    if (enabled) {
        const EnableRule rule = m_rules.value(name);
        // A missing rule allows; a rule is consulted only for an action that is already wired.
        enabled = !rule || rule();
    }
    a->setEnabled(enabled);
}

void ActionList::Guarded(const std::function<void()> &operation)
{
    RunGuarded(operation);
}

void ActionList::run(const QString &name)
{
    const Handler h = m_handlers.value(name);
    // While detached no handler is found and the trigger is ignored.
    if (h)
        Guarded(h);
}

} // namespace lumeno::ui
