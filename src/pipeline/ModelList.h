#pragma once

// The models a language-model server offers: Ollama's GET /api/tags
// ({"models":[{"name":"llama3.2:latest",...}]}) and the OpenAI-compatible GET /v1/models
// ({"object":"list","data":[{"id":"..."}]}).

#include <cstdint>
#include <string>
#include <vector>

// The model names of either answer, in the server's order; none for anything else.
std::vector<std::string> ParseModelNames(const std::string& Body);

// "127.0.0.1:11434" of "http://127.0.0.1:11434/api/tags".
std::string HostOfAddress(const std::string& Url);

// "Nothing answers at 127.0.0.1:11434: start Ollama first."
std::string NothingAnswersText(const std::string& Url, const std::string& Server);

struct TModelListing
{
    // Whether the server answered at all (with any status).
    bool Answered = false;
    std::vector<std::string> Names;
    // When there are no names: why (no answer, the server's status, an answer without models).
    std::string Error;
};

// Asks the server at Url for its models, waiting at most ConnectTimeout to connect and IdleTimeout
// for the answer, on the calling thread (no event loop needed).
TModelListing FetchModelNames(const std::string& Url, int32_t ConnectTimeout = 5000, int32_t IdleTimeout = 15000);
