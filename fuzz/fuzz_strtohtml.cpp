// The conversion between characters and character references, both ways. The one-pass
// TextToHtml must give exactly what the plain row-by-row replacement gives; HtmlToText must leave
// no character of the table behind, and TextToHtml must undo it for any text without "&" (with an
// "&" the text may already hold references, which the way back then resolves too).

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "StrToHtml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size)
{
    // The row-by-row form makes 79 passes; a request is short, so longer inputs add nothing.
    if (Size > 16 * 1024)
        return -1;
    const std::string Input(reinterpret_cast<const char*>(Data), Size);

    const std::string OnePass = TStrToHtml::TextToHtml(Input);
    fuzz::RequireEqual(OnePass, TStrToHtml::TextToHtmlRowByRow(Input),
                       "TextToHtml differs from the row-by-row replacement of \"" +
                           fuzz::Visible(Input) + "\"");
    fuzz::Require(OnePass.size() <= Input.size(), "TextToHtml made the text longer");

    const std::string Encoded = TStrToHtml::HtmlToText(Input);
    for (const THtmlCodeRec& Row : EntityTable)
        fuzz::Require(Encoded.find(Row.Character) == std::string::npos,
                      "HtmlToText left a character of the table in \"" + fuzz::Visible(Encoded) + "\"");
    if (Input.find('&') == std::string::npos)
        fuzz::RequireEqual(TStrToHtml::TextToHtml(Encoded), Input,
                           "TextToHtml does not undo HtmlToText");

    TStrToHtml Component;
    Component.SetText(Input);
    fuzz::RequireEqual(Component.Html(), OnePass, "the Text setter does not fill Html");
    fuzz::Require(Component.Text().empty(), "the Text setter changed Text itself");
    Component.SetHtml(Input);
    fuzz::RequireEqual(Component.Text(), Encoded, "the Html setter does not fill Text");
    fuzz::RequireEqual(Component.Html(), OnePass, "the Html setter changed Html itself");
    return 0;
}
