/*
 * Runs every service definition in the program's catalogue against an in-process loopback HTTP
 * server and checks that one call through TServiceCall pulls out the expected translation. Each
 * server serves a canned answer shaped like the real service's reply. OnLoopback rewrites each
 * definition's URL to the loopback server while keeping its path, and the fixture map keys the
 * expected path, body and translation by the catalogue name. Definitions whose answer kind is DICT
 * are skipped. Any other definition with no entry in the map fails the test, so a service added to
 * the catalogue needs a fixture here.
 */
#include "ConfigKeys.h"
#include "ConfigLookups.h"
#include "DictLookup.h"
#include "LoopbackHttpServer.h"
#include "ServiceCall.h"
#include "ServiceCatalogue.h"
#include "ServiceResources.h"
#include "SimpleXml.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

// Each definition the program carries, pointed at the loopback server, against an answer shaped
// like its real service's: the definition and the JSON way agree on where the translation is.

namespace {

// The same address on the loopback server: scheme and host replaced, path kept.
std::string OnLoopback(const TLoopbackHttpServer& Server, const std::string& Url)
{
    const std::size_t Host = Url.find("://");
    const std::size_t Path = Url.find('/', Host == std::string::npos ? 0 : Host + 3);
    // Without a scheme the search starts at 0. Without any path the loopback root "/" is used.
    // Everything after the path's first slash, query included, is kept.
    return Server.Url(Path == std::string::npos ? "/" : Url.substr(Path));
}

} // namespace

TEST(CarriedServicesTest, EveryDefinitionFindsItsServicesTranslation)
{
    // Called before any request, so that each request this test makes stays on the loopback
    // interface even if a URL were not rewritten.
    TLoopbackHttpServer::KeepRequestsOnLoopback();
    // Path is where the server answers, Answer is the exact body it sends, and Translation is the
    // only text the definition may extract from it.
    struct TFixture
    {
        std::string Path;
        std::string Answer;
        std::string Translation;
    };
    // A chat-completions event stream. The first event carries empty content, the last carries an
    // empty delta with a stop reason, and "[DONE]" ends it. The expected text is therefore only
    // the two content deltas joined: "Buenos" + " días".
    const std::string OpenAiStream =
        "data: {\"choices\":[{\"index\":0,\"delta\":{\"role\":\"assistant\",\"content\":\"\"},\"finish_reason\":null}]}\n\n"
        "data: {\"choices\":[{\"index\":0,\"delta\":{\"content\":\"Buenos\"},\"finish_reason\":null}]}\n\n"
        "data: {\"choices\":[{\"index\":0,\"delta\":{\"content\":\" días\"},\"finish_reason\":null}]}\n\n"
        "data: {\"choices\":[{\"index\":0,\"delta\":{},\"finish_reason\":\"stop\"}]}\n\ndata: [DONE]\n\n";
    // The answers test different extraction paths. One holds the character reference "&#39;",
    // which must come out as an apostrophe. One splits the text over two items that are joined
    // with no separator, because the first already ends in a space. One expects the query
    // percent-encoded inside the path itself, so it only matches if the definition encodes the
    // sentence that way. One takes the first element of each nested array. One is line-delimited
    // JSON ending with a done flag.
    const std::map<std::string, TFixture> Fixtures = {
        {"Apertium", {"/translate",
                      R"({"responseData": {"translatedText": "Hola Mundo. Cómo eres?"}, "responseDetails": null, "responseStatus": 200})",
                      "Hola Mundo. Cómo eres?"}},
        {"MyMemory", {"/get",
                      R"({"responseData":{"translatedText":"C&#39;est bon","match":1},"quotaFinished":false,"mtLangSupported":null,"responseDetails":"","responseStatus":200,"responderId":null,"exception_code":null,"matches":[]})",
                      "C'est bon"}},
        {"LibreTranslate", {"/translate", R"({"detectedLanguage":{"confidence":90.0,"language":"fr"},"translatedText":"Hello!"})",
                            "Hello!"}},
        {"DeepL API Free", {"/v2/translate",
                            R"({"translations":[{"detected_source_language":"EN","text":"Der Tisch ist grün. "},{"detected_source_language":"EN","text":"Der Stuhl ist schwarz."}]})",
                            "Der Tisch ist grün. Der Stuhl ist schwarz."}},
        {"Lingva", {"/api/v1/en/de/Hello%20world.%20How%20are%20you%3F", R"({"translation":"Ciao mondo. Come stai?","info":{"detectedSource":"en"}})",
                    "Ciao mondo. Come stai?"}},
        {"Google (unofficial)", {"/translate_a/single",
                                 R"([[["Ciao mondo. ","Hello world. ",null,null,10],["Come stai?","How are you?",null,null,10]],null,"en",null,null,null,null,[]])",
                                 "Ciao mondo. Come stai?"}},
        // Language models, streamed as their servers send them.
        {"Ollama on this computer",
         {"/api/chat",
          "{\"model\":\"llama3.2\",\"message\":{\"role\":\"assistant\",\"content\":\"Buenos\"},\"done\":false}\n"
          "{\"model\":\"llama3.2\",\"message\":{\"role\":\"assistant\",\"content\":\" días\"},\"done\":false}\n"
          "{\"model\":\"llama3.2\",\"message\":{\"role\":\"assistant\",\"content\":\"\"},\"done\":true}\n",
          "Buenos días"}},
        {"llama.cpp server on this computer", {"/v1/chat/completions", OpenAiStream, "Buenos días"}},
        {"LM Studio on this computer", {"/v1/chat/completions", OpenAiStream, "Buenos días"}},
        {"OpenAI-compatible service", {"/v1/chat/completions", OpenAiStream, "Buenos días"}},
    };
    TServiceCatalogue Catalogue;
    LoadServiceCatalogue(Catalogue);
    // An empty catalogue would let the loop pass without checking anything.
    ASSERT_FALSE(Catalogue.Services().empty());
    for (const TServiceDefinition& Service : Catalogue.Services()) {
        SCOPED_TRACE(Service.Name);
        // The lookup happens before the DICT check but is only used after it.
        const auto Fixture = Fixtures.find(Service.Name);
        // A dictionary server speaks DICT, not HTTP: CarriedDictionaryTest asks a real one.
        if (GetChildValue(&Service.Translator(), KeyAnswer) == AnswerDict)
            continue;
        ASSERT_NE(Fixture, Fixtures.end()) << "a definition without a fixture here";
        // A fresh server per service keeps RequestCount to this service alone. It also keeps
        // responses from colliding, since two fixtures share "/translate" and three share
        // "/v1/chat/completions".
        TLoopbackHttpServer Server;
        TSimpleXmlElem& Translator = Service.Translator();
        TSimpleXmlElem* Url = FindChild(&Translator, KeyUrl);
        ASSERT_NE(Url, nullptr);
        // Translator is a reference into the local catalogue's definition, so this edits that
        // element in place.
        Url->SetValue(OnLoopback(Server, Url->Value()));
        Server.SetResponse(Fixture->second.Path, TLoopbackResponse::Ok(Fixture->second.Answer));

        // The same sentence is sent to every service; the path-embedded fixture above is this
        // exact sentence percent-encoded.
        const TServiceCallResult Result = TServiceCall().Run(&Translator, "", "Hello world. How are you?");
        EXPECT_TRUE(Result.Ok) << Result.Error;
        EXPECT_EQ(Result.Text, Fixture->second.Translation);
        // Exactly one request: the definition fetches once, with no retry and no second call.
        ASSERT_EQ(Server.RequestCount(), 1u);
    }
}
