#include "ServiceRequest.h"

#include "ConfigKeys.h"
#include "ConfigLookups.h"
#include "DictLookup.h"
#include "JsonBody.h"
#include "Languages.h"
#include "MultiHttpGrabber.h"
#include "RequestComposition.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

namespace
{

// Every "[" + Name + "]" of Template (its letters a to z compared without regard to case)
// replaced by Value. The search goes on behind each inserted value, so a value is never filled
// again. Found is set when there was one.
std::string FillEverywhere(const std::string& Template, const std::string& Name, const std::string& Value,
                           bool& Found)
{
    const std::string Token = PlaceholderOpenMark + std::string(Name) + PlaceholderCloseMark;
    const std::string Upper = UpperCaseAZ(Template);
    std::string Result;
    std::size_t From = 0;
    for (std::size_t Hit; (Hit = Upper.find(Token, From)) != std::string::npos; From = Hit + Token.size()) {
        Result.append(Template, From, Hit - From);
        Result += Value;
        Found = true;
    }
    Result.append(Template, From, std::string::npos);
    return Result;
}

bool StartsWithHeaderName(const std::string& Line, const std::string& Name)
{
    return Line.size() > Name.size() && Line[Name.size()] == ':' &&
           UpperCaseAZ(Line.substr(0, Name.size())) == UpperCaseAZ(Name);
}

// The language's English name for a prompt ("English" for "en" or "eng"); the code itself when
// the language table does not know it.
std::string EnglishName(const std::string& Code)
{
    const TLanguage* Language = FindLanguage(Code);
    return Language ? Language->Name : Code;
}

// The JSON body of a language-model service: the prompt is filled as plain text first, then it,
// the model, the codes, their names and the text go in as JSON strings.
std::string ComposeJsonBody(const TSimpleXmlElem* Translator, const std::string& Template, const std::string& From,
                            const std::string& To, const std::string& Language, const std::string& Text)
{
    bool Filled = false;
    std::string Prompt = GetChildValue(Translator, KeyPrompt);
    for (const auto& [Name, Value] : {std::pair<const char*, std::string>{PlaceholderFromName, EnglishName(From)},
                                      {PlaceholderToName, EnglishName(To)},
                                      {PlaceholderFrom, From},
                                      {PlaceholderTo, To}})
        Prompt = FillEverywhere(Prompt, Name, Value, Filled);
    const std::string Body = FillJsonBody(Template, {{PlaceholderQuery, Text},
                                                     {PlaceholderFrom, From},
                                                     {PlaceholderTo, To},
                                                     {PlaceholderFromName, EnglishName(From)},
                                                     {PlaceholderToName, EnglishName(To)},
                                                     {PlaceholderLanguage, Language},
                                                     {PlaceholderModel, GetChildValue(Translator, KeyModel)},
                                                     {PlaceholderPrompt, Prompt}});
    // A template mended by hand may be broken; the service would only answer 400 to it.
    if (!nlohmann::json::accept(Body))
        throw TServiceRequestError("The body of the service \"" + GetChildValue(Translator, KeyName) +
                                   "\" is not JSON once filled; nothing was sent.");
    return Body;
}

} // namespace

std::string PercentEncode(const std::string& Text)
{
    static const char Hex[] = "0123456789ABCDEF";
    std::string Result;
    Result.reserve(Text.size() * 3);
    for (unsigned char C : Text) {
        if ((C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '-' || C == '.' ||
            C == '_' || C == '~') {
            Result.push_back(static_cast<char>(C));
        } else {
            Result.push_back('%');
            Result.push_back(Hex[C >> 4]);
            Result.push_back(Hex[C & 15]);
        }
    }
    return Result;
}

TServiceRequest ComposeServiceRequest(const TSimpleXmlElem* Translator, const std::string& Language,
                                      const std::string& Pair, const std::string& Text, bool Reverse)
{
    const std::string Lsep = GetChildValue(Translator, KeyLSep);
    const std::string LanguageCode = Reverse ? ReverseLanguagePair(Language, Lsep) : Language;
    const TPairCodes Codes = SplitPairCodes(Pair, Lsep);
    std::string FromCode = Codes.From;
    std::string ToCode = Codes.To;
    if (Reverse)
        std::swap(FromCode, ToCode);
    if (GetChildValue(Translator, KeyAnswer) == AnswerDict) {
        TServiceRequest Request;
        // The look-up's text holds the conversion table's references, as the parameters do.
        Request.DictWord = TrimControl(ConvertQuery(Text));
        Request.DictDatabase = DictDatabaseOf(FromCode, ToCode);
        Request.Url = DictDefineUrl(GetChildValue(Translator, KeyUrl), Request.DictWord, Request.DictDatabase);
        return Request;
    }
    // An encoded text goes as the user means it: the references of the conversion table (which
    // a look-up's text holds) become characters first, as they do in the described parameters.
    const bool Encode = GetChildValue(Translator, KeyEncodeQuery) == "1";
    const std::string Query = Encode ? PercentEncode(ConvertQuery(Text)) : Text;

    // The pair is filled first, so that a "[FROM]" typed by the user stays as typed.
    bool Filled = false;
    const auto FillPair = [&](const std::string& S) {
        return FillEverywhere(FillEverywhere(S, PlaceholderFrom, FromCode, Filled), PlaceholderTo, ToCode, Filled);
    };
    const auto FillAll = [&](const std::string& S) { return FillEverywhere(FillPair(S), PlaceholderQuery, Query, Filled); };

    TServiceRequest Request;
    const std::string Syntax = GetChildValue(Translator, KeySyntax);
    const std::string Parameters = ComposeParameters(FillPair(Syntax), LanguageCode, Query);
    Filled = false;
    const std::string Url = FillAll(GetChildValue(Translator, KeyUrl));
    const bool UrlFilled = Filled;

    const std::string Name = GetChildValue(Translator, KeyName);
    int Number = 0;
    for (const std::string& Line : GetChildValues(Translator, KeyHeader)) {
        const std::string Header = FillAll(Line);
        ++Number;
        const std::size_t Colon = Header.find(':');
        if (Header.find_first_of("\r\n") != std::string::npos || Colon == std::string::npos || Colon == 0)
            throw TServiceRequestError("Header " + std::to_string(Number) + " of the service \"" + Name +
                                       "\" is not one line \"Name: value\"; nothing was sent.");
        Request.Headers.push_back(Header);
    }

    const TSimpleXmlElem* BodyElement = FindChild(Translator, KeyBody);
    if (BodyElement) {
        Request.Method = MethodPost;
        Request.Url = Url;
        Request.Body = ComposeJsonBody(Translator, GetChildValue(Translator, KeyBody), FromCode, ToCode, LanguageCode,
                                       ConvertQuery(Text));
        const bool Typed = std::any_of(Request.Headers.begin(), Request.Headers.end(),
                                       [](const std::string& H) { return StartsWithHeaderName(H, "Content-Type"); });
        if (!Typed)
            Request.Headers.insert(Request.Headers.begin(), std::string("Content-Type: ") + JsonContentType);
    } else if (UpperCaseAZ(GetChildValue(Translator, KeyMethod)) == MethodPost) {
        Request.Method = MethodPost;
        Request.Url = Url;
        Request.Body = Parameters;
        const bool Typed = std::any_of(Request.Headers.begin(), Request.Headers.end(),
                                       [](const std::string& H) { return StartsWithHeaderName(H, "Content-Type"); });
        if (!Typed)
            Request.Headers.insert(Request.Headers.begin(), std::string("Content-Type: ") + FormContentType);
    } else if (UrlFilled && Syntax.empty()) {
        Request.Url = Url;
    } else {
        Request.Url = Url + "?" + Parameters;
    }
    Request.Agent = GetChildValue(Translator, KeyAgent);
    return Request;
}

void ApplyServiceRequest(TMultiHttpGrabber& Grabber, const TServiceRequest& Request, const std::string& DefaultAgent)
{
    Grabber.Url = Request.Url;
    Grabber.Method = Request.Method;
    Grabber.PostData = Request.Body;
    Grabber.Headers = Request.Headers;
    Grabber.Agent = Request.Agent.empty() ? DefaultAgent : Request.Agent;
}
