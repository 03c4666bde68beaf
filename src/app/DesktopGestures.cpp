#include "DesktopGestures.h"

#include "AppSettings.h"
#include "AppTexts.h"
#include "QtText.h"
#include "DesktopSelection.h"
#include "GestureHost.h"
#include "JsonAnswer.h"
#include "Languages.h"
#include "PopupPresenter.h"
#include "ReadingLanguage.h"
#include "ReadingTexts.h"
#include "ReadingWorker.h"
#include "ScreenAreaReader.h"
#include "Speech.h"
#include "TranslationRequests.h"
#include "TranslatorSelection.h"
#include "TrayActivity.h"
#include "UserLanguage.h"

#include <stdexcept>

TDesktopGestures::TDesktopGestures(TGestureHost& Host, TTranslatorSelection& Selection, TTranslationRequests& Requests,
                                   TPopupPresenter& Presenter, TTrayActivity& Tray, TSpeech& Speech,
                                   TAppSettings& Settings, QObject& Owner, TGuardHook::TGuard Guard)
    : FHost(Host),
      FSelection(Selection),
      FRequests(Requests),
      FPresenter(Presenter),
      FTray(Tray),
      FSpeech(Speech),
      FSettings(Settings)
{
    ScreenReader = new TScreenAreaReader(TessdataFolder(), &Owner);
    ScreenReader->SetGuard(Guard);
    ScreenReader->OnReading = [this] { FTray.Show(TTrayActivity::Busy); };
    ScreenReader->OnRead = [this](const TReadingResult& Result) { ScreenRead(Result); };
    ScreenReader->OnRefused = [this] { Say(ScreenRefusedText, ResultPlace()); };
    ScreenReader->OnCancelled = [this] {
        if (FShownBeforeScreenPick)
            FHost.ShowWindow();
    };
    Replacer = new TSelectionReplacer(&Owner);
    Replacer->SetGuard(Guard);
    Replacer->OnDone = [this](TSelectionReplacer::TOutcome Outcome) { ReplaceDone(Outcome); };
}

TDesktopGestures::TResultPlace TDesktopGestures::ResultPlace() const
{
    return FSettings.ReadResultInPopup() ? TResultPlace::Popup : TResultPlace::Window;
}

void TDesktopGestures::TranslateSelection()
{
    const TResultPlace place = ResultPlace();
    const QString text = TDesktopSelection::Text();
    if (text.isEmpty()) {
        Say(NothingSelectedText, place);
        return;
    }
    TranslateGestureText(ToBytes(text), place);
}

void TDesktopGestures::TranslateGestureText(const std::string& Text)
{
    TranslateGestureText(Text, ResultPlace());
}

void TDesktopGestures::TranslateGestureText(const std::string& Text, TResultPlace Place, const std::string& Note)
{
    if (Place == TResultPlace::Window) {
        FHost.SetInputText(Text);
        FHost.ShowIfHidden();
    }
    const std::string text = Place == TResultPlace::Window ? FHost.InputText() : Text;
    const TDirectionChoice choice = GestureDirection(text);
    if (Place == TResultPlace::Popup) {
        FPresenter.Translate(text, choice, Note);
        return;
    }
    FRequests.Send(AskFor(text, choice, Note));
}

void TDesktopGestures::TranslateText(const std::string& Text)
{
    TranslateGestureText(Text, TResultPlace::Window);
}

TDirectionChoice TDesktopGestures::GestureDirection(const std::string& Text)
{
    const int current = FSelection.popLanguages.CheckedIndex();
    TDirectionChoice choice = Direction.Choose(FSelection.FTranslator, current, Text, UserLanguage(FSettings));
    // The current pair goes as the window sends it.
    if (choice.Position == current)
        choice.Position = -1;
    return choice;
}

void TDesktopGestures::Say(const std::string& Text, TResultPlace Place)
{
    if (Place == TResultPlace::Popup) {
        FPresenter.Say(Text);
        return;
    }
    // Shown, so that the word reaches a user who pressed the key with the window away.
    FHost.ShowIfHidden();
    FHost.SetStatusText(Text);
}

void TDesktopGestures::ReplaceSelection()
{
    const QString text = TDesktopSelection::Selected();
    if (text.isEmpty()) {
        FPresenter.Say(NothingSelectedText);
        return;
    }
    if (!FSelection.FTranslator) {
        FPresenter.Popup->ShowAtPointer(text, QString(), QString::fromUtf8(NoServiceText));
        return;
    }
    // The pop-up of an earlier gesture holds the keyboard: the paste must not go to it.
    FPresenter.Hide();
    TRequestAsk ask;
    ask.Text = ToBytes(text);
    ask.Origin = TRequestOrigin::Replace;
    // The window to paste into is the one the user worked in when asking, not the one that has
    // the focus when the answer comes.
    ask.ReplaceTarget = TSelectionReplacer::FocusedWindow();
    FRequests.Send(ask);
}

void TDesktopGestures::RequestAnswered(const TSentRequest& Request, const TAnswerAnalysis& Answer, const std::string&)
{
    if (Request.Origin != TRequestOrigin::Replace)
        return;
    if (Answer.Text.empty()) {
        FPresenter.Say(NoTranslationText);
        return;
    }
    Replacer->Replace(QString::fromStdString(Answer.Text), Request.ReplaceTarget);
}

void TDesktopGestures::ReplaceDone(TSelectionReplacer::TOutcome Outcome)
{
    const char* message = Outcome == TSelectionReplacer::roFocusMoved      ? FocusMovedText
                          : Outcome == TSelectionReplacer::roClipboardOnly ? OnClipboardText
                                                                           : nullptr;
    if (message)
        FPresenter.Say(message);
}

void TDesktopGestures::TranslateScreen()
{
    if (ScreenReader->Picking())
        return;
    // The window stays on top of everything: out of the way, so the text under it can be picked.
    FShownBeforeScreenPick = FHost.HideWindow();
    ScreenReader->Start(FSelection.SelectedCodes().From);
}

void TDesktopGestures::ScreenRead(const TReadingResult& Result)
{
    FTray.Show(Result.Error.empty() ? TTrayActivity::Idle : TTrayActivity::Failed);
    // Whatever came of it, the window the command put away comes back; without the pop-up a
    // hidden one shows too, so that the word reaches a user who pressed the key from another
    // program.
    const TResultPlace place = ResultPlace();
    if (place == TResultPlace::Window)
        FHost.ShowIfHidden();
    else if (FShownBeforeScreenPick)
        FHost.ShowWindow();
    if (!Result.Error.empty()) {
        if (place == TResultPlace::Window)
            throw std::runtime_error(Result.Error);
        Say(Result.Error, place);
        return;
    }
    if (Result.Text.empty()) {
        Say(NoTextFoundText, place);
        return;
    }
    TranslateGestureText(Result.Text, place, Result.Hint);
    if (!Result.Hint.empty())
        FHost.SetStatusText(Result.Hint);
}

void TDesktopGestures::SpeakSelection()
{
    if (FSpeech.Stop())
        return;
    const TResultPlace place = ResultPlace();
    const std::string text = ToBytes(TDesktopSelection::Text());
    // A desktop gesture: its words go where the gestures' words go.
    if (text.empty()) {
        Say(NothingSelectedText, place);
        return;
    }
    const TLanguage* language = Direction.SureLanguage(FSelection.FTranslator, FSelection.popLanguages.CheckedIndex(),
                                                       text, UserLanguage(FSettings));
    const std::string said = FSpeech.Toggle(text, language ? language->Code() : FSelection.SelectedCodes().From);
    if (!said.empty())
        Say(said, place);
}
