#pragma once

// One question to a DICT server with no window and no event loop: the grabber downloads the
// dict:// address and this thread waits for it. For the command line and the tests; the window
// sends its look-ups through its own grabber and reads them with ReadDictAnswer.
//
//   TDictClient Client;
//   std::string Error;
//   const TDictAnswer Near = Client.Ask(DictMatchUrl(Server, Word, Database), Error);

#include "DictAnswer.h"

#include <cstdint>
#include <string>

class TDictClient
{
public:
    int32_t ConnectTimeout = 5000;
    int32_t TotalTimeout = 30000;

    // The server's answer read; with Error set (and an empty answer) when nothing came: the
    // no-server message for a server that does not listen, else the transfer's own words.
    TDictAnswer Ask(const std::string& Url, std::string& Error) const;
};
