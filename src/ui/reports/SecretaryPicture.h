#pragma once
// The secretary 可可 who reads the financial report: a picture drawn for the program in
// vector strokes, rendered at any size (the report window shows it at 240 × 320).

#include <QPixmap>
#include <QSize>

namespace lumeno::ui {

class SecretaryPicture
{
public:
    static QPixmap render(const QSize &size = QSize(240, 320));
};

} // namespace lumeno::ui
