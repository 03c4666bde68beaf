/*
 * Tells whether another client holds a grab on an X display. It opens its own connection and tries
 * to grab the pointer and the keyboard on the first screen's root window. Either attempt failing
 * or giving no reply counts as grabbed.
 */
#include "XGrabProbe.h"

#include <xcb/xcb.h>

#include <cstdlib>

bool XInputGrabbed(const std::string& Display)
{
    xcb_connection_t* connection = xcb_connect(Display.c_str(), nullptr);
    if (xcb_connection_has_error(connection)) {
        // xcb_connect returns a connection object even on error, and that object must still be
        // disconnected.
        xcb_disconnect(connection);
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_grab_pointer_reply_t* pointer = xcb_grab_pointer_reply(
        connection,
        xcb_grab_pointer(connection, 0, root, XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                         XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
        nullptr);
    xcb_grab_keyboard_reply_t* keyboard = xcb_grab_keyboard_reply(
        connection, xcb_grab_keyboard(connection, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr);
    // A missing reply counts as grabbed, as a refused grab does.
    const bool grabbed = !pointer || pointer->status != XCB_GRAB_STATUS_SUCCESS || !keyboard ||
                         keyboard->status != XCB_GRAB_STATUS_SUCCESS;
    std::free(pointer);
    std::free(keyboard);
    // Our own grabs, if they succeeded, end with the connection.
    xcb_disconnect(connection);
    return grabbed;
}
