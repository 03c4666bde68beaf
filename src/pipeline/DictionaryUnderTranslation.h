#pragma once

// The dictionary's entries below the translation of one word. A listener of the requests: when
// a translation of one word is sent, the word goes to the dictionary server beside it, and once
// both have come, OnShow hears the two together. Neither waits for the other, and the look-up
// is silent: no server, no dictionary for the pair or no entry, and nothing is added.
//
// The server is asked for its databases once; a server that did not answer is asked again at
// the next word, so that starting dictd later needs no restart of the program.

#include "DictAnswer.h"
#include "MadeOnFirstUse.h"
#include "MultiHttpGrabber.h"
#include "RequestListener.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class TDispatcher;
class TSimpleXml;

// The address of the document's first dictionary service, else the carried one's
// ("dict://127.0.0.1:2628").
std::string DictServerOfDocument(const TSimpleXml& Document);

class TDictionaryUnderTranslation : public TRequestListener
{
public:
    using TGuard = std::function<void(const std::function<void()>& Fn)>;
    using TMakeDispatcher = std::function<std::shared_ptr<TDispatcher>()>;
    // The translation (its page as UTF-8, and its text) with the entries below it.
    struct TCombined
    {
        std::string Html;
        std::string Text;
    };
    using TShow = std::function<void(const TSentRequest& Translation, const TCombined& Combined)>;
    // "No entry for "xyzzy". Did you mean: ...?", its words links that look them up (Html) and as
    // plain text.
    using TNearWords = std::function<void(const TSentRequest& Failed, const TCombined& Said)>;

    TDictionaryUnderTranslation(TMakeDispatcher MakeDispatcher, TGuard Guard);
    ~TDictionaryUnderTranslation() override;

    // Whether the look-up is wanted at all (the user's setting); asked at each request.
    std::function<bool()> Enabled;
    // The server's address, asked at each request: the user may add or edit the service.
    std::function<std::string()> Server;
    TShow OnShow;
    // After the dictionary service had no entry for a word: the words near it, when it knows some.
    TNearWords OnNearWords;

    void RequestSending(const TSentRequest& Request) override;
    void RequestAnswered(const TSentRequest& Request, const TAnswerAnalysis& Answer, const std::string&) override;
    void RequestFailed(const TSentRequest& Request, const std::string&, const std::string&) override;

    // Looks Word up alone, in the dictionary of the entries shown last (a cross reference's word),
    // and shows its entries in their place; false when none were shown yet.
    bool LookUp(const std::string& Word);

    // Runs Then with the server's databases: at once when they are known, else once they come,
    // and not at all when the server does not answer.
    void WithDatabases(std::function<void(const TDictAnswer&)> Then);

    // Look-ups whose answers are still to come.
    std::size_t Running() const { return FAsked.size(); }

private:
    enum class TQuestion { Databases, Define, Near };
    std::unique_ptr<TMultiHttpGrabber> MakeGrabber();
    void Ask(TQuestion Question, const std::string& Url);
    void Answered(TQuestion Question, const std::string& Raw);
    void Start(const TSentRequest& Request, const std::string& Word);
    void AskDatabases(const std::string& Address);
    void Define();
    void ShowWhenBoth();
    void Forget();

    TMakeDispatcher FMakeDispatcher;
    TGuard FGuard;
    // SHOW DB's answer, once one came.
    std::optional<TDictAnswer> FDatabases;
    std::string FDatabasesServer;
    std::string FAskedServer;
    std::function<void(const TDictAnswer&)> FThen;
    std::map<int32_t, TQuestion> FAsked;
    int32_t FLastId = 0;

    // The newest one-word translation and what has come of it.
    struct TPending
    {
        bool Active = false;
        TSentRequest Request;
        std::string Server;
        std::string Word;
        std::string Database;
        std::optional<TCombined> Translation;
        std::optional<TCombined> Entries;
        // A word looked up without a translation.
        bool Alone = false;
    } FPending;
    // The dictionary service's request that found no entry, while its near words are asked.
    std::optional<TSentRequest> FNoEntry;
    // The request whose entries were shown last: where a cross reference's word is looked up.
    std::optional<TSentRequest> FLastShown;

public:
    // Last, so that it goes first: no answer reaches the state above once it is gone.
    TMadeOnFirstUse<TMultiHttpGrabber> Grabber{[this] { return MakeGrabber(); }};
};
