#pragma once
// The keyboard's way through the main window: after the login and on every change of
// page the focus goes to the page's main list (or its first field), and Tab walks the
// group bar, then the page, then the status bar, whatever order the page's parts were
// built in.

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace lumeno::ui {

class PageFocus : public QObject
{
    Q_OBJECT
public:
    // `currentBody` answers the part of the window right of the group bar now shown.
    PageFocus(QWidget *window, QWidget *statusBar, std::function<QWidget *()> currentBody);

    // Focuses the shown page once the change under way has finished.
    void schedule();
    // Focuses the shown page now.
    void apply();

    // The widget a page's keyboard work starts at: its first list, else its first field.
    static QWidget *mainFieldOf(QWidget *body);

private:
    void keepStatusBarLast();

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_statusBar;
    std::function<QWidget *()> m_currentBody;
    bool m_scheduled = false;
};

} // namespace lumeno::ui
