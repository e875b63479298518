/*
 * Stacks a base widget and a set of embedded dialogs in one zero-margin column, and hides the
 * other dialogs whenever one is shown. Showing and hiding are watched through an event filter on
 * each dialog, so a dialog that shows or hides itself is handled the same way as one shown or
 * hidden through the host. Each time, the other open dialogs are discarded, the base widget is
 * hidden while any dialog is up, and currentDialogChanged is emitted. The keyboard focus moves
 * into a shown dialog and goes back to where it came from when a focused dialog hides.
 */
#include "ui/ledger/EntryDialogHost.h"

#include "ui/widgets/FocusFirst.h"

#include <QApplication>
#include <QEvent>
#include <QVBoxLayout>

namespace lumeno::ui {

EntryDialogHost::EntryDialogHost(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("EntryDialogHost"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

EntryDialogHost::~EntryDialogHost()
{
    // The dialogs go with the host; their last hiding is nothing to act on.
    for (const Entry &e : std::as_const(m_dialogs))
        if (e.dialog)
            e.dialog->removeEventFilter(this);
}

void EntryDialogHost::setBaseWidget(QWidget *base)
{
    m_base = base;
    // The base shares the layout with the dialogs; updateBase hides it at once if a dialog is
    // already showing.
    layout()->addWidget(base);
    updateBase();
}

void EntryDialogHost::addDialog(QWidget *dialog, std::function<void()> discard)
{
    // Embedded without a frame, whatever kind of window it was made as.
    dialog->setParent(this, Qt::Widget);
    dialog->hide();
    layout()->addWidget(dialog);
    // The filter is installed only after the hide above, so that first hide never reaches
    // eventFilter.
    dialog->installEventFilter(this);
    // discard may be empty; hideDialog then only hides the dialog.
    m_dialogs.append({dialog, std::move(discard)});
}

QList<QWidget *> EntryDialogHost::dialogs() const
{
    QList<QWidget *> list;
    // Dialogs deleted since addDialog are skipped; their entries stay in m_dialogs with a null
    // pointer.
    for (const Entry &e : m_dialogs)
        if (e.dialog)
            list << e.dialog;
    return list;
}

void EntryDialogHost::show(QWidget *dialog)
{
    // Each other dialog is discarded before this one shows. The ShowToParent that show() sends
    // then runs the same sweep in eventFilter, finds nothing left open, and moves the focus to the
    // first field.
    for (const Entry &e : std::as_const(m_dialogs))
        if (e.dialog && e.dialog != dialog)
            hideDialog(e);
    dialog->show();
    QWidget *focus = QApplication::focusWidget();
    // If the filter left the focus outside the dialog (FocusFirst is skipped while the host is not
    // visible), the dialog itself takes the focus.
    if (!(focus && dialog->isAncestorOf(focus)))
        dialog->setFocus();
}

void EntryDialogHost::hideAll()
{
    for (const Entry &e : std::as_const(m_dialogs))
        hideDialog(e);
}

void EntryDialogHost::hideDialog(const Entry &e)
{
    if (!e.dialog)
        return;
    // discard runs before hide, for every entry passed in, including a dialog that is already
    // hidden, since hideAll and show pass every entry.
    if (e.discard)
        e.discard();
    e.dialog->hide();
}

QWidget *EntryDialogHost::currentDialog() const
{
    // When more than one is not hidden, the earliest added wins. isHidden looks at the dialog's
    // own hidden state, so a dialog stays current while the whole page is out of view.
    for (const Entry &e : m_dialogs)
        if (e.dialog && !e.dialog->isHidden())
            return e.dialog;
    return nullptr;
}

bool EntryDialogHost::eventFilter(QObject *watched, QEvent *event)
{
    // Only dialogs have this filter, installed by addDialog, so every watched object is a widget.
    auto *dialog = static_cast<QWidget *>(watched);
    // Told before the hidden dialog passes the focus on to whatever follows it.
    if (event->type() == QEvent::Hide && !event->spontaneous()) {
        QWidget *focus = QApplication::focusWidget();
        // Set again on each non-spontaneous hide; a spontaneous hide, such as a minimised window,
        // leaves it alone.
        m_hidingFocused = focus && dialog->isAncestorOf(focus);
    }
    // Only the dialog's own showing and hiding count, not the page's coming and going.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
        if (event->type() == QEvent::HideToParent && m_hidingFocused) {
            m_hidingFocused = false;
            // The focus goes back only if the widget saved at the last show still exists and can
            // take it; otherwise it stays where Qt moved it.
            if (m_returnFocus && m_returnFocus->isVisible() && m_returnFocus->isEnabled())
                m_returnFocus->setFocus(Qt::OtherFocusReason);
        }
        if (event->type() == QEvent::ShowToParent) {
            m_hidingFocused = false;
            // A dialog shown by its own show() rather than through the host still closes the
            // others here; each one hidden re-enters this filter with its own HideToParent.
            for (const Entry &e : std::as_const(m_dialogs))
                if (e.dialog && e.dialog != watched && !e.dialog->isHidden())
                    hideDialog(e);
            // Ready for typing: the focus goes to the dialog's first field.
            QWidget *focus = QApplication::focusWidget();
            // A focus already inside the host, in another dialog, is not saved, so the return
            // target stays the outside widget that opened the first dialog.
            if (focus && !isAncestorOf(focus))
                m_returnFocus = focus;
            if (dialog->isVisible() && !(focus && dialog->isAncestorOf(focus)))
                FocusFirst(dialog);
        }
        updateBase();
    }
    return QWidget::eventFilter(watched, event);
}

void EntryDialogHost::updateBase()
{
    QWidget *current = currentDialog();
    if (m_base)
        m_base->setVisible(!current);
    // Emitted on every dialog show or hide, even when the current dialog is unchanged.
    emit currentDialogChanged(current);
}

} // namespace lumeno::ui
