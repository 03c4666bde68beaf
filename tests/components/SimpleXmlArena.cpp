#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "SimpleXml.h"
#include "SimpleXmlArena.h"

namespace
{

TEST(SimpleXmlArena, FreedBlockServesTheNextOfItsSizeOnly)
{
    TSimpleXmlArena* Arena = TSimpleXmlArena::Create();
    void* Small = TSimpleXmlArena::Allocate(40, Arena);
    void* Large = TSimpleXmlArena::Allocate(200, Arena);
    std::memset(Small, 1, 40);
    std::memset(Large, 2, 200);
    TSimpleXmlArena::Free(Small);
    void* Other = TSimpleXmlArena::Allocate(200, Arena);
    EXPECT_NE(Other, Small);
    void* Again = TSimpleXmlArena::Allocate(33, Arena);
    EXPECT_EQ(Again, Small);
    // Too large for the arena: a heap block, freed the same way.
    void* Huge = TSimpleXmlArena::Allocate(100000, Arena);
    std::memset(Huge, 3, 100000);
    for (void* Block : {Large, Other, Again, Huge})
        TSimpleXmlArena::Free(Block);
    Arena->Release();
}

TEST(SimpleXmlArena, OutlivesItsOwnerUntilTheLastBlockIsFreed)
{
    TSimpleXmlArena* Arena = TSimpleXmlArena::Create();
    char* Block = static_cast<char*>(TSimpleXmlArena::Allocate(64, Arena));
    Arena->Release();
    // Still usable: the sanitizer build reports a use after free or a leak otherwise.
    std::strcpy(Block, "still here");
    EXPECT_STREQ(Block, "still here");
    TSimpleXmlArena::Free(Block);
}

TEST(SimpleXmlArena, ReloadingReusesTheOldTreeWithoutMixingItIn)
{
    const std::string First = "<r a=\"1\"><b x=\"2\" y=\"3\">text</b><c>one<d/>two</c><!--n--></r>";
    const std::string Second = "<s><t u=\"4\"/><v><w>deep</w></v></s>";
    TSimpleXml Xml;
    Xml.LoadFromString(First);
    const std::string FirstSaved = Xml.SaveToString();
    Xml.LoadFromString(Second);
    const std::string SecondSaved = Xml.SaveToString();
    EXPECT_EQ(SecondSaved.find("<b"), std::string::npos);
    Xml.LoadFromString(First);
    EXPECT_EQ(Xml.SaveToString(), FirstSaved);
    // Nodes added after loading live on the heap beside the arena's and go with the tree.
    Xml.Root().Items().Item(0)->Properties().Add("z", "5");
    Xml.LoadFromString(Second);
    EXPECT_EQ(Xml.SaveToString(), SecondSaved);
}

} // namespace
