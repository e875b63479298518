#pragma once
// The main window's actions, each with a caption, a hint and a handler. Handlers can be
// taken off all at once (until the user has logged in) and put back; an action with an
// enable rule re-evaluates it when the window is idle.

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QAction;

namespace lumeno::ui {

class ActionList : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void()>;
    using EnableRule = std::function<bool()>;

    explicit ActionList(QObject *parent = nullptr);

    QAction *add(const QString &name, const QString &caption, const QString &hint = {});
    QAction *action(const QString &name) const;
    QList<QAction *> actions() const { return m_order; }

    void setHandler(const QString &name, Handler handler);
    bool hasHandler(const QString &name) const;
    void setEnableRule(const QString &name, EnableRule rule);

    // Takes every handler off, in list order, keeping them aside.
    void DetachHandlers();
    // Gives every action its handler back and empties the list kept aside.
    void AttachHandlers();
    bool handlersDetached() const { return m_detached; }

    // Runs the enable rules; called when the window is idle.
    void UpdateEnabled();

private:
    void run(const QString &name);

    QList<QAction *> m_order;
    QHash<QString, QAction *> m_byName;
    QHash<QString, Handler> m_handlers;
    QList<Handler> m_kept;
    QHash<QString, EnableRule> m_rules;
    bool m_detached = false;
};

} // namespace lumeno::ui
