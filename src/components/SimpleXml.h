#pragma once

// A small XML document held in memory as a tree: a prolog (declaration, comments, document type,
// stylesheet) and one root element. Text is kept as single-byte strings exactly as read; nothing
// converts character sets. The reader and writer reproduce a document they wrote byte for byte.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "SimpleXmlArena.h"

class TSimpleXml;
class TSimpleXmlElem;
class TSimpleXmlElems;
class TSimpleXmlProps;
class TSimpleXmlReader;
class TSimpleXmlWriter;

// Raised for malformed input; the message says what was wrong, Offset where: how many bytes of the
// input were read when the fault was found (-1 when not known).
class TSimpleXmlInvalid : public std::runtime_error
{
public:
    explicit TSimpleXmlInvalid(const std::string& Message, int64_t Offset = -1)
        : std::runtime_error(Message), FOffset(Offset)
    {
    }

    int64_t Offset() const { return FOffset; }

private:
    int64_t FOffset;
};

using TOnSimpleXmlParsed = std::function<void(TSimpleXml* Sender, const std::string& Name)>;
using TOnValueParsed =
    std::function<void(TSimpleXml* Sender, const std::string& Name, const std::string& Value)>;
using TOnSimpleProgress = std::function<void(TSimpleXml* Sender, int32_t Position, int32_t Total)>;

// Resolves character references: numbers 0..100, 232 and 233 become that byte, other numbers
// vanish, "lt" and "gt" become "<" and ">", anything else stays as written. With CollapseBlanks a
// CR, LF or space that follows a CR, LF or space in the result is dropped.
std::string DecodeXmlText(const std::string& Text, bool CollapseBlanks);
// Replaces the five markup characters by decimal character references.
std::string EncodeXmlText(const std::string& Text);

// One attribute.
class TSimpleXmlProp : public TSimpleXmlArenaObject
{
public:
    TSimpleXmlProp(TSimpleXmlProps* Parent, const std::string& Name, const std::string& Value);
    TSimpleXmlProp(const TSimpleXmlProp&) = delete;
    TSimpleXmlProp& operator=(const TSimpleXmlProp&) = delete;

    const std::string& Name() const { return FName; }
    // Same rule as an element: an empty or unchanged name is ignored, and the list's lookup key
    // follows the new name.
    void SetName(const std::string& Name);
    const std::string& Value() const { return FValue; }
    void SetValue(std::string Value) { FValue = std::move(Value); }
    TSimpleXmlProps* Parent() const { return FParent; }
    const std::string& Prefix() const { return FPrefix; }
    void SetPrefix(const std::string& Prefix) { FPrefix = Prefix; }

private:
    friend class TSimpleXmlReader;

    std::string FName;
    std::string FValue;
    TSimpleXmlProps* FParent;
    std::string FPrefix;
};

// The attributes of one element, in document order. Duplicate names are allowed.
class TSimpleXmlProps : public TSimpleXmlArenaObject
{
public:
    using TEntry = std::pair<std::string, std::unique_ptr<TSimpleXmlProp>>;
    using TEntryList = std::vector<TEntry, TSimpleXmlArenaAllocator<TEntry>>;

    class const_iterator
    {
    public:
        explicit const_iterator(TEntryList::const_iterator It) : FIt(It) {}
        TSimpleXmlProp* operator*() const { return FIt->second.get(); }
        const_iterator& operator++() { ++FIt; return *this; }
        bool operator==(const const_iterator& Other) const { return FIt == Other.FIt; }
        bool operator!=(const const_iterator& Other) const { return FIt != Other.FIt; }

    private:
        TEntryList::const_iterator FIt;
    };

    TSimpleXmlProps() : TSimpleXmlProps(nullptr) {}
    virtual ~TSimpleXmlProps() = default;
    TSimpleXmlProps(const TSimpleXmlProps&) = delete;
    TSimpleXmlProps& operator=(const TSimpleXmlProps&) = delete;

    int Count() const { return static_cast<int>(FEntries.size()); }
    // Throws std::out_of_range outside 0..Count-1.
    TSimpleXmlProp* Item(int Index) const;
    // Case-insensitive; the last of several equal names wins. Null when none matches.
    TSimpleXmlProp* ItemByName(const std::string& Name) const;
    // Appends without looking for an existing attribute of that name.
    TSimpleXmlProp* Add(const std::string& Name, const std::string& Value);
    std::string ValueOf(const std::string& Name, const std::string& Default = std::string()) const;
    virtual void Clear();

    // Reads attributes up to the first "/", ">" or "?" (left unread) or the end of the data.
    void LoadFromStream(std::istream& Stream);
    // Writes each attribute as a blank, [prefix ":"] name, "=" and the quoted, encoded value.
    void SaveToStream(std::ostream& Stream) const;

    const_iterator begin() const { return const_iterator(FEntries.begin()); }
    const_iterator end() const { return const_iterator(FEntries.end()); }

private:
    friend class TSimpleXmlProp;
    friend class TSimpleXmlReader;

    // The list's entries are kept in Arena (the heap when null).
    explicit TSimpleXmlProps(TSimpleXmlArena* Arena) : FEntries(TSimpleXmlArenaAllocator<TEntry>(Arena)) {}
    TSimpleXmlProp* Append(std::unique_ptr<TSimpleXmlProp> Prop);
    void Rename(const TSimpleXmlProp* Prop, const std::string& Name);

    TEntryList FEntries;
    // Upper-cased key to position, rebuilt on the first lookup after a change.
    mutable std::unordered_map<std::string, int> FIndex;
    mutable bool FIndexValid = false;
};

// The children of one element, in document order, each under the name it had when appended.
class TSimpleXmlElems : public TSimpleXmlArenaObject
{
public:
    using TEntry = std::pair<std::string, std::unique_ptr<TSimpleXmlElem>>;
    using TEntryList = std::vector<TEntry, TSimpleXmlArenaAllocator<TEntry>>;

    class const_iterator
    {
    public:
        explicit const_iterator(TEntryList::const_iterator It) : FIt(It) {}
        TSimpleXmlElem* operator*() const { return FIt->second.get(); }
        const_iterator& operator++() { ++FIt; return *this; }
        bool operator==(const const_iterator& Other) const { return FIt == Other.FIt; }
        bool operator!=(const const_iterator& Other) const { return FIt != Other.FIt; }

    private:
        TEntryList::const_iterator FIt;
    };

    explicit TSimpleXmlElems(TSimpleXmlElem* Parent) : TSimpleXmlElems(Parent, nullptr) {}
    virtual ~TSimpleXmlElems();
    TSimpleXmlElems(const TSimpleXmlElems&) = delete;
    TSimpleXmlElems& operator=(const TSimpleXmlElems&) = delete;

    int Count() const { return static_cast<int>(FEntries.size()); }
    // Null at or beyond Count; throws std::out_of_range for a negative index.
    TSimpleXmlElem* Item(int Index) const;
    // Case-insensitive; the last of several equal names wins. Null when none matches.
    TSimpleXmlElem* ItemByName(const std::string& Name) const;
    TSimpleXmlElem* Parent() const { return FParent; }
    virtual void Clear();

    // Takes Elem into the list at Index (0..Count; Count appends) under its current name and
    // makes this list's element its parent. Throws std::out_of_range for another index.
    TSimpleXmlElem* Insert(int Index, std::unique_ptr<TSimpleXmlElem> Elem);
    // Frees the entry that holds Elem (found by identity) with everything below it; false when
    // Elem is not in this list.
    bool Remove(const TSimpleXmlElem* Elem);
    // The position of the entry that holds Elem, or -1.
    int IndexOf(const TSimpleXmlElem* Elem) const;

    // Reads nodes until an end tag, whose name goes to EndTagName (empty at the end of the data).
    void LoadFromStream(std::istream& Stream, TSimpleXml* Document, std::string& EndTagName);
    // Writes every child at Level.
    void SaveToStream(std::ostream& Stream, const std::string& Level, TSimpleXml* Document) const;

    const_iterator begin() const { return const_iterator(FEntries.begin()); }
    const_iterator end() const { return const_iterator(FEntries.end()); }

private:
    friend class TSimpleXmlElem;
    friend class TSimpleXmlReader;

    TSimpleXmlElems(TSimpleXmlElem* Parent, TSimpleXmlArena* Arena)
        : FParent(Parent), FEntries(TSimpleXmlArenaAllocator<TEntry>(Arena))
    {
    }
    void Append(std::unique_ptr<TSimpleXmlElem> Elem);
    void Rename(const TSimpleXmlElem* Elem, const std::string& Name);

    TSimpleXmlElem* FParent;
    TEntryList FEntries;
    mutable std::unordered_map<std::string, int> FIndex;
    mutable bool FIndexValid = false;
};

// A node of the tree. Only TSimpleXmlElemClassic (an element) has a name, children and attributes
// after reading; the other kinds hold their text in Value.
class TSimpleXmlElem : public TSimpleXmlArenaObject
{
public:
    TSimpleXmlElem() = default;
    virtual ~TSimpleXmlElem();
    TSimpleXmlElem(const TSimpleXmlElem&) = delete;
    TSimpleXmlElem& operator=(const TSimpleXmlElem&) = delete;

    const std::string& Name() const { return FName; }
    // An empty or unchanged name is ignored; the parent's lookup key follows the new name.
    void SetName(const std::string& Name);
    const std::string& Value() const { return FValue; }
    void SetValue(const std::string& Value) { FValue = Value; }
    // The value as a 64-bit integer (decimal, or hexadecimal after "$" or "0x"), -1 when it is
    // not one.
    int64_t IntValue() const;
    void SetIntValue(int64_t Value);
    const std::string& Prefix() const { return FPrefix; }
    TSimpleXmlElem* Parent() const { return FParent; }

    // Both lists are created empty on first access.
    TSimpleXmlElems& Items() const;
    TSimpleXmlProps& Properties() const;
    bool HasItems() const { return FItems != nullptr; }
    bool HasProperties() const { return FProperties != nullptr; }

    // This node and all nodes below it.
    int NodeCount() const;
    // Frees children and attributes; keeps Name, Value and Prefix.
    virtual void Clear();

    virtual void LoadFromStream(std::istream& Stream, TSimpleXml* Document) = 0;
    virtual void SaveToStream(std::ostream& Stream, const std::string& Level,
                              TSimpleXml* Document) const = 0;
    // The node as SaveToStream writes it at no indentation.
    std::string SaveToString() const;

protected:
    friend class TSimpleXml;
    friend class TSimpleXmlElems;
    friend class TSimpleXmlReader;
    friend class TSimpleXmlWriter;

    std::string FName;
    TSimpleXmlElem* FParent = nullptr;
    mutable std::unique_ptr<TSimpleXmlElems> FItems;
    mutable std::unique_ptr<TSimpleXmlProps> FProperties;
    std::string FValue;
    std::string FPrefix;
};

// An element: <name attributes>content</name> or <name attributes/>.
class TSimpleXmlElemClassic : public TSimpleXmlElem
{
public:
    void LoadFromStream(std::istream& Stream, TSimpleXml* Document) override;
    void SaveToStream(std::ostream& Stream, const std::string& Level,
                      TSimpleXml* Document) const override;
};

// A run of character data beside other children.
class TSimpleXmlElemText : public TSimpleXmlElem
{
public:
    void LoadFromStream(std::istream& Stream, TSimpleXml* Document) override;
    void SaveToStream(std::ostream& Stream, const std::string& Level,
                      TSimpleXml* Document) const override;
};

// <!-- Value -->
class TSimpleXmlElemComment : public TSimpleXmlElem
{
public:
    void LoadFromStream(std::istream& Stream, TSimpleXml* Document) override;
    void SaveToStream(std::ostream& Stream, const std::string& Level,
                      TSimpleXml* Document) const override;
};

// <![CDATA[ Value ]]>
class TSimpleXmlElemCData : public TSimpleXmlElem
{
public:
    void LoadFromStream(std::istream& Stream, TSimpleXml* Document) override;
    void SaveToStream(std::ostream& Stream, const std::string& Level,
                      TSimpleXml* Document) const override;
};

// <?xml version="..." encoding="..." standalone="yes"?>
class TSimpleXmlElemHeader : public TSimpleXmlElem
{
public:
    bool Standalone() const { return FStandalone; }
    void SetStandalone(bool Standalone) { FStandalone = Standalone; }
    const std::string& Encoding() const { return FEncoding; }
    void SetEncoding(const std::string& Encoding) { FEncoding = Encoding; }
    const std::string& Version() const { return FVersion; }
    void SetVersion(const std::string& Version) { FVersion = Version; }

    void LoadFromStream(std::istream& Stream, TSimpleXml* Document) override;
    void SaveToStream(std::ostream& Stream, const std::string& Level,
                      TSimpleXml* Document) const override;

private:
    bool FStandalone = false;
    std::string FEncoding = "iso-8859-1";
    std::string FVersion = "1.0";
};

// <!DOCTYPE Value>
class TSimpleXmlElemDocType : public TSimpleXmlElem
{
public:
    void LoadFromStream(std::istream& Stream, TSimpleXml* Document) override;
    void SaveToStream(std::ostream& Stream, const std::string& Level,
                      TSimpleXml* Document) const override;
};

// <?xml-stylesheet pseudo-attributes?>, the pseudo-attributes kept in Properties.
class TSimpleXmlElemSheet : public TSimpleXmlElem
{
public:
    void LoadFromStream(std::istream& Stream, TSimpleXml* Document) override;
    void SaveToStream(std::ostream& Stream, const std::string& Level,
                      TSimpleXml* Document) const override;
};

// The nodes before the root element.
class TSimpleXmlElemsProlog
{
public:
    TSimpleXmlElemsProlog() = default;
    ~TSimpleXmlElemsProlog();
    TSimpleXmlElemsProlog(const TSimpleXmlElemsProlog&) = delete;
    TSimpleXmlElemsProlog& operator=(const TSimpleXmlElemsProlog&) = delete;

    int Count() const { return static_cast<int>(FItems.size()); }
    // Throws std::out_of_range outside 0..Count-1.
    TSimpleXmlElem* Item(int Index) const;
    void Clear();

    // Reads prolog nodes and stops in front of the root element's "<".
    void LoadFromStream(std::istream& Stream, TSimpleXml* Document);
    // Writes every node without indentation; an empty prolog first gets a header.
    void SaveToStream(std::ostream& Stream, TSimpleXml* Document);

private:
    friend class TSimpleXml;
    friend class TSimpleXmlReader;

    // A document is never written without a declaration.
    void EnsureHeader();

    std::vector<std::unique_ptr<TSimpleXmlElem>> FItems;
};

// The document.
class TSimpleXml
{
public:
    TSimpleXml();
    virtual ~TSimpleXml();
    TSimpleXml(const TSimpleXml&) = delete;
    TSimpleXml& operator=(const TSimpleXml&) = delete;

    const std::string& FileName() const { return FFileName; }
    // Stores the name, then loads that file.
    void SetFileName(const std::string& FileName);
    // Created with the document and never replaced; loading clears it and reads into it.
    TSimpleXmlElemClassic& Root() const { return *FRoot; }
    TSimpleXmlElemsProlog& Prolog() const { return *FProlog; }

    // Each load first empties the document; references to earlier nodes become invalid. On
    // malformed input TSimpleXmlInvalid is thrown and the tree keeps what was read before.
    void LoadFromFile(const std::string& FileName);
    void LoadFromString(const std::string& Text);
    void LoadFromStream(std::istream& Stream);
    // Replaces an existing file's content; throws std::runtime_error when it cannot be written.
    void SaveToFile(const std::string& FileName);
    void SaveToStream(std::ostream& Stream);
    std::string SaveToString();

    TOnSimpleXmlParsed OnTagParsed;
    TOnValueParsed OnValueParsed;
    TOnSimpleProgress OnLoadProgress;
    TOnSimpleProgress OnSaveProgress;

private:
    friend class TSimpleXmlWriter;

    // Empties the document and reads it from Reader; Base is where the reader's data starts in
    // its stream, for the progress positions.
    void Load(TSimpleXmlReader& Reader, int64_t Base);
    void DoLoadProgress(int64_t Position, int64_t Total);
    void DoSaveProgress();

    std::string FFileName;
    std::unique_ptr<TSimpleXmlElemClassic> FRoot;
    std::unique_ptr<TSimpleXmlElemsProlog> FProlog;
    // Holds what loading reads; shared with nothing, released with the document.
    TSimpleXmlArena* FArena;
    // The size of the text last loaded or saved: a saved document is usually about as large as
    // the one read, so its text is reserved at once instead of growing step by step.
    size_t FTextSizeHint = 0;
    int32_t FSaveTotal = 0;
    int32_t FSavePosition = 0;
};
