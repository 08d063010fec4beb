// The parameter table editor's core: values as text by type and back, the display mode switch,
// what the editor copies out when it opens and what OK writes back.
#include <gtest/gtest.h>

#include "model/table_editing.h"
#include "model/value_codec.h"
#include "test_support.h"

namespace trovana {
namespace {

using Bytes = std::vector<uint8_t>;

// The type fixes width, sign and byte order: types 4 to 7 take two bytes and 8 to 11 three, with
// the low byte first in 6, 7, 10 and 11. Hexadecimal text shows the value and not the storage
// order, so 12 34 of type 6 reads 0x3412, or 13330. Negative values appear as their bit pattern in
// the type's width.
TEST(ValueCodec, TextsByTypeInBothModes) {
    const struct {
        uint8_t type;
        Bytes bytes;
        const char* decimal;
        const char* hex;
    } cases[] = {
        {2, {0xFF}, "255", "0xFF"},
        {3, {0xFF}, "-1", "0xFF"},
        {1, {0x0A}, "10", "0x0A"},
        {4, {0x12, 0x34}, "4660", "0x1234"},
        {5, {0xFF, 0xFE}, "-2", "0xFFFE"},
        {6, {0x12, 0x34}, "13330", "0x3412"},
        {7, {0x00, 0x80}, "-32768", "0x8000"},
        {8, {0x01, 0x02, 0x03}, "66051", "0x010203"},
        {9, {0xFF, 0xFF, 0xFE}, "-2", "0xFFFFFE"},
        {10, {0x01, 0x02, 0x03}, "197121", "0x030201"},
        {11, {0xFE, 0xFF, 0xFF}, "-2", "0xFFFFFE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        EXPECT_EQ(ValueText(c.type, c.bytes, false), c.decimal);
        EXPECT_EQ(ValueText(c.type, c.bytes, true), c.hex);
        // Either text stores the same bytes again.
        for (bool hex : {false, true}) {
            Bytes back(c.bytes.size(), 0);
            // CellValue turns the text back into a number and StoreValue lays it out in the type's
            // byte order; the zeroed buffer exposes a byte that was not written.
            StoreValue(c.type, CellValue(c.type, ValueText(c.type, c.bytes, hex), hex), back);
            EXPECT_EQ(back, c.bytes);
        }
    }
}

TEST(ValueCodec, RowsAreWholeValues) {
    const Bytes table(32, 0x11);
    EXPECT_EQ(ValueTexts(4, table, false).size(), 16u);
    EXPECT_EQ(ValueTexts(8, Bytes(8, 0), false).size(), 2u);  // the last two bytes make no value
    EXPECT_TRUE(ValueTexts(0, table, false).empty());
}

// These conversions work on the text alone, so the type has to supply the sign bit: 0xFF is -1 for
// the one-byte type 3, and 0xFFFFFE is -2 for the three-byte type 9.
TEST(ValueCodec, SwitchingTheModeConvertsEachCell) {
    EXPECT_EQ(DecimalToHexText(3, "-1"), "0xFF");
    EXPECT_EQ(HexToDecimalText(3, "0xFF"), "-1");
    EXPECT_EQ(DecimalToHexText(4, "4660"), "0x1234");
    EXPECT_EQ(DecimalToHexText(4, "5"), "0x05");  // at least two digits, as many as needed
    EXPECT_EQ(HexToDecimalText(9, "0xFFFFFE"), "-2");
    EXPECT_EQ(DecimalToHexText(9, "-2"), "0xFFFFFE");
    EXPECT_EQ(HexToDecimalText(4, "ff"), "255");   // the "0x" may be missing
    EXPECT_EQ(HexToDecimalText(2, "0x1G7"), "1");  // digits up to the first other character
}

TEST(ValueCodec, TypedNumbersAreReducedToTheirType) {
    Bytes b{0};
    // 300 is 0x12C, and one byte keeps 0x2C, which is 44.
    StoreValue(2, CellValue(2, "300", false), b);
    EXPECT_EQ(b[0], 44);
    // Beyond the 32-bit range a typed number saturates instead of overflowing.
    EXPECT_EQ(ReadDecimalText("99999999999"), 2147483647);
    // Leading blanks are skipped and reading stops at the first character that is no digit. The
    // expected minimum is written as a subtraction because 2147483648 does not fit a 32-bit int
    // before it is negated.
    EXPECT_EQ(ReadDecimalText("  -99999999999x"), -2147483647 - 1);
    EXPECT_EQ(ReadDecimalText("12abc"), 12);
    EXPECT_EQ(ReadHexText("0x1FFFFFFFF"), 0xFFFFFFFFu);  // wraps in 32 bits
    Bytes table{1, 2, 3, 4, 5};
    // Five bytes hold two whole words, so the third text finds no room and is dropped.
    WriteValueTexts(4, {"0x0A0B", "0x0C0D", "0x0E0F"}, true, table);
    EXPECT_EQ(table, (Bytes{0x0A, 0x0B, 0x0C, 0x0D, 5}));  // the odd byte stays
}

class TableEditingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testing::LoadGermanTexts());
        doc.SetConsole(&console);
        ASSERT_TRUE(doc.CreateAllTables());
        auto m = doc.LockModel();
        m.glob().maxDevice = 2;
        m.glob().tables[5] = {"Abstand", 5, 32, 4, 2, 0};
        m.glob().tables[21] = {"Anlage 1", 5, 238, 1, 0, 0};
        m.location().projectDir = "/tmp/plant/Demo.vok";
        CTabPrj* t = m.Table(5, 0, 0);
        t->SetTableLength(30, kClassPlain);
        t->Data()[0] = 0x12;
        t->Data()[1] = 0x34;
        t->editorWidth = 400;
        t->editorHeight = 300;
        m.Table(21, 1, 0)->SetTableLength(240, kClassLayout);
        m.Table(21, 1, 0)->Data()[16] = 0x99;
        m.Table(0, 1, 0)->SetTableLength(188, kClassParam);
        m.Table(0, 1, 0)->Data()[187] = 0x77;
    }
    CollectingConsole console;
    CTrovana3Doc doc;
};

TEST_F(TableEditingTest, OpeningCorrectsTheLengthAndCopiesWhatIsShown) {
    auto m = doc.LockModel();
    EXPECT_EQ(OpenTableForEditing(m, 0, 4).result, EditorOpenResult::InvalidNumber);
    EXPECT_EQ(OpenTableForEditing(m, 900, 4).result, EditorOpenResult::InvalidNumber);

    // Number 80 is table 5. Opening lengthens the table in the project itself, which is why the
    // second call below reports Ready instead of Resized.
    const EditorTable e = OpenTableForEditing(m, 80, 4);
    EXPECT_EQ(e.result, EditorOpenResult::Resized);
    EXPECT_EQ(e.key.table, 5);
    EXPECT_EQ(e.name, "Abstand");
    EXPECT_EQ(e.headerBytes, 2u);
    ASSERT_EQ(e.shown.size(), 32u);
    EXPECT_EQ(e.shown[0], 0x12);  // the resize keeps what the table held
    EXPECT_EQ(e.shown[1], 0x34);
    EXPECT_EQ(e.stored, e.shown);
    EXPECT_EQ(e.geometry, (EditorGeometry{0, 0, 400, 300}));
    EXPECT_EQ(e.projectDir, std::filesystem::path("/tmp/plant/Demo.vok"));
    EXPECT_EQ(OpenTableForEditing(m, 80, 4).result, EditorOpenResult::Ready);

    // A layout block always holds 240 bytes: a definition of 238 cannot be met.
    const EditorTable layout = OpenTableForEditing(m, CatalogueNumber(21, 1, 0), 1);
    // A failed resize still delivers the block's 240 bytes, so the caller has data to show along
    // with this result.
    EXPECT_EQ(layout.result, EditorOpenResult::ResizeFailed);
    ASSERT_EQ(layout.shown.size(), 240u);
    EXPECT_EQ(layout.shown[16], 0x99);
    const EditorTable param = OpenTableForEditing(m, 1, 12);
    ASSERT_EQ(param.shown.size(), 188u);
    EXPECT_EQ(param.shown[187], 0x77);
}

TEST_F(TableEditingTest, WritingBackStoresTheValuesAndReportsTheChecksum) {
    {
        auto m = doc.LockModel();
        (void)OpenTableForEditing(m, 80, 4);
        // The 32 bytes left by opening the table hold 16 words, one text for each. 258 is 0x0102
        // and is stored high byte first as 01 02.
        std::vector<std::string> values(16, "0");
        values[0] = "258";
        ASSERT_TRUE(StoreEditorValues(m, 80, 4, values, false));
        EXPECT_EQ(m.Table(80)->Data()[0], 0x01);
        EXPECT_EQ(m.Table(80)->Data()[1], 0x02);
        EXPECT_EQ(m.Table(80)->pcCrc, CTrovana3Doc::ComputeTableCrc(*m.Table(80)));
        // Number 0 is refused with false and adds nothing to the console, where the single message
        // of the first store is expected.
        EXPECT_FALSE(StoreEditorValues(m, 0, 4, values, false));
    }
    EXPECT_EQ(console.Texts(),
              std::vector<std::string>{"Tabelle [80: Vok 0, Index 5]: Crc changed"});
    EXPECT_TRUE(doc.IsModified());

    // The layout block and the parameter table are shown only: their data stay.
    auto m = doc.LockModel();
    // Storing reports success for both tables although no byte is written, so a true result does
    // not mean that data changed. Had the zeros been taken, the two marker bytes would be gone.
    const std::vector<std::string> zeros(240, "0x00");
    ASSERT_TRUE(StoreEditorValues(m, CatalogueNumber(21, 1, 0), 1, zeros, true));
    EXPECT_EQ(m.Table(21, 1, 0)->Data()[16], 0x99);
    ASSERT_TRUE(StoreEditorValues(m, 1, 12, zeros, true));
    EXPECT_EQ(m.Table(0, 1, 0)->Data()[187], 0x77);
}

// The geometry is given as left, top, width and height. Storing the values the table already has
// leaves changed at 0; a difference raises it to 1 and updates the stored position and size.
TEST_F(TableEditingTest, AChangedWindowMakesTheNextSaveRewriteTheTable) {
    auto m = doc.LockModel();
    StoreEditorGeometry(m, 80, {0, 0, 400, 300});
    EXPECT_EQ(m.Table(80)->changed, 0u);
    StoreEditorGeometry(m, 80, {10, 20, 500, 300});
    EXPECT_EQ(m.Table(80)->changed, 1u);
    EXPECT_EQ(m.Table(80)->editorLeft, 10);
    EXPECT_EQ(m.Table(80)->editorWidth, 500);
}

}  // namespace
}  // namespace trovana
