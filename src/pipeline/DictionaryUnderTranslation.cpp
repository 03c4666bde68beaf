/*
 * Looks up the word of a one-word translation on a dictionary server while the translation itself
 * is being fetched, and shows both together once both have arrived. RequestSending starts a
 * look-up, and Start either defines the word at once or first asks the server for its databases.
 * Each download is tracked by id in FAsked, and the grabber's callbacks turn it back into a
 * question for Answered. RequestAnswered stores the translation, and ShowWhenBoth joins it to the
 * entries. Any failure calls Forget, which clears the shared FPending state, so nothing is shown.
 */
#include "DictionaryUnderTranslation.h"

#include "ConfigKeys.h"
#include "ConfigLookups.h"
#include "DictLookup.h"
#include "DictPage.h"
#include "ServiceRequest.h"
#include "SimpleXml.h"

#include <utility>

namespace {

// A local server answers at once or not at all: a short wait keeps a hung one from holding a
// look-up nobody waits for.
constexpr int32_t DictConnectTimeout = 2000;
constexpr int32_t DictIdleTimeout = 10000;

// The fallback address, used when neither Server nor the document names one: the scheme, the
// loopback host and the default port.
std::string CarriedDictServer()
{
    return std::string(DictScheme) + "127.0.0.1:" + std::to_string(DictDefaultPort);
}

// UTF-8 text in a page: its markup characters escaped, its bytes as they are.
std::string EscapedHtml(const std::string& Text)
{
    std::string html;
    // Works byte by byte: UTF-8 lead and continuation bytes are all 0x80 or above, so they never
    // match these cases and pass through unchanged.
    for (const char c : Text) {
        switch (c) {
        case '&': html += "&amp;"; break;
        case '<': html += "&lt;"; break;
        case '>': html += "&gt;"; break;
        case '"': html += "&quot;"; break;
        default: html += c;
        }
    }
    return html;
}

// Only these four fields decide whether an answer or failure belongs to the pending look-up.
bool SameRequest(const TSentRequest& A, const TSentRequest& B)
{
    return A.Origin == B.Origin && A.Query == B.Query && A.Translator == B.Translator && A.Language == B.Language;
}

} // namespace

// The first translator child whose answer is AnswerDict and whose url is non-empty wins; a
// dictionary entry with an empty url is skipped.
std::string DictServerOfDocument(const TSimpleXml& Document)
{
    const TSimpleXmlElem& root = Document.Root();
    if (root.HasItems())
        for (const TSimpleXmlElem* translator : root.Items())
            if (IsElementNamed(translator, KeyTranslator) && GetChildValue(translator, KeyAnswer) == AnswerDict &&
                !GetChildValue(translator, KeyUrl).empty())
                return GetChildValue(translator, KeyUrl);
    return CarriedDictServer();
}

TDictionaryUnderTranslation::TDictionaryUnderTranslation(TMakeDispatcher MakeDispatcher, TGuard Guard)
    : FMakeDispatcher(std::move(MakeDispatcher)), FGuard(std::move(Guard))
{
}

TDictionaryUnderTranslation::~TDictionaryUnderTranslation() = default;

void TDictionaryUnderTranslation::RequestSending(const TSentRequest& Request)
{
    // Runs before any test, so a previous word's definition is stopped even when this request is
    // not looked up.
    Forget();
    // The dictionary service shows entries itself; a replace pastes the translation alone.
    if (Request.Way.Dict || Request.Origin == TRequestOrigin::Replace || !IsOneWord(Request.Query))
        return;
    // An unset Enabled counts as enabled.
    if (Enabled && !Enabled())
        return;
    Start(Request, Request.Query);
}

bool TDictionaryUnderTranslation::LookUp(const std::string& Word)
{
    if (!FLastShown)
        return false;
    Forget();
    // Reuses the last shown request's languages and other fields, with only the query replaced.
    TSentRequest request = *FLastShown;
    request.Query = Word;
    Start(request, Word);
    // Nothing to wait for but the entries.
    FPending.Translation = TCombined();
    FPending.Alone = true;
    return true;
}

void TDictionaryUnderTranslation::Start(const TSentRequest& Request, const std::string& Word)
{
    FPending.Active = true;
    FPending.Request = Request;
    FPending.Server = Server ? Server() : CarriedDictServer();
    FPending.Word = Word;
    FPending.Database = DictDatabaseOf(Request.Languages.From, Request.Languages.To);
    // The cached database list counts only for the server it came from; otherwise Answered calls
    // Define once the list arrives.
    if (FDatabases && FDatabasesServer == FPending.Server)
        Define();
    else
        AskDatabases(FPending.Server);
}

void TDictionaryUnderTranslation::WithDatabases(std::function<void(const TDictAnswer&)> Then)
{
    const std::string server = Server ? Server() : CarriedDictServer();
    if (FDatabases && FDatabasesServer == server) {
        Then(*FDatabases);
        return;
    }
    // Only one callback is kept, so a second call before the answer replaces the first.
    FThen = std::move(Then);
    AskDatabases(server);
}

void TDictionaryUnderTranslation::AskDatabases(const std::string& Address)
{
    // One question about the databases at a time: whoever comes meanwhile waits for its answer.
    for (const auto& [id, asked] : FAsked)
        if (asked == TQuestion::Databases)
            return;
    FAskedServer = Address;
    Ask(TQuestion::Databases, DictShowDatabasesUrl(Address));
}

void TDictionaryUnderTranslation::RequestAnswered(const TSentRequest& Request, const TAnswerAnalysis& Answer,
                                                  const std::string&)
{
    if (!FPending.Active || !SameRequest(Request, FPending.Request))
        return;
    // The translation's page is converted to UTF-8 using the request's charset; if the entries are
    // already here, ShowWhenBoth shows both now.
    FPending.Translation = TCombined{CharsetToUtf8(Answer.Html, Request.Way.Charset), Answer.Text};
    ShowWhenBoth();
}

void TDictionaryUnderTranslation::RequestFailed(const TSentRequest& Request, const std::string& Error,
                                                const std::string&)
{
    // The dictionary service's own "no entry" failure for its word: the request is kept and the
    // server is asked for matching words, which Answered turns into a "Did you mean".
    if (Request.Way.Dict && Error == NoEntryText(Request.Way.DictWord)) {
        FNoEntry = Request;
        Ask(TQuestion::Near, DictMatchUrl(Server ? Server() : CarriedDictServer(), Request.Way.DictWord,
                                          Request.Way.DictDatabase));
        return;
    }
    // Entries under a failure would read as its answer.
    if (FPending.Active && SameRequest(Request, FPending.Request))
        Forget();
}

void TDictionaryUnderTranslation::Forget()
{
    for (auto it = FAsked.begin(); it != FAsked.end();) {
        // Only Define downloads are stopped; database and near-word questions stay in FAsked so
        // their answers are still used.
        if (it->second == TQuestion::Define && Grabber.Made()) {
            Grabber->Stop(it->first);
            it = FAsked.erase(it);
        } else {
            ++it;
        }
    }
    FPending = TPending();
}

void TDictionaryUnderTranslation::Define()
{
    // If the server has no database for the language pair, the look-up ends, and RequestAnswered
    // then ignores the translation.
    if (!DictDatabaseInstalled(*FDatabases, FPending.Database)) {
        FPending.Active = false;
        return;
    }
    Ask(TQuestion::Define, DictDefineUrl(FPending.Server, FPending.Word, FPending.Database));
}

void TDictionaryUnderTranslation::Ask(TQuestion Question, const std::string& Url)
{
    // Ids start at 1 and are passed as the download's user data, which is how the callbacks find
    // the question again.
    const int32_t id = ++FLastId;
    FAsked[id] = Question;
    Grabber->Url = Url;
    Grabber->Download(id);
}

void TDictionaryUnderTranslation::Answered(TQuestion Question, const std::string& Raw)
{
    const TDictAnswer answer = ReadDictAnswer(Raw);
    if (Question == TQuestion::Near) {
        // Ignored unless the server sent matches and a no-entry request is waiting;
        // DictSuggestions leaves out the word itself and keeps at most DictSuggestionCount words.
        if (answer.Outcome != doMatches || !FNoEntry)
            return;
        const TSentRequest request = *FNoEntry;
        FNoEntry.reset();
        const std::vector<std::string> words = DictSuggestions(answer.Matches, request.Way.DictWord);
        const std::string noEntry = NoEntryText(request.Way.DictWord);
        if (!words.empty() && OnNearWords)
            OnNearWords(request, TCombined{"<p>" + EscapedHtml(noEntry) + "</p>\n<p>" + DidYouMeanHtml(words) + "</p>",
                                           noEntry + " " + DidYouMeanText(words)});
        return;
    }
    if (Question == TQuestion::Databases) {
        if (answer.Outcome != doDatabases) {
            // A failed database question drops the waiting WithDatabases callback and the pending
            // look-up.
            FThen = nullptr;
            Forget();
            return;
        }
        FDatabases = answer;
        FDatabasesServer = FAskedServer;
        if (FThen)
            std::exchange(FThen, nullptr)(answer);
        if (FPending.Active && !FPending.Entries)
            Define();
        return;
    }
    if (!FPending.Active)
        return;
    // No entries, or some other outcome, means nothing is added below the translation.
    if (answer.Outcome != doEntries || answer.Entries.empty()) {
        Forget();
        return;
    }
    FPending.Entries = TCombined{DictEntriesHtml(answer.Entries), DictEntriesText(answer.Entries)};
    ShowWhenBoth();
}

void TDictionaryUnderTranslation::ShowWhenBoth()
{
    if (!FPending.Translation || !FPending.Entries)
        return;
    // For example, a translation and entries give translation page + "\n<hr>\n" + entries page,
    // and their texts are joined by a blank line.
    const TCombined combined =
        FPending.Alone ? *FPending.Entries
                       : TCombined{FPending.Translation->Html + "\n<hr>\n" + FPending.Entries->Html,
                                   FPending.Translation->Text + "\n\n" + FPending.Entries->Text};
    const TSentRequest request = FPending.Request;
    FLastShown = request;
    // The pending state is reset before OnShow runs, so a LookUp made from inside the handler
    // starts cleanly and is not wiped afterwards.
    FPending = TPending();
    if (OnShow)
        OnShow(request, combined);
}

std::unique_ptr<TMultiHttpGrabber> TDictionaryUnderTranslation::MakeGrabber()
{
    auto grabber = std::make_unique<TMultiHttpGrabber>(FMakeDispatcher());
    grabber->Agent = GrabberAgent;
    grabber->OutputMode = omStream;
    grabber->ConnectTimeout = DictConnectTimeout;
    grabber->IdleTimeout = DictIdleTimeout;
    // Removes the id as it is taken, so each download is answered at most once and Running counts
    // only outstanding ones.
    const auto take = [this](int32_t Id) -> std::optional<TQuestion> {
        const auto it = FAsked.find(Id);
        if (it == FAsked.end())
            return std::nullopt;
        const TQuestion question = it->second;
        FAsked.erase(it);
        return question;
    };
    grabber->OnDoneStream = [this, take](TMultiHttpGrabber*, int32_t UserData, std::string& Stream, int32_t,
                                         const std::string&) {
        FGuard([&] {
            if (const std::optional<TQuestion> question = take(UserData))
                Answered(*question, Stream);
        });
    };
    // No server, or nothing from it: the translation stands alone, and nothing is said.
    grabber->OnError = [this, take](TMultiHttpGrabber*, int32_t UserData, const std::string&, const std::string&) {
        FGuard([&] {
            // A failed near-word question only drops its no-entry request; any other known
            // question ends the pending look-up.
            const std::optional<TQuestion> question = take(UserData);
            if (question == TQuestion::Near)
                FNoEntry.reset();
            else if (question)
                Forget();
        });
    };
    // An empty answer only removes the id; no question is answered for it.
    grabber->OnEmptyAnswer = [take](TMultiHttpGrabber*, int32_t UserData, const std::string&) { take(UserData); };
    return grabber;
}
