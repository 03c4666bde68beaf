#include "SelectionReplacer.h"

#include "X11KeyGrab.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr xcb_keysym_t KeysymShiftL = 0xffe1;
constexpr xcb_keysym_t KeysymInsert = 0xff63;

} // namespace

TSelectionReplacer::TSelectionReplacer(QObject* Parent) : QObject(Parent), FRestore(new QTimer(this))
{
    FRestore->setSingleShot(true);
    FRestore->setInterval(RestoreDelayMs);
    connect(FRestore, &QTimer::timeout, this, [this] {
        FRestorePending = false;
        // An earlier clipboard without text (a picture, nothing) keeps the translation rather
        // than being emptied.
        if (!FEarlier.isEmpty())
            QGuiApplication::clipboard()->setText(FEarlier, QClipboard::Clipboard);
    });
}

QString TSelectionReplacer::SelectedText()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection())
        return QString();
    const QString selected = clipboard->text(QClipboard::Selection);
    return selected.trimmed().isEmpty() ? QString() : selected;
}

std::uint32_t TSelectionReplacer::FocusedWindow()
{
    xcb_connection_t* connection = TX11KeyGrab::ApplicationConnection();
    if (!connection)
        return 0;
    std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> reply(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr), &std::free);
    return reply ? reply->focus : 0;
}

TSelectionReplacer::TOutcome TSelectionReplacer::Replace(const QString& Text, std::uint32_t Target)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A replace that follows another before its restore keeps the text from before both.
    if (!FRestorePending)
        FEarlier = clipboard->text(QClipboard::Clipboard);
    clipboard->setText(Text, QClipboard::Clipboard);
    if (clipboard->supportsSelection())
        clipboard->setText(Text, QClipboard::Selection);
    if (Target == 0)
        return roClipboardOnly;
    if (FocusedWindow() != Target)
        return roFocusMoved;
    if (!PressPasteKey())
        return roClipboardOnly;
    FRestorePending = true;
    FRestore->start();
    return roPasted;
}

bool TSelectionReplacer::PressPasteKey()
{
    xcb_connection_t* connection = TX11KeyGrab::ApplicationConnection();
    if (!connection)
        return false;
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(connection, &xcb_test_id);
    if (!xtest || !xtest->present)
        return false;
    std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)> symbols(xcb_key_symbols_alloc(connection),
                                                                                 &xcb_key_symbols_free);
    std::unique_ptr<xcb_keycode_t, decltype(&std::free)> shift(xcb_key_symbols_get_keycode(symbols.get(), KeysymShiftL),
                                                               &std::free);
    std::unique_ptr<xcb_keycode_t, decltype(&std::free)> insert(
        xcb_key_symbols_get_keycode(symbols.get(), KeysymInsert), &std::free);
    if (!shift || !insert || *shift == XCB_NO_SYMBOL || *insert == XCB_NO_SYMBOL)
        return false;
    const xcb_window_t none = XCB_NONE;
    xcb_test_fake_input(connection, XCB_KEY_PRESS, *shift, XCB_CURRENT_TIME, none, 0, 0, 0);
    xcb_test_fake_input(connection, XCB_KEY_PRESS, *insert, XCB_CURRENT_TIME, none, 0, 0, 0);
    xcb_test_fake_input(connection, XCB_KEY_RELEASE, *insert, XCB_CURRENT_TIME, none, 0, 0, 0);
    xcb_test_fake_input(connection, XCB_KEY_RELEASE, *shift, XCB_CURRENT_TIME, none, 0, 0, 0);
    xcb_flush(connection);
    return true;
}
