#include "ThinkBlock.h"

#include <cstring>

namespace
{

bool IsBlank(char C)
{
    return C == ' ' || C == '\t' || C == '\r' || C == '\n';
}

} // namespace

std::size_t ThinkBlockLength(const std::string& Text, bool Final)
{
    std::size_t Start = 0;
    while (Start < Text.size() && IsBlank(Text[Start]))
        ++Start;
    const std::size_t OpenSize = std::strlen(ThinkOpen);
    const std::size_t Have = Text.size() - Start;
    if (Text.compare(Start, std::min(Have, OpenSize), ThinkOpen, std::min(Have, OpenSize)) != 0)
        return 0;
    if (Have < OpenSize)
        return Final ? 0 : std::string::npos;
    const std::size_t Close = Text.find(ThinkClose, Start + OpenSize);
    if (Close == std::string::npos)
        return Final ? Text.size() : std::string::npos;
    std::size_t End = Close + std::strlen(ThinkClose);
    while (End < Text.size() && IsBlank(Text[End]))
        ++End;
    // Blanks after the block may be followed by more blanks in the next piece; they are trimmed
    // as they come, since the text cannot start with them.
    return End;
}
