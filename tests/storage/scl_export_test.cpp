// The PLC source export: four data-block sources of a device list.
#include "storage/scl_export.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "export_test_support.h"

namespace trovana {
namespace {

using testing::CrlfLines;
using ::testing::ElementsAre;
using testing::ExportProject;
using testing::ReadFileBytes;

// 255 ends the list, so device 4 behind it must not appear in any of the sources.
const uint32_t kDevices37[] = {3, 7, 255, 4};

// Devices 3 and 7, one layout block; device 3 holds one layout row, power modules 1, 2 and 4
// (3 is empty) and one coupling; the speed table is declared with 7 bytes, the distance table
// with 32 of which 5 are stored.
class SclExport : public ::testing::Test {
  protected:
    SclExport() {
        {
            auto m = p.doc.LockModel();
            CGlobPrj& g = m.glob();
            for (int t = 1; t <= 32; ++t) {
                if (t != 2 && t != 5 && t < 21) g.tables[static_cast<size_t>(t)].name.clear();
                if (t >= 22) g.tables[static_cast<size_t>(t)].name.clear();
            }
            g.tables[21].name = "Anlage";
            g.tables[2].byteCount = 7;
            g.layoutBlocks = 1;
            CPARAM_TAB_VOK dev3 = p.Param(m, 3);
            dev3.SetFirstIkbAddress(0x21);
            dev3.SetPowerModuleOffset(0x140);
            dev3.SetTypeCode(0x2005);
            dev3.SetModule(0, {1, 2, 3, 4});
            dev3.SetModule(1, {5, 6, 7, 8});
            dev3.SetModule(3, {9, 9, 9, 9});
            dev3.SetCoupling(0, {0x30, 5, 7, 2});
            const uint8_t row[16] = {0x12, 0x34, 0x81, 0x05, 0xC7, 0x3A, 0x01, 0x11,
                                     0x70, 0x01, 0x5F, 0x8F, 1,    2,    3,    4};
            std::copy(std::begin(row), std::end(row), p.Row(m, 3, 1).begin());
        }
        SetBytes(2, {1, 2, 3, 4, 5, 6, 7});
        SetBytes(5, {0x10, 0x20, 0x30, 0x40, 0x50});
    }
    void SetBytes(unsigned table, const std::vector<uint8_t>& bytes) {
        auto m = p.doc.LockModel();
        CTabPrj* t = m.Table(table, 0, 0);
        t->SetTableLength(static_cast<int>(bytes.size()), kClassPlain);
        std::copy(bytes.begin(), bytes.end(), t->Data().begin());
    }
    std::string File(const char* name) { return ReadFileBytes(p.SclDir() / name); }
    // The lines after "BEGIN".
    std::vector<std::string> Values(const char* name) {
        const auto lines = CrlfLines(File(name));
        const auto begin = std::find(lines.begin(), lines.end(), "BEGIN");
        EXPECT_NE(begin, lines.end());
        return {begin == lines.end() ? begin : begin + 1, lines.end()};
    }
    ExportProject p{7};
};

// What the file formats give for the table bytes, written out independently.
std::vector<std::string> ExpectedParameterValues(int d) {
    // Maps an index to its length. Table n has the index 0x0F + n, so table 2 is 0x11 and table 21
    // is 0x24. The entries 0x25 to 0x27 count as used although the fixture cleared the names of
    // tables 22 to 24.
    const std::map<int, int> used = {{0x11, 7},    {0x14, 0x20}, {0x24, 0xF0},
                                     {0x25, 0xF0}, {0x26, 0xF0}, {0x27, 0xF0}};
    const std::string vk = "VK[" + std::to_string(d) + "].";
    std::vector<std::string> v;
    char hex[8];
    for (int i = 0x10; i <= 0x2F; ++i) {
        std::snprintf(hex, sizeof hex, "%X", i);
        v.push_back(vk + "AutoSyncTab_0x" + hex + (used.count(i) ? " :=True;" : " :=False;"));
    }
    // A second pass over the same range, because the source lists all 32 flags before the first
    // length. The hex digits are not padded: an unused entry gives b#16#0.
    for (int i = 0x10; i <= 0x2F; ++i) {
        char len[8];
        std::snprintf(hex, sizeof hex, "%X", i);
        std::snprintf(len, sizeof len, "%X", used.count(i) ? used.at(i) : 0);
        v.push_back(vk + "LengthTab_0x" + hex + " :=b#16#" + len + ";");
    }
    v.push_back(vk + "NumberOfTrolleyType := b#16#2;");
    // 0x00C8 is 200. Words are padded to four digits, unlike the lengths above.
    v.push_back(vk + "HighestQuarnel_TrolleyNo :=w#16#00C8;");
    if (d == 3) {
        for (const char* line :
             {"StartAdressOfFirstIKB := b#16#21;", "OffsetModulAdress := w#16#0140;",
              "TypeOfVK := w#16#2005;", "VK_PowerModul[1].Adress := b#16#01;",
              "VK_PowerModul[1].Typ := b#16#02;", "VK_PowerModul[1].Segment := b#16#03;",
              "VK_PowerModul[1].Param := b#16#04;", "VK_PowerModul[2].Adress := b#16#05;",
              "VK_PowerModul[2].Typ := b#16#06;", "VK_PowerModul[2].Segment := b#16#07;",
              "VK_PowerModul[2].Param := b#16#08;", "VK_Coupling[1].Address := b#16#30;",
              "VK_Coupling[1].Segment := b#16#05;", "VK_Coupling[1].NeighbourVK := b#16#07;",
              "VK_Coupling[1].NeighbourSeg := b#16#02;"})
            v.push_back(vk + line);
    } else {
        // Device 7 has no modules and no coupling, and empty ones give no lines at all. Only the
        // three plain values are written, as zeros.
        for (const char* line : {"StartAdressOfFirstIKB := b#16#0;",
                                 "OffsetModulAdress := w#16#0000;", "TypeOfVK := w#16#0000;"})
            v.push_back(vk + line);
    }
    return v;
}

std::vector<std::string> ExpectedLayoutValues(int d) {
    const char* fields[] = {"SegRefNumber", "ControlFlag",    "LiftIndex",  "LiftSpeedIndex",
                            "TurnIndex",    "TurnSpeedIndex", "SpeedIndex", "DistanceIndex",
                            "SegStartA",    "SegStartB",      "SegStartC",  "SegEndA",
                            "SegEndB",      "SegEndC",        "PrevSeg_1",  "PrevSeg_2",
                            "NextSeg_1",    "NextSeg_2"};
    // Row 1 of device 3: 12 34 81 05 C7 3A 01 11 70 01 5F 8F 01 02 03 04.
    const char* row1[] = {"w#16#1234", "b#16#81", "b#16#05", "b#16#00", "b#16#03", "b#16#03",
                          "b#16#07",   "b#16#0A", "b#16#01", "b#16#11", "b#16#70", "b#16#01",
                          "b#16#5F",   "b#16#8F", "b#16#01", "b#16#02", "b#16#03", "b#16#04"};
    std::vector<std::string> v;
    // A block has 15 rows of 16 bytes, which makes 240 or 0xF0, the length expected for the layout
    // tables in the parameter source.
    for (int j = 1; j <= 15; ++j) {
        for (int f = 0; f < 18; ++f) {
            // Rows without data are written out in full with zeros, in contrast to empty power
            // modules, which are left out.
            const bool data = d == 3 && j == 1;
            const std::string zero = f == 0 ? "w#16#0000" : "b#16#00";
            v.push_back("VK[" + std::to_string(d) + "].Block_1[" + std::to_string(j) + "]." +
                        fields[f] + "\t:=" + (data ? row1[f] : zero) + ";");
        }
    }
    return v;
}

TEST_F(SclExport, ValueLinesEqualAnIndependentReadingOfTheTables) {
    ASSERT_TRUE(ExportPlcSource(p.doc, kDevices37));
    auto expected = ExpectedParameterValues(3);
    for (auto& l : ExpectedParameterValues(7))
        expected.push_back(l);
    expected.push_back("END_DATA_BLOCK");
    EXPECT_EQ(Values("DB_VK_ParameterTableVK.scl"), expected);

    expected = ExpectedLayoutValues(3);
    for (auto& l : ExpectedLayoutValues(7))
        expected.push_back(l);
    expected.push_back("END_DATA_BLOCK");
    EXPECT_EQ(Values("DB_VK_LayoutTable.scl"), expected);

    // The seven declared bytes make three whole pairs and the last byte is dropped. Both devices
    // show the same values because the table belongs to no device. The distance table treats an
    // odd byte differently: its fifth byte still gets a DistanceHB line, without a DistanceLB.
    EXPECT_THAT(
        Values("DB_VK_SpeedTable.scl"),
        ElementsAre("VK[3].ST_Fold[0].SpeedHB := B#16#01;", "VK[3].ST_Fold[0].SpeedLB := B#16#02;",
                    "VK[3].ST_Fold[1].SpeedHB := B#16#03;", "VK[3].ST_Fold[1].SpeedLB := B#16#04;",
                    "VK[3].ST_Fold[2].SpeedHB := B#16#05;", "VK[3].ST_Fold[2].SpeedLB := B#16#06;",
                    "VK[7].ST_Fold[0].SpeedHB := B#16#01;", "VK[7].ST_Fold[0].SpeedLB := B#16#02;",
                    "VK[7].ST_Fold[1].SpeedHB := B#16#03;", "VK[7].ST_Fold[1].SpeedLB := B#16#04;",
                    "VK[7].ST_Fold[2].SpeedHB := B#16#05;", "VK[7].ST_Fold[2].SpeedLB := B#16#06;",
                    "END_DATA_BLOCK"));
    // Only stored bytes are written: the distance table holds 5 of its 32.
    EXPECT_THAT(Values("DB_VK_DistanceTable.scl"),
                ElementsAre("VK[3].DistanceIndex[0].DistanceHB := B#16#10;",
                            "VK[3].DistanceIndex[0].DistanceLB := B#16#20;",
                            "VK[3].DistanceIndex[1].DistanceHB := B#16#30;",
                            "VK[3].DistanceIndex[1].DistanceLB := B#16#40;",
                            "VK[3].DistanceIndex[2].DistanceHB := B#16#50;",
                            "VK[7].DistanceIndex[0].DistanceHB := B#16#10;",
                            "VK[7].DistanceIndex[0].DistanceLB := B#16#20;",
                            "VK[7].DistanceIndex[1].DistanceHB := B#16#30;",
                            "VK[7].DistanceIndex[1].DistanceLB := B#16#40;",
                            "VK[7].DistanceIndex[2].DistanceHB := B#16#50;", "END_DATA_BLOCK"));
    // The console says DB_VK_ParamTableVK.scl while the file on disk is
    // DB_VK_ParameterTableVK.scl. Both spellings are expected as they stand.
    EXPECT_THAT(p.Lines(), ElementsAre("Creating DB_VK_ParamTableVK.scl... Ok",
                                       "Creating DB_VK_LayoutTable.scl... Ok",
                                       "Creating DB_VK_SpeedTable.scl... Ok",
                                       "Creating DB_VK_DistanceTable.scl... Ok", "Done"));
}

TEST_F(SclExport, FilesEqualTheGoldenSources) {
    ASSERT_TRUE(ExportPlcSource(p.doc, kDevices37));
    // Compares whole files and so covers the declarations before "BEGIN", which the test of the
    // value lines skips.
    for (const char* name : {"DB_VK_ParameterTableVK.scl", "DB_VK_LayoutTable.scl",
                             "DB_VK_SpeedTable.scl", "DB_VK_DistanceTable.scl"}) {
        testing::ExpectGolden(File(name), name);
    }
}

TEST_F(SclExport, ListStartingWith255GivesOnlyTheDeclarations) {
    // With 255 in first place device 3 is never reached. The export still succeeds and writes all
    // four files, each with an empty value part.
    const uint32_t none[] = {255, 3};
    ASSERT_TRUE(ExportPlcSource(p.doc, none));
    EXPECT_THAT(Values("DB_VK_ParameterTableVK.scl"), ElementsAre("END_DATA_BLOCK"));
    EXPECT_THAT(Values("DB_VK_LayoutTable.scl"), ElementsAre("END_DATA_BLOCK"));
    EXPECT_THAT(Values("DB_VK_SpeedTable.scl"), ElementsAre("END_DATA_BLOCK"));
    EXPECT_THAT(Values("DB_VK_DistanceTable.scl"), ElementsAre("END_DATA_BLOCK"));
}

TEST_F(SclExport, UnnamedDefinitionIsDeclaredAsReserve) {
    CSclFormat scl(p.doc, kDevices37);
    // The text is taken straight from the formatter, where lines end in a plain \n. The files are
    // read back as CRLF lines, so the carriage return is added on writing.
    const std::string text = scl.ParameterFile();
    EXPECT_NE(text.find("\t\tAutoSyncTab_0x13\t:BOOL;\t// Autosync Reserve\n"), std::string::npos);
    EXPECT_NE(text.find("\t\tLengthTab_0x13\t:BYTE;\t// Autosync Reserve\n"), std::string::npos);
    EXPECT_NE(text.find("\t\tLengthTab_0x11\t:BYTE;\t// Autosync Geschwindigkeit\n"),
              std::string::npos);
}

TEST_F(SclExport, SpeedEntriesFollowTheDeclaredByteCount) {
    struct Case {
        uint8_t byteCount;
        size_t entries;
    };
    SetBytes(2, std::vector<uint8_t>(240, 0x11));
    for (const Case c : {Case{32, 16}, Case{7, 3}, Case{240, 16}, Case{0, 0}}) {
        {
            auto m = p.doc.LockModel();
            m.glob().tables[2].byteCount = c.byteCount;
        }
        const uint32_t one[] = {3};
        const std::string text = CSclFormat(p.doc, one).SpeedFile();
        size_t lines = 0;
        for (size_t pos = text.find("SpeedHB := "); pos != std::string::npos;
             pos = text.find("SpeedHB := ", pos + 1))
            ++lines;
        EXPECT_EQ(lines, c.entries) << int{c.byteCount};
    }
}

// Every value line must address a declared block, row and device, so that the controller's
// tools compile the source; seven layout blocks and a long speed table included.
TEST(SclExportConsistency, ValueLinesAddressOnlyDeclaredElements) {
    ExportProject p(3, 7);
    {
        auto m = p.doc.LockModel();
        ASSERT_EQ(m.LayoutBlockCount(), 7);
        m.glob().tables[2].byteCount = 240;
        m.Table(2, 0, 0)->SetTableLength(240, kClassPlain);
    }
    const uint32_t list[] = {1, 2, 3, 0, 76};
    CSclFormat scl(p.doc, list);

    const std::string layout = scl.LayoutFile();
    std::map<int, std::pair<int, int>> declared;
    const std::regex decl(
        R"(\t\tBlock_(\d+)\t: ARRAY \[(\d+)\.\.(\d+)\] OF STRUCT\t//Index 0x(\w+))");
    for (std::sregex_iterator it(layout.begin(), layout.end(), decl), end; it != end; ++it) {
        const int b = std::stoi((*it)[1]);
        declared[b] = {std::stoi((*it)[2]), std::stoi((*it)[3])};
        EXPECT_EQ(std::stoi((*it)[4], nullptr, 16), 0x23 + b);
    }
    EXPECT_EQ(declared.size(), 7u);
    const std::regex use(R"(VK\[(\d+)\]\.Block_(\d+)\[(\d+)\])");
    size_t uses = 0;
    for (std::sregex_iterator it(layout.begin(), layout.end(), use), end; it != end; ++it, ++uses) {
        const int d = std::stoi((*it)[1]);
        const int b = std::stoi((*it)[2]);
        const int j = std::stoi((*it)[3]);
        EXPECT_TRUE(d >= 1 && d <= 75);
        ASSERT_TRUE(declared.count(b)) << b;
        EXPECT_GE(j, declared[b].first);
        EXPECT_LE(j, declared[b].second);
    }
    EXPECT_EQ(uses, 3u * 7 * 15 * 18);

    const std::string speed = scl.SpeedFile();
    const std::regex fold(R"(VK\[(\d+)\]\.ST_Fold\[(\d+)\])");
    for (std::sregex_iterator it(speed.begin(), speed.end(), fold), end; it != end; ++it)
        EXPECT_LE(std::stoi((*it)[2]), 15);
    EXPECT_EQ(scl.ParameterFile().find("VK[0]"), std::string::npos);
    EXPECT_EQ(scl.ParameterFile().find("VK[76]"), std::string::npos);
}

TEST_F(SclExport, FileThatCannotBeCreatedIsReportedAndTheOthersAreWritten) {
    // A plain file takes the place of the output folder, so none of the four sources can be
    // created. Each is still tried and reported on its own, "Done" closes the output all the same,
    // and only the return value tells the caller of the failure.
    testing::WriteFileBytes(p.SclDir(), "not a folder");
    EXPECT_FALSE(ExportPlcSource(p.doc, kDevices37));
    EXPECT_THAT(p.Lines(), ElementsAre("Error creating DB_VK_ParamTableVK.scl !",
                                       "Error creating DB_VK_LayoutTable.scl !",
                                       "Error creating DB_VK_SpeedTable.scl !",
                                       "Error creating DB_VK_DistanceTable.scl !", "Done"));
}

}  // namespace
}  // namespace trovana
