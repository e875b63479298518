/*
 * Draws the shell's pictures in code with QPainter: the application icon at several sizes, a
 * padlock, a help glyph and a banner painted into a given area. Each pixmap starts from a
 * transparent square made by blank(). The banner sizes every part from one unit derived from the
 * area. The coin helper and the font fitter in the anonymous namespace serve only the banner.
 */
#include "ui/shell/ShellPictures.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <tuple>

namespace lumeno::ui {

namespace {
const QColor kBlue(0x1a, 0x5f, 0xb4);
const QColor kTeal(0x1f, 0x9e, 0x8f);
const QColor kGold(0xf2, 0xb1, 0x34);
const QColor kGoldDark(0xc9, 0x8a, 0x1b);

QPixmap blank(int size)
{
    // A new QPixmap has undefined contents, so the fill is needed for transparent corners.
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    return pm;
}

void drawCoin(QPainter &p, const QPointF &centre, qreal w, qreal h)
{
    // The coin is a flat cylinder. A darker ellipse 0.28·h lower and a rectangle joining the two
    // ellipse centres form the rim, then the gold face goes on top, then a light ring inset by 16%
    // on each side.
    const QRectF top(centre.x() - w / 2, centre.y() - h / 2, w, h);
    p.setPen(QPen(kGoldDark, 1.2));
    p.setBrush(kGoldDark);
    p.drawEllipse(top.translated(0, h * 0.28));
    p.drawRect(QRectF(top.left(), top.center().y(), w, h * 0.28));
    p.setBrush(kGold);
    p.drawEllipse(top);
    p.setPen(QPen(QColor(255, 255, 255, 150), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(top.adjusted(w * 0.16, h * 0.16, -w * 0.16, -h * 0.16));
}

// The largest pixel size up to `wanted` at which `text` fits in `room`.
int fittingPixelSize(QFont font, const QString &text, int wanted, qreal room)
{
    // Steps down one pixel at a time from `wanted` (at least 1) until the text fits, but never
    // below 9: at 9 it returns 9 even if the text is still wider. A `wanted` of 9 or less is
    // returned without measuring. Example: wanted 36, fits first at 30, so 30 is returned.
    int size = qMax(wanted, 1);
    for (; size > 9; --size) {
        font.setPixelSize(size);
        if (QFontMetricsF(font).horizontalAdvance(text) <= room)
            break;
    }
    return size;
}

} // namespace

QIcon ShellPictures::appIcon()
{
    QIcon icon;
    // Each size is painted on its own rather than scaled, so the glyph stays sharp at small sizes.
    for (int size : {16, 24, 32, 48, 64, 128}) {
        QPixmap pm = blank(size);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, size, size);
        g.setColorAt(0, kBlue);
        g.setColorAt(1, kTeal);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        // The half-pixel inset keeps the antialiased edge inside the pixmap; the corner radius is
        // 22% of the size.
        p.drawRoundedRect(QRectF(0, 0, size, size).adjusted(0.5, 0.5, -0.5, -0.5), size * 0.22, size * 0.22);
        QFont f;
        f.setBold(true);
        f.setPixelSize(int(size * 0.62));
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("¥"));
        // Painting must end before the pixmap is copied into the icon.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

QPixmap ShellPictures::lock(int size)
{
    QPixmap pm = blank(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // Shackle
    QPainterPath shackle;
    // The shackle runs from 0.46·s up the left side and over the top as a half circle (from 180°
    // with a −180° sweep), then down to 0.46·s on the right. Its ends lie below the body's top at
    // 0.42·s, so the body drawn next covers them.
    const QRectF arc(s * 0.27, s * 0.08, s * 0.46, s * 0.5);
    shackle.moveTo(arc.left(), s * 0.46);
    shackle.lineTo(arc.left(), arc.center().y());
    shackle.arcTo(arc, 180, -180);
    shackle.lineTo(arc.right(), s * 0.46);
    p.setPen(QPen(QColor(0x8a, 0x96, 0xa6), s * 0.085, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shackle);
    // Body
    const QRectF body(s * 0.16, s * 0.42, s * 0.68, s * 0.52);
    QLinearGradient g(body.topLeft(), body.bottomRight());
    g.setColorAt(0, kGold);
    g.setColorAt(1, kGoldDark);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(body, s * 0.09, s * 0.09);
    // Keyhole
    p.setBrush(QColor(0x5a, 0x3d, 0x06));
    // The keyhole is a dot at 42% of the body's height, with a slot 0.05·s wide and 0.16·s long
    // hanging from its centre.
    const QPointF hole(body.center().x(), body.top() + body.height() * 0.42);
    p.drawEllipse(hole, s * 0.06, s * 0.06);
    p.drawRoundedRect(QRectF(hole.x() - s * 0.025, hole.y(), s * 0.05, s * 0.16), s * 0.02, s * 0.02);
    return pm;
}

QIcon ShellPictures::helpGlyph(int size)
{
    QPixmap pm = blank(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
    QFont f;
    f.setBold(true);
    f.setPixelSize(int(size * 0.72));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("?"));
    return QIcon(pm);
}

void ShellPictures::paintBanner(QPainter &p, const QRect &area, const QString &title)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Clipping to the rounded frame keeps the light circles and the drawing from spilling past the
    // corners.
    const QRectF r = QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath frame;
    frame.addRoundedRect(r, 12, 12);
    p.setClipPath(frame);

    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor(0x17, 0x4e, 0x9c));
    g.setColorAt(0.6, kBlue);
    g.setColorAt(1, kTeal);
    p.fillRect(r, g);

    // Soft light circles behind the drawing.
    for (const auto &[cx, cy, rad] :
         {std::tuple{0.82, 0.1, 0.55}, std::tuple{0.95, 0.95, 0.4}, std::tuple{0.1, 1.1, 0.35}}) {
        // Each tuple gives a centre as fractions of width and height and a radius as a fraction of
        // height times 1.6; a centre beyond the edge (1.1) is cut off by the clip.
        const QPointF c(r.left() + r.width() * cx, r.top() + r.height() * cy);
        const qreal radius = r.height() * rad * 1.6;
        QRadialGradient light(c, radius);
        light.setColorAt(0, QColor(255, 255, 255, 46));
        light.setColorAt(1, QColor(255, 255, 255, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(light);
        p.drawEllipse(c, radius, radius);
    }

    // Everything is drawn to one unit, so that a tall or wide picture keeps its proportions
    // and the drawing sits at the right while the words sit at the left.
    const qreal u = qMin(qMin(r.height(), r.width() * 0.42), 240.0);
    const qreal baseY = r.center().y() + u * 0.36;
    const qreal coinW = u * 0.26;
    const qreal coinH = coinW * 0.36;
    // The chart ends far enough left to leave a 0.2·u margin plus room for the coin stack.
    const qreal chartRight = r.right() - u * 0.2 - coinW;
    const qreal barW = u * 0.12;
    const qreal gap = u * 0.07;
    const qreal heights[] = {0.22, 0.34, 0.29, 0.45, 0.58};
    QList<QPointF> tops;
    for (int i = 0; i < 5; ++i) {
        // Bar i starts (5 − i) steps left of chartRight, so the last bar ends one gap before it.
        const qreal x = chartRight - (5 - i) * (barW + gap);
        const QRectF bar(x, baseY - u * heights[i], barW, u * heights[i]);
        p.setPen(Qt::NoPen);
        // The bars grow more opaque from left to right, from alpha 70 to 158.
        p.setBrush(QColor(255, 255, 255, 70 + i * 22));
        p.drawRoundedRect(bar, 3, 3);
        // The gold line joins points 0.07·u above each bar top.
        tops.append(QPointF(bar.center().x(), bar.top() - u * 0.07));
    }
    p.setPen(QPen(kGold, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(tops.constData(), int(tops.size()));
    p.setBrush(Qt::white);
    p.setPen(QPen(kGold, 2));
    for (const QPointF &t : tops)
        p.drawEllipse(t, 4, 4);
    p.setPen(QPen(QColor(255, 255, 255, 120), 1.5));
    // The baseline starts one gap before the first bar and ends at chartRight.
    p.drawLine(QPointF(chartRight - 5 * (barW + gap) - gap, baseY), QPointF(chartRight, baseY));

    const QPointF coinBase(chartRight + u * 0.06 + coinW / 2, baseY - coinH * 0.5);
    // Four coins, each 0.55·coinH above the one before, drawn from the bottom so each upper coin
    // overlaps the one beneath.
    for (int i = 0; i < 4; ++i)
        drawCoin(p, coinBase - QPointF(0, i * coinH * 0.55), coinW, coinH);

    // The words.
    const qreal left = r.left() + u * 0.16;
    // The text may use the width from its left margin to the first bar, less 0.1·u.
    const qreal textWidth = chartRight - 5 * (barW + gap) - left - u * 0.1;
    const qreal top = r.center().y() - u * 0.3;
    // In a narrow banner the words get smaller rather than run under the drawing.
    const qreal room = qMax(textWidth, u * 0.6);
    const QString motto = QStringLiteral("开心记账，幸福理财");
    const QString line = QStringLiteral("%1 · 个人理财好帮手").arg(title);
    QFont big = p.font();
    // The motto asks for 0.15·u pixels and the second line below for 0.075·u; each is cut down to
    // fit `room`, though never below 9 px.
    big.setPixelSize(fittingPixelSize(big, motto, int(u * 0.15), room));
    big.setBold(true);
    p.setFont(big);
    p.setPen(Qt::white);
    p.drawText(QRectF(left, top, room, u * 0.22), Qt::AlignLeft | Qt::AlignVCenter, motto);
    QFont small = p.font();
    small.setBold(false);
    small.setPixelSize(fittingPixelSize(small, line, int(u * 0.075), room));
    p.setFont(small);
    p.setPen(QColor(255, 255, 255, 215));
    p.drawText(QRectF(left, top + u * 0.24, room, u * 0.12), Qt::AlignLeft | Qt::AlignVCenter, line);
    p.setPen(QPen(kGold, 3, Qt::SolidLine, Qt::RoundCap));
    // A short gold rule runs under the words, 0.44·u below their top.
    p.drawLine(QPointF(left + 2, top + u * 0.44), QPointF(left + u * 0.35, top + u * 0.44));
    // Undoes the clip, font and pens set here, so the caller's painter is left as it was.
    p.restore();
}

} // namespace lumeno::ui
