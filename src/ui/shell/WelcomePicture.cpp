/*
 * Paints the welcome banner over the widget's whole rectangle through ShellPictures. The title
 * defaults to "Lumeno" and is repainted whenever setTitle() changes it.
 */
#include "ui/shell/WelcomePicture.h"

#include "ui/shell/ShellPictures.h"

#include <QPainter>

namespace lumeno::ui {

WelcomePicture::WelcomePicture(QWidget *parent) : QWidget(parent), m_title(QStringLiteral("Lumeno"))
{
    setObjectName(QStringLiteral("WelcomePicture"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void WelcomePicture::setTitle(const QString &title)
{
    m_title = title;
    update();
}

void WelcomePicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    ShellPictures::paintBanner(p, rect(), m_title);
}

} // namespace lumeno::ui
