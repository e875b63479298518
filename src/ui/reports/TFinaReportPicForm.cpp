/*
 * Builds the frameless, always-on-top tool window that holds the secretary picture, rendered at
 * 240 × 320 inside a fixed 258 × 323 frame, and keeps the spoken hint as the widget's tooltip.
 * showWithHint shows and raises the window without taking focus, then pops up that tooltip.
 */
#include "ui/reports/TFinaReportPicForm.h"

#include "ui/reports/SecretaryPicture.h"

#include <QLabel>
#include <QToolTip>
#include <QVBoxLayout>

namespace lumeno::ui {

TFinaReportPicForm::TFinaReportPicForm(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TFinaReportPicForm"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(258, 323);
    auto *picture = new QLabel(this);
    picture->setPixmap(SecretaryPicture::render(QSize(240, 320)));
    picture->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picture);
}

void TFinaReportPicForm::setHint(const QString &hint)
{
    setToolTip(hint);
}

void TFinaReportPicForm::showWithHint()
{
    show();
    raise();
    // The balloon is anchored at the window's horizontal centre, 24 px below its top edge.
    QToolTip::showText(mapToGlobal(QPoint(width() / 2, 24)), toolTip(), this);
}

} // namespace lumeno::ui
