#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

class QTimer;

// Puts a translation where the user's selection was, as the user would: on the clipboard and
// into the primary selection, then, on X11, Shift+Insert through XTest into the window that had
// the keyboard focus when the command began (Qt and GTK programs paste the clipboard with it,
// terminals the primary selection). The clipboard's earlier text comes back a moment later.
// Where a program cannot type into another (Wayland), the translation stays on the clipboard.
class TSelectionReplacer : public QObject
{
    Q_OBJECT

public:
    explicit TSelectionReplacer(QObject* Parent = nullptr);

    enum TOutcome {
        roPasted,       // pasted into the window that had the focus
        roFocusMoved,   // another window has the focus now: nothing pasted, the text is on the clipboard
        roClipboardOnly // no way to type here: the text is on the clipboard
    };

    // The text the command takes: the primary selection alone (a copied text is no selection).
    static QString SelectedText();
    // The window that has the keyboard focus now; 0 where that cannot be known.
    static std::uint32_t FocusedWindow();

    TOutcome Replace(const QString& Text, std::uint32_t Target);

    // How long after the paste the clipboard's earlier text comes back, in milliseconds: the
    // pasting program reads the clipboard from us meanwhile.
    static constexpr int RestoreDelayMs = 800;

private:
    static bool PressPasteKey();

    QTimer* FRestore;
    QString FEarlier;
    bool FRestorePending = false;
};
