#include "ConfigLookups.h"
#include "DefaultConfig.h"
#include "ServiceCatalogue.h"
#include "ServiceEdits.h"
#include "ServiceResources.h"
#include "SimpleXml.h"
#include "TempDir.h"
#include "TranslatorSelection.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The folder set-up of `make run`, as the Makefile runs it.
int PrepareRunFolder(const std::string& Folder)
{
    const std::string command = std::string("sh '") + PARLINO_SOURCE_DIR + "/tools/prepare-run-folder.sh' '" +
                                PARLINO_PROGRAM + "' '" + Folder + "' > /dev/null";
    return std::system(command.c_str());
}

} // namespace

TEST(RunFolder, FirstRunWritesTheDefaultWithApertiumCurrentAndLaterRunsKeepTheFile)
{
    TTempDir work;
    const std::string folder = work.File("run");
    ASSERT_EQ(PrepareRunFolder(folder), 0);

    TServiceCatalogue catalogue;
    LoadServiceCatalogue(catalogue);
    TSimpleXml expected;
    expected.LoadFromString(DefaultConfigText);
    AddService(expected, *catalogue.Find("Apertium"), std::string());
    const std::string written = ReadFileBytes(folder + "/config.xml");
    EXPECT_EQ(written, expected.SaveToString());

    TSimpleXml document;
    document.LoadFromString(written);
    TTranslatorSelection selection;
    selection.BuildTranslatorCatalogue(&document);
    EXPECT_EQ(selection.SelectedTranslator(), "Apertium");
    EXPECT_EQ(selection.SelectedLanguage(), "ENG|SPA");
    EXPECT_EQ(GetChildValue(selection.FTranslator, "URL"), "http://127.0.0.1:2737/translate");

    // The user's own file, even one without Apertium, stays as it is.
    const std::string own = "<?xml version=\"1.0\"?>\r\n<translators>\r\n <seltrans>5</seltrans>\r\n</translators>";
    WriteFileBytes(folder + "/config.xml", own);
    ASSERT_EQ(PrepareRunFolder(folder), 0);
    EXPECT_EQ(ReadFileBytes(folder + "/config.xml"), own);
}
