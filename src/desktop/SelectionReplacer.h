#pragma once

#include "GuardHook.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

class QTimer;

// Puts a translation where the user's selection was, as the user would: on the clipboard and
// into the primary selection, then, on X11, Shift+Insert through XTest into the window that had
// the keyboard focus when the command began (Qt and GTK programs paste the clipboard with it,
// terminals the primary selection). The clipboard's earlier text comes back a moment later.
// Where a program cannot type into another (Wayland), the translation stays on the clipboard.
class TSelectionReplacer : public QObject, public TGuardHook
{
    Q_OBJECT

public:
    explicit TSelectionReplacer(QObject* Parent = nullptr);

    enum TOutcome {
        roPasted,       // pasted into the window that had the focus
        roFocusMoved,   // another window has the focus now: nothing pasted, the text is on the clipboard
        roClipboardOnly // no way to type here: the text is on the clipboard
    };

    // The paste that waits for the keys and the clipboard's restore run through the owner's
    // guard (SetGuard).

    // The window that has the keyboard focus now; 0 where that cannot be known.
    static std::uint32_t FocusedWindow();

    // Puts Text on the clipboard and pastes it into Target once the user has let go of the
    // modifiers (a Shift+Insert with Ctrl and Alt still down pastes nothing); OnDone then tells
    // how it went, at once when nothing is held. A replace that comes while another waits takes
    // its place.
    void Replace(const QString& Text, std::uint32_t Target);
    std::function<void(TOutcome Outcome)> OnDone;

    // How long after the paste the clipboard's earlier text comes back, in milliseconds: the
    // pasting program reads the clipboard from us meanwhile.
    static constexpr int RestoreDelayMs = 800;
    // How long the paste waits for the modifiers' release before it leaves the text on the
    // clipboard, and how often it looks, in milliseconds.
    static constexpr int KeyReleaseWaitMs = 5000;
    static constexpr int KeyReleasePollMs = 10;

private:
    void PasteWhenReleased();
    void Finish(TOutcome Outcome);
    static bool ModifiersHeld();
    static bool PressPasteKey();

    QTimer* FRestore;
    QTimer* FKeyPoll;
    QString FEarlier;
    // The clipboard holds a translation of ours and its earlier text waits to come back.
    bool FRestorePending = false;
    std::uint32_t FTarget = 0;
    int FPolls = 0;
};
