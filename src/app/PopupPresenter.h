#pragma once

#include "ConfigLookups.h"
#include "DirectionChoice.h"
#include "GuardHook.h"
#include "MadeOnFirstUse.h"
#include "RepaintThrottle.h"
#include "RequestListener.h"
#include "ResultPopup.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QWidget;
class TSpeech;
class TTranslationRequests;
class TTranslatorSelection;

// The pop-up at the pointer and what it shows: a gesture's text being translated, its
// translation or the failure, a word where a result would have gone, and its speak buttons. It
// listens to the requests whose outcome goes to the pop-up; the pop-up itself is made at its
// first showing.
class TPopupPresenter : public TRequestListener
{
public:
    TPopupPresenter(QWidget& Owner, TTranslatorSelection& Selection, TTranslationRequests& Requests, TSpeech& Speech,
                    TGuardHook::TGuard Guard);

    // The commands the pop-up passes on while it holds the keyboard (the global keys').
    std::vector<QAction*> GlobalCommands;
    // "Open in window": the source goes to the window's input field.
    std::function<void(const QString& Source)> OnOpenInWindow;
    // The star: the pop-up's text and translation go to the phrasebook (Popup, FPopupLanguages,
    // FPopupService tell what).
    std::function<void()> OnSave;

    // Shows the pop-up for Text and sends it the way Choice says; Note joins the choice's own in
    // the status line once the translation is done.
    void Translate(const std::string& Text, const TDirectionChoice& Choice, const std::string& Note = {});
    // Message, in place of a translation, at the pointer.
    void Say(const std::string& Message);
    // Whether the pop-up has been made and is on the screen.
    bool Shown();
    void Hide();

    void RequestAnswered(const TSentRequest& Request, const TAnswerAnalysis& Answer, const std::string&) override;
    void RequestFailed(const TSentRequest& Request, const std::string& Error, const std::string&) override;
    // A streamed answer grows in the pop-up, painted at most every throttle interval.
    void RequestText(const TSentRequest& Request, const std::string& TextSoFar) override;
    void RequestStopped(const TSentRequest& Request, const std::string& TextSoFar) override;

    TMadeOnFirstUse<TResultPopup> Popup{[this] { return MakePopup(); }};
    // The languages of the pop-up's text and translation, for its speak buttons.
    TPairCodes FPopupLanguages;
    // The service the pop-up's text was sent to.
    std::string FPopupService;

private:
    std::unique_ptr<TResultPopup> MakePopup();
    // The service and the pair, reversed or not; or the service and Detected, the way a text's
    // language chose ("Spanish to English (detected)").
    std::string Footer(bool Reverse, const std::string& Detected = {}) const;
    void Speak(const QString& Text, const std::string& Language);

    QWidget& FOwner;
    TTranslatorSelection& FSelection;
    TTranslationRequests& FRequests;
    TSpeech& FSpeech;
    TGuardHook::TGuard FGuard;
    // The streamed text waiting to be painted.
    std::string FStreamText;
    TRepaintThrottle FThrottle;
};
