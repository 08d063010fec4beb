/*
 * Looks up texts by export name while a German and a fake module are loaded in turn into one
 * TextSource. Failed lookups must yield an empty string, and pointers handed out earlier must
 * outlive a later Load. Module paths per language are compared without loading anything.
 */
#include "text/text_source.h"

#include <gtest/gtest.h>

#include "test_support.h"
#include "text/format.h"
#include "text/record_slots.h"
#include "textmodule/text_exports.h"

namespace trovana {
namespace {

static_assert(kOpeningTextSlots == textmodule::kOpeningTextSlots);

TEST(TextSource, LooksUpByNameAndSwitchesWithoutUnloading) {
    TextSource texts;
    EXPECT_FALSE(texts.HasModule());
    EXPECT_STREQ(texts.Text("GetTextGeneral", 0), "");

    const auto german = std::filesystem::absolute(testing::BuildDir() / "Dll" / "German.dll");
    ASSERT_TRUE(texts.Load(german));
    // Kept across the next Load; unloading the German module there would leave this pointer
    // dangling.
    const char* crcText = texts.Text("GetCalcPcCrcText", 2);
    EXPECT_STREQ(crcText, "Not possible !");
    EXPECT_STREQ(texts.RecordText("GetOpeningText", 7, 1), " F1 -> Hilfe");
    EXPECT_STREQ(texts.RecordText("GetOpeningText", 7, 9), "");

    ASSERT_TRUE(texts.Load(FAKE_MODULE_PATH));
    // A missing export gives the empty text, and the old module's text stays readable.
    EXPECT_STREQ(texts.Text("GetCalcPcCrcText", 2), "");
    EXPECT_STREQ(crcText, "Not possible !");
    // The 1 fills the first %s, the next three conversions print nothing, and %n stays literal.
    EXPECT_EQ(FormatText(texts.Text("GetTextGeneral", 0), {1}), "1    %n");
    // The fake export writes eight pointers for a record of seven, so RecordText needs spare room
    // behind slot 6.
    EXPECT_STREQ(texts.RecordText("GetOpeningText", 7, 6), "fake");

    ASSERT_TRUE(texts.Load(german));
    EXPECT_STREQ(texts.Text("GetCalcPcCrcText", 2), "Not possible !");
}

TEST(TextSource, RefusesRelativeAndMissingModules) {
    TextSource texts;
    EXPECT_FALSE(texts.Load("German.dll"));
    EXPECT_FALSE(texts.Load("/nonexistent/German.dll"));
    EXPECT_FALSE(texts.HasModule());
}

TEST(TextSource, ModulePathsPerLanguage) {
    const std::filesystem::path dir = "/opt/trovana";
    EXPECT_EQ(TextModulePath(dir, 0), "/opt/trovana/Dll/German.dll");
    EXPECT_EQ(TextModulePath(dir, 2), "/opt/trovana/Dll/French.dll");
    EXPECT_EQ(TextModulePath(dir, 7), "/opt/trovana/English.dll");
}

}  // namespace
}  // namespace trovana
