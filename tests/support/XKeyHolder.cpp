/*
 * Grabs keys on the X server's root window through a connection of its own, checking each grab at
 * once so that Held tells whether another client had the key first. The static helpers open a
 * short connection for one query or request, then close it.
 */
#include "XKeyHolder.h"

#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

TXKeyHolder::TXKeyHolder(const std::string& Display, std::uint32_t Keysym, std::uint16_t Modifiers)
    : FConnection(xcb_connect(Display.c_str(), nullptr))
{
    if (xcb_connection_has_error(FConnection))
        return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(FConnection);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, Keysym);
    // A keysym with no keycode on this keyboard grabs nothing, so Held stays false. Otherwise
    // every keycode that carries it is grabbed with exactly Modifiers, and any refused grab clears
    // FHeld.
    FHeld = codes && *codes != XCB_NO_SYMBOL;
    for (xcb_keycode_t* k = codes; k && *k != XCB_NO_SYMBOL; ++k) {
        // The checked request waits for the server, so the outcome is known before the constructor
        // returns.
        xcb_generic_error_t* error = xcb_request_check(
            FConnection, xcb_grab_key_checked(FConnection, 1, root, Modifiers, *k, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        FHeld = FHeld && !error;
        std::free(error);
    }
    std::free(codes);
    xcb_key_symbols_free(symbols);
}

TXKeyHolder::~TXKeyHolder()
{
    // Closing the connection ends its grabs.
    xcb_disconnect(FConnection);
}

bool TXKeyHolder::Free(const std::string& Display, std::uint32_t Keysym, std::uint16_t Modifiers)
{
    // The temporary's grab lasts only for this expression; its destructor disconnects and so frees
    // the key again.
    return TXKeyHolder(Display, Keysym, Modifiers).Held();
}

std::uint16_t TXKeyHolder::ModifierState(const std::string& Display)
{
    xcb_connection_t* connection = xcb_connect(Display.c_str(), nullptr);
    std::uint16_t state = 0;
    if (!xcb_connection_has_error(connection)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        if (xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr)) {
            // The mask holds key modifiers and buttons together; it stays 0 when the server cannot
            // be reached.
            state = reply->mask;
            std::free(reply);
        }
    }
    xcb_disconnect(connection);
    return state;
}

void TXKeyHolder::FocusRoot(const std::string& Display)
{
    xcb_connection_t* connection = xcb_connect(Display.c_str(), nullptr);
    if (!xcb_connection_has_error(connection)) {
        // Waiting for the reply makes sure the focus change reached the server before the
        // connection closes.
        std::free(xcb_request_check(connection, xcb_set_input_focus_checked(connection, XCB_INPUT_FOCUS_POINTER_ROOT,
                                                                            XCB_INPUT_FOCUS_POINTER_ROOT, XCB_CURRENT_TIME)));
    }
    xcb_disconnect(connection);
}
