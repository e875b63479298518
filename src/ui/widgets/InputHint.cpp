/*
 * Static helpers that keep all their state on the widgets themselves. Dynamic properties on the
 * field hold the marked flag and the style sheet and tool tip it had before it was marked. One
 * note label per window is a direct child of that window, found again by its object name, and
 * hidden by its own single-shot timer. The note records its owning field as an integer, so clear()
 * hides it only for the field that last showed it.
 */
#include "ui/widgets/InputHint.h"

#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace lumeno::ui {

namespace {
const char *const kMarked = "lumenoInputRefused";
const char *const kSavedStyle = "lumenoSavedStyleSheet";
const char *const kSavedTip = "lumenoSavedToolTip";
const char *const kNoteOwner = "lumenoNoteOwner";
const QString kNoteName = QStringLiteral("inputHintNote");
constexpr int kNoteMilliseconds = 4000;

// Reuses the window's label when one exists; otherwise it builds it hidden, with its timer, once.
QLabel *noteFor(QWidget *window)
{
    auto *note = window->findChild<QLabel *>(kNoteName, Qt::FindDirectChildrenOnly);
    if (note)
        return note;
    note = new QLabel(window);
    note->setObjectName(kNoteName);
    note->setStyleSheet(QStringLiteral("QLabel { background: #d93025; color: white; border-radius: 3px;"
                                       " padding: 3px 8px; }"));
    // The note lets clicks pass through to the widgets under it.
    note->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *timer = new QTimer(note);
    timer->setObjectName(QStringLiteral("inputHintTimer"));
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, note, &QWidget::hide);
    return note;
}
} // namespace

QString InputHint::tooManyDecimals(int decimals)
{
    return QStringLiteral("最多%1位小数").arg(decimals);
}

void InputHint::mark(QWidget *field, const QString &text)
{
    if (!field)
        return;
    // Only the first mark saves the field's own style and tip; saving again would store the red
    // style as the original and stack a second border rule.
    if (!isMarked(field)) {
        field->setProperty(kSavedStyle, field->styleSheet());
        field->setProperty(kSavedTip, field->toolTip());
        field->setProperty(kMarked, true);
        // The rule is appended and targets QLineEdit, so it styles the field if it is a line edit,
        // or line edits inside it.
        field->setStyleSheet(field->styleSheet()
                             + QStringLiteral("\nQLineEdit { border: 1px solid #d93025; border-radius: 3px;"
                                              " background: #fff5f5; }"));
    }
    // The tip changes on every mark, so it always names the latest problem.
    field->setToolTip(text);
}

void InputHint::show(QWidget *field, const QString &text)
{
    if (!field)
        return;
    mark(field, text);
    QWidget *window = field->window();
    // A window on its way out (closing, being destroyed) gets no new children.
    if (!window->isVisible() || window->isHidden())
        return;
    QLabel *n = noteFor(window);
    n->setText(text);
    n->adjustSize();
    // Placed 2px below the field's bottom edge, in window coordinates.
    QPoint at = field->mapTo(window, QPoint(0, field->height() + 2));
    // Example: a window 300px wide, a note 120px wide and a field at x=250 put the note at x=180.
    at.setX(qBound(0, at.x(), qMax(0, window->width() - n->width())));
    // When it would pass the window's bottom, the note goes above the field instead, 2px clear.
    if (at.y() + n->height() > window->height())
        at.setY(field->mapTo(window, QPoint(0, 0)).y() - n->height() - 2);
    n->move(at);
    // Only compared in clear(), never used as a pointer, so it still works once the field is gone.
    n->setProperty(kNoteOwner, QVariant::fromValue(quintptr(field)));
    n->raise();
    n->show();
    // Restarted on each show, so the latest note stays the full 4000ms.
    n->findChild<QTimer *>(QStringLiteral("inputHintTimer"))->start(kNoteMilliseconds);
}

void InputHint::clear(QWidget *field)
{
    if (!field || !isMarked(field))
        return;
    field->setStyleSheet(field->property(kSavedStyle).toString());
    field->setToolTip(field->property(kSavedTip).toString());
    field->setProperty(kMarked, false);
    // Another field's note stays up.
    if (QLabel *n = note(field->window()); n && n->property(kNoteOwner).value<quintptr>() == quintptr(field))
        n->hide();
}

bool InputHint::isMarked(const QWidget *field)
{
    return field && field->property(kMarked).toBool();
}

QLabel *InputHint::note(const QWidget *window)
{
    return window ? window->findChild<QLabel *>(kNoteName, Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace lumeno::ui
