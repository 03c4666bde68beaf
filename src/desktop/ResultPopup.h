#pragma once

#include "GuardHook.h"
#include "PopupPlacement.h"

#include <QFrame>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QPlainTextEdit;
class QToolButton;

// The translation next to the mouse pointer: the source's first line, the translation as plain
// text (selectable, scrolling when long), a footer naming the service and the pair, and buttons
// with their keys: Speak Text (beside the source), Speak Translation, Save to Phrasebook (a star,
// Ctrl+S), Copy (Ctrl+C), Reverse, Open in window (Enter) and Close (Esc). It goes with Esc (which first stops a voice that is
// speaking), its close button, a click outside it or the loss of the focus. It knows nothing of
// requests nor of speech: its owner feeds it and answers its buttons, each through the owner's
// guard (SetGuard).
class TResultPopup : public QFrame, public TGuardHook
{
    Q_OBJECT

public:
    explicit TResultPopup(QWidget* Parent = nullptr);

    // Shows the pop-up for Source with "Translating..." in place of the translation, next to the
    // pointer (at the top centre of the screen where the pointer cannot be known); a pop-up that
    // is up already takes the new content and moves.
    void ShowTranslating(const QString& Source, const QString& Footer);
    // The same with Message in place of the translation ("Nothing selected.").
    void ShowAtPointer(const QString& Source, const QString& Footer, const QString& Message);
    // The translation, or a message in place of it (an error in the service's own words,
    // "Nothing selected."), in the pop-up as it is.
    void ShowTranslation(const QString& Text);
    void ShowMessage(const QString& Message);
    // A word on a command of the pop-up's own ("No voice for Catalan.") in place of the footer,
    // leaving the translation as it is; the next content brings its footer back.
    void ShowNote(const QString& Note);
    // The star filled: the translation shown is in the phrasebook (until the next content).
    void ShowSaved();
    bool Saved() const;

    QString Source() const { return FSource; }
    // The translation shown; empty while translating or when a message is shown.
    QString Translation() const { return FTranslation; }

    // Where the pointer is, when the desktop tells; tests may answer it themselves.
    std::function<std::optional<TPopupPoint>()> PointerPosition;

    // Commands whose keys work in every program: the pop-up holds the keyboard while it is up, so
    // it passes their keys on (a new gesture while it is shown).
    std::vector<QAction*> GlobalCommands;

    // The buttons' commands that the owner carries out.
    std::function<void()> OnReverse;
    std::function<void()> OnOpenInWindow;
    std::function<void()> OnSpeakSource;
    std::function<void()> OnSpeakTranslation;
    std::function<void()> OnSave;
    // Esc asks this first: true when a voice was speaking and has stopped (the pop-up stays).
    std::function<bool()> StopSpeaking;

    // Copy: the text selected in the pop-up, else the translation, to the clipboard.
    void CopyTranslation();

    QLabel* lblSource = nullptr;
    QPlainTextEdit* memTranslation = nullptr;
    QLabel* lblFooter = nullptr;
    QToolButton* btnSpeakSource = nullptr;
    QToolButton* btnSpeakTranslation = nullptr;
    QToolButton* btnSave = nullptr;
    QToolButton* btnCopy = nullptr;
    QToolButton* btnReverse = nullptr;
    QToolButton* btnOpen = nullptr;
    QToolButton* btnClose = nullptr;

    static constexpr int MaxWidth = 480;
    static constexpr int FooterSpacing = 4;

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    bool event(QEvent* Event) override;

private:
    void SetBody(const QString& Text, bool IsTranslation);
    void SetFooter(const QString& Footer);
    // Sizes the pop-up to its content within its limits and puts it next to the pointer.
    void PlaceAtPointer();
    // The footer's buttons, in their order.
    std::vector<QToolButton*> FooterButtons() const;

    QString FSource;
    QString FTranslation;
    QString FFooter;
};
