/*
 * Renders dictionary entries and suggestions as HTML for the result page and as plain text. In the
 * HTML, all text is escaped, "{word}" references become links built by DefineLink, and
 * pronunciation, marks, examples and notes are set in DictQuietColour. The plain text keeps the
 * same layout with braces dropped. DefineLink percent-encodes a word after DefineScheme, and
 * DefinedWordOfLink decodes it back when a link is followed. DictSuggestions picks distinct words
 * for "Did you mean".
 */
#include "DictPage.h"

#include "ServiceRequest.h"

#include <algorithm>

namespace
{

void AppendEscaped(std::string& Out, const std::string& Text, std::size_t From, std::size_t To)
{
    for (std::size_t I = From; I < To; ++I) {
        switch (Text[I]) {
        case '&': Out += "&amp;"; break;
        case '<': Out += "&lt;"; break;
        case '>': Out += "&gt;"; break;
        case '"': Out += "&quot;"; break;
        default: Out += Text[I];
        }
    }
}

std::string Escaped(const std::string& Text)
{
    std::string Out;
    AppendEscaped(Out, Text, 0, Text.size());
    return Out;
}

std::string LinkHtml(const std::string& Word)
{
    return "<a href=\"" + Escaped(DefineLink(Word)) + "\">" + Escaped(Word) + "</a>";
}

std::string Quiet(const std::string& Html)
{
    return std::string("<span style=\"color:") + DictQuietColour + "\">" + Html + "</span>";
}

// A line's text with its "{word}" references as links and its "<marks>" quiet and in italics.
std::string InlineHtml(const std::string& Text)
{
    std::string Out;
    std::size_t From = 0;
    while (From < Text.size()) {
        // Whichever of "{" and "<" comes first is handled next. For "Haus <neut> {home}", "neut"
        // becomes quiet italics and "home" a link. A mark with no closer is escaped as plain text,
        // together with everything after it.
        const std::size_t Mark = Text.find_first_of("{<", From);
        const char Close = Mark == std::string::npos ? 0 : Text[Mark] == '{' ? '}' : '>';
        const std::size_t End = Mark == std::string::npos ? std::string::npos : Text.find(Close, Mark + 1);
        if (End == std::string::npos) {
            AppendEscaped(Out, Text, From, Text.size());
            break;
        }
        AppendEscaped(Out, Text, From, Mark);
        const std::string Inner = Text.substr(Mark + 1, End - Mark - 1);
        // An empty "{}" is kept as written, so no link is made for an empty word.
        if (Close == '}')
            Out += Inner.empty() ? std::string("{}") : LinkHtml(Inner);
        else
            Out += Quiet("<i>" + Escaped(Inner) + "</i>");
        From = End + 1;
    }
    return Out;
}

// A line's text with the braces of its references dropped.
std::string InlineText(const std::string& Text)
{
    std::string Out;
    for (std::size_t I = 0; I < Text.size(); ++I) {
        // Only braces go: "{a} b" gives "a b". Angle-bracket marks and an unclosed "{" stay as
        // they are.
        const std::size_t Close = Text[I] == '{' ? Text.find('}', I + 1) : std::string::npos;
        if (Close == std::string::npos) {
            Out += Text[I];
        } else {
            Out += Text.substr(I + 1, Close - I - 1);
            I = Close;
        }
    }
    return Out;
}

std::string HeadwordText(const TDictEntry& Entry)
{
    // Extra is written before the marks, so marks always come last.
    std::string Line = Entry.Headword;
    if (!Entry.Pronunciation.empty())
        Line += " /" + Entry.Pronunciation + "/";
    if (!Entry.Extra.empty())
        Line += " " + Entry.Extra;
    if (!Entry.Marks.empty())
        Line += " <" + Entry.Marks + ">";
    return Line;
}

std::string JoinedWords(const std::vector<std::string>& Words)
{
    std::string Out;
    for (const std::string& Word : Words)
        Out += (Out.empty() ? "" : ", ") + Word;
    return Out;
}

std::string JoinedLinks(const std::vector<std::string>& Words)
{
    std::string Out;
    for (const std::string& Word : Words)
        Out += (Out.empty() ? "" : ", ") + LinkHtml(Word);
    return Out;
}

} // namespace

std::string DefineLink(const std::string& Word)
{
    return DefineScheme + PercentEncode(Word);
}

std::string DefinedWordOfLink(const std::string& Link)
{
    const std::string Scheme = DefineScheme;
    if (Link.compare(0, Scheme.size(), Scheme) != 0)
        return {};
    std::string Word;
    const auto Hex = [](char C) {
        return C >= '0' && C <= '9' ? C - '0' : C >= 'a' && C <= 'f' ? C - 'a' + 10 : C >= 'A' && C <= 'F' ? C - 'A' + 10 : -1;
    };
    // A "%" not followed by two hex digits is kept literally. "%20" gives a blank, and another
    // scheme gives the empty word.
    for (std::size_t I = Scheme.size(); I < Link.size(); ++I) {
        if (Link[I] == '%' && I + 2 < Link.size() && Hex(Link[I + 1]) >= 0 && Hex(Link[I + 2]) >= 0) {
            Word += static_cast<char>(Hex(Link[I + 1]) * 16 + Hex(Link[I + 2]));
            I += 2;
        } else {
            Word += Link[I];
        }
    }
    return Word;
}

std::string DictEntriesHtml(const std::vector<TDictEntry>& Entries)
{
    // On an empty list any_of calls nothing, so front() is never reached and the result is empty.
    const bool SeveralDatabases = std::any_of(Entries.begin(), Entries.end(), [&](const TDictEntry& E) {
        return E.Database != Entries.front().Database;
    });
    std::string Html;
    for (const TDictEntry& Entry : Entries) {
        Html += "<p><b>" + Escaped(Entry.Headword) + "</b>";
        if (!Entry.Pronunciation.empty())
            Html += " " + Quiet("/" + Escaped(Entry.Pronunciation) + "/");
        if (!Entry.Extra.empty())
            Html += " " + Quiet(Escaped(Entry.Extra));
        if (!Entry.Marks.empty())
            Html += " " + Quiet("<i>" + Escaped(Entry.Marks) + "</i>");
        // Database descriptions are shown only when entries come from more than one database.
        if (SeveralDatabases && !Entry.DatabaseName.empty())
            Html += " " + Quiet("(" + Escaped(Entry.DatabaseName) + ")");
        for (const TDictLine& Line : Entry.Lines) {
            Html += "<br>";
            switch (Line.Kind) {
            case dlSense:
                Html += InlineHtml(Line.Text);
                break;
            case dlExample:
                // Four non-breaking spaces indent examples and notes; &#8211; is the en dash
                // between source and translation.
                Html += "&nbsp;&nbsp;&nbsp;&nbsp;" +
                        Quiet("&quot;" + InlineHtml(Line.Text) + "&quot;" +
                              (Line.Translation.empty() ? "" : " &#8211; " + InlineHtml(Line.Translation)));
                break;
            case dlNote:
                Html += "&nbsp;&nbsp;&nbsp;&nbsp;" + Quiet("<i>" + InlineHtml(Line.Text) + "</i>");
                break;
            case dlReferences:
                // The label is escaped and quiet; each reference becomes its own link.
                Html += Quiet(Escaped(Line.Text) + ": ") + JoinedLinks(Line.References);
                break;
            }
        }
        Html += "</p>\n";
    }
    return Html;
}

std::string DictEntriesText(const std::vector<TDictEntry>& Entries)
{
    std::string Text;
    for (const TDictEntry& Entry : Entries) {
        // A blank line separates entries, and every line, the headword line included, ends with
        // "\n".
        if (!Text.empty())
            Text += "\n";
        Text += HeadwordText(Entry) + "\n";
        for (const TDictLine& Line : Entry.Lines) {
            switch (Line.Kind) {
            case dlSense: Text += InlineText(Line.Text); break;
            case dlExample:
                // Examples and notes are written as stored, without InlineText; only senses lose
                // their braces.
                Text += "  \"" + Line.Text + "\"" + (Line.Translation.empty() ? "" : " - " + Line.Translation);
                break;
            case dlNote: Text += "  Note: " + Line.Text; break;
            case dlReferences: Text += Line.Text + ": " + JoinedWords(Line.References); break;
            }
            Text += "\n";
        }
    }
    return Text;
}

std::vector<std::string> DictSuggestions(const std::vector<TDictMatch>& Matches, const std::string& Word)
{
    std::vector<std::string> Words;
    for (const TDictMatch& Match : Matches) {
        if (Words.size() == DictSuggestionCount)
            break;
        // Skips empty words, the asked word itself (an exact byte match) and repeats, such as the
        // same word from several databases. With matches hose, hose and house and Word "house",
        // the result is just "hose".
        if (Match.Word.empty() || Match.Word == Word || std::find(Words.begin(), Words.end(), Match.Word) != Words.end())
            continue;
        Words.push_back(Match.Word);
    }
    return Words;
}

std::string DidYouMeanHtml(const std::vector<std::string>& Words)
{
    // No words give the empty text, so the caller can leave the line out.
    return Words.empty() ? std::string() : "Did you mean: " + JoinedLinks(Words) + "?";
}

std::string DidYouMeanText(const std::vector<std::string>& Words)
{
    return Words.empty() ? std::string() : "Did you mean: " + JoinedWords(Words) + "?";
}
