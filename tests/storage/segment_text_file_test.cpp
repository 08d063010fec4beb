// Segment descriptions: the "Vok_NN.TXa" files and the document's operations on the sets.
#include <gtest/gtest.h>

#include "storage/segment_text_file.h"
#include "storage_fixture.h"
#include "test_support.h"

namespace trovana {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::WriteFileBytes;

class SegmentTexts : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::UseFixedClock();
        auto m = doc.LockModel();
        m.location().projectDir = dir.Path();
        m.location().selectedDevice = 3;
    }
    testing::TempDir dir;
    CTrovana3Doc doc;
};

TEST_F(SegmentTexts, RecordsWithoutKeyAreWrittenEmptyAndDropped) {
    CAnlTabSegmTextObj set(3);
    // A record holds text, key and row in this order, while the file puts the row before the key:
    // {"Weiche 3", 17, 1, ...} becomes "[Weiche 3][1][17]".
    set.Append({"Weiche 3", 17, 1, 1200, 3400});
    // The negative key makes the writer leave only "2:", so the line numbers still follow the
    // rows. The reader skips that line, and "Ende" comes back at index 1 with row 3.
    set.Append({" - ", -2, 2, 0, 0});
    set.Append({"Ende", 5, 3, 3401, 9000});
    ASSERT_TRUE(WriteSegmentTextFile(set, dir.Path()));
    const std::string bytes = ReadFileBytes(dir.Path() / "Vok_03.TXa");
    EXPECT_NE(bytes.find("#Saved: 18/12/2026 09:05:07\r\n\r\n"
                         "1:[Weiche 3][1][17][1200][3400]\r\n2:\r\n3:[Ende][3][5][3401][9000]\r\n"),
              std::string::npos);
    CAnlTabSegmTextObj back(3);
    ASSERT_TRUE(ReadSegmentTextFile(back, dir.Path()));
    ASSERT_EQ(back.Records().size(), 2u);
    EXPECT_EQ(back.Records()[0], (CSegmentTextRecord{"Weiche 3", 17, 1, 1200, 3400}));
    EXPECT_EQ(back.Records()[1].row, 3);
    EXPECT_EQ(back.Records()[1].key, 5);
}

TEST_F(SegmentTexts, ReaderFieldRules) {
    const std::string long120(120, 'x');
    // The cases share one file, so key 17 of an earlier line makes the later line with 17 a
    // duplicate. In "1:[a]]2][16]" the stray "]" and the "2]" each use up a field: row and key
    // read 0, and 16 falls into the number after them. A number too large for an int stops at
    // 2147483647. The line with a NUL byte is built with its length, 19, because a plain literal
    // would end at the NUL.
    const struct {
        std::string line;
        bool read;
        CSegmentTextRecord record;
    } cases[] = {
        {"9:[Text][4][11][1][2]", true, {"Text", 11, 4, 1, 2}},  // the row is the second field
        {"1:[a][2][12][ -7][+8]", true, {"a", 12, 2, -7, 8}},
        {"1:[a][2][13]", true, {"a", 13, 2, 0, 0}},  // missing fields read 0
        {"1:[][2][14][x][99999999999]", true, {"", 14, 2, 0, 2147483647}},
        {"1:[" + long120 + "][1][15][0][0]", true, {std::string(99, 'x'), 15, 1, 0, 0}},
        {"1:[a]]2][16]", true, {"a", 0, 0, 16, 0}},       // "]" first, then before "[": empty
        {"1:[a][1][17][1][2", true, {"a", 17, 1, 1, 0}},  // no "]": empty
        {"1:[b][1][17][5][6]", false, {}},                // key 17 taken: dropped
        {"4:", false, {}},
        {"Text ohne Doppelpunkt [1][2]", false, {}},
        {std::string("1:[\0a][1][18][0][0]", 19), true, {std::string("\0a", 2), 18, 1, 0, 0}},
    };
    std::string file = "#Copyright\r\n#Saved: x\n\n";
    for (const auto& c : cases)
        file += c.line + "\r\n";
    // The name differs in case from the "Vok_03.TXa" that the writer makes, so the reader has to
    // find it whatever the case.
    WriteFileBytes(dir.Path() / "VOK_03.txa", file);
    CAnlTabSegmTextObj set(3);
    set.Append({"alt", 1, 1, 1, 1});  // reading empties the set first
    ASSERT_TRUE(ReadSegmentTextFile(set, dir.Path()));
    // Moves on only for kept cases, so records are compared in file order, and the last check
    // fails if a dropped line left a record behind.
    size_t i = 0;
    for (const auto& c : cases) {
        if (!c.read) continue;
        SCOPED_TRACE(c.line);
        ASSERT_LT(i, set.Records().size());
        EXPECT_EQ(set.Records()[i++], c.record);
    }
    EXPECT_EQ(i, set.Records().size());
}

TEST_F(SegmentTexts, DocumentOperations) {
    // No file: an empty set; writing it gives only the header.
    LoadSegmentTexts(doc, 3);
    {
        auto m = doc.LockModel();
        ASSERT_NE(m.segmentTexts().Find(3), nullptr);
    }
    EXPECT_EQ(SegmentTextOf(doc, 17), "");
    ASSERT_TRUE(SaveSegmentTexts(doc, 3));
    const std::string header = ReadFileBytes(dir.Path() / "Vok_03.TXa");
    EXPECT_EQ(header.substr(header.find("\r\n") + 2), "#Saved: 18/12/2026 09:05:07\r\n\r\n");
    EXPECT_TRUE(SaveSegmentTexts(doc, 4));  // no set: nothing written
    EXPECT_FALSE(fs::exists(dir.Path() / "Vok_04.TXa"));

    // Rows with one position point share the first row's description.
    PutSegmentText(doc, 3, {"erste", 17, 1, 100, 200});
    PutSegmentText(doc, 3, {"zweite", 17, 2, 201, 300});
    PutSegmentText(doc, 3, {" - ", -3, 3, 0, 0});
    PutSegmentText(doc, 4, {"kein Satz", 1, 1, 1, 1});
    EXPECT_EQ(SegmentTextOf(doc, 17), "erste");
    EXPECT_EQ(SegmentTextAt(doc, 3, 1), " - ");
    EXPECT_EQ(SegmentTextAt(doc, 3, 2), "");  // index equal to the count
    EXPECT_EQ(SegmentTextAt(doc, 3, -1), "");
    EXPECT_EQ(SegmentTextAt(doc, 4, 0), "");
    ASSERT_TRUE(SaveSegmentTexts(doc, 3));

    // Loading twice leaves one set with the file's content.
    ClearSegmentTexts(doc, 3);
    EXPECT_EQ(SegmentTextOf(doc, 17), "");
    LoadSegmentTexts(doc, 3);
    LoadSegmentTexts(doc, 3);
    {
        auto m = doc.LockModel();
        EXPECT_EQ(m.segmentTexts().Sets().size(), 1u);
        EXPECT_EQ(SegmentTextOf(m, 17), "erste");
        EXPECT_EQ(m.segmentTexts().Find(3)->Records().size(), 1u);
        m.location().selectedDevice = 0;
        EXPECT_EQ(SegmentTextOf(m, 17), "");
        ClearAllSegmentTexts(m);
        EXPECT_TRUE(m.segmentTexts().Sets().empty());
    }
}

}  // namespace
}  // namespace trovana
