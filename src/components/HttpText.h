#pragma once

// Small pieces of HTTP plumbing shared by the grabber and the banner's transfer thread.

#include <string>
#include <string_view>

namespace HttpText
{

// Whether Text begins with Prefix, letters compared without regard to case (a to z only).
bool StartsWithNoCase(std::string_view Text, std::string_view Prefix);

// Percent-encodes the bytes that cannot stand in a request target: control characters, the
// blank, DEL, 8-bit bytes and " # < > \ ^ ` { | }. Everything else, "%" and the query's "&",
// "=", "+", ";" included, is the caller's business and goes as it is.
std::string EncodeRequestTarget(std::string_view Target);

// A header value with every CR and LF turned into a blank, so that it stays on its line.
std::string OneLine(std::string Value);

} // namespace HttpText
