// Value descriptions: the ".txd" file of a table, written and read back, and the files the
// reader refuses.
#include <gtest/gtest.h>

#include "storage/value_description_file.h"
#include "storage_fixture.h"
#include "test_support.h"

namespace trovana {
namespace {

using testing::ReadFileBytes;
using testing::WriteFileBytes;

const CatalogueKey kKey{5, 2, 1};

class ValueDescriptions : public ::testing::Test {
  protected:
    void SetUp() override { testing::UseFixedClock(); }
    testing::TempDir dir;
};

TEST_F(ValueDescriptions, WrittenUpToTheFirstEmptyOneAndReadBack) {
    ASSERT_TRUE(
        WriteValueDescriptions(dir.Path(), kKey, 4, 32, {"Abstand \xFC", "zwei", "", "vier"}));
    EXPECT_EQ(ReadFileBytes(dir.Path() / "02_05_01.txd"),
              "#Copyright (c) 2009 Quarnel software\r\n#Konfiguration VOK System\r\n"
              "#Saved: 18/12/2026 09:05:07\r\n\r\n4\r\n32\r\nAbstand \xFC\r\nzwei\r\n");
    EXPECT_EQ(ReadValueDescriptions(dir.Path(), kKey, 4),
              (std::vector<std::string>{"Abstand \xFC", "zwei"}));
}

TEST_F(ValueDescriptions, ReaderRules) {
    const struct {
        const char* content;
        std::optional<std::vector<std::string>> read;
    } cases[] = {
        {"#a\r\n#b\r\n\r\n4\r\n2\r\neins\r\nzwei\r\ndrei\r\n", {{"eins", "zwei"}}},
        {"#a\n\n4\n3\neins\n", {{"eins"}}},               // fewer lines than counted, LF ends
        {" kommentar\n#x\nX\n4\n1\neins\n", {{"eins"}}},  // the line that ends the header is lost
        {"#a\n\n6\n1\neins\n", std::nullopt},             // another type code
        {"#a\n\n4\n256\neins\n", std::nullopt},           // more than a table can have
        {"#a\n\n4\n-1\n", std::nullopt},
        {"#a\n\n4\n", std::nullopt},
        {"#a\n\n4\n0\neins\n", {{}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        WriteFileBytes(dir.Path() / "02_05_01.TXD", c.content);
        EXPECT_EQ(ReadValueDescriptions(dir.Path(), kKey, 4), c.read);
    }
    EXPECT_EQ(ReadValueDescriptions(dir.Path(), {6, 0, 0}, 4), std::nullopt);  // no file
}

}  // namespace
}  // namespace trovana
