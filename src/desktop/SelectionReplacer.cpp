/*
 * Replaces the user's selection with a text by putting it on the clipboard and the primary
 * selection, then faking Shift+Insert through XTest into the target window, and restoring the
 * earlier clipboard text afterwards. Replace saves the earlier text, sets the new one and calls
 * PasteWhenReleased. That method re-arms FKeyPoll until the modifiers are released or the wait
 * runs out, then checks the focus and presses the keys. Finish reports the outcome through OnDone.
 * FRestorePending links the steps: it is true from Replace until the restore fires or a failed
 * paste clears it, and while it is true the earlier text is not read again. Both timers' work goes
 * through Run.
 */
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

TSelectionReplacer::TSelectionReplacer(QObject* Parent)
    : QObject(Parent), FRestore(new QTimer(this)), FKeyPoll(new QTimer(this))
{
    FRestore->setSingleShot(true);
    FRestore->setInterval(RestoreDelayMs);
    // The restore clears the pending flag before it puts the earlier text back, so a later Replace
    // reads the clipboard afresh.
    connect(FRestore, &QTimer::timeout, this, [this] {
        Run([this] {
            FRestorePending = false;
            // An earlier clipboard without text (a picture, nothing) keeps the translation rather
            // than being emptied.
            if (!FEarlier.isEmpty())
                QGuiApplication::clipboard()->setText(FEarlier, QClipboard::Clipboard);
        });
    });
    FKeyPoll->setSingleShot(true);
    FKeyPoll->setInterval(KeyReleasePollMs);
    // Each poll tick runs the whole check again.
    connect(FKeyPoll, &QTimer::timeout, this, [this] { Run([this] { PasteWhenReleased(); }); });
}

std::uint32_t TSelectionReplacer::FocusedWindow()
{
    // Without the application's X connection, the focus cannot be known and 0 stands for that.
    xcb_connection_t* connection = TX11KeyGrab::ApplicationConnection();
    if (!connection)
        return 0;
    // xcb replies are allocated with malloc and owned by the caller, hence free. Errors are not
    // collected: a failed request gives a null reply and 0.
    std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> reply(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr), &std::free);
    return reply ? reply->focus : 0;
}

void TSelectionReplacer::Replace(const QString& Text, std::uint32_t Target)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A replace that follows another before its restore keeps the text from before both.
    if (!FRestorePending)
        FEarlier = clipboard->text(QClipboard::Clipboard);
    // A restore still running would otherwise overwrite the new text in the middle of its paste.
    FRestore->stop();
    FRestorePending = true;
    clipboard->setText(Text, QClipboard::Clipboard);
    // Terminals paste the primary selection with Shift+Insert, so it gets the text too where the
    // platform has one.
    if (clipboard->supportsSelection())
        clipboard->setText(Text, QClipboard::Selection);
    FTarget = Target;
    // Resetting the count and stopping the poll lets this replace take the place of one that is
    // still waiting.
    FPolls = 0;
    FKeyPoll->stop();
    // A target of 0 also comes from FocusedWindow when no X connection exists, so nothing is
    // typed.
    if (Target == 0) {
        Finish(roClipboardOnly);
        return;
    }
    PasteWhenReleased();
}

void TSelectionReplacer::PasteWhenReleased()
{
    const bool held = ModifiersHeld();
    // Example: 5000 / 10 allows 500 re-arms of the poll, about five seconds; once FPolls reaches
    // 500 with keys still held, the text stays on the clipboard.
    if (held && FPolls++ < KeyReleaseWaitMs / KeyReleasePollMs) {
        FKeyPoll->start();
        return;
    }
    // The focus is looked at only now: the user may have gone to another window while waiting.
    if (held)
        Finish(roClipboardOnly);
    else if (FocusedWindow() != FTarget)
        Finish(roFocusMoved);
    else if (!PressPasteKey())
        Finish(roClipboardOnly);
    else {
        // The restore starts only after a paste, giving the pasting program RestoreDelayMs to read
        // the clipboard.
        FRestore->start();
        Finish(roPasted);
    }
}

void TSelectionReplacer::Finish(TOutcome Outcome)
{
    // Not pasted: the translation stays on the clipboard for the user to paste.
    if (Outcome != roPasted)
        FRestorePending = false;
    if (OnDone)
        OnDone(Outcome);
}

bool TSelectionReplacer::ModifiersHeld()
{
    xcb_connection_t* connection = TX11KeyGrab::ApplicationConnection();
    if (!connection)
        return false;
    // The pointer query on the first screen's root returns the current modifier state in its mask.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> reply(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr), &std::free);
    // Shift, Control, Alt (Mod1) and Super (Mod4); the lock keys are states, not keys held.
    constexpr std::uint16_t held = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
    // A failed query counts as nothing held.
    return reply && (reply->mask & held) != 0;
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
    // Only the first keycode of each returned list is used; each list is freed with free.
    std::unique_ptr<xcb_keycode_t, decltype(&std::free)> shift(xcb_key_symbols_get_keycode(symbols.get(), KeysymShiftL),
                                                               &std::free);
    std::unique_ptr<xcb_keycode_t, decltype(&std::free)> insert(
        xcb_key_symbols_get_keycode(symbols.get(), KeysymInsert), &std::free);
    if (!shift || !insert || *shift == XCB_NO_SYMBOL || *insert == XCB_NO_SYMBOL)
        return false;
    const xcb_window_t none = XCB_NONE;
    // Shift goes down first and up last, as a user would press it; in any other order the target
    // would see a plain Insert.
    xcb_test_fake_input(connection, XCB_KEY_PRESS, *shift, XCB_CURRENT_TIME, none, 0, 0, 0);
    xcb_test_fake_input(connection, XCB_KEY_PRESS, *insert, XCB_CURRENT_TIME, none, 0, 0, 0);
    xcb_test_fake_input(connection, XCB_KEY_RELEASE, *insert, XCB_CURRENT_TIME, none, 0, 0, 0);
    xcb_test_fake_input(connection, XCB_KEY_RELEASE, *shift, XCB_CURRENT_TIME, none, 0, 0, 0);
    // Flushing sends the fake events now rather than leaving them in the connection's buffer.
    xcb_flush(connection);
    return true;
}
