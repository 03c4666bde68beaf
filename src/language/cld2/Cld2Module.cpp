// The detector module: the only code linked against CLD2, opened at the first detection.
#include "Cld2Guess.h"

#include <cstdio>

#include <cld2/public/compact_lang_det.h>
#include <cld2/public/encodings.h>

#include <cstring>

extern "C" __attribute__((visibility("default"))) int ParlinoCld2Guess(const char* Text, int Length,
                                                                        const char* Hints, TCld2Guess* Out)
{
    CLD2::CLDHints hints = {Hints && *Hints ? Hints : nullptr, nullptr, CLD2::UNKNOWN_ENCODING,
                            CLD2::UNKNOWN_LANGUAGE};
    // A text that is not UTF-8 throughout returns before anything is filled in.
    CLD2::Language languages[3] = {CLD2::UNKNOWN_LANGUAGE, CLD2::UNKNOWN_LANGUAGE, CLD2::UNKNOWN_LANGUAGE};
    int percents[3] = {};
    double scores[3] = {};
    int textBytes = 0;
    bool reliable = false;
    int validBytes = 0;
    CLD2::ExtDetectLanguageSummaryCheckUTF8(Text, Length, true, &hints, 0, languages, percents, scores, nullptr,
                                            &textBytes, &reliable, &validBytes);
    std::memset(Out, 0, sizeof *Out);
    for (int i = 0; i < 3; ++i) {
        std::snprintf(Out->Codes[i], sizeof Out->Codes[i], "%s", CLD2::LanguageCode(languages[i]));
        Out->Percents[i] = percents[i];
        Out->Scores[i] = scores[i];
    }
    Out->TextBytes = textBytes;
    Out->Reliable = reliable ? 1 : 0;
    return validBytes == Length ? 1 : 0;
}
