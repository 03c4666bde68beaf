#pragma once

#include "DirectionChoice.h"
#include "GuardHook.h"
#include "RequestListener.h"
#include "SelectionReplacer.h"
#include "TextDirection.h"

#include <string>

class QObject;
class TAppSettings;
class TGestureHost;
class TPopupPresenter;
class TScreenAreaReader;
class TSpeech;
class TTranslationRequests;
class TTranslatorSelection;
class TTrayActivity;
struct TReadingResult;

// What the user asks for from any program: translating the selection (its key and the tray
// command), replacing it with its translation, reading an area of the screen, speaking the
// selection, and a text handed over by another start (--translate). The outcome goes to the
// pop-up or, with the pop-up turned off, to the window, which the gestures reach only through
// TGestureHost. The settings are read once per gesture.
class TDesktopGestures : public TRequestListener
{
public:
    TDesktopGestures(TGestureHost& Host, TTranslatorSelection& Selection, TTranslationRequests& Requests,
                     TPopupPresenter& Presenter, TTrayActivity& Tray, TSpeech& Speech, TAppSettings& Settings,
                     QObject& Owner, TGuardHook::TGuard Guard);

    void TranslateSelection();
    void ReplaceSelection();
    void TranslateScreen();
    void SpeakSelection();
    // Puts Text into the window's input field and translates it as Enter does, the way its
    // language chooses.
    void TranslateText(const std::string& Text);
    // A gesture's text: translated into the pop-up at the pointer, or, with the pop-up turned
    // off, in the window as TranslateText does.
    void TranslateGestureText(const std::string& Text);

    // A replace's translation goes back where the selection was.
    void RequestAnswered(const TSentRequest& Request, const TAnswerAnalysis& Answer, const std::string&) override;

    // The language of the gestures' texts and the way they go; detection loads at its first use.
    TGestureDirection Direction;
    // The frozen screen, the area picked on it and its reading.
    TScreenAreaReader* ScreenReader = nullptr;
    // Pastes a translation back where the selection was.
    TSelectionReplacer* Replacer = nullptr;

private:
    // Where the gestures' results go: the pop-up, or the window.
    enum class TResultPlace { Popup, Window };

    TResultPlace ResultPlace() const;
    void TranslateGestureText(const std::string& Text, TResultPlace Place, const std::string& Note = {});
    TDirectionChoice GestureDirection(const std::string& Text);
    // A word for the user where the gesture's result would have gone.
    void Say(const std::string& Text, TResultPlace Place);
    void ScreenRead(const TReadingResult& Result);
    void ReplaceDone(TSelectionReplacer::TOutcome Outcome);

    TGestureHost& FHost;
    TTranslatorSelection& FSelection;
    TTranslationRequests& FRequests;
    TPopupPresenter& FPresenter;
    TTrayActivity& FTray;
    TSpeech& FSpeech;
    TAppSettings& FSettings;
    // The window was shown when an area was asked for, and is hidden while it is picked.
    bool FShownBeforeScreenPick = false;
};
