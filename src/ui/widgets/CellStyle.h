#pragma once
// How one grid cell is drawn beyond its text: colours and font touches. Unset parts
// leave the grid's own look; later styles override only what they set.

#include <QColor>
#include <optional>

namespace lumeno::ui {

struct CellStyle {
    std::optional<QColor> foreground;
    std::optional<QColor> background;
    std::optional<bool> bold;
    std::optional<bool> underline;
    std::optional<int> pointSize;

    // Copies every part that `over` sets onto this style.
    void overlay(const CellStyle &over)
    {
        if (over.foreground)
            foreground = over.foreground;
        if (over.background)
            background = over.background;
        if (over.bold)
            bold = over.bold;
        if (over.underline)
            underline = over.underline;
        if (over.pointSize)
            pointSize = over.pointSize;
    }
    bool changesFont() const { return bold || underline || pointSize; }
};

} // namespace lumeno::ui
