#pragma once
// Enter on a focused button of a page presses it, as Space does, so that a keyboard user
// who tabbed to "增加" or "删除" need not look for another key. Dialog windows keep Qt's own
// rule (Enter presses the default button), and check boxes and radio buttons keep theirs.

#include <QObject>

namespace lumeno::ui {

class ButtonKeys : public QObject
{
    Q_OBJECT
public:
    // Installs one filter for the whole application.
    static void Install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};

} // namespace lumeno::ui
