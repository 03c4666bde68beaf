/*
 * Reads a translation service's answer, from a file or from memory, into a TAnswerAnalysis.
 * AnswerWayOf gathers from the translator's settings which way applies: dict, JSON, or an HTML
 * page cut between start and end markers. Both readers first catch an empty answer, then try dict,
 * then JSON, and otherwise read a page. NoTranslationError turns the analysis into the message
 * shown when nothing came. CharsetToUtf8 brings page bytes to UTF-8 before their character
 * references become text.
 */
#include "AnswerReading.h"

#include "ConfigKeys.h"
#include "DictLookup.h"
#include "DictPage.h"
#include "ConfigLookups.h"
#include "HtmlParser.h"
#include "JsonAnswer.h"
#include "ResultExtraction.h"
#include "ServiceRequest.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <iconv.h>
#include <iterator>
#include <stdexcept>

namespace
{

TAnswerAnalysis EmptyAnswer(int StatusCode, const std::string& ReasonPhrase)
{
    TAnswerAnalysis Analysis;
    // Refused, so the caller shows Error rather than an empty result. For example, a 429 with no
    // body gets the status message, and a 200 with no body gets EmptyAnswerText.
    Analysis.Refused = true;
    // A refusal by status (429 with no body) says more than the empty body does.
    Analysis.Error = StatusCode >= 400 ? NoTranslationMessage(StatusCode, ReasonPhrase) : EmptyAnswerText;
    return Analysis;
}

TAnswerAnalysis FromJson(const TJsonAnswer& Answer)
{
    TAnswerAnalysis Analysis;
    // A JSON answer without the translation counts as a refusal, and its Error is passed on as the
    // JSON reader set it.
    Analysis.Refused = !Answer.Found;
    Analysis.KeyFound = Answer.Found;
    Analysis.Error = Answer.Error;
    Analysis.Html = Answer.Html;
    Analysis.Text = Answer.Text;
    return Analysis;
}

// The page ways: the one key of the translator's markers, every occurrence applied in page
// order as the described extraction does.
TAnswerAnalysis ReadPage(const TAnswerWay& Way, const std::function<void(THtmlParser&)>& Parse)
{
    TAnswerAnalysis Analysis;
    THtmlParser Parser;
    ConfigureParserKeys(Parser, Way.TranslationStart, Way.TranslationEnd);
    // ApplyKeyFound adds each occurrence to Html; KeyFound stays false when the markers never
    // occur.
    Parser.OnKeyFound = [&Analysis](THtmlParser*, const std::string& Key, const std::string& Results,
                                    const std::string&) {
        if (ApplyKeyFound(Key, Results, Analysis.Html))
            Analysis.KeyFound = true;
    };
    Parse(Parser);
    // Text comes from the gathered Html: first to UTF-8 by the translator's charset, then with
    // HTML references turned into characters.
    Analysis.Text = HtmlReferencesToText(CharsetToUtf8(Analysis.Html, Way.Charset));
    return Analysis;
}

// The dict way: every entry that came whole is shown, also from an answer cut off after them.
TAnswerAnalysis ReadDict(const TAnswerWay& Way, const std::string& Body)
{
    const TDictAnswer Answer = ReadDictAnswer(Body);
    TAnswerAnalysis Analysis;
    // No whole entry means a refusal, with a text from DictRefusalText built from the word and the
    // database asked for.
    if (Answer.Entries.empty()) {
        Analysis.Refused = true;
        Analysis.Error = DictRefusalText(Answer, Way.DictWord, Way.DictDatabase);
        return Analysis;
    }
    Analysis.KeyFound = true;
    Analysis.Html = DictEntriesHtml(Answer.Entries);
    Analysis.Text = DictEntriesText(Answer.Entries);
    // The trailing line breaks of the last entry are dropped, so Text ends on its last character.
    while (!Analysis.Text.empty() && Analysis.Text.back() == '\n')
        Analysis.Text.pop_back();
    return Analysis;
}

bool IsUtf8Name(std::string Charset)
{
    // Compared after UpperCaseAZ, so "utf-8" and "Utf8" also count as UTF-8 and skip iconv.
    Charset = UpperCaseAZ(Charset);
    return Charset == "UTF-8" || Charset == "UTF8";
}

} // namespace

TAnswerWay AnswerWayOf(const TSimpleXmlElem* Translator)
{
    TAnswerWay Way;
    Way.ServiceName = GetChildValue(Translator, KeyName);
    Way.Charset = GetChildValue(Translator, KeyCharset);
    // Json, Dict and Stream are all taken from the one answer setting, so that value alone decides
    // which way the readers try.
    Way.Json = GetChildValue(Translator, KeyAnswer) == AnswerJson;
    Way.TranslationPath = GetChildValue(Translator, KeyTranslationPath);
    Way.ErrorPath = GetChildValue(Translator, KeyErrorPath);
    Way.TextIsHtml = GetChildValue(Translator, KeyTextFormat) == TextFormatHtml;
    Way.TranslationStart = GetChildValue(Translator, KeyTranslationStart);
    Way.TranslationEnd = GetChildValue(Translator, KeyTranslationEnd);
    Way.Dict = GetChildValue(Translator, KeyAnswer) == AnswerDict;
    Way.Stream = StreamWayOf(GetChildValue(Translator, KeyAnswer));
    return Way;
}

TAnswerWay AnswerWayOf(const TSimpleXmlElem* Translator, const TServiceRequest& Request)
{
    TAnswerWay Way = AnswerWayOf(Translator);
    // The word and database come from the request, for the refusal text ReadDict writes when no
    // entry came.
    Way.DictWord = Request.DictWord;
    Way.DictDatabase = Request.DictDatabase;
    return Way;
}

TAnswerAnalysis ReadAnswerFile(const TAnswerWay& Way, const std::string& FileName, int StatusCode,
                               const std::string& ReasonPhrase)
{
    std::ifstream File(FileName, std::ios::binary);
    if (!File)
        throw std::runtime_error("Cannot open file \"" + FileName + "\": " + std::strerror(errno));
    // peek meets end of file at once only for an empty file, which is then handled like an empty
    // body.
    if (File.peek() == std::ifstream::traits_type::eof())
        return EmptyAnswer(StatusCode, ReasonPhrase);
    if (Way.Dict)
        return ReadDict(Way, std::string(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>()));
    if (Way.Json)
        return FromJson(AnalyseJsonAnswer(File, Way.TranslationPath, Way.ErrorPath, Way.TextIsHtml, StatusCode,
                                          ReasonPhrase));
    // Closed here, since the parser opens the file by its name itself.
    File.close();
    // A parser's first file name parses that file at once: the one parse of the answer.
    return ReadPage(Way, [&FileName](THtmlParser& Parser) { Parser.SetFileName(FileName); });
}

TAnswerAnalysis ReadAnswerBody(const TAnswerWay& Way, const std::string& Body, int StatusCode,
                               const std::string& ReasonPhrase)
{
    if (Body.empty())
        return EmptyAnswer(StatusCode, ReasonPhrase);
    if (Way.Dict)
        return ReadDict(Way, Body);
    if (Way.Json)
        return FromJson(
            AnalyseJsonAnswer(Body, Way.TranslationPath, Way.ErrorPath, Way.TextIsHtml, StatusCode, ReasonPhrase));
    return ReadPage(Way, [&Body](THtmlParser& Parser) {
        // The lines are joined without separators, as from the answer file.
        std::string Joined;
        Joined.reserve(Body.size());
        // Every CR and LF is dropped: "<b>ciao\r\n</b>" becomes "<b>ciao</b>".
        std::copy_if(Body.begin(), Body.end(), std::back_inserter(Joined),
                     [](char C) { return C != '\r' && C != '\n'; });
        Parser.ParseText(Joined);
    });
}

std::string NoTranslationError(const TAnswerAnalysis& Analysis, int StatusCode, const std::string& ReasonPhrase)
{
    // A refusal carries its own text. Otherwise only an empty Html counts as no translation, so
    // any Html, even without KeyFound, gives an empty error.
    if (Analysis.Refused)
        return Analysis.Error;
    return Analysis.Html.empty() ? NoTranslationMessage(StatusCode, ReasonPhrase) : std::string();
}

std::string CharsetToUtf8(const std::string& Bytes, const std::string& Charset)
{
    // Empty input, no charset, or UTF-8 already: the bytes pass unchanged, and so they do below
    // when iconv does not know the charset.
    if (Bytes.empty() || Charset.empty() || IsUtf8Name(Charset))
        return Bytes;
    const iconv_t Converter = iconv_open("UTF-8", Charset.c_str());
    if (Converter == reinterpret_cast<iconv_t>(-1))
        return Bytes;
    std::string Text;
    // Room for twice the input is reserved, which suits multi-byte output; append grows the string
    // further when needed.
    Text.reserve(Bytes.size() * 2);
    char* In = const_cast<char*>(Bytes.data());
    std::size_t InLeft = Bytes.size();
    char Buffer[4096];
    // Converts through a 4096-byte buffer. E2BIG only means the buffer filled, so each turn
    // empties it into Text and goes on with the input left.
    while (InLeft > 0) {
        char* Out = Buffer;
        std::size_t OutLeft = sizeof Buffer;
        const std::size_t Done = iconv(Converter, &In, &InLeft, &Out, &OutLeft);
        Text.append(Buffer, static_cast<std::size_t>(Out - Buffer));
        if (Done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // A byte the charset does not have (or a cut-off sequence): mark it and go on.
            Text += "\xEF\xBF\xBD";
            // One byte is skipped per failure, so each byte that cannot be decoded gets its own
            // mark, and InLeft always shrinks, so the loop ends.
            ++In;
            --InLeft;
        }
    }
    iconv_close(Converter);
    return Text;
}
