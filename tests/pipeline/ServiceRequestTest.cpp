/*
 * Tests ComposeServiceRequest, which turns a translator element, a language code, a pair, a text
 * and a direction into a TServiceRequest. The request holds a URL, a method, a body, headers and
 * an agent. [FROM] and [TO] come from the pair split at lsep, [LANGUAGE] from the language code
 * and [QUERY] from the text. The ";"-separated syntax becomes "&"-joined parameters, sent after
 * "?" for GET or as the body for POST. Headers are filled in the same way and must each be one
 * "Name: value" line, or TServiceRequestError is thrown.
 */
#include "ServiceRequest.h"

#include "ConfigLookups.h"
#include "RequestComposition.h"
#include "SimpleXml.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace
{

// A translator element with the given children (element text, not escaped further).
struct TService
{
    // XML owns the element that Compose passes by address, so a TService must outlive each request
    // it composes.
    TSimpleXml XML;
    explicit TService(const std::string& Children)
    {
        // Every element is named "Svc"; the header error messages quote that name.
        XML.LoadFromString("<translator><name>Svc</name>" + Children + "</translator>");
    }
    TServiceRequest Compose(const std::string& Language, const std::string& Pair, const std::string& Text,
                            bool Reverse = false)
    {
        return ComposeServiceRequest(&XML.Root(), Language, Pair, Text, Reverse);
    }
};

} // namespace

TEST(ServiceRequest, AnElementWithoutTheNewChildrenGivesTheDescribedAddress)
{
    const std::string Url = "http://host/tr";
    const std::string Syntax = "lp=[LANGUAGE];tt=urltext;urltext=[QUERY]";
    // An element with only URL, syntax and lsep. Reverse swaps the two halves of the language code
    // around lsep "_", so "EN_DE" becomes "DE_EN".
    TService Old("<URL>" + Url + "</URL><syntax>" + Syntax + "</syntax><lsep>_</lsep>");
    // None of these texts is percent-encoded. Entities are decoded ("&lt;" gives "<"), and a ";"
    // inside the text is not split as a parameter. Placeholder-like text is inserted as it is.
    const struct
    {
        std::string Text;
        bool Reverse;
        std::string Url;
    } Cases[] = {
        {"Good morning", false, "http://host/tr?lp=EN_DE&tt=urltext&urltext=Good morning"},
        {"Good morning", true, "http://host/tr?lp=DE_EN&tt=urltext&urltext=Good morning"},
        {"a &lt; b;c", false, "http://host/tr?lp=EN_DE&tt=urltext&urltext=a < b;c"},
        {"", true, "http://host/tr?lp=DE_EN&tt=urltext&urltext="},
        {"[query]", false, "http://host/tr?lp=EN_DE&tt=urltext&urltext=[query]"},
    };
    for (const auto& Case : Cases) {
        const TServiceRequest R = Old.Compose("EN_DE", "en_de", Case.Text, Case.Reverse);
        EXPECT_EQ(R.Url, Case.Url) << Case.Text;
        EXPECT_EQ(R.Method, "GET");
        EXPECT_EQ(R.Body, "");
        EXPECT_THAT(R.Headers, IsEmpty());
        EXPECT_EQ(R.Agent, "");
    }
    // Without URL or syntax the address is still built as described.
    EXPECT_EQ(TService("").Compose("EN_DE", "en_de", "x").Url, "?");
}

TEST(ServiceRequest, FillsTheCodesAsWrittenTheQueryAndChoosesTheForm)
{
    struct TCase
    {
        const char* Name;
        std::string Children;
        std::string Pair;
        std::string Text;
        bool Reverse;
        std::string Url;
        std::string Method;
        std::string Body;
    };
    // Query-style element: pair codes are split at "|" and inserted with their case kept, so
    // "en-GB|it" gives FROM "en-GB" and TO "it".
    const std::string Mymemory = "<URL>http://h/get</URL><syntax>q=[QUERY];langpair=[FROM]|[TO]</syntax><lsep>|</lsep>";
    // Path-style element: the placeholders sit in the URL itself and there is no syntax, so no "?"
    // is added.
    const std::string Lingva = "<URL>http://h/api/v1/[FROM]/[TO]/[QUERY]</URL><lsep>|</lsep><encodequery>1</encodequery>";
    // Notable rows: a method written "post" is sent as "POST", with the URL left bare and the
    // parameters moved into the body. An encodequery value other than "1" leaves the text raw.
    // With an empty lsep the whole pair "auto" is FROM, TO is empty, and [LANGUAGE] is the
    // upper-cased "AUTO".
    const TCase Cases[] = {
        {"codes as written", Mymemory, "en-GB|it", "Hello", false, "http://h/get?q=Hello&langpair=en-GB|it", "GET", ""},
        {"reverse swaps them", Mymemory, "en-GB|it", "Ciao", true, "http://h/get?q=Ciao&langpair=it|en-GB", "GET", ""},
        {"a placeholder typed by the user stays", Mymemory, "en|it", "[FROM] [to]", false,
         "http://h/get?q=[FROM] [to]&langpair=en|it", "GET", ""},
        {"path style: no question mark, text encoded", Lingva, "en|it", "a/b?c d", false,
         "http://h/api/v1/en/it/a%2Fb%3Fc%20d", "GET", ""},
        {"path style reversed", Lingva, "en|zh_HANT", "x", true, "http://h/api/v1/zh_HANT/en/x", "GET", ""},
        {"every reserved character encoded", "<URL>http://h/t</URL><syntax>q=[QUERY]</syntax><encodequery>1</encodequery>",
         "", "& + = % # / ? \xC3\xB1", false, "http://h/t?q=%26%20%2B%20%3D%20%25%20%23%20%2F%20%3F%20%C3%B1", "GET", ""},
        {"a look-up's references decoded before encoding", "<URL>http://h/t</URL><syntax>q=[QUERY]</syntax><encodequery>1</encodequery>",
         "", "a &lt;b&gt;", false, "http://h/t?q=a%20%3Cb%3E", "GET", ""},
        {"encodequery other than 1 leaves the text", "<URL>http://h/t</URL><syntax>q=[QUERY]</syntax><encodequery>yes</encodequery>",
         "", "a&b", false, "http://h/t?q=a&b", "GET", ""},
        {"placeholder in the URL with a syntax keeps the question mark",
         "<URL>http://h/[FROM]</URL><syntax>q=[QUERY]</syntax><lsep>-</lsep>", "de-fr", "x", false, "http://h/de?q=x", "GET", ""},
        {"POST: the parameters as the body", "<URL>http://h/v2/translate</URL><method>post</method>"
         "<syntax>text=[QUERY];source_lang=[FROM];target_lang=[TO]</syntax><lsep>|</lsep><encodequery>1</encodequery>",
         "EN|de", "Tom & Jerry", false, "http://h/v2/translate", "POST", "text=Tom%20%26%20Jerry&source_lang=EN&target_lang=de"},
        {"empty lsep: the whole code is FROM", "<URL>http://h/t</URL><syntax>s=[FROM];t=[TO];l=[LANGUAGE]</syntax>", "auto",
         "x", false, "http://h/t?s=auto&t=&l=AUTO", "GET", ""},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TService Service(C.Children);
        // The language code is the pair upper-cased, so [LANGUAGE] always matches the pair in
        // these rows.
        const TServiceRequest R = Service.Compose(UpperCaseAZ(C.Pair), C.Pair, C.Text, C.Reverse);
        EXPECT_EQ(R.Url, C.Url);
        EXPECT_EQ(R.Method, C.Method);
        EXPECT_EQ(R.Body, C.Body);
    }
}

TEST(ServiceRequest, HeadersAreFilledInAndSentAsWrittenWithTheServicesAgent)
{
    // The header placeholders are filled from the pair, not from the language code: pair "en|de"
    // gives "X-Pair: en-de" although the language passed is "EN|DE".
    TService DeepL("<URL>http://h/v2/translate</URL><method>POST</method><syntax>text=[QUERY]</syntax>"
                   "<header>Authorization: DeepL-Auth-Key 0123:fx</header><header>X-Pair: [FROM]-[TO]</header>"
                   "<lsep>|</lsep><agent>Parlino/2</agent>");
    const TServiceRequest R = DeepL.Compose("EN|DE", "en|de", "Hi");
    // A POST without its own content type gets the form type first, then the service's headers in
    // document order.
    EXPECT_THAT(R.Headers, ElementsAre("Content-Type: application/x-www-form-urlencoded",
                                       "Authorization: DeepL-Auth-Key 0123:fx", "X-Pair: en-de"));
    EXPECT_EQ(R.Agent, "Parlino/2");

    // A form type the service names itself is the only one.
    TService Typed("<URL>http://h/</URL><method>POST</method><header>content-type: text/plain</header>");
    // The service's content-type header, in any letter case, takes the place of the default form
    // type.
    EXPECT_THAT(Typed.Compose("", "", "x").Headers, ElementsAre("content-type: text/plain"));
}

TEST(ServiceRequest, AHeaderThatIsNotOneNameValueLineIsRefused)
{
    struct TCase
    {
        const char* Name;
        std::string Header;
        std::string Text;
    };
    // Refused forms: a bare LF or CR, a missing colon, an empty name, and a line break that only
    // appears once [QUERY] is filled in.
    const TCase Cases[] = {
        {"line feed", "X-A: 1\nX-B: 2", "x"},
        {"carriage return", "X-A: 1\rX-B: 2", "x"},
        {"no colon", "Authorization DeepL-Auth-Key k", "x"},
        {"no name", ": value", "x"},
        {"a line break from the text", "X-Text: [QUERY]", "two\r\nlines"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // The bad header always comes second after a valid one, so the message must say "Header
        // 2": headers are counted from 1 in document order.
        TService Service("<URL>http://h/</URL><header>Accept: application/json</header><header>" + C.Header + "</header>");
        try {
            Service.Compose("", "", C.Text);
            ADD_FAILURE() << "composed";
        } catch (const TServiceRequestError& Error) {
            EXPECT_THAT(Error.what(), HasSubstr("Header 2 of the service \"Svc\" is not one line \"Name: value\""));
        }
    }
}

TEST(ServiceRequest, PercentEncodeKeepsOnlyUnreservedCharacters)
{
    // Only ASCII letters, digits and "-._~" pass through.
    EXPECT_EQ(PercentEncode("AZaz09-._~"), "AZaz09-._~");
    // The string is built with an explicit length so the leading NUL is included. Each byte
    // outside the unreserved set becomes "%" and two upper-case hex digits.
    EXPECT_EQ(PercentEncode(std::string("\0\x7f\xff ;", 5)), "%00%7F%FF%20%3B");
    // A multi-byte UTF-8 character is encoded byte by byte.
    EXPECT_EQ(PercentEncode("\xF0\x9F\x98\x80"), "%F0%9F%98%80");
}
