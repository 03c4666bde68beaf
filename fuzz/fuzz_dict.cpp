// A dictionary server's raw answer, any bytes: reading it must not crash, what it reads must hold
// together, and laying the entries out must escape every byte of the server's text, so that an
// answer can never put markup of its own into the result pane.
//
// Input: the raw answer.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "DictAnswer.h"
#include "DictPage.h"
#include "FuzzSupport.h"

namespace
{

// The tags the layout writes itself; any other "<" in the page came from the answer.
bool OnlyOwnTags(const std::string& Html)
{
    static const char* const Own[] = {"<p>", "</p>", "<b>", "</b>", "<br>", "<i>", "</i>", "<span style=\"color:",
                                      "</span>", "<a href=\"", "</a>"};
    for (std::size_t At = Html.find('<'); At != std::string::npos; At = Html.find('<', At + 1)) {
        bool Known = false;
        for (const char* Tag : Own)
            Known = Known || Html.compare(At, std::strlen(Tag), Tag) == 0;
        if (!Known)
            return false;
    }
    return true;
}

std::size_t Count(const std::string& Text, const std::string& What)
{
    std::size_t N = 0;
    for (std::size_t At = Text.find(What); At != std::string::npos; At = Text.find(What, At + 1))
        ++N;
    return N;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    if (Size > 65536)
        return -1;
    const std::string Raw(reinterpret_cast<const char*>(Data), Size);
    const TDictAnswer Answer = ReadDictAnswer(Raw);

    fuzz::Require(Answer.Outcome != doEntries || !Answer.Entries.empty(), "entries read as entries");
    fuzz::Require(Answer.Entries.size() <= Count(Raw, "151"), "no more entries than 151 lines");
    fuzz::Require(Answer.Refusal.empty() == (Answer.Outcome != doNoMatch && Answer.Outcome != doNoDatabase &&
                                             Answer.Outcome != doRefused),
                  "a refusal goes with its status line");

    const std::string Html = DictEntriesHtml(Answer.Entries);
    fuzz::Require(OnlyOwnTags(Html), "the answer's text is escaped in \"" + fuzz::Visible(Html) + "\"");
    const std::string Text = DictEntriesText(Answer.Entries);
    fuzz::Require(Answer.Entries.empty() || !Text.empty(), "entries give text");
    for (const TDictEntry& Entry : Answer.Entries)
        for (const TDictLine& Line : Entry.Lines)
            for (const std::string& Word : Line.References)
                fuzz::RequireEqual(DefinedWordOfLink(DefineLink(Word)), Word, "the link of a cross reference");
    return 0;
}
