/*
 * Registers system-wide key combinations as passive key grabs on every root window of the
 * program's X11 connection, and turns matching key events into pressed(id). The constructor finds
 * the connection and roots and installs the object as a native event filter. add() reads the
 * keyboard map once, finds the key's keycode and the modifier bits of Alt, Super and Num Lock, and
 * grabs four lock variants per root; it keeps the Grab only when every grab succeeded.
 * nativeEventFilter drops the lock bits from incoming key events and compares them with the kept
 * grabs, and removeAll() and the destructor release them.
 */
#include "ui/widgets/GlobalHotKeys.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <xcb/xcb.h>

namespace lumeno::ui {

namespace {

constexpr std::uint32_t kAltL = 0xffe9;
constexpr std::uint32_t kAltR = 0xffea;
constexpr std::uint32_t kSuperL = 0xffeb;
constexpr std::uint32_t kSuperR = 0xffec;
constexpr std::uint32_t kNumLock = 0xff7f;
// X protocol error code returned when another client already grabs the same key and modifiers.
constexpr std::uint8_t kBadAccess = 10;

// Letters and digits have the keysym of their lower-case character.
std::uint32_t keysymOf(Qt::Key key)
{
    // Example: Qt::Key_C gives 'c' and Qt::Key_7 gives '7'; any other key gives 0, which add()
    // turns into Unsupported.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return std::uint32_t('a' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return std::uint32_t('0' + (key - Qt::Key_0));
    return 0;
}

} // namespace

GlobalHotKeys::GlobalHotKeys(QObject *parent) : QObject(parent)
{
    // Off X11, or without a connection, m_conn stays null and every add() returns Unsupported.
    if (!supported())
        return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    m_conn = x11 ? x11->connection() : nullptr;
    if (!m_conn)
        return;
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_conn)); it.rem; xcb_screen_next(&it))
        m_roots.append(it.data->root);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

GlobalHotKeys::~GlobalHotKeys()
{
    // Grabs are released before the filter is removed; the filter was installed only when a
    // connection was found.
    removeAll();
    if (m_conn)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool GlobalHotKeys::supported()
{
    return qGuiApp && QGuiApplication::platformName() == QLatin1String("xcb");
}

void GlobalHotKeys::readKeyboard()
{
    // Runs once, on the first add(); a keyboard map changed later is not read again.
    if (m_keyboardRead)
        return;
    m_keyboardRead = true;
    const xcb_setup_t *setup = xcb_get_setup(m_conn);
    m_minKeycode = setup->min_keycode;
    // Asks for every keycode from min to max. The reply holds m_symsPerCode keysyms per keycode,
    // one keycode after another, so keycode k's symbols start at (k - min) * m_symsPerCode.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t *map
        = xcb_get_keyboard_mapping_reply(m_conn, xcb_get_keyboard_mapping(m_conn, setup->min_keycode, count), nullptr);
    if (map) {
        m_symsPerCode = map->keysyms_per_keycode;
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(map);
        const int n = xcb_get_keyboard_mapping_keysyms_length(map);
        m_keysyms = QList<std::uint32_t>(syms, syms + n);
        std::free(map);
    }

    // Which modifier bit Alt, Super and Num Lock sit on depends on the keyboard map.
    xcb_get_modifier_mapping_reply_t *mods
        = xcb_get_modifier_mapping_reply(m_conn, xcb_get_modifier_mapping(m_conn), nullptr);
    if (mods) {
        const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(mods);
        const int perModifier = mods->keycodes_per_modifier;
        // The modifier map has eight rows (Shift, Lock, Control, Mod1 to Mod5) of perModifier
        // keycodes each, and the row gives the bit. Example: with 2 per modifier, entry 7 is in
        // row 3, Mod1, bit 0x08.
        for (int i = 0; i < 8 * perModifier; ++i) {
            const int index = codes[i] - m_minKeycode;
            if (codes[i] == 0 || index < 0 || m_symsPerCode == 0)
                continue;
            const std::uint16_t bit = std::uint16_t(1u << (i / perModifier));
            for (int k = 0; k < m_symsPerCode; ++k) {
                const qsizetype at = qsizetype(index) * m_symsPerCode + k;
                if (at >= m_keysyms.size())
                    break;
                const std::uint32_t sym = m_keysyms[at];
                // For each of Alt, Super and Num Lock the first bit found wins.
                if ((sym == kAltL || sym == kAltR) && !m_altMask)
                    m_altMask = bit;
                else if ((sym == kSuperL || sym == kSuperR) && !m_metaMask)
                    m_metaMask = bit;
                else if (sym == kNumLock && !m_numLockMask)
                    m_numLockMask = bit;
            }
        }
        std::free(mods);
    }
    // Fallbacks when the map puts no such key on a modifier: Mod1 for Alt, Mod4 for Super, Mod2
    // for Num Lock.
    if (!m_altMask)
        m_altMask = XCB_MOD_MASK_1;
    if (!m_metaMask)
        m_metaMask = XCB_MOD_MASK_4;
    if (!m_numLockMask)
        m_numLockMask = XCB_MOD_MASK_2;
}

QList<std::uint16_t> GlobalHotKeys::lockVariants(std::uint16_t modifiers) const
{
    // A grab matches the exact modifier state, so Caps Lock and Num Lock get grabs of their own.
    return {modifiers, std::uint16_t(modifiers | XCB_MOD_MASK_LOCK), std::uint16_t(modifiers | m_numLockMask),
            std::uint16_t(modifiers | XCB_MOD_MASK_LOCK | m_numLockMask)};
}

GlobalHotKeys::Result GlobalHotKeys::add(int id, QKeyCombination keys)
{
    const std::uint32_t sym = keysymOf(keys.key());
    if (!m_conn || m_roots.isEmpty() || sym == 0)
        return Result::Unsupported;
    readKeyboard();

    // Matches either case, since a letter key may list only its upper-case symbol; i /
    // m_symsPerCode turns the flat index back into a keycode, and the lowest match is used. An
    // empty map leaves keycode 0.
    const std::uint32_t upper = (sym >= 'a' && sym <= 'z') ? sym - 0x20 : sym;
    std::uint8_t keycode = 0;
    for (qsizetype i = 0; i < m_keysyms.size() && keycode == 0; ++i)
        if (m_keysyms[i] == sym || m_keysyms[i] == upper)
            keycode = std::uint8_t(m_minKeycode + i / m_symsPerCode);
    if (keycode == 0)
        return Result::Unsupported;

    std::uint16_t modifiers = 0;
    const Qt::KeyboardModifiers qmods = keys.keyboardModifiers();
    if (qmods & Qt::ShiftModifier)
        modifiers |= XCB_MOD_MASK_SHIFT;
    if (qmods & Qt::ControlModifier)
        modifiers |= XCB_MOD_MASK_CONTROL;
    if (qmods & Qt::AltModifier)
        modifiers |= m_altMask;
    if (qmods & Qt::MetaModifier)
        modifiers |= m_metaMask;

    // All checked grabs are sent before any is waited on, so the round trips overlap; each root
    // gets four, one per lock variant.
    QList<xcb_void_cookie_t> cookies;
    for (std::uint32_t root : m_roots)
        for (std::uint16_t variant : lockVariants(modifiers))
            cookies.append(
                xcb_grab_key_checked(m_conn, 0, root, variant, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    bool taken = false;
    bool failed = false;
    for (const xcb_void_cookie_t &cookie : cookies) {
        if (xcb_generic_error_t *error = xcb_request_check(m_conn, cookie)) {
            (error->error_code == kBadAccess ? taken : failed) = true;
            std::free(error);
        }
    }
    const Grab grab{id, keycode, modifiers};
    if (taken || failed) {
        // Half a hot key (say, only without Num Lock) would work by chance; give it all back.
        ungrab(grab);
        xcb_flush(m_conn);
        return taken ? Result::Taken : Result::Unsupported;
    }
    // The Grab stores the modifiers without lock bits, which is what nativeEventFilter compares
    // against.
    m_grabs.append(grab);
    return Result::Registered;
}

void GlobalHotKeys::ungrab(const Grab &grab)
{
    for (std::uint32_t root : m_roots)
        for (std::uint16_t variant : lockVariants(grab.modifiers))
            xcb_ungrab_key(m_conn, grab.keycode, root, variant);
}

void GlobalHotKeys::removeAll()
{
    if (!m_conn || m_grabs.isEmpty())
        return;
    for (const Grab &grab : std::as_const(m_grabs))
        ungrab(grab);
    m_grabs.clear();
    xcb_flush(m_conn);
}

bool GlobalHotKeys::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    // Only xcb events are examined, and none at all while no grab is held.
    if (m_grabs.isEmpty() || eventType != "xcb_generic_event_t")
        return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    // The top bit marks events sent by another client; masking it off lets those match too.
    const std::uint8_t type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    auto *key = reinterpret_cast<xcb_key_press_event_t *>(event);
    // Keeps the low eight modifier bits and clears Caps Lock and Num Lock, so any lock variant
    // matches the stored modifiers. Example: Ctrl+Alt with Num Lock on Mod2 arrives as 0x1C and
    // becomes 0x0C.
    const std::uint16_t state = key->state & 0xff & ~(XCB_MOD_MASK_LOCK | m_numLockMask);
    for (const Grab &grab : std::as_const(m_grabs)) {
        if (grab.keycode != key->detail || grab.modifiers != state)
            continue;
        // Both press and release of a grabbed key are swallowed, so no widget of the program sees
        // them, but only the press emits.
        if (type == XCB_KEY_PRESS)
            emit pressed(grab.id);
        return true;
    }
    return false;
}

} // namespace lumeno::ui
