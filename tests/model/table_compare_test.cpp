// Comparing a project table with a device's copy value by value (layout blocks by segment and
// field, the parameter table by its fields, other tables by value type), choosing the tables of a
// comparison, and taking a device's copy into the project.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "model/param_tab.h"
#include "model/table_compare.h"
#include "test_support.h"

namespace trovana {
namespace {

// CompareTableValues returns equal values too; this keeps the differing ones in their original
// order, so expectations can be matched by index.
std::vector<ComparedValue> Differing(const std::vector<ComparedValue>& all) {
    std::vector<ComparedValue> out;
    std::copy_if(all.begin(), all.end(), std::back_inserter(out),
                 [](const ComparedValue& v) { return v.differs; });
    return out;
}

// Counts upwards from first, so with the default start a byte's value equals its offset and an
// expected number can be worked out from its position.
std::vector<uint8_t> Bytes(size_t n, uint8_t first = 0) {
    std::vector<uint8_t> b(n);
    std::iota(b.begin(), b.end(), first);
    return b;
}

// One comparison with its inputs. The class decides how the bytes are split up, the type decides
// how a value of a plain table is read, and for a layout block the table number also sets where
// the segment count starts.
struct Case {
    const char* what;
    unsigned table;
    uint8_t type;
    int tableClass;
    std::vector<uint8_t> pc;
    std::vector<uint8_t> device;
    // The differing values: place, field, PC, device.
    std::vector<std::array<std::string, 4>> expected;
};

TEST(CompareTableValues, NamesEachDifferingValueAsTheEditorShowsIt) {
    const auto layout = Bytes(240);
    auto layoutChanged = layout;
    // The end position takes bytes 9 to 11 of a 16-byte row. In row 1 they hold 0x19, 0x1A, 0x1B,
    // which is 1645083; with 0x7F in front the value becomes 8329755. Table 22 continues the
    // numbering after the 15 rows of table 21, so its row 0 is segment 16 and its row 1 segment
    // 17.
    layoutChanged[16 + 9] = 0x7F;  // row 1: the high byte of the segment end
    layoutChanged[2] = 0x05;       // row 0: the flags
    auto param = std::vector<uint8_t>(188, 0);
    auto paramChanged = param;
    CPARAM_TAB_VOK(paramChanged).SetMaxVehicleType(3);
    // Couplings are indexed from 0 but shown from 1, so index 1 appears as "IKB 2". The temporary
    // view writes through to paramChanged.
    CPARAM_TAB_VOK(paramChanged).SetCoupling(1, {9, 0, 0, 0});
    // The same four bytes serve several types: FF FE is 65534 unsigned and -2 signed, and 01 00 is
    // 256 with the high byte first but 1 with the low byte first. In the longer copy, bytes 4 and
    // 5 form value 2, while the leftover byte is listed under its byte offset 6.
    const std::vector<uint8_t> words{0x01, 0x00, 0xFF, 0xFE};
    const std::vector<Case> cases = {
        {"equal tables", 5, 4, kClassPlain, words, words, {}},
        {"a big-endian word",
         5,
         4,
         kClassPlain,
         words,
         {0x01, 0x00, 0x00, 0x02},
         {{"Index 1", "Wert", "65534", "2"}}},
        {"a signed word",
         5,
         5,
         kClassPlain,
         words,
         {0x01, 0x00, 0x00, 0x02},
         {{"Index 1", "Wert", "-2", "2"}}},
        {"a little-endian word",
         5,
         6,
         kClassPlain,
         words,
         {0x02, 0x00, 0xFF, 0xFE},
         {{"Index 0", "Wert", "1", "2"}}},
        {"a longer device copy",
         5,
         4,
         kClassPlain,
         words,
         {0x01, 0x00, 0xFF, 0xFE, 0x00, 0x07, 0x09},
         {{"", "Länge", "4", "7"},
          {"Index 2", "Wert", "-", "7"},
          {"Index 6", "Byte", "-", "0x09"}}},
        {"an untyped table byte by byte",
         9,
         0,
         kClassPlain,
         {1, 2},
         {1, 3},
         {{"Index 1", "Wert", "0x02", "0x03"}}},
        {"a layout block of the second place",
         22,
         1,
         kClassLayout,
         layout,
         layoutChanged,
         {{"Segment 16", "Flg", "02h", "05h"}, {"Segment 17", "Ende", "1645083", "8329755"}}},
        {"the parameter table",
         0,
         12,
         kClassParam,
         param,
         paramChanged,
         {{"", "Max. Fz.-Typ", "0", "3"}, {"IKB 2", "IKB Adr.", "0", "9"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto diff =
            Differing(CompareTableValues(c.table, c.type, c.tableClass, c.pc, c.device));
        // A wrong count must stop the test here, because the loop indexes both lists by the same
        // i.
        ASSERT_EQ(diff.size(), c.expected.size());
        for (size_t i = 0; i < diff.size(); ++i) {
            EXPECT_EQ(diff[i].place, c.expected[i][0]);
            EXPECT_EQ(diff[i].field, c.expected[i][1]);
            EXPECT_EQ(diff[i].pc, c.expected[i][2]);
            EXPECT_EQ(diff[i].device, c.expected[i][3]);
        }
    }
}

TEST(CompareTableValues, ShowsEveryValueOfBothSides) {
    // A layout block shows 14 fields for each of its 15 rows, the parameter table every field.
    const auto layout = Bytes(240);
    // The exact product also shows that equal lengths add no length entry to the list.
    EXPECT_EQ(CompareTableValues(21, 1, kClassLayout, layout, layout).size(), 15u * 14u);
    const std::vector<uint8_t> param(188, 0);
    // The sum is 182. Its last two terms are four values for each of 16 modules and 20 couplings.
    EXPECT_EQ(CompareTableValues(0, 12, kClassParam, param, param).size(),
              1u + 32u + 5u + 16u * 4u + 20u * 4u);
    // An empty device copy: every PC value against nothing.
    const auto values = CompareTableValues(5, 4, kClassPlain, Bytes(6), {});
    // Six bytes of type 4 make three words, and the length entry in front brings the list to four.
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[0].field, "Länge");
    for (const ComparedValue& v : values)
        EXPECT_TRUE(v.differs);
    EXPECT_EQ(values[3].device, "-");
}

class ProjectCompareTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testing::LoadGermanTexts());
        doc.SetConsole(&console);
        ASSERT_TRUE(doc.CreateAllTables());
        auto m = doc.LockModel();
        m.glob().maxDevice = 2;
        m.glob().maxVehicleType = 1;
        m.glob().layoutBlocks = 2;
        m.glob().tables[0] = {"Vok-Parameter", 1, 188, 12, 0, 0};
        m.glob().tables[5] = {"Abstand", 1, 8, 4, 0, 0};
        m.glob().tables[21] = {"Anlage 1", 1, 240, 1, 0, 0};
        m.glob().tables[29] = {"Fahren", 1, 4, 2, 0, 0};
        for (uint16_t n :
             {CatalogueNumber(0, 2, 0), CatalogueNumber(5, 0, 0), CatalogueNumber(21, 2, 0),
              CatalogueNumber(29, 0, 0), CatalogueNumber(29, 0, 1)}) {
            CTabPrj* t = m.Table(n);
            const CatalogueKey k = SplitCatalogueNumber(n);
            t->SetTableLength(m.glob().tables[k.table].byteCount, m.TableClass(n));
            t->mode = kModeUsed;
        }
        doc.RecalcPcCrc(m, 0, true);
        doc.ClearModified();
    }

    CollectingConsole console;
    CTrovana3Doc doc;
};

TEST_F(ProjectCompareTest, ChoosesTheUsedTablesOfTheDeviceOrTheNamedOnes) {
    auto m = doc.LockModel();
    const std::vector<uint16_t> all{CatalogueNumber(0, 2, 0), CatalogueNumber(5, 0, 0),
                                    CatalogueNumber(21, 2, 0), CatalogueNumber(29, 0, 0),
                                    CatalogueNumber(29, 0, 1)};
    EXPECT_EQ(TablesToCompare(m, 2, {}), all);
    // Device 1 uses no table of its own.
    EXPECT_EQ(TablesToCompare(m, 1, {}), (std::vector<uint16_t>{all[1], all[3], all[4]}));
    // A named table is read whatever its mode; a vehicle-type table for every vehicle type.
    const unsigned named[] = {29, 6};
    // The result comes in catalogue order, not in the order of the names: table 6 precedes table
    // 29 although it was named second.
    EXPECT_EQ(TablesToCompare(m, 2, named),
              (std::vector<uint16_t>{CatalogueNumber(6, 0, 0), all[3], all[4]}));
}

TEST_F(ProjectCompareTest, ComparesWithoutChangingTheProject) {
    const uint16_t n = CatalogueNumber(5, 0, 0);
    auto m = doc.LockModel();
    const uint16_t crc = m.Table(n)->pcCrc;
    const TableComparison same = CompareWithProject(m, n, std::vector<uint8_t>(8, 0));
    EXPECT_EQ(same.outcome, CompareOutcome::Equal);
    EXPECT_EQ(same.name, "Abstand");
    // The fourth byte is the low byte of the second big-endian word, so one changed byte counts as
    // one differing value.
    const TableComparison other =
        CompareWithProject(m, n, std::vector<uint8_t>{0, 0, 0, 1, 0, 0, 0, 0});
    EXPECT_EQ(other.outcome, CompareOutcome::Differs);
    EXPECT_EQ(other.DifferingCount(), 1u);
    // A missing copy is passed as nullopt together with the reason. It is a different outcome from
    // a copy that was read and differs.
    const TableComparison none = CompareWithProject(m, n, std::nullopt, "no reply");
    EXPECT_EQ(none.outcome, CompareOutcome::NotReadable);
    EXPECT_EQ(none.reason, "no reply");
    EXPECT_EQ(m.Table(n)->pcCrc, crc);
    EXPECT_FALSE(doc.IsModified());
}

// A layout block takes exactly 240 bytes and a parameter table exactly 188. A plain table refuses
// 0 and 241 bytes but accepts 10 although its definition says 8, so the limit comes from the class
// and not from the defined length. A refusal changes neither the data nor the modified flag.
TEST_F(ProjectCompareTest, TakesTheDeviceCopyOnlyWhenItFitsTheTable) {
    const uint16_t plain = CatalogueNumber(5, 0, 0);
    const uint16_t layout = CatalogueNumber(21, 2, 0);
    const uint16_t param = CatalogueNumber(0, 2, 0);
    auto m = doc.LockModel();
    const uint16_t before = m.Table(plain)->pcCrc;
    // Lengths that the table's class cannot hold leave it as it was.
    EXPECT_EQ(AdoptDeviceTable(m, layout, Bytes(200)), AdoptResult::LengthRefused);
    EXPECT_EQ(AdoptDeviceTable(m, param, Bytes(187)), AdoptResult::LengthRefused);
    EXPECT_EQ(AdoptDeviceTable(m, plain, Bytes(241)), AdoptResult::LengthRefused);
    EXPECT_EQ(AdoptDeviceTable(m, plain, {}), AdoptResult::LengthRefused);
    EXPECT_EQ(m.Table(plain)->Length(), 8);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(m.Table(plain)->mode & kModeDownload);

    const auto device = Bytes(10, 1);
    ASSERT_EQ(AdoptDeviceTable(m, plain, device), AdoptResult::Adopted);
    const CTabPrj* t = m.Table(plain);
    // Passing both end iterators makes std::equal compare the lengths as well, so the table must
    // have grown from 8 to exactly 10 bytes.
    EXPECT_TRUE(std::equal(device.begin(), device.end(), t->Data().begin(), t->Data().end()));
    EXPECT_NE(t->pcCrc, before);
    EXPECT_EQ(t->pcCrc, CTrovana3Doc::ComputeTableCrc(*t));
    EXPECT_TRUE(doc.IsModified());
    // Written back, so that the device stops reporting its change.
    EXPECT_TRUE(t->mode & kModeDownload);
    EXPECT_GT(t->retryCounter, 0);
    // Comparing with the same bytes again must find nothing, not even a length difference,
    // although the definition still says 8.
    EXPECT_EQ(CompareWithProject(m, plain, device).outcome, CompareOutcome::Equal);
    ASSERT_EQ(AdoptDeviceTable(m, layout, Bytes(240, 3)), AdoptResult::Adopted);
    EXPECT_EQ(m.Table(layout)->Data()[0], 3);
}

}  // namespace
}  // namespace trovana
