#pragma once

// Reasoning models may open their answer with "<think>...</think>": their notes, not the
// translation.

#include <cstddef>
#include <string>

inline constexpr const char* ThinkOpen = "<think>";
inline constexpr const char* ThinkClose = "</think>";

// How many bytes at the start of Text are a reasoning block, the blanks around it included: 0
// when Text opens with none. While more text is to come (Final false), std::string::npos when
// Text may still turn out to open with one: the block is not closed yet, or Text is blanks and a
// beginning of "<think>". At the end an unclosed block covers the whole text, and a cut-off
// "<thi" is text.
std::size_t ThinkBlockLength(const std::string& Text, bool Final);
