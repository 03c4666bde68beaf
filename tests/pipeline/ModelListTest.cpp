/*
 * Checks reading model names from the two listing formats a model server may return, and fetching
 * them over HTTP. ParseModelNames takes the "name" of each object under "models" or the "id" of
 * each object under "data". FetchModelNames reports whether anything answered separately from the
 * names and any HTTP error text. NothingAnswersText builds the message for an address where
 * nothing answers.
 */
#include "ModelList.h"

#include "LoopbackHttpServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(ModelListTest, ReadsBothListings)
{
    struct TRow
    {
        std::string Body;
        std::vector<std::string> Names;
    };
    // Entries of the wrong kind are dropped one at a time, not the whole list: an empty name, a
    // numeric name and a bare string are skipped while "ok" is kept. A "data" that is an object
    // rather than an array gives no names.
    const std::vector<TRow> Rows = {
        {R"({"models":[{"name":"llama3.2:latest","model":"llama3.2:latest","size":2019393189},{"name":"qwen2.5:7b"}]})",
         {"llama3.2:latest", "qwen2.5:7b"}},
        {R"({"object":"list","data":[{"id":"gemma-3-4b","object":"model"},{"id":"phi-4"}]})", {"gemma-3-4b", "phi-4"}},
        {R"({"models":[]})", {}},
        {R"({"models":[{"name":""},{"name":7},"x",{"name":"ok"}]})", {"ok"}},
        {R"({"data":{"id":"x"}})", {}},
        {"<html>404</html>", {}},
        {"", {}},
    };
    for (const TRow& Row : Rows)
        EXPECT_EQ(ParseModelNames(Row.Body), Row.Names) << Row.Body;
}

TEST(ModelListTest, AsksTheServerAndSaysWhenNothingAnswers)
{
    TLoopbackHttpServer::KeepRequestsOnLoopback();
    TLoopbackHttpServer Server;
    Server.SetResponse("/api/tags", TLoopbackResponse::Ok(R"({"models":[{"name":"llama3.2:latest"}]})"));
    TModelListing Listing = FetchModelNames(Server.Url("/api/tags"));
    EXPECT_TRUE(Listing.Answered);
    EXPECT_THAT(Listing.Names, ElementsAre("llama3.2:latest"));

    // A path the server has no response for still counts as answered; its 404 status and reason
    // become Error.
    Listing = FetchModelNames(Server.Url("/v1/models"));
    EXPECT_TRUE(Listing.Answered);
    EXPECT_THAT(Listing.Names, IsEmpty());
    EXPECT_EQ(Listing.Error, "404 Not Found");

    // No server listens on this port, so the connection fails and Answered is false.
    const std::string Nowhere = "http://127.0.0.1:" + std::to_string(TLoopbackHttpServer::UnusedPort()) + "/api/tags";
    Listing = FetchModelNames(Nowhere);
    EXPECT_FALSE(Listing.Answered);
    EXPECT_THAT(Listing.Names, IsEmpty());

    // The message keeps only the host and port of the URL. HostOfAddress returns an address
    // without a scheme or path as it stands.
    EXPECT_EQ(NothingAnswersText("http://127.0.0.1:11434/api/tags", "Ollama"),
              "Nothing answers at 127.0.0.1:11434: start Ollama first.");
    EXPECT_EQ(HostOfAddress("127.0.0.1:8080"), "127.0.0.1:8080");
}
