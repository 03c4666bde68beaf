/*
 * Keeps an XML document as a tree in memory and delegates parsing and writing to TSimpleXmlReader
 * and TSimpleXmlWriter. Attribute and child lists store (key, owned node) pairs in document order,
 * with a case-insensitive index from key to position that is rebuilt lazily. Each node kind's
 * LoadFromStream and SaveToStream forwards to the reader or writer routine for that kind.
 * TSimpleXml owns the root, the prolog and the arena: loading empties them, reads the prolog and
 * then the root, and reports progress; saving writes the prolog and then the root. Every change to
 * an entry list must reset its index flag, because lookups trust the index until then.
 */
#include "SimpleXml.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "SimpleXmlReader.h"
#include "SimpleXmlWriter.h"

namespace
{

// Only the ASCII letters a-z change; every other byte passes through as it is, so name matching
// ignores case for ASCII letters only.
std::string UpperCase(std::string Text)
{
    for (char& C : Text)
        if (C >= 'a' && C <= 'z')
            C = static_cast<char>(C - 'a' + 'A');
    return Text;
}

// The entry under the upper-cased key Name through an index of upper-cased keys to positions,
// rebuilt on the first lookup after a change; later entries overwrite earlier ones, so the last
// of two equal names wins. Null when none matches.
template <class TEntryList>
auto LookUpByName(const TEntryList& Entries, std::unordered_map<std::string, int>& Index,
                  bool& IndexValid, const std::string& Name) -> decltype(Entries.front().second.get())
{
    // The index stores positions rather than pointers, so any insert or erase shifts it; mutators
    // therefore drop the whole index instead of patching it.
    if (!IndexValid)
    {
        Index.clear();
        // Example: keys "a", "B", "A" give "A"->2 and "B"->1, so a lookup of "a" returns the third
        // entry.
        for (size_t I = 0; I < Entries.size(); ++I)
            Index[UpperCase(Entries[I].first)] = static_cast<int>(I);
        IndexValid = true;
    }
    // The query is folded with the same UpperCase as the keys, so "Id", "ID" and "id" all hit the
    // same slot.
    const auto Found = Index.find(UpperCase(Name));
    return Found == Index.end() ? nullptr : Entries[static_cast<size_t>(Found->second)].second.get();
}

// Gives the entry that holds Node the key Name; the entry is found by identity, not by key.
// Returns whether it was found.
template <class TEntryList, class TNode>
bool RenameEntry(TEntryList& Entries, const TNode* Node, const std::string& Name)
{
    // A linear scan by pointer, because keys may be stale or duplicated and cannot locate the
    // entry.
    for (auto& Entry : Entries)
        if (Entry.second.get() == Node)
        {
            Entry.first = Name;
            return true;
        }
    return false;
}

[[noreturn]] void IndexError(int Index)
{
    // The message carries the rejected index, so a failure names the value that was out of range.
    throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
}

// The text as a 64-bit integer: leading spaces, an optional sign, then decimal digits or
// hexadecimal digits after "$" or "0x". Anything else, or a number out of range, gives false.
bool TextToInt64(const std::string& Text, int64_t& Number)
{
    size_t I = 0;
    const size_t N = Text.size();
    // Only blanks are skipped; a leading tab makes the text invalid.
    while (I < N && Text[I] == ' ')
        ++I;
    bool Negative = false;
    if (I < N && (Text[I] == '+' || Text[I] == '-'))
    {
        Negative = Text[I] == '-';
        ++I;
    }
    unsigned Base = 10;
    // The sign comes before the prefix: "-$FF" gives -255, but "$-FF" fails at the "-".
    if (I < N && Text[I] == '$')
    {
        Base = 16;
        ++I;
    }
    else if (I + 1 < N && Text[I] == '0' && (Text[I + 1] == 'x' || Text[I + 1] == 'X'))
    {
        Base = 16;
        I += 2;
    }
    // Nothing left after the blanks, sign or prefix means no digits at all, so "", "-" and "0x"
    // are rejected.
    if (I >= N)
        return false;
    // A negative number may reach 2^63 so that INT64_MIN parses; a positive one stops at
    // INT64_MAX.
    const uint64_t Limit = Negative ? static_cast<uint64_t>(INT64_MAX) + 1 : INT64_MAX;
    uint64_t Magnitude = 0;
    for (; I < N; ++I)
    {
        const char C = Text[I];
        unsigned Digit;
        if (C >= '0' && C <= '9')
            Digit = static_cast<unsigned>(C - '0');
        else if (Base == 16 && C >= 'a' && C <= 'f')
            Digit = static_cast<unsigned>(C - 'a' + 10);
        else if (Base == 16 && C >= 'A' && C <= 'F')
            Digit = static_cast<unsigned>(C - 'A' + 10);
        else
            return false;
        // This tests Magnitude*Base+Digit <= Limit without overflowing. Decimal example: at
        // 922337203685477580, the digit 7 gives (Limit-7)/10 = 922337203685477580, which passes
        // and yields INT64_MAX; the digit 8 gives 922337203685477579, which fails.
        if (Magnitude > (Limit - Digit) / Base)
            return false;
        Magnitude = Magnitude * Base + Digit;
    }
    // A magnitude of 2^63 cannot be cast to int64_t and then negated, so it maps straight to
    // INT64_MIN.
    if (Negative)
        Number = Magnitude == static_cast<uint64_t>(INT64_MAX) + 1
                     ? INT64_MIN
                     : -static_cast<int64_t>(Magnitude);
    else
        Number = static_cast<int64_t>(Magnitude);
    // Every character up to the end was a digit; trailing blanks or other text returned false
    // earlier.
    return true;
}

} // namespace

// ---- TSimpleXmlProp ----

TSimpleXmlProp::TSimpleXmlProp(TSimpleXmlProps* Parent, const std::string& Name,
                               const std::string& Value)
    : FName(Name), FValue(Value), FParent(Parent)
{
}

void TSimpleXmlProp::SetName(const std::string& Name)
{
    // Updating the list key as well keeps ItemByName finding the attribute under its new name. An
    // attribute with no list, or with an empty current name, only changes FName.
    if (Name == FName || Name.empty())
        return;
    if (FParent && !FName.empty())
        FParent->Rename(this, Name);
    FName = Name;
}

// ---- TSimpleXmlProps ----

TSimpleXmlProp* TSimpleXmlProps::Item(int Index) const
{
    // The bounds here are strict, unlike TSimpleXmlElems::Item, which returns null past the end.
    if (Index < 0 || Index >= Count())
        IndexError(Index);
    return FEntries[static_cast<size_t>(Index)].second.get();
}

TSimpleXmlProp* TSimpleXmlProps::ItemByName(const std::string& Name) const
{
    // Const, but it may rebuild the index through the mutable members.
    return LookUpByName(FEntries, FIndex, FIndexValid, Name);
}

TSimpleXmlProp* TSimpleXmlProps::Add(const std::string& Name, const std::string& Value)
{
    return Append(std::make_unique<TSimpleXmlProp>(this, Name, Value));
}

TSimpleXmlProp* TSimpleXmlProps::Append(std::unique_ptr<TSimpleXmlProp> Prop)
{
    // Elements seldom carry more than a few attributes: one allocation instead of regrowing.
    if (FEntries.empty())
        FEntries.reserve(4);
    // The key is copied before Prop is moved into the pair; reading Prop->Name() afterwards would
    // go through a moved-from pointer.
    std::string Key = Prop->Name();
    FEntries.emplace_back(std::move(Key), std::move(Prop));
    // The new entry may shadow an earlier equal name, so the index must be rebuilt before the next
    // lookup.
    FIndexValid = false;
    return FEntries.back().second.get();
}

std::string TSimpleXmlProps::ValueOf(const std::string& Name, const std::string& Default) const
{
    const TSimpleXmlProp* Prop = ItemByName(Name);
    // An attribute that is present but empty returns "", not Default; only a missing attribute
    // yields Default.
    return Prop ? Prop->Value() : Default;
}

void TSimpleXmlProps::Clear()
{
    FEntries.clear();
    // The map is emptied as well, so a cleared list does not keep its old keys allocated.
    FIndex.clear();
    FIndexValid = false;
}

void TSimpleXmlProps::Rename(const TSimpleXmlProp* Prop, const std::string& Name)
{
    // The index is dropped only when an entry actually changed.
    if (RenameEntry(FEntries, Prop, Name))
        FIndexValid = false;
}

void TSimpleXmlProps::LoadFromStream(std::istream& Stream)
{
    // The reader wraps the stream for this one call; the parsing itself happens in ReadProperties.
    TSimpleXmlReader::FromStream(Stream, [this](TSimpleXmlReader& Reader) { Reader.ReadProperties(*this); });
}

void TSimpleXmlProps::SaveToStream(std::ostream& Stream) const
{
    TSimpleXmlWriter::WriteProperties(Stream, *this);
}

// ---- TSimpleXmlElems ----

TSimpleXmlElems::~TSimpleXmlElems()
{
    // Going through Clear replaces the nested unique_ptr destruction of a deep tree with the
    // iterative teardown below.
    Clear();
}

TSimpleXmlElem* TSimpleXmlElems::Item(int Index) const
{
    // A negative index throws, while one past the end returns null, so callers can probe for a
    // child with a plain null check.
    if (Index < 0)
        IndexError(Index);
    if (Index >= Count())
        return nullptr;
    return FEntries[static_cast<size_t>(Index)].second.get();
}

TSimpleXmlElem* TSimpleXmlElems::ItemByName(const std::string& Name) const
{
    return LookUpByName(FEntries, FIndex, FIndexValid, Name);
}

void TSimpleXmlElems::Clear()
{
    // Every entry's subtree is taken apart on its own, level by level, so no destructor ever has
    // more than one level below it and depth costs no stack. The working list only ever holds
    // part of one subtree: a large block freed among many small frees would make the allocator
    // merge all of them at once, which costs more than the frees themselves.
    std::vector<std::unique_ptr<TSimpleXmlElem>> Pending;
    // Example: the tree A(B(D), C). Pending is [A]; popping A pushes C and then B; popping B
    // pushes D; then D and C follow. Each Node dies at the end of its iteration with an already
    // empty child list.
    for (auto It = FEntries.rbegin(); It != FEntries.rend(); ++It)
    {
        Pending.push_back(std::move(It->second));
        while (!Pending.empty())
        {
            std::unique_ptr<TSimpleXmlElem> Node = std::move(Pending.back());
            Pending.pop_back();
            if (Node->FItems)
            {
                auto& Children = Node->FItems->FEntries;
                for (auto Child = Children.rbegin(); Child != Children.rend(); ++Child)
                    Pending.push_back(std::move(Child->second));
                // The moved-from pairs now hold null pointers, so they are erased before Node's
                // own destructor runs Clear.
                Children.clear();
                Node->FItems->FIndexValid = false;
            }
        }
    }
    // After the loop every top-level pair holds a null pointer; only the husks are left.
    FEntries.clear();
    FIndex.clear();
    FIndexValid = false;
}

void TSimpleXmlElems::Append(std::unique_ptr<TSimpleXmlElem> Elem)
{
    // This takes the key before the move, as Props::Append does. Unlike Insert, it leaves Elem's
    // parent pointer as it is.
    std::string Key = Elem->Name();
    FEntries.emplace_back(std::move(Key), std::move(Elem));
    FIndexValid = false;
}

TSimpleXmlElem* TSimpleXmlElems::Insert(int Index, std::unique_ptr<TSimpleXmlElem> Elem)
{
    // Index == Count is allowed and appends.
    if (Index < 0 || Index > Count())
        IndexError(Index);
    // The parent is the element that owns this list, not the list itself.
    Elem->FParent = FParent;
    std::string Key = Elem->Name();
    const auto It = FEntries.emplace(FEntries.begin() + Index, std::move(Key), std::move(Elem));
    FIndexValid = false;
    return It->second.get();
}

bool TSimpleXmlElems::Remove(const TSimpleXmlElem* Elem)
{
    const int Index = IndexOf(Elem);
    if (Index < 0)
        return false;
    // Taken out of the list first, so that the list is whole again before the subtree goes.
    std::unique_ptr<TSimpleXmlElem> Node = std::move(FEntries[static_cast<size_t>(Index)].second);
    FEntries.erase(FEntries.begin() + Index);
    FIndexValid = false;
    // Clear empties the subtree iteratively, so the destructor that runs when Node leaves scope
    // has no children left to recurse into.
    Node->Clear();
    return true;
}

int TSimpleXmlElems::IndexOf(const TSimpleXmlElem* Elem) const
{
    // A linear search by identity, so the cost grows with the number of siblings.
    for (size_t I = 0; I < FEntries.size(); ++I)
        if (FEntries[I].second.get() == Elem)
            return static_cast<int>(I);
    return -1;
}

void TSimpleXmlElems::Rename(const TSimpleXmlElem* Elem, const std::string& Name)
{
    if (RenameEntry(FEntries, Elem, Name))
        FIndexValid = false;
}

void TSimpleXmlElems::LoadFromStream(std::istream& Stream, TSimpleXml* /*Document*/,
                                     std::string& EndTagName)
{
    // The nodes of a content read themselves without the document; only the element that owns
    // the list reports events, once it is complete.
    TSimpleXmlReader::FromStream(
        Stream, [&](TSimpleXmlReader& Reader) { Reader.ReadChildList(*this, EndTagName); });
}

void TSimpleXmlElems::SaveToStream(std::ostream& Stream, const std::string& Level,
                                   TSimpleXml* Document) const
{
    // Every child gets the same Level; any deeper indentation comes from the node's own writer.
    for (const TSimpleXmlElem* Elem : *this)
        Elem->SaveToStream(Stream, Level, Document);
}

// ---- TSimpleXmlElem ----

TSimpleXmlElem::~TSimpleXmlElem()
{
    // In a destructor the derived parts are already gone, so only the base Clear can run; the
    // qualified name makes that explicit.
    TSimpleXmlElem::Clear();
}

void TSimpleXmlElem::SetName(const std::string& Name)
{
    if (Name == FName || Name.empty())
        return;
    // The parent's list is touched only when it exists; an element reached through Parent()
    // without a created list only changes FName.
    if (FParent && !FName.empty() && FParent->FItems)
        FParent->FItems->Rename(this, Name);
    FName = Name;
}

int64_t TSimpleXmlElem::IntValue() const
{
    int64_t Number = -1;
    // The text "-1" and a value that is not a number both give -1, so the result alone cannot tell
    // them apart.
    return TextToInt64(FValue, Number) ? Number : -1;
}

void TSimpleXmlElem::SetIntValue(int64_t Value)
{
    // Written in decimal, which IntValue reads back unchanged.
    FValue = std::to_string(Value);
}

TSimpleXmlElems& TSimpleXmlElem::Items() const
{
    // The list needs a non-const parent pointer, so constness is cast away; FItems is mutable,
    // which lets a const node create it lazily.
    if (!FItems)
        FItems = std::make_unique<TSimpleXmlElems>(const_cast<TSimpleXmlElem*>(this));
    return *FItems;
}

TSimpleXmlProps& TSimpleXmlElem::Properties() const
{
    // This uses the public constructor, so the entries are kept on the heap, not in the document's
    // arena.
    if (!FProperties)
        FProperties = std::make_unique<TSimpleXmlProps>();
    return *FProperties;
}

int TSimpleXmlElem::NodeCount() const
{
    int Count = 0;
    // An explicit stack instead of recursion, so depth costs no call stack. Example: a root with
    // two children, one of which has a child, counts 4.
    std::vector<const TSimpleXmlElem*> Pending{this};
    while (!Pending.empty())
    {
        const TSimpleXmlElem* Node = Pending.back();
        Pending.pop_back();
        ++Count;
        if (Node->FItems)
            for (const TSimpleXmlElem* Child : *Node->FItems)
                Pending.push_back(Child);
    }
    return Count;
}

void TSimpleXmlElem::Clear()
{
    // The lists stay allocated and empty, so HasItems and HasProperties still return true after
    // Clear.
    if (FItems)
        FItems->Clear();
    if (FProperties)
        FProperties->Clear();
}

std::string TSimpleXmlElem::SaveToString() const
{
    std::ostringstream Stream;
    // With no document, no progress or parse events are fired.
    SaveToStream(Stream, std::string(), nullptr);
    return Stream.str();
}

// ---- node kinds ----

void TSimpleXmlElemClassic::LoadFromStream(std::istream& Stream, TSimpleXml* Document)
{
    // Each node kind wraps the stream in a reader for just this one call and hands itself to the
    // matching read routine.
    TSimpleXmlReader::FromStream(
        Stream, [&](TSimpleXmlReader& Reader) { Reader.ReadElement(*this, Document); });
}

void TSimpleXmlElemClassic::SaveToStream(std::ostream& Stream, const std::string& Level,
                                         TSimpleXml* Document) const
{
    TSimpleXmlWriter::WriteElement(Stream, *this, Level, Document);
}

void TSimpleXmlElemText::LoadFromStream(std::istream& Stream, TSimpleXml* Document)
{
    TSimpleXmlReader::FromStream(
        Stream, [&](TSimpleXmlReader& Reader) { Reader.ReadText(*this, Document); });
}

void TSimpleXmlElemText::SaveToStream(std::ostream& Stream, const std::string& Level,
                                      TSimpleXml* Document) const
{
    TSimpleXmlWriter::WriteText(Stream, *this, Level, Document);
}

void TSimpleXmlElemComment::LoadFromStream(std::istream& Stream, TSimpleXml* /*Document*/)
{
    // Comments receive no document, so reading them fires no parse events.
    TSimpleXmlReader::FromStream(Stream, [&](TSimpleXmlReader& Reader) { Reader.ReadComment(*this); });
}

void TSimpleXmlElemComment::SaveToStream(std::ostream& Stream, const std::string& Level,
                                         TSimpleXml* Document) const
{
    TSimpleXmlWriter::WriteComment(Stream, *this, Level, Document);
}

void TSimpleXmlElemCData::LoadFromStream(std::istream& Stream, TSimpleXml* /*Document*/)
{
    TSimpleXmlReader::FromStream(Stream, [&](TSimpleXmlReader& Reader) { Reader.ReadCData(*this); });
}

void TSimpleXmlElemCData::SaveToStream(std::ostream& Stream, const std::string& Level,
                                       TSimpleXml* Document) const
{
    TSimpleXmlWriter::WriteCData(Stream, *this, Level, Document);
}

void TSimpleXmlElemHeader::LoadFromStream(std::istream& Stream, TSimpleXml* /*Document*/)
{
    TSimpleXmlReader::FromStream(Stream, [&](TSimpleXmlReader& Reader) { Reader.ReadHeader(*this); });
}

void TSimpleXmlElemHeader::SaveToStream(std::ostream& Stream, const std::string& Level,
                                        TSimpleXml* Document) const
{
    TSimpleXmlWriter::WriteHeader(Stream, *this, Level, Document);
}

void TSimpleXmlElemDocType::LoadFromStream(std::istream& Stream, TSimpleXml* /*Document*/)
{
    TSimpleXmlReader::FromStream(Stream, [&](TSimpleXmlReader& Reader) { Reader.ReadDocType(*this); });
}

void TSimpleXmlElemDocType::SaveToStream(std::ostream& Stream, const std::string& /*Level*/,
                                         TSimpleXml* Document) const
{
    // The Level is ignored, so a document type is always written without indentation.
    TSimpleXmlWriter::WriteDocType(Stream, *this, Document);
}

void TSimpleXmlElemSheet::LoadFromStream(std::istream& Stream, TSimpleXml* /*Document*/)
{
    TSimpleXmlReader::FromStream(Stream, [&](TSimpleXmlReader& Reader) { Reader.ReadSheet(*this); });
}

void TSimpleXmlElemSheet::SaveToStream(std::ostream& Stream, const std::string& Level,
                                       TSimpleXml* Document) const
{
    TSimpleXmlWriter::WriteSheet(Stream, *this, Level, Document);
}

// ---- TSimpleXmlElemsProlog ----

TSimpleXmlElemsProlog::~TSimpleXmlElemsProlog()
{
    // This frees every node owned by the prolog.
    Clear();
}

TSimpleXmlElem* TSimpleXmlElemsProlog::Item(int Index) const
{
    // The bounds are strict, unlike TSimpleXmlElems::Item.
    if (Index < 0 || Index >= Count())
        IndexError(Index);
    return FItems[static_cast<size_t>(Index)].get();
}

void TSimpleXmlElemsProlog::Clear()
{
    FItems.clear();
}

void TSimpleXmlElemsProlog::LoadFromStream(std::istream& Stream, TSimpleXml* /*Document*/)
{
    TSimpleXmlReader::FromStream(Stream, [&](TSimpleXmlReader& Reader) { Reader.ReadProlog(*this); });
}

void TSimpleXmlElemsProlog::EnsureHeader()
{
    // A header is added only when the prolog is completely empty; a prolog holding just a comment
    // gets none. The header carries its default version and encoding.
    if (FItems.empty())
        FItems.push_back(std::make_unique<TSimpleXmlElemHeader>());
}

// Not const, because writing may add a header to the prolog, which changes the document.
void TSimpleXmlElemsProlog::SaveToStream(std::ostream& Stream, TSimpleXml* Document)
{
    EnsureHeader();
    for (const auto& Node : FItems)
        Node->SaveToStream(Stream, std::string(), Document);
}

// ---- TSimpleXml ----

TSimpleXml::TSimpleXml()
    : FRoot(std::make_unique<TSimpleXmlElemClassic>()),
      FProlog(std::make_unique<TSimpleXmlElemsProlog>()),
      FArena(TSimpleXmlArena::Create())
{
}

// The body runs before members are destroyed; without the explicit resets, the tree would be
// destroyed only after Release.
TSimpleXml::~TSimpleXml()
{
    // The tree goes first; the arena then ends with its last block.
    FRoot.reset();
    FProlog.reset();
    FArena->Release();
}

void TSimpleXml::SetFileName(const std::string& FileName)
{
    // The name is stored before loading, so it stays set even when the load throws.
    FFileName = FileName;
    LoadFromFile(FileName);
}

void TSimpleXml::LoadFromFile(const std::string& FileName)
{
    // Binary mode keeps the bytes exactly as stored, with no line-ending translation.
    std::ifstream File(FileName, std::ios::binary);
    if (!File)
        throw std::runtime_error("Cannot open file \"" + FileName + "\". " + std::strerror(errno));
    std::string Text;
    char Block[65536];
    // The last block is partial, so read reports failure while gcount is still above 0; the loop
    // appends that part and stops once gcount is 0.
    while (File.read(Block, sizeof Block) || File.gcount() > 0)
        Text.append(Block, static_cast<size_t>(File.gcount()));
    // Hitting the end sets eof and fail as expected; only bad marks a real read error.
    if (File.bad())
        throw std::runtime_error("Cannot read file \"" + FileName + "\".");
    LoadFromString(Text);
}

void TSimpleXml::LoadFromString(const std::string& Text)
{
    // Read in place: the text is complete already, so no stream needs to copy it.
    TSimpleXmlReader Reader(Text.data(), Text.size());
    // The reader points into Text, which lives for the whole call.
    Load(Reader, 0);
}

void TSimpleXml::LoadFromStream(std::istream& Stream)
{
    const std::streamoff Start = Stream.tellg();
    // tellg returns -1 for a stream that cannot seek; progress then counts from 0.
    const int64_t Base = Start < 0 ? 0 : static_cast<int64_t>(Start);
    TSimpleXmlReader::FromStream(Stream, [&](TSimpleXmlReader& Reader) { Load(Reader, Base); });
}

void TSimpleXml::Load(TSimpleXmlReader& Reader, int64_t Base)
{
    FRoot->Clear();
    // Clear keeps Value and Prefix, so the root's are reset here by hand.
    FRoot->FValue.clear();
    FRoot->FPrefix.clear();
    FProlog->Clear();
    // The reader allocates what it reads in the document's arena.
    Reader.SetArena(FArena);

    FTextSizeHint = Reader.Size();
    const bool Progress = static_cast<bool>(OnLoadProgress);
    // When nothing listens, the reader gets no document and so has no one to report events to.
    TSimpleXml* const Document = Progress || OnTagParsed || OnValueParsed ? this : nullptr;
    // Progress is given in stream coordinates: a stream at 100 with 500 bytes reports from 100 to
    // 600.
    const int64_t Total = Base + static_cast<int64_t>(Reader.Size());
    if (Progress)
        DoLoadProgress(Base, Total);
    try {
        Reader.ReadProlog(*FProlog);
        // Whatever follows the root element is left unread.
        Reader.ReadElement(*FRoot, Document);
    } catch (const TSimpleXmlInvalid& Error) {
        // An error that already carries an offset passes through unchanged; otherwise the reader's
        // position, shifted by Base, is attached.
        if (Error.Offset() >= 0)
            throw;
        throw TSimpleXmlInvalid(Error.what(), Base + static_cast<int64_t>(Reader.Position()));
    }
    // The final report gives where the root ended, which is below Total when text follows the
    // root.
    if (Progress)
        DoLoadProgress(Base + static_cast<int64_t>(Reader.Position()), Total);
}

void TSimpleXml::SaveToFile(const std::string& FileName)
{
    // trunc replaces any earlier content instead of overwriting it only in part.
    std::ofstream File(FileName, std::ios::binary | std::ios::trunc);
    if (!File)
        throw std::runtime_error("Cannot create file \"" + FileName + "\". " + std::strerror(errno));
    SaveToStream(File);
    // Closing flushes, so write errors that only surface at the flush are caught by the check
    // below.
    File.close();
    if (!File)
        throw std::runtime_error("Cannot write file \"" + FileName + "\".");
}

void TSimpleXml::SaveToStream(std::ostream& Stream)
{
    if (!OnSaveProgress)
    {
        // SaveToStream still adds a header to an empty prolog here; it just fires no events.
        FProlog->SaveToStream(Stream, nullptr);
        FRoot->SaveToStream(Stream, std::string(), nullptr);
        return;
    }
    // The header an empty prolog receives is a node written like any other, so it is added
    // before the total is taken; the count then ends exactly at the total.
    FProlog->EnsureHeader();
    // Example: a prolog holding only the header plus a root with two children gives a total of 4.
    FSaveTotal = FRoot->NodeCount() + FProlog->Count();
    FSavePosition = 0;
    // The start and the end are reported explicitly, whatever the per-node counts in between.
    OnSaveProgress(this, 0, FSaveTotal);
    FProlog->SaveToStream(Stream, this);
    FRoot->SaveToStream(Stream, std::string(), this);
    OnSaveProgress(this, FSaveTotal, FSaveTotal);
}

namespace
{

// A stream that appends to a string: the text is built in place instead of in a string stream
// and copied out of it at the end.
class TStringSink : public std::streambuf
{
public:
    // No put area is set, so every character written goes through overflow or xsputn.
    explicit TStringSink(std::string& Out) : FOut(Out) {}

protected:
    int_type overflow(int_type C) override
    {
        // EOF is a flush request: nothing is appended, and not_eof signals success.
        if (!traits_type::eq_int_type(C, traits_type::eof()))
            FOut.push_back(traits_type::to_char_type(C));
        return traits_type::not_eof(C);
    }
    std::streamsize xsputn(const char* Data, std::streamsize Count) override
    {
        FOut.append(Data, static_cast<size_t>(Count));
        return Count;
    }

private:
    std::string& FOut;
};

} // namespace

std::string TSimpleXml::SaveToString()
{
    std::string Text;
    // Example: with a hint of 1,000,000 and a result of 100,000 bytes, capacity/2 = 500,000
    // exceeds 104,096, so the spare room is released.
    Text.reserve(FTextSizeHint);
    TStringSink Sink(Text);
    std::ostream Stream(&Sink);
    SaveToStream(Stream);
    // A document that shrank since the hint was taken does not hand out its old size.
    if (Text.capacity() / 2 > Text.size() + 4096)
        Text.shrink_to_fit();
    // The next save reserves the size this one produced.
    FTextSizeHint = Text.size();
    return Text;
}

void TSimpleXml::DoLoadProgress(int64_t Position, int64_t Total)
{
    // Positions above INT32_MAX are capped for the int32 callback, so 3,000,000,000 is reported as
    // 2,147,483,647.
    auto Clamp = [](int64_t V) { return static_cast<int32_t>(V > INT32_MAX ? INT32_MAX : V); };
    if (OnLoadProgress)
        OnLoadProgress(this, Clamp(Position), Clamp(Total));
}

void TSimpleXml::DoSaveProgress()
{
    // The position counts nodes, not bytes, against the total computed in SaveToStream.
    ++FSavePosition;
    if (OnSaveProgress)
        OnSaveProgress(this, FSavePosition, FSaveTotal);
}
