#pragma once
// Every action of the main window with its caption and hint, in the order of the list
// that start-up detaches and the login puts back.

#include <QList>
#include <QString>

namespace lumeno::ui {

class ActionList;

class MainActions
{
public:
    struct Entry {
        const char16_t *name;
        const char16_t *caption;
        const char16_t *hint;
    };

    static const QList<Entry> &entries();
    // Adds them all, without handlers: each feature wires its own.
    static void Create(ActionList &list);
};

} // namespace lumeno::ui
