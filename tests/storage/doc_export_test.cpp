// The documentation export: device reports and table value lists.
#include "storage/doc_export.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "export_test_support.h"
#include "model/layout_edit.h"
#include "storage/layout_edit_load.h"

namespace trovana {
namespace {

using testing::CrlfLines;
using testing::DeviceRow;
using ::testing::ElementsAre;
using testing::ExportProject;
using ::testing::HasSubstr;
using testing::ReadFileBytes;

// Mode given to the tables whose value lists the tests expect. It is written to the global table
// entry and to the table itself, and one test later changes only the table's copy.
constexpr uint8_t kAutosync = kModeUsed | kModeAutosync;

// Hits may overlap, since each search resumes one character after the last hit: "aaa" holds "aa"
// twice. The report lines counted here cannot overlap themselves, so for them this is the plain
// number of occurrences.
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1))
        ++n;
    return n;
}

// Device 1 of a small plant: four segments (the third on IKB coupling 5, the second on
// coupling 2 and power module 7), value lists of two simple tables and a vehicle-type table.
class DocExport : public ::testing::Test {
  protected:
    DocExport() {
        p.SetRow(1, 1, {11, 1, 499, 0, 0, 0, 2, 0});
        p.SetRow(1, 2, {12, 500, 999, 0, 1, 0, 3, 0});
        p.SetRow(1, 3, {12, 1000, 4999, 0x01, 2, 0, 4, 0});
        p.SetRow(1, 4, {14, 5000, 6999, 0, 3, 0, 0, 0});
        {
            auto m = p.doc.LockModel();
            auto r3 = p.Row(m, 1, 3);
            r3[3] = 1;           // H
            r3[4] = 3 | 1 << 4;  // Vf 3, Vh 1, Vd 0
            r3[5] = 0 | 2 << 4;  // A 0, D 2
            CPARAM_TAB_VOK image = p.Param(m, 1);
            image.SetFirstIkbAddress(17);
            image.SetPowerModuleOffset(100);
            image.SetTypeCode(5);
            image.SetCoupling(1, {41, 2, 0, 99});
            image.SetCoupling(4, {44, 3, 2, 6});
            image.SetModule(6, {3, 0x1A, 2, 0x0F});
            m.Table(21, 1, 0)->pcCrc = 0x1A2B;
            m.Table(0, 1, 0)->pcCrc = 0x00C4;

            Define(m, 2, "Geschwindigkeit", 4, 21);
            Define(m, 5, "Abstand", 3, 2);
            Define(m, 8, "Weg/Zeit", 2, 1);
            Define(m, 30, "Fz\\Typ", 2, 2);
            m.glob().tables[3] = {"", kAutosync, 4, 2, 0, 0};
        }
        p.WriteTableFile("00_02_00.tab", 5,
                         {0, 100, 1, 44, 255, 255, 0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 7});
        p.WriteTextFile("00_02_00.txd", "#x\r\n#y\r\n\r\n4\r\n21\r\nlangsam\r\nschnell\r\n");
        p.WriteTableFile("00_05_00.tab", 5, {255, 127});
        p.WriteTableFile("00_08_00.tab", 5, {9});
        p.WriteTextFile("00_08_00.txd", "#x\r\n\r\n2\r\n1\r\n");
        p.WriteTableFile("00_30_00.tab", 5, {1, 2});
        p.WriteTableFile("00_30_02.tab", 5, {3, 4});
        p.WriteTextFile("Vok_01.TXa",
                        "#c\r\n#Saved: x\r\n\r\n1:[Einfahrt][1][11][1][499]\r\n"
                        "2:[Bogen][2][12][500][999]\r\n3:[Weiche][3][13][1000][4999]\r\n");
    }
    static void Define(ModelAccess& m, unsigned t, const std::string& name, uint8_t type,
                       uint8_t bytes) {
        m.glob().tables[t] = {name, kAutosync, bytes, type, 0, 0};
        m.Table(t, 0, 0)->mode = kAutosync;
    }
    std::string DocFile(const std::filesystem::path& name) {
        return ReadFileBytes(p.DocDir() / name);
    }
    ExportProject p{3};
};

// 255 ends the device list; entries after it are not reported. A list may also simply stop, as {1,
// 3} does in other tests.
const uint32_t kDevice1[] = {1, 255};

TEST_F(DocExport, ReportAndValueListsEqualTheGoldenFiles) {
    ASSERT_TRUE(ExportDocumentation(p.doc, kDevice1, false));
    for (const char* name : {"VokGlobalDocu.txt", "02 Geschwindigkeit.txt", "05 Abstand.txt"})
        testing::ExpectGolden(DocFile(name), name);
    // The returned lines are not needed. The call is made for its own check, which fails on a line
    // feed without a carriage return.
    CrlfLines(DocFile("VokGlobalDocu.txt"));
}

TEST_F(DocExport, SegmentColumnsForCouplingAndPowerModule) {
    ASSERT_TRUE(ExportDocumentation(p.doc, kDevice1, false));
    const auto lines = CrlfLines(DocFile("VokGlobalDocu.txt"));
    // Returns the first line with this prefix. Coupling and module rows also begin with a number
    // in brackets, so the segment rows have to come first in the report for this to find them. No
    // match gives an empty string, which then shows up as a readable mismatch.
    const auto line = [&](const std::string& start) {
        for (const auto& l : lines)
            if (l.rfind(start, 0) == 0) return l;
        return std::string();
    };
    // The column after the colon is end minus begin, 999 - 500 = 499, without counting the end
    // point itself. Next come the coupling, the power module and the description.
    EXPECT_EQ(line("[ 2]"),
              "[ 2]     12    500    999  0  0  0  0  0  0 00h  1  0  3  0 :"
              "   499   2   7   [Bogen]");
    EXPECT_EQ(line("[ 3]"),
              "[ 3]     12   1000   4999  1  2  0  3  1  0 01h  2  0  4  0 :"
              "  3999   5       [Weiche]");
    // A segment without coupling, module or description keeps its columns as blanks and ends in
    // empty brackets.
    EXPECT_EQ(line("[ 4]"),
              "[ 4]     14   5000   6999  0  0  0  0  0  0 00h  3  0  0  0 :"
              "  1999           []");
    // Module index 6 is printed as 7, and 103 is the offset 100 plus the module's own 3.
    EXPECT_THAT(lines, ::testing::Contains("[ 7] (103)    3  1Ah   2  0Fh"));
    EXPECT_THAT(lines, ::testing::Contains("[ 5]    44     3       2   6"));
}

TEST_F(DocExport, CombinedFileGrowsWithEveryExport) {
    const uint32_t two[] = {1, 3};
    ASSERT_TRUE(ExportDocumentation(p.doc, two, false));
    ASSERT_TRUE(ExportDocumentation(p.doc, two, false));
    const std::string text = DocFile("VokGlobalDocu.txt");
    // Two devices in each of two exports give four headings, so a combined export appends to what
    // is there instead of starting over.
    EXPECT_EQ(Count(text, "#Konfiguration VOK System\r\n"), 4u);
    EXPECT_EQ(Count(text, "#Konfiguration Vok : 3\r\n"), 2u);
    EXPECT_EQ(Count(text, "--- Ready ---\r\n"), 4u);
    EXPECT_FALSE(std::filesystem::exists(p.DocDir() / "Vok_01.txt"));
}

TEST_F(DocExport, ListStartingWith255WritesOnlyTheValueLists) {
    const uint32_t none[] = {255, 1};
    ASSERT_TRUE(ExportDocumentation(p.doc, none, false));
    EXPECT_TRUE(std::filesystem::exists(p.DocDir() / "VokGlobalDocu.txt"));
    // The combined file is created even though no device is reported, and stays empty because the
    // 1 stands behind the 255.
    EXPECT_EQ(DocFile("VokGlobalDocu.txt"), "");
    EXPECT_TRUE(std::filesystem::exists(p.DocDir() / "02 Geschwindigkeit.txt"));
}

TEST_F(DocExport, OneFilePerDeviceIsReplacedEachTime) {
    const uint32_t two[] = {1, 3};
    ASSERT_TRUE(ExportDocumentation(p.doc, two, true));
    ASSERT_TRUE(ExportDocumentation(p.doc, two, true));
    // Still one heading after two exports: separate device files are overwritten, unlike the
    // combined one.
    EXPECT_EQ(Count(DocFile("Vok_01.txt"), "#Konfiguration Vok : 1\r\n"), 1u);
    EXPECT_EQ(Count(DocFile("Vok_03.txt"), "#Konfiguration Vok : 3\r\n"), 1u);
    EXPECT_FALSE(std::filesystem::exists(p.DocDir() / "VokGlobalDocu.txt"));
}

TEST_F(DocExport, ReportThatCannotBeOpenedEndsTheExport) {
    // A directory with the report's name makes opening it as a file fail, whatever rights the test
    // runs with. Creating it also creates the Doc folder.
    std::filesystem::create_directories(p.DocDir() / "Vok_01.txt");
    const uint32_t two[] = {1, 3};
    EXPECT_FALSE(ExportDocumentation(p.doc, two, true));
    EXPECT_THAT(p.Lines(),
                ::testing::Contains("Can't open " + (p.DocDir() / "Vok_01.txt").string()));
    // Device 3 comes after the failure, so its missing file shows that the export stopped at
    // device 1 and did not skip it.
    EXPECT_FALSE(std::filesystem::exists(p.DocDir() / "Vok_03.txt"));

    std::filesystem::create_directories(p.DocDir() / "VokGlobalDocu.txt");
    // Drops the message of the first export, since the check below expects exactly one line.
    // Removing the value list beforehand makes sure that a list found afterwards could only come
    // from this second export.
    p.console.Clear();
    std::filesystem::remove(p.DocDir() / "02 Geschwindigkeit.txt");
    EXPECT_FALSE(ExportDocumentation(p.doc, two, false));
    EXPECT_THAT(p.Lines(),
                ElementsAre("Can't open " + (p.DocDir() / "VokGlobalDocu.txt").string()));
    EXPECT_FALSE(std::filesystem::exists(p.DocDir() / "02 Geschwindigkeit.txt"));
}

TEST_F(DocExport, ValueListsOnlyForAutosyncTablesWithAName) {
    ASSERT_TRUE(ExportDocumentation(p.doc, kDevice1, false));
    // Path separators in a table name stay inside the folder.
    EXPECT_EQ(CrlfLines(DocFile("08 Weg_Zeit.txt")).back(), "         9\t");
    EXPECT_EQ(CrlfLines(DocFile("30 Fz_Typ/FrzTyp_00.txt")).back(), "        2");
    EXPECT_EQ(CrlfLines(DocFile("30 Fz_Typ/FrzTyp_02.txt")).back(), "        4");
    EXPECT_FALSE(std::filesystem::exists(p.DocDir() / "30 Fz_Typ" / "FrzTyp_01.txt"));
    EXPECT_FALSE(std::filesystem::exists(p.DocDir() / "03 .txt"));

    struct Case {
        uint8_t mode;
        uint32_t autoSyncUp;
    };
    // The first case has the right mode but autoSyncUp set; the others leave autoSyncUp at 0 and
    // vary the mode. Each one alone must suppress the list of table 2.
    for (const Case c : {Case{kAutosync, 1}, Case{0x11, 0}, Case{0x07, 0}, Case{kModeUsed, 0}}) {
        // Lists from the previous export would otherwise still lie there and make the check for a
        // missing file fail.
        std::filesystem::remove_all(p.DocDir());
        {
            auto m = p.doc.LockModel();
            m.Table(2, 0, 0)->mode = c.mode;
            m.Table(2, 0, 0)->autoSyncUp = c.autoSyncUp;
        }
        ASSERT_TRUE(ExportDocumentation(p.doc, kDevice1, false));
        EXPECT_FALSE(std::filesystem::exists(p.DocDir() / "02 Geschwindigkeit.txt")) << int{c.mode};
        // Table 5 is unchanged, so its list proves that the export ran and left out just the one
        // table.
        EXPECT_TRUE(std::filesystem::exists(p.DocDir() / "05 Abstand.txt"));
    }
}

TEST(TableValues, GroupingBySizeOrderAndSign) {
    // Seven bytes do not divide by two or three, so the wider types also show that leftover bytes
    // are dropped: type 4 gives three values and ignores the 0x04.
    const std::vector<uint8_t> b = {0xFF, 0xFE, 0x80, 0x01, 0x02, 0x03, 0x04};
    struct Case {
        uint8_t type;
        std::vector<int64_t> values;
    };
    // Even types are unsigned and the odd type after each is its signed twin. Types 2 and 3 take
    // one byte, 4 to 7 two and 8 to 11 three. In 4, 5, 8 and 9 the high byte comes first, in the
    // others the low byte: FF FE is 0xFFFE for type 4, but 0xFEFF for type 6 and -257 for type 7.
    // Other types give no values.
    const Case cases[] = {
        {2, {255, 254, 128, 1, 2, 3, 4}},
        {3, {-1, -2, -128, 1, 2, 3, 4}},
        {4, {0xFFFE, 0x8001, 0x0203}},
        {5, {-2, -32767, 0x0203}},
        {6, {0xFEFF, 0x0180, 0x0302}},
        {7, {-257, 0x0180, 0x0302}},
        {8, {0xFFFE80, 0x010203}},
        {9, {-384, 0x010203}},
        {10, {0x80FEFF, 0x030201}},
        {11, {-8323329, 0x030201}},
        {0, {}},
        {1, {}},
        {12, {}},
        {13, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TableValues(b, c.type), c.values) << int{c.type};
}

TEST(TableValues, TableFileLinesAndFields) {
    testing::TempDir dir;
    const auto file = dir.Path() / "t.tab";
    testing::WriteFileBytes(file,
                            "#20:[1]\r\n 20:[2]\r\n13:[3]\r\n20:\r\n21:[4][-1][300][ 7x][]\r\n"
                            "099:[5]\n20x:[6]\r\n");
    EXPECT_EQ(*ReadTableFileBytes(file), (std::vector<uint8_t>{4, 255, 44, 7, 0, 5, 6}));
    EXPECT_FALSE(ReadTableFileBytes(dir.Path() / "missing.tab"));

    std::string big;
    for (int line = 20; line < 40; ++line) {
        big += std::to_string(line) + ":";
        for (int i = 0; i < 16; ++i)
            big += "[1]";
        big += "\r\n";
    }
    testing::WriteFileBytes(file, big);
    EXPECT_EQ(ReadTableFileBytes(file)->size(), 240u);
}

TEST_F(DocExport, BuildingTheLayoutModelReadsTheDescriptionsAgain) {
    LoadLayoutEdit(p.doc, 1);
    {
        auto m = p.doc.LockModel();
        ASSERT_NE(m.segmentTexts().Find(1), nullptr);
        EXPECT_EQ(m.segmentTexts().Find(1)->TextOf(13), "Weiche");
        m.segmentTexts().Find(1)->Put({"neu", 99, 4, 0, 0});
    }
    LoadLayoutEdit(p.doc, 1);
    {
        auto m = p.doc.LockModel();
        EXPECT_EQ(m.segmentTexts().Sets().size(), 1u);
        EXPECT_EQ(m.segmentTexts().Find(1)->TextOf(99), "");
    }
    LoadLayoutEdit(p.doc, 2);  // no description file: an empty set
    auto m = p.doc.LockModel();
    ASSERT_NE(m.segmentTexts().Find(2), nullptr);
    EXPECT_TRUE(m.segmentTexts().Find(2)->Records().empty());
}

TEST_F(DocExport, SharedLayoutModelAndDescriptionsStayUntouched) {
    LoadLayoutEdit(p.doc, 2);
    CAnlageTabelleEdit before;
    {
        auto m = p.doc.LockModel();
        SetLayoutField(m.layoutEdit(), 5, kColBegin, 777);
        m.segmentTexts().Replace(std::make_unique<CAnlTabSegmTextObj>(1));
        m.segmentTexts().Find(1)->Put({"nicht gespeichert", 12, 3, 0, 0});
        before = m.layoutEdit();
    }

    const uint32_t two[] = {1, 3};
    ASSERT_TRUE(ExportDocumentation(p.doc, two, false));
    {
        auto m = p.doc.LockModel();
        EXPECT_EQ(m.layoutEdit().device, 2);
        EXPECT_EQ(m.layoutEdit().rows[5].begin, 777u);
        EXPECT_EQ(m.layoutEdit().param, before.param);
        ASSERT_NE(m.segmentTexts().Find(1), nullptr);
        EXPECT_EQ(m.segmentTexts().Find(1)->TextOf(12), "nicht gespeichert");
        EXPECT_EQ(m.segmentTexts().Find(3), nullptr);
    }
    EXPECT_THAT(DocFile("VokGlobalDocu.txt"), ::testing::Not(HasSubstr("nicht gespeichert")));
}

// The report shows the parameter table's values; the device record is not adopted from it.
TEST_F(DocExport, ExportChangesNoDeviceRecord) {
    CVokPrj before;
    {
        auto m = p.doc.LockModel();
        before = *m.Vok(1);
    }
    ASSERT_TRUE(ExportDocumentation(p.doc, kDevice1, false));
    auto m = p.doc.LockModel();
    // The parameter table holds 17. If the record held 17 as well, the comparisons below would
    // pass even when the export had copied the value over.
    ASSERT_NE(before.firstIkbAddress, 17);
    EXPECT_EQ(m.Vok(1)->firstIkbAddress, before.firstIkbAddress);
    EXPECT_EQ(m.Vok(1)->powerModuleOffset, before.powerModuleOffset);
    EXPECT_EQ(m.Vok(1)->typeCode, before.typeCode);
    EXPECT_FALSE(p.doc.IsModified());
}

}  // namespace
}  // namespace trovana
