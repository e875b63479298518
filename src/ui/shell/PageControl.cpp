/*
 * Pages live in a stacked widget, and a tab bar above it only mirrors the stack's current index:
 * each time the code moves the tab bar itself, its signals are blocked. A tab picked by mouse or
 * arrow key goes through tabChosen and a call from code goes through setCurrentIndex; both end in
 * change(), which asks the optional rule before the stack moves. currentChanged is emitted only
 * after the stack has moved. An event filter on the tab bar takes Enter, Space and Down and passes
 * all other keys on to it.
 */
#include "ui/shell/PageControl.h"

#include "ui/widgets/FocusFirst.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace lumeno::ui {

PageControl::PageControl(QWidget *parent)
    : QWidget(parent), m_header(new QWidget(this)), m_tabs(new QTabBar(m_header)), m_stack(new QStackedWidget(this))
{
    m_header->setObjectName(QStringLiteral("pageTabRow"));
    m_tabs->setObjectName(QStringLiteral("pageTabs"));
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(false);
    // Reached with Tab; Left and Right change the page and keep the focus on the row, so
    // that they walk on; Enter or Space go to the page's first control, Down to its main part.
    m_tabs->setFocusPolicy(Qt::TabFocus);
    // The filter lets eventFilter take Enter, Space and Down before QTabBar handles them; Left and
    // Right still reach the tab bar and change the page through tabChosen.
    m_tabs->installEventFilter(this);
    m_stack->setObjectName(QStringLiteral("pageStack"));

    m_headerLayout = new QHBoxLayout(m_header);
    m_headerLayout->setContentsMargins(0, 0, 0, 0);
    m_headerLayout->setSpacing(0);
    m_headerLayout->addWidget(m_tabs, 0, Qt::AlignBottom);
    // The stretch keeps the tabs at the left; setLeadingWidget inserts at position 0, before the
    // tabs.
    m_headerLayout->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_stack, 1);

    connect(m_tabs, &QTabBar::currentChanged, this, &PageControl::tabChosen);
}

int PageControl::addPage(QWidget *page, const QString &caption)
{
    // The caption is kept on the page, so caption() and indexOf(caption) read it from the stack's
    // widgets rather than from the tab bar.
    page->setProperty("pageCaption", caption);
    const int index = m_stack->addWidget(page);
    // Adding the first tab makes QTabBar emit currentChanged; unblocked, that would run tabChosen
    // and ask the rule during setup. Afterwards the tab bar is set to the stack's current index.
    const QSignalBlocker blocker(m_tabs);
    m_tabs->addTab(caption);
    m_tabs->setCurrentIndex(m_stack->currentIndex());
    return index;
}

int PageControl::count() const
{
    return m_stack->count();
}

QWidget *PageControl::page(int index) const
{
    return m_stack->widget(index);
}

QString PageControl::caption(int index) const
{
    const QWidget *p = page(index);
    return p ? p->property("pageCaption").toString() : QString();
}

int PageControl::indexOf(const QString &caption) const
{
    // Linear search: with duplicate captions the first match wins, and -1 is returned when none
    // matches.
    for (int i = 0; i < count(); ++i)
        if (this->caption(i) == caption)
            return i;
    return -1;
}

int PageControl::indexOf(const QWidget *page) const
{
    return m_stack->indexOf(const_cast<QWidget *>(page));
}

int PageControl::currentIndex() const
{
    return m_stack->currentIndex();
}

QWidget *PageControl::currentPage() const
{
    return m_stack->currentWidget();
}

bool PageControl::setCurrentIndex(int index)
{
    // Out of range is refused without asking the rule; the current page is accepted as it is, with
    // no rule call and no signal.
    if (index < 0 || index >= count())
        return false;
    if (index == currentIndex())
        return true;
    return change(index);
}

void PageControl::setTabsVisible(bool visible)
{
    m_header->setVisible(visible);
}

void PageControl::setLeadingWidget(QWidget *widget)
{
    // The widget must not be null; it is reparented to the header and placed before the tabs.
    widget->setParent(m_header);
    m_headerLayout->insertWidget(0, widget, 0, Qt::AlignVCenter);
}

bool PageControl::enterPage()
{
    return FocusFirst(currentPage());
}

bool PageControl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tabs && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            enterPage();
            // The key is consumed even when the page has no focusable control.
            return true;
        }
        if (key == Qt::Key_Down) {
            if (m_entry)
                m_entry();
            else
                enterPage();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PageControl::tabChosen(int to)
{
    if (to == currentIndex())
        return;
    change(to);
}

bool PageControl::change(int to)
{
    const int from = currentIndex();
    // Without a rule every change is allowed.
    const bool allowed = !m_rule || m_rule(from, to);
    {
        // The tab row follows the stack, which moves only when the rule agrees.
        const QSignalBlocker blocker(m_tabs);
        // On a refusal the tab bar, already moved by the user's click, is set back to `from`.
        // Example: on page 0 the user clicks tab 2, the rule says no, so the row returns to 0, the
        // stack stays and nothing is emitted.
        m_tabs->setCurrentIndex(allowed ? to : from);
    }
    if (!allowed)
        return false;
    // The stack moves before the signal, so slots see currentIndex() equal to `to`.
    m_stack->setCurrentIndex(to);
    emit currentChanged(from, to);
    return true;
}

} // namespace lumeno::ui
