/*
 * Draws the help window's picture once into a transparent pixmap: a bordered speech bubble with a
 * round "?" badge and a title. That pixmap is both what the window paints and, through its mask,
 * the window's shape. The text, link and button sit at fixed coordinates over that 400 by 250
 * picture. Activating the link checks that the help file exists and then asks the desktop to open
 * it. The button, Esc, Enter on the button or any deactivation only hide the window, so
 * ShowCentredOn can show the same instance again.
 */
#include "ui/shell/THelpForm.h"

#include "core/data/Prompter.h"
#include "core/install/InstallLayout.h"

#include <QBitmap>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace lumeno::ui {

namespace {

// Every coordinate below is in pixels of this fixed size, which is also the window's fixed size.
const QSize kSize(400, 250);
const QRectF kBody(22, 34, 356, 186);
const QPointF kBadge(56, 46);
constexpr qreal kBadgeRadius = 34;

// A speech bubble with a round question badge breaking out of its top-left corner.
QPainterPath outline()
{
    QPainterPath body;
    body.addRoundedRect(kBody, 18, 18);
    QPainterPath tail;
    tail.moveTo(270, kBody.bottom() - 1);
    tail.lineTo(318, kBody.bottom() - 1);
    tail.lineTo(330, kSize.height() - 4);
    tail.closeSubpath();
    QPainterPath badge;
    badge.addEllipse(kBadge, kBadgeRadius, kBadgeRadius);
    // The three shapes overlap, so they are merged into one outline; stroked separately, each
    // would draw its own border across the others.
    return body.united(tail).united(badge).simplified();
}

QPixmap drawPicture()
{
    QPixmap pm(kSize);
    // Starting transparent means the mask taken from this pixmap leaves everything outside the
    // outline click-through.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);

    const QPainterPath shape = outline();
    QLinearGradient fill(0, kBody.top(), 0, kBody.bottom());
    fill.setColorAt(0, QColor(0xf4, 0xf8, 0xff));
    fill.setColorAt(1, QColor(0xdc, 0xe8, 0xfc));
    p.setPen(QPen(QColor(0x1a, 0x5f, 0xb4), 2));
    p.setBrush(fill);
    p.drawPath(shape);

    QLinearGradient badge(kBadge.x() - kBadgeRadius, kBadge.y() - kBadgeRadius, kBadge.x() + kBadgeRadius,
                          kBadge.y() + kBadgeRadius);
    badge.setColorAt(0, QColor(0x1a, 0x5f, 0xb4));
    badge.setColorAt(1, QColor(0x1f, 0x9e, 0x8f));
    p.setPen(Qt::NoPen);
    p.setBrush(badge);
    // The filled circle is 5 pixels smaller than the badge in the outline (radius 29 of 34), so
    // the outline's stroked ring stays visible around it.
    p.drawEllipse(kBadge, kBadgeRadius - 5, kBadgeRadius - 5);
    QFont f;
    f.setBold(true);
    f.setPixelSize(38);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(kBadge.x() - kBadgeRadius, kBadge.y() - kBadgeRadius, 2 * kBadgeRadius, 2 * kBadgeRadius),
               Qt::AlignCenter, QStringLiteral("?"));

    f.setPixelSize(20);
    p.setFont(f);
    p.setPen(QColor(0x1f, 0x2d, 0x3d));
    p.drawText(QRectF(100, 44, 260, 34), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("帮助中心"));
    return pm;
}

} // namespace

THelpForm::THelpForm(QWidget *owner) : QWidget(owner, Qt::Dialog | Qt::FramelessWindowHint), m_picture(drawPicture())
{
    setObjectName(QStringLiteral("THelpForm"));
    setWindowTitle(QStringLiteral("帮助中心"));
    setFixedSize(kSize);
    setAttribute(Qt::WA_TranslucentBackground);
    // The window is exactly its picture: clicks beside the bubble go to what lies behind.
    setMask(m_picture.mask());

    auto *text = new QLabel(QStringLiteral("有疑问？帮助页里有每一页的用法："), this);
    text->setObjectName(QStringLiteral("HelpText"));
    text->setWordWrap(true);
    text->setGeometry(46, 96, 310, 44);

    m_link = new QLabel(this);
    m_link->setObjectName(QStringLiteral("HelpLink"));
    m_link->setText(QStringLiteral("<a href=\"%1\">打开 Lumeno 使用帮助</a>").arg(helpAddress().toString()));
    m_link->setTextFormat(Qt::RichText);
    m_link->setCursor(Qt::PointingHandCursor);
    m_link->setGeometry(46, 142, 310, 26);
    connect(m_link, &QLabel::linkActivated, this, [this] { openHelp(); });

    m_thanks = new QPushButton(QStringLiteral("谢谢!"), this);
    m_thanks->setObjectName(QStringLiteral("HelpThanks"));
    m_thanks->setGeometry(258, 176, 96, 32);
    connect(m_thanks, &QPushButton::clicked, this, &QWidget::hide);
}

QUrl THelpForm::helpAddress()
{
    // Beside the program in a build or a portable copy, in the share folder when installed.
    return QUrl::fromLocalFile(InstallLayout::ofRunningProgram().file(QStringLiteral("help/index.html")));
}

void THelpForm::ShowCentredOn(QWidget *over)
{
    // Aligns the two centres. With `over` centred at (600, 380) and this 400 by 250 rect centred
    // at (199, 124), the window's top-left goes to (401, 256). A null `over` keeps the current
    // position.
    if (over)
        move(over->frameGeometry().center() - rect().center());
    show();
    raise();
    activateWindow();
}

void THelpForm::openHelp()
{
    const QUrl address = helpAddress();
    if (!QFileInfo::exists(address.toLocalFile())) {
        ShowWarning(QStringLiteral("找不到帮助页：") + address.toLocalFile());
        return;
    }
    if (!QDesktopServices::openUrl(address))
        ShowWarning(QStringLiteral("无法打开帮助页，请用浏览器打开：") + address.toLocalFile());
}

bool THelpForm::event(QEvent *event)
{
    // Hiding does not replace the default handling; the event still goes on to QWidget.
    if (event->type() == QEvent::WindowDeactivate)
        hide();
    return QWidget::event(event);
}

void THelpForm::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter or Return closes only while the button has the focus; anywhere else it falls through
    // to the default handling.
    if (event->key() == Qt::Key_Escape || (enter && focusWidget() == m_thanks)) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

void THelpForm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(0, 0, m_picture);
}

} // namespace lumeno::ui
