/*
 * Paints a cartoon secretary holding out a cup of tea into a transparent pixmap of the requested
 * size. All shapes use a fixed 240 by 320 coordinate space, and a single scale maps that space
 * onto the pixmap. The figure therefore stretches to the size's aspect ratio. Parts are painted
 * back to front: wall, rear hair, neck, suit, collar, face, fringe, facial details, then hands and
 * cup, so each later shape covers the earlier ones.
 */
#include "ui/reports/SecretaryPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace lumeno::ui {

QPixmap SecretaryPicture::render(const QSize &size)
{
    // For example, a 120 by 160 size scales by 0.5 both ways, while 240 by 160 keeps the width and
    // halves the height.
    QPixmap pixmap(size);
    // The transparent fill leaves the pixmap's corners see-through outside the wall's rounded
    // rectangle.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 240 × 320 canvas and scaled to the size asked for.
    p.scale(size.width() / 240.0, size.height() / 320.0);

    // Backdrop: a soft office wall.
    QLinearGradient wall(0, 0, 0, 320);
    wall.setColorAt(0, QColor(255, 248, 236));
    wall.setColorAt(1, QColor(246, 226, 205));
    // With no pen set, every shape up to the brows is filled without an outline.
    p.setPen(Qt::NoPen);
    p.setBrush(wall);
    p.drawRoundedRect(QRectF(0, 0, 240, 320), 18, 18);

    const QColor skin(255, 224, 200);
    const QColor hair(58, 36, 30);
    const QColor suit(44, 62, 110);
    const QColor blouse(250, 250, 255);

    // Hair behind the head.
    QPainterPath back;
    back.moveTo(72, 70);
    back.cubicTo(60, 150, 70, 190, 88, 205);
    back.lineTo(152, 205);
    back.cubicTo(170, 190, 180, 150, 168, 70);
    // The last curve returns to the start point, which closes the hair outline without a
    // closeSubpath.
    back.cubicTo(160, 20, 80, 20, 72, 70);
    p.setBrush(hair);
    p.drawPath(back);

    // Neck and suit.
    p.setBrush(skin);
    p.drawRect(QRectF(108, 150, 24, 30));
    QPainterPath body;
    body.moveTo(50, 320);
    body.cubicTo(50, 230, 70, 190, 120, 182);
    body.cubicTo(170, 190, 190, 230, 190, 320);
    body.closeSubpath();
    p.setBrush(suit);
    p.drawPath(body);
    QPainterPath collar;
    collar.moveTo(104, 182);
    collar.lineTo(120, 240);
    collar.lineTo(136, 182);
    collar.closeSubpath();
    p.setBrush(blouse);
    p.drawPath(collar);
    p.setBrush(QColor(200, 40, 60)); // a small brooch
    p.drawEllipse(QPointF(150, 215), 4, 4);

    // Face.
    p.setBrush(skin);
    // The face spans x 84 to 156 and y 62 to 158, so it covers the top of the neck at y 150 and
    // the front of the rear hair.
    p.drawEllipse(QRectF(84, 62, 72, 96));
    // Fringe.
    QPainterPath fringe;
    // The fringe is drawn after the face so that it covers the forehead. Its lower curve leaves
    // the face showing beneath it.
    fringe.moveTo(82, 100);
    fringe.cubicTo(84, 50, 156, 44, 158, 100);
    fringe.cubicTo(140, 78, 118, 74, 96, 92);
    fringe.closeSubpath();
    p.setBrush(hair);
    p.drawPath(fringe);

    // Eyes, brows, cheeks and smile.
    p.setBrush(QColor(40, 30, 30));
    p.drawEllipse(QPointF(106, 112), 4, 5);
    p.drawEllipse(QPointF(134, 112), 4, 5);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(107, 110), 1.3, 1.3);
    p.drawEllipse(QPointF(135, 110), 1.3, 1.3);
    // The brows use a 2-wide, round-capped pen in the hair colour. The pen is cleared again before
    // the cheeks so that those stay unoutlined.
    p.setPen(QPen(hair, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(98, 100), QPointF(112, 98));
    p.drawLine(QPointF(128, 98), QPointF(142, 100));
    p.setPen(Qt::NoPen);
    // An alpha of 150 keeps the blush translucent over the skin.
    p.setBrush(QColor(255, 170, 170, 150));
    p.drawEllipse(QPointF(98, 128), 7, 4);
    p.drawEllipse(QPointF(142, 128), 7, 4);
    p.setPen(QPen(QColor(200, 70, 80), 2, Qt::SolidLine, Qt::RoundCap));
    // The smile is stroked only: a quadratic curve between the mouth corners at y 136, pulled down
    // toward y 144.
    p.setBrush(Qt::NoBrush);
    QPainterPath smile;
    smile.moveTo(111, 136);
    smile.quadTo(120, 144, 129, 136);
    p.drawPath(smile);

    // A cup of tea held out in both hands.
    p.setPen(Qt::NoPen);
    p.setBrush(skin);
    // The hands are drawn before the cup. The cup body, at x 104 to 136, covers their inner edges
    // at x 114 and 126.
    p.drawEllipse(QRectF(92, 262, 22, 16));
    p.drawEllipse(QRectF(126, 262, 22, 16));
    p.setBrush(QColor(255, 255, 255));
    p.setPen(QPen(QColor(120, 150, 120), 2));
    p.drawRoundedRect(QRectF(104, 246, 32, 30), 6, 6);
    p.setBrush(Qt::NoBrush);
    // Qt arc angles are in sixteenths of a degree. This handle therefore starts at the bottom
    // (−90°) and sweeps 180° counter-clockwise through the right side, giving a half ring.
    p.drawArc(QRectF(132, 252, 14, 14), -90 * 16, 180 * 16);
    p.setPen(QPen(QColor(190, 190, 190, 170), 2, Qt::SolidLine, Qt::RoundCap));
    QPainterPath steam;
    steam.moveTo(114, 240);
    steam.cubicTo(108, 230, 120, 226, 114, 216);
    // The second moveTo starts a separate stroke, so both steam wisps sit in one path.
    steam.moveTo(126, 240);
    steam.cubicTo(120, 230, 132, 226, 126, 216);
    p.drawPath(steam);
    return pixmap;
}

} // namespace lumeno::ui
