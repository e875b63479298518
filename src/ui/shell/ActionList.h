#pragma once
// The main window's actions, each with a caption, a hint and a handler. Handlers can be
// taken off all at once (until the user has logged in) and put back; an action is enabled
// only once some feature has wired its handler, and then while its enable rule allows.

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

    // Wires the feature behind an action. While the handlers are detached the new one
    // waits with the others for the login.
    void setHandler(const QString &name, Handler handler);
    // Whether the action's handler is in place now (false before the login).
    bool hasHandler(const QString &name) const;
    // Whether a feature has wired the action at all, attached or waiting.
    bool isWired(const QString &name) const;
    void setEnableRule(const QString &name, EnableRule rule);

    // Takes every handler off, in list order, keeping them aside. Runs on a start-up
    // worker while the main thread waits, so it touches no widget.
    void DetachHandlers();
    // Gives every action its handler back and empties the list kept aside.
    void AttachHandlers();
    bool handlersDetached() const { return m_detached; }

    // Enables each action when it is wired and its rule (if any) allows; called when the
    // window is idle.
    void UpdateEnabled();

    // Runs a user operation, showing whatever failure it throws instead of letting it
    // escape into the event loop.
    static void Guarded(const std::function<void()> &operation);

private:
    void run(const QString &name);
    void updateEnabled(QAction *a) const;

    QList<QAction *> m_order;
    QHash<QString, QAction *> m_byName;
    QHash<QString, Handler> m_handlers;
    QList<Handler> m_kept;
    QHash<QString, EnableRule> m_rules;
    bool m_detached = false;
};

} // namespace lumeno::ui
