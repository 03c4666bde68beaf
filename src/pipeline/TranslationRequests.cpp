#include "TranslationRequests.h"

#include "ConfigKeys.h"
#include "ConfigLookups.h"
#include "DictLookup.h"
#include "JsonAnswer.h"
#include "PackageHint.h"
#include "ProgressTexts.h"
#include "RequestComposition.h"
#include "ServiceRequest.h"
#include "TranslatorSelection.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

TRequestAsk AskFor(const std::string& Text, const TDirectionChoice& Choice, const std::string& Note)
{
    TRequestAsk ask;
    ask.Text = Text;
    ask.Reverse = Choice.Reverse;
    ask.PairPosition = Choice.Position;
    ask.Note = Choice.Note.empty() || Note.empty() ? Choice.Note + Note : Choice.Note + " " + Note;
    return ask;
}

TTranslationRequests::TTranslationRequests(TTranslatorSelection& Selection, std::string AnswerFileName,
                                           TMakeDispatcher MakeDispatcher, TGuard Guard,
                                           std::unique_ptr<TTranslationHistory> History)
    : FHistory(std::move(History)),
      FSelection(Selection),
      FAnswerFileName(std::move(AnswerFileName)),
      FMakeDispatcher(std::move(MakeDispatcher)),
      FGuard(std::move(Guard))
{
}

TTranslationRequests::~TTranslationRequests() = default;

void TTranslationRequests::Listen(TRequestListener& Listener)
{
    FListeners.push_back(&Listener);
}

void TTranslationRequests::Unlisten(TRequestListener& Listener)
{
    FListeners.erase(std::remove(FListeners.begin(), FListeners.end(), &Listener), FListeners.end());
}

template <class Fn>
void TTranslationRequests::Tell(const Fn& Call)
{
    // A copy: a listener may open a modal box, in which another request ends and a listener may
    // come or go. Each listener runs on its own through the guard, so that one that fails does
    // not keep the others from hearing the end of a request.
    const std::vector<TRequestListener*> listeners = FListeners;
    for (TRequestListener* listener : listeners) {
        if (std::find(FListeners.begin(), FListeners.end(), listener) == FListeners.end())
            continue;
        FGuard([&] { Call(*listener); });
    }
}

TPairCodes TTranslationRequests::Send(const TRequestAsk& Ask)
{
    // Without a current translator there is nothing to compose: send nothing, change nothing.
    const TSimpleXmlElem* translator = FSelection.FTranslator;
    if (!translator)
        return {};
    const bool current = Ask.PairPosition < 0;
    const int position = current ? FSelection.popLanguages.CheckedIndex() : Ask.PairPosition;
    TSentRequest sent;
    sent.Translator = FSelection.SelectedTranslator();
    sent.Language = current ? FSelection.SelectedLanguage() : TTranslatorSelection::PairLanguage(translator, position);
    sent.Origin = Ask.Origin;
    sent.ReplaceTarget = Ask.ReplaceTarget;
    sent.Note = Ask.Note;
    const std::string pair = current ? FSelection.SelectedPair() : TTranslatorSelection::PairCode(translator, position);
    TServiceRequest request;
    try {
        request = ComposeServiceRequest(translator, sent.Language, pair, Ask.Text, Ask.Reverse);
    } catch (const TServiceRequestError& Error) {
        // Nothing is sent, and nothing of the visible state changes but the report.
        Fail(std::move(sent), Error.what());
        return {};
    }
    // Everything reading the answer needs is copied now: the user may pick another service, or
    // remove this one, before the answer comes.
    sent.Way = AnswerWayOf(translator, request);
    sent.MissingPair = GetChildValue(translator, KeyMissingPair);
    sent.Package = PairPackage(translator, position);
    sent.Query = TrimControl(Ask.Text);
    const TPairCodes codes = SplitPairCodes(pair, GetChildValue(translator, KeyLSep));
    sent.Languages = Ask.Reverse ? TPairCodes{codes.To, codes.From} : codes;
    FQuery = sent.Query;
    FResultLanguage = sent.Languages.To;
    // The user asked for something else: the answer still coming to the same place is not wanted.
    StopStreams(sent.Origin);
    Tell([&](TRequestListener& Listener) { Listener.RequestSending(sent); });
    ApplyServiceRequest(*Grabber, request, GrabberAgent);
    const TPairCodes languages = sent.Languages;
    const bool streamed = sent.Way.Stream != TStreamWay::None;
    const TAnswerWay way = sent.Way;
    const int32_t id = FSentRequests.Add(std::move(sent));
    if (streamed)
        FStreams.emplace(id, TRunningStream{TStreamReader(way.Stream, way.TranslationPath)});
    Grabber->Streamed = streamed;
    // The grabber may report a failure before Download returns: the request is in the list by then.
    Grabber->Download(id);
    return languages;
}

std::unique_ptr<TMultiHttpGrabber> TTranslationRequests::MakeGrabber()
{
    auto grabber = std::make_unique<TMultiHttpGrabber>(FMakeDispatcher());
    grabber->Agent = GrabberAgent;
    grabber->FileName = FAnswerFileName;
    grabber->OutputMode = omFile;
    // The grabber drops what its handlers throw: each runs through the guard, so that a failure
    // reaches the user.
    const auto status = [this](const std::string& Text) {
        FGuard([&] { Tell([&](TRequestListener& Listener) { Listener.RequestStatus(Text); }); });
    };
    grabber->OnResolvedName = [status](TMultiHttpGrabber*, int32_t, const std::string&, const std::string& Name) {
        status(ResolvedText(Name));
    };
    grabber->OnConnectingToServer = [status](TMultiHttpGrabber*, int32_t, const std::string&) {
        status(ConnectingText);
    };
    grabber->OnProgress = [status](TMultiHttpGrabber*, int32_t, int32_t Position, int32_t TotalSize,
                                   const std::string&, bool& Continue) {
        status(ProgressText(Position, TotalSize));
        Continue = true;
    };
    grabber->OnError = [this](TMultiHttpGrabber*, int32_t UserData, const std::string& Url, const std::string& Error) {
        FStreams.erase(UserData);
        FGuard([&] { Fail(FSentRequests.Take(UserData), DictTransferError(Url, Error)); });
    };
    grabber->OnDoneFile = [this](TMultiHttpGrabber* Sender, int32_t UserData, const std::string& FileName, int32_t,
                                 const std::string&) {
        TSentRequest sent = FSentRequests.Take(UserData);
        const TRequestInfos& info = *Sender->CurrentRequest();
        FGuard([&] {
            TAnswerAnalysis answer;
            try {
                answer = ReadAnswerFile(sent.Way, FileName, info.StatusCode, info.ReasonPhrase);
            } catch (const std::exception& Error) {
                Fail(std::move(sent), Error.what());
                return;
            }
            Answer(std::move(sent), answer);
        });
    };
    grabber->OnEmptyAnswer = [this](TMultiHttpGrabber* Sender, int32_t UserData, const std::string&) {
        TSentRequest sent = FSentRequests.Take(UserData);
        const TRequestInfos& info = *Sender->CurrentRequest();
        FGuard([&] { Answer(std::move(sent), ReadAnswerBody(sent.Way, std::string(), info.StatusCode, info.ReasonPhrase)); });
    };
    grabber->OnBodyPiece = [this](TMultiHttpGrabber* Sender, int32_t UserData, const std::string& Piece) {
        FGuard([&] { StreamPiece(*Sender, UserData, Piece); });
    };
    grabber->OnStreamEnd = [this](TMultiHttpGrabber* Sender, int32_t UserData, const std::string& Error) {
        FGuard([&] { EndStream(*Sender, UserData, Error); });
    };
    return grabber;
}

void TTranslationRequests::StreamPiece(TMultiHttpGrabber& Sender, int32_t Id, const std::string& Piece)
{
    const auto found = FStreams.find(Id);
    const TSentRequest* sent = FSentRequests.Find(Id);
    if (found == FStreams.end() || !sent)
        return;
    TRunningStream& stream = found->second;
    if (!std::exchange(stream.StatusTaken, true) && Sender.CurrentRequest())
        stream.Reader.SetStatus(Sender.CurrentRequest()->StatusCode, Sender.CurrentRequest()->ReasonPhrase);
    if (!stream.Reader.Feed(Piece).empty()) {
        // Copies: a listener may stop the stream, which forgets both.
        const TSentRequest request = *sent;
        const std::string text = stream.Reader.Text();
        Tell([&](TRequestListener& Listener) { Listener.RequestText(request, text); });
    }
    // The service said it was done: no need to wait for it to close the connection. A listener
    // may have stopped the stream meanwhile.
    if (FStreams.count(Id) && FStreams.at(Id).Reader.Ended()) {
        Sender.Stop(Id);
        EndStream(Sender, Id, std::string());
    }
}

void TTranslationRequests::EndStream(TMultiHttpGrabber& Sender, int32_t Id, const std::string& Error)
{
    const auto found = FStreams.find(Id);
    if (found == FStreams.end())
        return;
    TStreamReader reader = std::move(found->second.Reader);
    const bool statusTaken = found->second.StatusTaken;
    FStreams.erase(found);
    TSentRequest sent = FSentRequests.Take(Id);
    const TRequestInfos* info = Sender.CurrentRequest();
    if (!statusTaken && info && info->StatusCode != 0)
        reader.SetStatus(info->StatusCode, info->ReasonPhrase);
    if (!reader.Finish(Error).empty())
        Tell([&](TRequestListener& Listener) { Listener.RequestText(sent, reader.Text()); });
    if (reader.Failed()) {
        Fail(std::move(sent), reader.Error());
        return;
    }
    TAnswerAnalysis answer;
    answer.Text = reader.Text();
    answer.Html = PlainTextToHtml(answer.Text);
    Answer(std::move(sent), answer);
}

bool TTranslationRequests::Streaming(TRequestOrigin Origin) const
{
    for (const auto& stream : FStreams) {
        const TSentRequest* sent = FSentRequests.Find(stream.first);
        if (sent && sent->Origin == Origin)
            return true;
    }
    return false;
}

bool TTranslationRequests::StopStreams(TRequestOrigin Origin)
{
    std::vector<int32_t> stopped;
    for (const auto& stream : FStreams) {
        const TSentRequest* sent = FSentRequests.Find(stream.first);
        if (sent && sent->Origin == Origin)
            stopped.push_back(stream.first);
    }
    for (const int32_t id : stopped) {
        // Closed before anyone hears of it: no piece can come in while a listener runs.
        if (Grabber.Made())
            Grabber->Stop(id);
        const auto found = FStreams.find(id);
        if (found == FStreams.end())
            continue;
        const std::string text = found->second.Reader.Text();
        FStreams.erase(found);
        const TSentRequest sent = FSentRequests.Take(id);
        Tell([&](TRequestListener& Listener) { Listener.RequestStopped(sent, text); });
        Done(sent, false);
    }
    return !stopped.empty();
}

void TTranslationRequests::Answer(TSentRequest Request, const TAnswerAnalysis& Answer)
{
    if (Answer.Refused) {
        // A local engine's refusal of a pair whose package is missing says which one to install.
        const std::string package = MissingPairPackage(Request.MissingPair, Request.Package, Answer.Error);
        Fail(std::move(Request), Answer.Error,
             package.empty() ? std::string() : MissingPackageStatusText(Answer.Error, package));
        return;
    }
    FResult = Answer.Html;
    // A JSON text is what Copy and Look Up take; a page's result is taken as its bytes.
    FResultText = Request.Way.Json || Request.Way.Stream != TStreamWay::None ? std::optional<std::string>(Answer.Text)
                                                                              : std::nullopt;
    Tell([&](TRequestListener& Listener) { Listener.RequestAnswered(Request, Answer, FAnswerFileName); });
    // The entry holds the text this request was sent for, whichever was sent last.
    if (!Request.Query.empty()) {
        FHistory->Add({Request.Translator, Request.Language, std::string(), Request.Query, FResult});
        Recall.Added();
    }
    Done(Request, true);
}

void TTranslationRequests::Fail(TSentRequest Request, const std::string& Error, const std::string& Status)
{
    const std::string status = Status.empty() ? ErrorStatusText(Error) : Status;
    Tell([&](TRequestListener& Listener) { Listener.RequestFailed(Request, Error, status); });
    Done(Request, false);
}

void TTranslationRequests::Done(const TSentRequest& Request, bool Answered)
{
    Tell([&](TRequestListener& Listener) { Listener.RequestDone(Request, Answered); });
}

void TTranslationRequests::AddHistoryEntry()
{
    if (FQuery.empty())
        return;
    FHistory->Add({FSelection.SelectedTranslator(), FSelection.SelectedLanguage(), std::string(), FQuery, FResult});
    Recall.Added();
}

std::string TTranslationRequests::ResultAsText(const std::string& Charset) const
{
    return FResultText ? *FResultText : CharsetToUtf8(FResult, Charset);
}
