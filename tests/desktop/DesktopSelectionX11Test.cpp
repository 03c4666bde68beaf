/*
 * Checks that TDesktopSelection::Text returns the primary selection when it holds non-blank text,
 * otherwise a non-blank clipboard, otherwise an empty string, with both selections set by another
 * X client.
 */
#include "DesktopSelection.h"
#include "XServer.h"

#include <gtest/gtest.h>

#include <string>

// Selections owned by another X client (xclip), read the way the program reads them.
TEST(DesktopSelectionX11Test, PrimaryFirstThenClipboardThenNothing)
{
    SKIP_WITHOUT_X_SERVER();
    struct Case {
        const char* Name;
        std::string Primary;
        std::string Clipboard;
        QString Expected;
    };
    const Case cases[] = {
        {"primary wins over the clipboard", "Guten Morgen, Welt", "copied", "Guten Morgen, Welt"},
        {"multi-byte text arrives whole", "Grüße – ça va?", "", "Grüße – ça va?"},
        {"empty primary falls back to the clipboard", "", "copied text", "copied text"},
        {"blank primary falls back to the clipboard", " \n\t", "copied text", "copied text"},
        {"nothing anywhere", "", "", ""},
        {"blanks anywhere count as nothing", "  ", "\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Every case sets both selections, so a value left by an earlier case cannot carry over.
        ASSERT_TRUE(TestXServer()->SetPrimary(c.Primary));
        ASSERT_TRUE(TestXServer()->SetClipboard(c.Clipboard));
        EXPECT_EQ(TDesktopSelection::Text(), c.Expected);
    }
}
