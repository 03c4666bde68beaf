#pragma once

// What the detector module hands back for one text: CLD2's three most likely languages. Plain C
// data, since it crosses from the module that is opened at the first detection.
extern "C" {

struct TCld2Guess
{
    char Codes[3][16];  // CLD2's codes ("en", "zh-Hant"); "un" for none
    int Percents[3];    // share of the text, 0..100
    double Scores[3];   // CLD2's normalised scores
    int TextBytes;      // letters it looked at
    int Reliable;       // CLD2 finds the first clearly ahead of the second
};

// Hints: ISO codes joined by commas ("es,en"); CLD2 boosts at most four of them. Empty for none.
// Returns 0 when Text is not valid UTF-8 (Out then holds no language).
typedef int (*TCld2GuessFunction)(const char* Text, int Length, const char* Hints, TCld2Guess* Out);

}

inline constexpr const char* Cld2GuessSymbol = "ParlinoCld2Guess";
