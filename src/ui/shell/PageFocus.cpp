#include "ui/shell/PageFocus.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace lumeno::ui {

namespace {

bool takesTab(const QWidget *w)
{
    return (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && !w->focusProxy();
}

// The descendants of `root` in the window's Tab order.
QList<QWidget *> chainWithin(QWidget *root)
{
    QList<QWidget *> out;
    QWidget *window = root->window();
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if (root->isAncestorOf(w))
            out.append(w);
    return out;
}

} // namespace

PageFocus::PageFocus(QWidget *window, QWidget *statusBar, std::function<QWidget *()> currentBody)
    : QObject(window), m_window(window), m_statusBar(statusBar), m_currentBody(std::move(currentBody))
{}

void PageFocus::schedule()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        apply();
    });
}

void PageFocus::apply()
{
    keepStatusBarLast();
    QWidget *body = m_currentBody ? m_currentBody() : nullptr;
    if (!body || !body->isVisible())
        return;
    // The user, or the page itself, may already be at work on it (a cell being edited).
    if (body->isAncestorOf(QApplication::focusWidget()))
        return;
    if (QWidget *field = mainFieldOf(body))
        field->setFocus(Qt::OtherFocusReason);
}

QWidget *PageFocus::mainFieldOf(QWidget *body)
{
    const QList<QWidget *> chain = chainWithin(body);
    QWidget *first = nullptr;
    for (QWidget *w : chain) {
        if (!takesTab(w))
            continue;
        if (qobject_cast<QAbstractItemView *>(w))
            return w;
        if (!first)
            first = w;
    }
    return first;
}

void PageFocus::keepStatusBarLast()
{
    // Pages are filled after the status bar is built, so their fields would otherwise come
    // after it; the status bar's fields are moved to the end of the window's chain.
    if (!m_window || !m_statusBar)
        return;
    // The chain is only rearranged between widgets that take the focus themselves.
    const auto movable = [](const QWidget *w) { return w->focusPolicy() != Qt::NoFocus && !w->focusProxy(); };
    QWidget *last = nullptr;
    for (QWidget *w = m_window->previousInFocusChain(); w && w != m_window && !last; w = w->previousInFocusChain())
        if (movable(w))
            last = w;
    for (QWidget *w : chainWithin(m_statusBar)) {
        if (!movable(w))
            continue;
        if (last && last != w)
            QWidget::setTabOrder(last, w);
        last = w;
    }
}

} // namespace lumeno::ui
