#pragma once
// The shell's pictures, drawn rather than shipped: the program icon, the lock of the
// login panel, the help glyph and the welcome banner.

#include <QIcon>
#include <QPixmap>

class QPainter;
class QRect;

namespace lumeno::ui {

class ShellPictures
{
public:
    static QIcon appIcon();
    static QPixmap lock(int size);
    static QIcon helpGlyph(int size);
    // The welcome page's picture, filling `area`.
    static void paintBanner(QPainter &p, const QRect &area, const QString &title);
};

} // namespace lumeno::ui
