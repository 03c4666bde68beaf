#pragma once

#include <curl/curl.h>

// The libcurl functions the transfers call. libcurl and its TLS stack come with a plugin of this
// program's own (LazyLibrary.h), opened at the first transfer: a start that fetches nothing does
// not load them.
#define PARLINO_CURL_FUNCTIONS(X)                                                                  \
    X(global_init)                                                                                 \
    X(easy_init) X(easy_cleanup) X(easy_setopt) X(easy_getinfo) X(easy_strerror)                   \
    X(multi_init) X(multi_cleanup) X(multi_add_handle) X(multi_remove_handle) X(multi_perform)     \
    X(multi_poll) X(multi_wakeup) X(multi_info_read)                                               \
    X(slist_append) X(slist_free_all)                                                              \
    X(url) X(url_cleanup) X(url_set) X(url_get) X(url_strerror) X(free)

struct TCurlLibrary {
#define PARLINO_CURL_MEMBER(Name) decltype(&curl_##Name) Name;
    PARLINO_CURL_FUNCTIONS(PARLINO_CURL_MEMBER)
#undef PARLINO_CURL_MEMBER
};

// What the plugin's one entry point is called; it returns the plugin's TCurlLibrary.
inline constexpr const char* CurlLibraryEntry = "ParlinoCurlLibrary";

inline constexpr const char* CurlMissingText = "Requests need the package libcurl4.";

// The library, opened and set up for the whole process on the first call; safe from any thread.
// Throws std::runtime_error with CurlMissingText when it cannot be opened (a later call tries
// again, so installing the package mends it without a restart).
const TCurlLibrary& Curl();
