#pragma once
// Keyboard entry into a part of a window: the focus goes to its first control in tab order.

class QWidget;

namespace lumeno::ui {

// Gives the focus to the first control inside `area` that Tab would reach; false when none.
bool FocusFirst(QWidget *area);

} // namespace lumeno::ui
