/*
 * Raises and activates a window through Qt, and on X11 also activates it over the program's own
 * xcb connection. When the window manager lists _NET_ACTIVE_WINDOW in the root's _NET_SUPPORTED,
 * that is a _NET_ACTIVE_WINDOW client message to the root; otherwise it is a direct input-focus
 * request. Bring runs the Qt steps first, so the map request goes out before the X11 activation.
 */
#include "ui/widgets/ForegroundWindow.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace lumeno::ui {

namespace {

// Interns `name` with only-if-exists off, so the atom is created when absent. A failed reply gives
// XCB_ATOM_NONE, and the reply xcb allocated is freed here.
xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *r
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

bool windowManagerActivates(xcb_connection_t *c, xcb_window_t root, xcb_atom_t activeWindow)
{
    // Reads up to 4096 32-bit items of the root's _NET_SUPPORTED list; a missing property or a
    // reply in another format counts as not supported.
    xcb_get_property_reply_t *r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 4096), nullptr);
    bool found = false;
    if (r && r->format == 32) {
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(r));
        // The value length is in bytes, so dividing by four gives the count of 32-bit atoms.
        const int n = xcb_get_property_value_length(r) / 4;
        for (int i = 0; i < n && !found; ++i)
            found = atoms[i] == activeWindow;
    }
    std::free(r);
    return found;
}

void focusOnX11(QWidget *window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return;
    const auto id = xcb_window_t(window->winId());
    // Only the first screen's root is used for the request.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t activeWindow = atom(c, "_NET_ACTIVE_WINDOW");
    if (windowManagerActivates(c, root, activeWindow)) {
        // Source 2: a request on the user's behalf, which window managers do not refuse
        // as focus stealing.
        xcb_client_message_event_t m;
        std::memset(&m, 0, sizeof m);
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = id;
        m.type = activeWindow;
        m.data.data32[0] = 2;
        m.data.data32[1] = XCB_CURRENT_TIME;
        // Sent to the root with the substructure masks, so that the window manager receives the
        // request rather than the window.
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&m));
        xcb_flush(c);
        return;
    }
    // No window manager: the program sets the focus itself. The map request went out
    // first on the same connection, so the window is on the screen by now.
    if (xcb_generic_error_t *error
        = xcb_request_check(c, xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_PARENT, id, XCB_CURRENT_TIME)))
        std::free(error);
}

} // namespace

void ForegroundWindow::Bring(QWidget *window)
{
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        focusOnX11(window);
}

} // namespace lumeno::ui
