/*
 * Shows the chosen account's name in a read-only field and opens the shared account picker in
 * place of a list of its own. The id lives in m_finaId; setFinaId re-reads the name through
 * TDM::instance and emits finaIdChanged only when the id differs. The widget takes the focus
 * itself instead of its field and button, paints its own focus frame, and opens the picker on the
 * button, Alt+Down, F4 or a left click on the name.
 */
#include "ui/accounts/TFinaDBComboBox.h"

#include "core/data/DbError.h"
#include "core/data/TDM.h"
#include "core/ledger/Accounts.h"
#include "ui/accounts/TFinaInfoSelectForm.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace lumeno::ui {

namespace {
// Pen width of the focus frame, also used as the layout margin, so the frame never overlaps the
// children.
constexpr int kFocusWidth = 2;
}

TFinaDBComboBox::TFinaDBComboBox(QWidget *parent)
    : QWidget(parent), m_text(new QLineEdit(this)), m_button(new QToolButton(this))
{
    setObjectName(QStringLiteral("FinaDBComboBox"));
    setFocusPolicy(Qt::StrongFocus);
    // Nothing is typed here, so input methods are turned off.
    setAttribute(Qt::WA_InputMethodEnabled, false);

    m_text->setObjectName(QStringLiteral("finaName"));
    m_text->setReadOnly(true);
    // Neither child takes the focus, so keys reach this widget's keyPressEvent.
    m_text->setFocusPolicy(Qt::NoFocus);
    m_text->setCursor(Qt::PointingHandCursor);
    // Lets eventFilter catch mouse presses on the name field.
    m_text->installEventFilter(this);

    m_button->setObjectName(QStringLiteral("dropButton"));
    m_button->setArrowType(Qt::DownArrow);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setToolTip(QStringLiteral("选择账户"));
    connect(m_button, &QToolButton::clicked, this, &TFinaDBComboBox::showPopup);

    auto *layout = new QHBoxLayout(this);
    // Room for the focus mark around the name and the button.
    layout->setContentsMargins(kFocusWidth, kFocusWidth, kFocusWidth, kFocusWidth);
    layout->setSpacing(2);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_button);
}

void TFinaDBComboBox::focusInEvent(QFocusEvent *event)
{
    // Repaints so the focus frame is drawn on focus in and erased on focus out.
    update();
    QWidget::focusInEvent(event);
}

void TFinaDBComboBox::focusOutEvent(QFocusEvent *event)
{
    update();
    QWidget::focusOutEvent(event);
}

void TFinaDBComboBox::paintEvent(QPaintEvent *)
{
    // Without focus nothing is painted; the children draw themselves.
    if (!hasFocus())
        return;
    QPainter painter(this);
    QPen pen(palette().color(QPalette::Highlight), kFocusWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    // The pen is centred on the path, so the rectangle is inset by half its width: with width 2,
    // an inset of 1 keeps the stroke within pixels 0 to 2 of each edge.
    painter.drawRect(
        QRectF(rect()).adjusted(kFocusWidth / 2.0, kFocusWidth / 2.0, -kFocusWidth / 2.0, -kFocusWidth / 2.0));
}

void TFinaDBComboBox::setAllowedTypes(const QList<AccountType> &types)
{
    m_types = types;
}

void TFinaDBComboBox::setFinaId(int id)
{
    const bool changed = id != m_finaId;
    m_finaId = id;
    // The text is re-read even when the id did not change, so setting the same id refreshes a
    // renamed account.
    refreshText();
    if (changed)
        emit finaIdChanged(id);
}

QString TFinaDBComboBox::text() const
{
    return m_text->text();
}

void TFinaDBComboBox::refreshText()
{
    QString name;
    TDM *dm = TDM::instance();
    // Id 0, no TDM or a closed database leave the name empty.
    if (m_finaId != 0 && dm && dm->IsOpen()) {
        try {
            name = Accounts::Load(dm->db(), m_finaId).name;
        } catch (const DbError &) {
            // The name is only shown; the chosen account stays as it is.
        }
    }
    m_text->setText(name);
    m_text->setCursorPosition(0);
}

void TFinaDBComboBox::showPopup()
{
    // A disabled drop-down opens nothing, whichever way it was asked.
    if (!isEnabled())
        return;
    // With no picker instance nothing opens.
    if (TFinaInfoSelectForm *picker = TFinaInfoSelectForm::instance())
        picker->openFor(this);
}

QSize TFinaDBComboBox::sizeHint() const
{
    // A fixed preferred width of 160 with the natural height.
    return {160, QWidget::sizeHint().height()};
}

void TFinaDBComboBox::keyPressEvent(QKeyEvent *event)
{
    const bool altDown = event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier);
    if (altDown || event->key() == Qt::Key_F4) {
        showPopup();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TFinaDBComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_text && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        showPopup();
        // The press is consumed, so the read-only field never handles it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace lumeno::ui
