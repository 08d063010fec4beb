// Pasting a copied table: the refusals (same table, another type, another length by definition
// or by what the tables hold now) and the copies by type.
#include <gtest/gtest.h>

#include <numeric>

#include "model/param_tab.h"
#include "model/table_paste.h"
#include "test_support.h"

namespace trovana {
namespace {

class TablePasteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testing::LoadGermanTexts());
        doc.SetConsole(&console);
        ASSERT_TRUE(doc.CreateAllTables());
        auto m = doc.LockModel();
        m.glob().maxDevice = 3;
        // Four layout blocks: table 25 has the layout type but is held as a plain table.
        m.glob().layoutBlocks = 4;
        m.glob().tables[0] = {"Vok-Parameter", 5, 188, 12, 0, 0};
        m.glob().tables[5] = {"Abstand", 5, 32, 4, 0, 0};
        m.glob().tables[8] = {"Kopie", 5, 32, 4, 0, 0};
        m.glob().tables[9] = {"Andere Art", 5, 32, 6, 0, 0};
        m.glob().tables[10] = {"Kürzer", 5, 30, 4, 0, 0};
        m.glob().tables[21] = {"Anlage 1", 5, 240, 1, 0, 0};
        m.glob().tables[28] = {"Speed", 5, 32, 4, 0, 0};
        m.glob().tables[25] = {"Anlage 5", 5, 240, 1, 0, 0};
        for (unsigned n = 1; n <= 899; ++n) {
            CTabPrj* t = m.Table(n);
            const CatalogueKey k = SplitCatalogueNumber(n);
            t->SetTableLength(m.glob().tables[k.table].byteCount, m.TableClass(n));
            t->mode = kModeUsed;
        }
        Fill(*m.Table(5, 0, 0), 1);
        Fill(*m.Table(21, 1, 0), 7);
        Fill(*m.Table(0, 1, 0), 3);
    }
    static void Fill(CTabPrj& t, uint8_t start) {
        auto d = t.Data();
        std::iota(d.begin(), d.end(), start);
    }
    PasteResult Paste(unsigned t, unsigned d, unsigned f, unsigned tt, unsigned td, unsigned tf) {
        const CopiedTable from{CatalogueNumber(t, d, f), t, d, f};
        auto m = doc.LockModel();
        return PasteTable(m, from, CatalogueNumber(tt, td, tf), tt);
    }
    std::vector<uint8_t> Bytes(unsigned t, unsigned d, unsigned f) {
        auto m = doc.LockModel();
        const auto data = m.Table(t, d, f)->Data();
        return {data.begin(), data.end()};
    }
    CollectingConsole console;
    CTrovana3Doc doc;
};

TEST_F(TablePasteTest, Refusals) {
    EXPECT_EQ(Paste(5, 0, 0, 5, 2, 0), PasteResult::SameTable);  // global tables have one instance
    EXPECT_EQ(Paste(5, 0, 0, 9, 0, 0), PasteResult::TypesDiffer);
    EXPECT_EQ(Paste(5, 0, 0, 10, 0, 0), PasteResult::LengthsDiffer);
    EXPECT_EQ(Paste(21, 1, 0, 5, 0, 0), PasteResult::TypesDiffer);
    EXPECT_TRUE(console.Texts().empty());
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(TablePasteTest, AShorterTableHeldNowIsNotReadPastItsEnd) {
    {
        // A device sent 30 of the 32 bytes the definition names.
        auto m = doc.LockModel();
        ASSERT_EQ(m.Table(5, 0, 0)->SetTableLength(30, kClassPlain), 30);
    }
    const auto before = Bytes(8, 0, 0);
    EXPECT_EQ(Paste(5, 0, 0, 8, 0, 0), PasteResult::LengthsDiffer);
    EXPECT_EQ(Bytes(8, 0, 0), before);
    // ... nor written past the end of a shorter target.
    EXPECT_EQ(Paste(8, 0, 0, 5, 0, 0), PasteResult::LengthsDiffer);
}

TEST_F(TablePasteTest, AGlobalTableOntoADeviceTableCopiesTheDataAndItsChecksum) {
    EXPECT_EQ(Paste(5, 0, 0, 28, 2, 0), PasteResult::Copied);
    EXPECT_EQ(Bytes(28, 2, 0), Bytes(5, 0, 0));
    auto m = doc.LockModel();
    const CTabPrj* target = m.Table(28, 2, 0);
    EXPECT_EQ(target->pcCrc, CTrovana3Doc::ComputeTableCrc(*target));
    EXPECT_EQ(m.crcStore().Get(2, 28), target->pcCrc);
    EXPECT_EQ(console.Texts(),
              std::vector<std::string>{"Tabelle [622: Vok 2, Index 28]: Crc changed"});
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(TablePasteTest, LayoutBlocksCopyTheirRowsAndParameterTablesTheirRecord) {
    EXPECT_EQ(Paste(21, 1, 0, 21, 3, 0), PasteResult::Copied);
    EXPECT_EQ(Bytes(21, 3, 0), Bytes(21, 1, 0));
    // Table 25 is a layout block by type, held as plain bytes: the rows both hold are copied.
    EXPECT_EQ(Paste(21, 1, 0, 25, 2, 0), PasteResult::Copied);
    EXPECT_EQ(Bytes(25, 2, 0), Bytes(21, 1, 0));
    EXPECT_EQ(Paste(0, 1, 0, 0, 2, 0), PasteResult::Copied);
    EXPECT_EQ(Bytes(0, 2, 0), Bytes(0, 1, 0));
}

}  // namespace
}  // namespace trovana
