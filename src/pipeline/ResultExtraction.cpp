#include "ResultExtraction.h"

#include "ConfigLookups.h"
#include "HtmlParser.h"
#include "RequestComposition.h"

void ConfigureParserKeys(THtmlParser& Parser, const std::string& TranslationStart,
                         const std::string& TranslationEnd)
{
    Parser.ClearKeys();
    if (!TranslationStart.empty())
        Parser.AddKey(KeyTranslation, "<" + TranslationStart + ">", "<" + TranslationEnd + ">");
    else
        Parser.AddKey(KeyHtmlTag, "<", ">");
}

std::string ExtractFieldValue(const std::string& Tag, const std::string& Name)
{
    const std::string Wanted = "NAME=\"" + UpperCaseAZ(Name) + "\"";
    // Upper-casing keeps every byte in its place, so the words and "VALUE=" are looked for in
    // one upper-cased copy while the value is cut from the tag itself.
    const std::string Upper = UpperCaseAZ(Tag);
    // The words are the tag's fields at every blank, walked once: a long tag with many blanks
    // must not cost a walk from the start per word.
    bool Matches = false;
    std::size_t Start = 0;
    while (!Matches && Start < Upper.size())
    {
        std::size_t Blank = Upper.find(' ', Start);
        if (Blank == std::string::npos)
            Blank = Upper.size();
        Matches = TrimControl(Upper.substr(Start, Blank - Start)) == Wanted;
        Start = Blank + 1;
    }
    if (!Matches)
        return std::string();

    const std::size_t Found = Upper.find("VALUE=");
    if (Found == std::string::npos)
        return std::string();
    // From the character behind the opening quote up to the last two characters of the tag.
    const std::size_t First = Found + 7; // 0-based start of the value
    const std::size_t End = Tag.size() >= 2 ? Tag.size() - 2 : 0;
    if (First >= End)
        return std::string();
    return Tag.substr(First, End - First);
}

bool ApplyKeyFound(const std::string& Key, const std::string& Results, std::string& FResult)
{
    if (Key == KeyHtmlTag)
    {
        FResult += ExtractFieldValue("<" + Results + ">", HiddenFieldName);
        return true;
    }
    if (Key == KeyTranslation)
    {
        FResult = Results;
        return true;
    }
    return false;
}
