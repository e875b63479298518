#pragma once
// Marks an input field whose text was refused: a red border and a tool tip that says
// why, popped up at once when the refusal happens, cleared when the text is fixed.

#include <QString>

class QWidget;

namespace lumeno::ui {

class InputHint
{
public:
    // The hint for text that is not a number.
    static QString notANumber() { return QStringLiteral("请输入数字"); }
    static QString tooManyDecimals(int decimals);

    // Red border and tool tip, without popping anything up (while the user types).
    static void mark(QWidget *field, const QString &text);
    // As mark(), and pops the hint up under the field now.
    static void show(QWidget *field, const QString &text);
    static void clear(QWidget *field);
    static bool isMarked(const QWidget *field);
};

} // namespace lumeno::ui
