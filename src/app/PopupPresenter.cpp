#include "PopupPresenter.h"

#include "AppTexts.h"
#include "QtText.h"
#include "JsonAnswer.h"
#include "RequestComposition.h"
#include "Speech.h"
#include "StreamedResultView.h"
#include "TranslationRequests.h"
#include "TranslatorSelection.h"

#include <utility>

TPopupPresenter::TPopupPresenter(QWidget& Owner, TTranslatorSelection& Selection, TTranslationRequests& Requests,
                                 TSpeech& Speech, TGuardHook::TGuard Guard)
    : FOwner(Owner), FSelection(Selection), FRequests(Requests), FSpeech(Speech), FGuard(std::move(Guard)),
      FThrottle([this] {
          if (Shown())
              Popup->ShowTranslation(FromBytes(FStreamText));
      })
{
    FThrottle.SetGuard(FGuard);
}

std::unique_ptr<TResultPopup> TPopupPresenter::MakePopup()
{
    auto popup = std::make_unique<TResultPopup>(&FOwner);
    popup->SetGuard(FGuard);
    popup->OnReverse = [this] {
        TDirectionChoice reversed;
        reversed.Reverse = true;
        Translate(Popup->Source().toUtf8().toStdString(), reversed);
    };
    popup->OnOpenInWindow = [this] {
        if (OnOpenInWindow)
            OnOpenInWindow(Popup->Source());
    };
    popup->OnSpeakSource = [this] { Speak(Popup->Source(), FPopupLanguages.From); };
    popup->OnSpeakTranslation = [this] { Speak(Popup->Translation(), FPopupLanguages.To); };
    popup->OnSave = [this] {
        if (OnSave)
            OnSave();
    };
    // Esc stops a translation still streaming in first (the pop-up stays with what came), then a
    // voice, and only then closes the pop-up.
    popup->StopSpeaking = [this] { return FRequests.StopStreams(TRequestOrigin::Popup) || FSpeech.Stop(); };
    popup->GlobalCommands = GlobalCommands;
    return popup;
}

void TPopupPresenter::Translate(const std::string& Text, const TDirectionChoice& Choice, const std::string& Note)
{
    const QString source = FromBytes(TrimControl(Text));
    // The text still streaming in is stopped before the pop-up takes the new one, so that its
    // stop does not paint over the new text.
    FRequests.StopStreams(TRequestOrigin::Popup);
    if (!FSelection.FTranslator) {
        Popup->ShowAtPointer(source, QString(), QString::fromUtf8(NoServiceText));
        return;
    }
    // "Translating..." first: a request that fails at once replaces it with its failure.
    Popup->ShowTranslating(source, FromBytes(Footer(Choice.Reverse, Choice.Note)));
    TRequestAsk ask = AskFor(Text, Choice, Note);
    ask.Origin = TRequestOrigin::Popup;
    FPopupService = FSelection.SelectedTranslator();
    FPopupLanguages = FRequests.Send(ask);
}

void TPopupPresenter::Say(const std::string& Message)
{
    Popup->ShowAtPointer(QString(), FromBytes(Footer(false)), FromBytes(Message));
}

bool TPopupPresenter::Shown()
{
    return Popup.Made() && Popup->isVisible();
}

void TPopupPresenter::Hide()
{
    if (Shown())
        Popup->hide();
}

void TPopupPresenter::RequestAnswered(const TSentRequest& Request, const TAnswerAnalysis& Answer, const std::string&)
{
    // A pop-up the user closed meanwhile stays closed; the result is in the window all the same.
    if (Request.Origin != TRequestOrigin::Popup)
        return;
    // The whole text shows at once.
    FThrottle.Cancel();
    if (!Shown())
        return;
    if (Answer.Text.empty())
        Popup->ShowMessage(QString::fromUtf8(NoTranslationText));
    else
        Popup->ShowTranslation(FromBytes(Answer.Text));
}

void TPopupPresenter::RequestFailed(const TSentRequest& Request, const std::string& Error, const std::string&)
{
    // The user of a desktop gesture is working in another program: the failure is said where the
    // translation would have gone, and no box takes the focus away.
    if (Request.Origin == TRequestOrigin::Window)
        return;
    // A stream that broke off keeps what came; the failure takes the footer's place.
    if (Shown() && FThrottle.Waiting())
        FThrottle.Flush();
    if (Shown() && !Popup->Translation().isEmpty())
        Popup->ShowNote(FromBytes(Error));
    else if (Shown())
        Popup->ShowMessage(FromBytes(Error));
    else
        Say(Error);
}

std::string TPopupPresenter::Footer(bool Reverse, const std::string& Detected) const
{
    const int pair = FSelection.popLanguages.CheckedIndex();
    std::string footer = FSelection.SelectedTranslator();
    // The way the text's language chose, where it chose one, in place of the current pair.
    if (!Detected.empty())
        return footer + " \xC2\xB7 " + Detected;
    if (FSelection.popLanguages.IsValidIndex(pair))
        footer += " \xC2\xB7 " + TTranslatorSelection::LabelOfCaption(FSelection.popLanguages.Caption(pair));
    return Reverse ? footer + " (reversed)" : footer;
}

void TPopupPresenter::Speak(const QString& Text, const std::string& Language)
{
    const std::string said = FSpeech.Toggle(Text.toUtf8().toStdString(), Language);
    if (!said.empty())
        Popup->ShowNote(FromBytes(said));
}

void TPopupPresenter::RequestText(const TSentRequest& Request, const std::string& TextSoFar)
{
    if (Request.Origin != TRequestOrigin::Popup)
        return;
    FStreamText = TextSoFar;
    FThrottle.Request();
}

void TPopupPresenter::RequestStopped(const TSentRequest& Request, const std::string& TextSoFar)
{
    if (Request.Origin != TRequestOrigin::Popup)
        return;
    FThrottle.Cancel();
    if (Shown())
        Popup->ShowTranslation(FromBytes(TStreamedResultView::MarkStopped(TextSoFar)));
}
