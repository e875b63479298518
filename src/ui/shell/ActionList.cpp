#include "ui/shell/ActionList.h"

#include "core/data/DbError.h"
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
    connect(a, &QAction::triggered, this, [this, name] { run(name); });
    m_order.append(a);
    m_byName.insert(name, a);
    return a;
}

QAction *ActionList::action(const QString &name) const
{
    return m_byName.value(name);
}

void ActionList::setHandler(const QString &name, Handler handler)
{
    if (m_detached) {
        // A handler wired while detached waits with the others for the login.
        const int i = m_order.indexOf(m_byName.value(name));
        if (i >= 0 && i < m_kept.size())
            m_kept[i] = std::move(handler);
        return;
    }
    m_handlers.insert(name, std::move(handler));
}

bool ActionList::hasHandler(const QString &name) const
{
    return bool(m_handlers.value(name));
}

void ActionList::setEnableRule(const QString &name, EnableRule rule)
{
    m_rules.insert(name, std::move(rule));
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
    for (int i = 0; i < m_order.size() && i < m_kept.size(); ++i)
        if (m_kept[i])
            m_handlers.insert(m_order[i]->objectName(), m_kept[i]);
    m_kept.clear();
    m_detached = false;
}

void ActionList::UpdateEnabled()
{
    for (auto it = m_rules.cbegin(); it != m_rules.cend(); ++it)
        if (QAction *a = m_byName.value(it.key()))
            a->setEnabled(it.value()());
}

void ActionList::run(const QString &name)
{
    const Handler h = m_handlers.value(name);
    if (!h)
        return;
    try {
        h();
    } catch (const DbError &e) {
        Prompter::current().message(Prompter::Icon::Critical, QStringLiteral("错误"), e.message());
    }
}

} // namespace lumeno::ui
