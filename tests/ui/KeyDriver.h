#pragma once
// Drives the interface from the keyboard only: every key goes where the running program
// would send it, to the widget holding the keyboard focus (in an open popup, the popup's).

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QStringList>
#include <QTest>

namespace lumeno::test {

inline QWidget *keyTarget()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    return QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
}

inline void pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(keyTarget(), Qt::Key(key), modifiers);
}

// Text as a Chinese input method hands it over once the user has chosen the characters.
inline void commitText(const QString &text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(keyTarget(), &event);
}

// Text typed key by key, each key carrying its character.
inline void typeText(const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, c.isDigit() ? Qt::Key_0 + c.digitValue() : 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(keyTarget(), &press);
        QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(keyTarget(), &release);
    }
}

// Steps from one text, separated by spaces: keys("Down Down Return").
inline QStringList keys(const char *steps)
{
    return QString::fromUtf8(steps).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Steps written as words: "Down", "Return", "Enter", "Esc", "Tab", "Backtab", "Space",
// "Left", "Right", "Up", "F2", "F4", "Ctrl+Return"; "ime:文字" commits text, "type:文字" types it.
inline void drive(const QStringList &steps)
{
    static const QList<std::pair<QString, int>> keys
        = {{QStringLiteral("Down"), Qt::Key_Down},       {QStringLiteral("Up"), Qt::Key_Up},
           {QStringLiteral("Left"), Qt::Key_Left},       {QStringLiteral("Right"), Qt::Key_Right},
           {QStringLiteral("Return"), Qt::Key_Return},   {QStringLiteral("Enter"), Qt::Key_Enter},
           {QStringLiteral("Esc"), Qt::Key_Escape},      {QStringLiteral("Tab"), Qt::Key_Tab},
           {QStringLiteral("Backtab"), Qt::Key_Backtab}, {QStringLiteral("Space"), Qt::Key_Space},
           {QStringLiteral("F2"), Qt::Key_F2},           {QStringLiteral("F4"), Qt::Key_F4},
           {QStringLiteral("Delete"), Qt::Key_Delete}};
    for (QString step : steps) {
        if (step.startsWith(QLatin1String("ime:"))) {
            commitText(step.mid(4));
            continue;
        }
        if (step.startsWith(QLatin1String("type:"))) {
            typeText(step.mid(5));
            continue;
        }
        Qt::KeyboardModifiers modifiers;
        if (step.startsWith(QLatin1String("Ctrl+"))) {
            modifiers |= Qt::ControlModifier;
            step = step.mid(5);
        }
        if (step.startsWith(QLatin1String("Alt+"))) {
            modifiers |= Qt::AltModifier;
            step = step.mid(4);
        }
        if (step == QLatin1String("Backtab"))
            modifiers |= Qt::ShiftModifier;
        int key = 0;
        for (const auto &[name, code] : keys)
            if (name == step)
                key = code;
        QVERIFY2(key != 0, qPrintable(step));
        pressKey(key, modifiers);
    }
}

} // namespace lumeno::test
