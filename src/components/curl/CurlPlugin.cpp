// The transfer plugin: linked against libcurl (and so its TLS stack), it hands the program the
// functions it calls.
#include "CurlLibrary.h"

extern "C" __attribute__((visibility("default"))) const TCurlLibrary* ParlinoCurlLibrary()
{
    static const TCurlLibrary library = [] {
        TCurlLibrary functions{};
#define PARLINO_CURL_TAKE(Name) functions.Name = &curl_##Name;
        PARLINO_CURL_FUNCTIONS(PARLINO_CURL_TAKE)
#undef PARLINO_CURL_TAKE
        return functions;
    }();
    return &library;
}
