#pragma once
// Marks an input field whose text was refused: a red border, a tool tip that says why,
// and, when the refusal happens, a small red note under the field that stays a while
// even if the field itself goes away (a grid's cell editor does).

#include <QString>

class QLabel;
class QWidget;

namespace lumeno::ui {

class InputHint
{
public:
    // The hint for text that is not a number.
    static QString notANumber() { return QStringLiteral("请输入数字"); }
    static QString tooManyDecimals(int decimals);

    // Red border and tool tip, without the note (while the user types).
    static void mark(QWidget *field, const QString &text);
    // As mark(), and shows the note under the field now.
    static void show(QWidget *field, const QString &text);
    static void clear(QWidget *field);
    static bool isMarked(const QWidget *field);

    // The note of a window, if one was ever shown there ("inputHintNote").
    static QLabel *note(const QWidget *window);
};

} // namespace lumeno::ui
