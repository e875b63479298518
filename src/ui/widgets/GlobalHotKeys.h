#pragma once
// System-wide hot keys: key combinations that reach the program whichever window has the
// keyboard. On X11 they are passive grabs on the root windows through the program's own
// xcb connection; elsewhere there are none and add() says so, and the program goes without.

#include <QAbstractNativeEventFilter>
#include <QKeyCombination>
#include <QList>
#include <QObject>
#include <cstdint>

struct xcb_connection_t;

namespace lumeno::ui {

class GlobalHotKeys : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    enum class Result { Registered, Taken, Unsupported };

    explicit GlobalHotKeys(QObject *parent = nullptr);
    ~GlobalHotKeys() override;

    // True where the windowing system lets a program take keys system-wide (X11).
    static bool supported();

    // Takes `keys` (modifiers with a letter or a digit) for the whole desktop; a press then
    // emits pressed(id). Taken: another program holds the combination already.
    Result add(int id, QKeyCombination keys);
    // Gives every key back.
    void removeAll();

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

signals:
    void pressed(int id);

private:
    struct Grab {
        int id;
        std::uint8_t keycode;
        std::uint16_t modifiers;
    };

    void readKeyboard();
    void ungrab(const Grab &grab);
    QList<std::uint16_t> lockVariants(std::uint16_t modifiers) const;

    xcb_connection_t *m_conn = nullptr;
    QList<std::uint32_t> m_roots;
    QList<Grab> m_grabs;
    std::uint8_t m_minKeycode = 0;
    int m_symsPerCode = 0;
    QList<std::uint32_t> m_keysyms;
    std::uint16_t m_altMask = 0;
    std::uint16_t m_metaMask = 0;
    std::uint16_t m_numLockMask = 0;
    bool m_keyboardRead = false;
};

} // namespace lumeno::ui
