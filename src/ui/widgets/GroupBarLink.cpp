/*
 * A link-styled button bound either to a QAction or to a callback. Clicks, and Enter or Space,
 * reach run(), which emits activated() first and then triggers the action or calls the callback.
 * An action-bound link mirrors the action's text, enabled state and visibility through
 * followAction(), which runs on every QAction::changed. The selected, hovered and compact flags
 * are set from outside or by enter and leave events, and are read by paintEvent() and sizeHint().
 */
#include "ui/widgets/GroupBarLink.h"

#include <QAction>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace lumeno::ui {

namespace {
constexpr int kIndent = 22;
constexpr int kPadV = 5;
constexpr int kCompactPadV = 1;

// Doubled ampersands survive as one literal ampersand and single ones are dropped: "Save &&
// Exit(&X)" becomes "Save & Exit(X)".
QString plainCaption(QString text)
{
    // An action's caption may carry a mnemonic ("收入(&I)"); the link shows the words only.
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}
} // namespace

// m_action is a QPointer, so once the action is destroyed, followAction() and run() treat the link
// as unbound. The closing followAction() call takes the action's current text and state.
GroupBarLink::GroupBarLink(QAction *action, const QString &caption, const QString &hint, QWidget *parent)
    : QAbstractButton(parent), m_action(action), m_captionOverride(caption), m_hint(hint)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setToolTip(hint);
    setStatusTip(hint);
    connect(this, &QAbstractButton::clicked, this, &GroupBarLink::run);
    if (m_action) {
        // With no name here, GroupBar::adopt later names the link after its text.
        if (!m_action->objectName().isEmpty())
            setObjectName(m_action->objectName());
        connect(m_action, &QAction::changed, this, &GroupBarLink::followAction);
    }
    followAction();
}

// Nothing is followed here, so the caption is set once as the text; an empty caption leaves the
// link blank.
GroupBarLink::GroupBarLink(const QString &caption, const QString &hint, std::function<void()> run, QWidget *parent)
    : QAbstractButton(parent), m_captionOverride(caption), m_hint(hint), m_run(std::move(run))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setToolTip(hint);
    setStatusTip(hint);
    setText(caption);
    connect(this, &QAbstractButton::clicked, this, &GroupBarLink::run);
}

void GroupBarLink::followAction()
{
    if (!m_action)
        return;
    // A non-empty override always wins over the action's text, even when that text changes later.
    setText(m_captionOverride.isEmpty() ? plainCaption(m_action->text()) : m_captionOverride);
    setEnabled(m_action->isEnabled());
    setVisible(m_action->isVisible());
    // The text width feeds sizeHint(), so the layout has to ask again.
    updateGeometry();
    update();
}

void GroupBarLink::run()
{
    // Emitted before the action runs, so GroupBar's handler selects this link and emits
    // itemClicked first; with neither an action nor a callback, only this signal happens.
    emit activated();
    if (m_action)
        m_action->trigger();
    else if (m_run)
        m_run();
}

void GroupBarLink::setSelected(bool selected)
{
    // Setting the same state again causes no repaint.
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void GroupBarLink::setCompact(bool compact)
{
    if (m_compact == compact)
        return;
    m_compact = compact;
    updateGeometry();
}

// The text is measured in bold because a selected link paints bold, so selecting never widens it.
// Example: a 100px advance gives a width of 22+100+12=134, and a height of fm.height()+10, or +2
// when compact.
QSize GroupBarLink::sizeHint() const
{
    QFont f = font();
    f.setBold(true);
    const QFontMetrics fm(f);
    return {kIndent + fm.horizontalAdvance(text()) + 12, fm.height() + 2 * (m_compact ? kCompactPadV : kPadV)};
}

void GroupBarLink::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The highlight and the focus frame share this rectangle, inset 6px left and right and 1px top
    // and bottom.
    const QRect r = rect().adjusted(6, 1, -6, -1);
    if (m_selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xdc, 0xe8, 0xfc));
        p.drawRoundedRect(r, 4, 4);
        p.setBrush(QColor(0x1a, 0x5f, 0xb4));
        // A 3px accent strip on the left edge, 4px short of the highlight at top and bottom.
        p.drawRoundedRect(QRect(r.left(), r.top() + 4, 3, r.height() - 8), 1.5, 1.5);
    } else if (m_hovered && isEnabled()) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xee, 0xf3, 0xfb));
        p.drawRoundedRect(r, 4, 4);
    }

    QFont f = font();
    f.setUnderline(isEnabled());
    f.setBold(m_selected);
    p.setFont(f);
    // A disabled link is grey whatever its hover or pressed state; otherwise hover or press
    // darkens the blue.
    QColor ink = QColor(0x1a, 0x5f, 0xb4);
    if (!isEnabled())
        ink = QColor(0x9a, 0xa3, 0xae);
    else if (m_hovered || isDown())
        ink = QColor(0x0b, 0x47, 0x8f);
    p.setPen(ink);
    // The text starts at kIndent, past the accent strip, and is elided on the right to fit the
    // width.
    const QRect textRect = rect().adjusted(kIndent, 0, -4, 0);
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(f).elidedText(text(), Qt::ElideRight, textRect.width()));

    if (hasFocus()) {
        QStyleOptionFocusRect opt;
        opt.initFrom(this);
        opt.rect = r;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, &p, this);
    }
}

void GroupBarLink::keyPressEvent(QKeyEvent *event)
{
    // A link is followed with Enter as well as Space, as links are everywhere else.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        // click() emits clicked, which reaches run(); every other key, Space included, goes to the
        // base class.
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void GroupBarLink::enterEvent(QEnterEvent *event)
{
    // paintEvent() reads the hover flag, so it is kept from enter and leave events and followed by
    // a repaint.
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void GroupBarLink::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace lumeno::ui
