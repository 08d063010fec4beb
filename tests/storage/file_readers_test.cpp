// The readers of the main project file, "GlobPrj.inf", the device records and the table files
// on the edge cases of their formats.
#include <gtest/gtest.h>

#include "storage/fingerprints.h"
#include "storage/project_files.h"
#include "storage_fixture.h"
#include "test_support.h"

namespace trovana {
namespace {

namespace fs = std::filesystem;
using testing::HasLineContaining;
using testing::ReadFileBytes;
using testing::WriteFileBytes;

// Put writes this in front of each body. The header ends its lines with CR LF and the bodies use a
// bare LF, so these files mix both line ends.
constexpr const char* kHeader =
    "#Copyright\r\n#Konfiguration VOK System\r\n#Saved: 01/02/2009 03:04:05\r\n\r\n";

class FileReaders : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::UseFixedClock();
        doc.SetConsole(&console);
        doc.CreateAllTables();
        auto m = doc.LockModel();
        m.location().projectName = "P";
        m.location().projectDir = Project();
        m.location().selectedDevice = 1;
        fs::create_directories(Project());
    }
    fs::path Project() const { return dir.Path() / "P.vok"; }
    fs::path File(const std::string& name) const { return Project() / name; }
    void Put(const std::string& name, const std::string& body) {
        WriteFileBytes(File(name), kHeader + body);
    }

    testing::TempDir dir;
    CollectingConsole console;
    CTrovana3Doc doc;
};

TEST_F(FileReaders, TwentyByteTableRoundTrips) {
    {
        auto m = doc.LockModel();
        CTabPrj* t = m.Table(5, 0, 0);
        t->mode = kModeUsed;
        t->SetTableLength(20, kClassPlain);
        for (size_t i = 0; i < 20; ++i)
            t->Data()[i] = static_cast<uint8_t>(255 - i);
        t->pcCrc = 0x1234;
    }
    ASSERT_EQ(SaveTabStore(doc, 0, 5, 17, 3), WriteResult::Written);  // device and type ignored
    const std::string bytes = ReadFileBytes(File("00_05_00.tab"));
    EXPECT_NE(bytes.find("\r\n21:[239][238][237][236] \r\n22: \r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\n34: \r\n"), std::string::npos);
    EXPECT_EQ(bytes.find("35:"), std::string::npos);

    CTrovana3Doc other;
    other.CreateAllTables();
    {
        auto mine = doc.LockModel();
        auto m = other.LockModel();
        m.location() = mine.location();
    }
    ASSERT_EQ(LoadTabStore(other, 80), 0);
    auto mine = doc.LockModel();
    auto m = other.LockModel();
    const CTabPrj* t = mine.Table(5, 0, 0);
    const CTabPrj* back = m.Table(80);
    ASSERT_EQ(back->Length(), 20);
    EXPECT_TRUE(std::equal(back->Data().begin(), back->Data().end(), t->Data().begin()));
    EXPECT_EQ(back->pcCrc, 0x1234);
    EXPECT_EQ(back->mode, kModeUsed);
    EXPECT_EQ(m.tableFingerprint()[80], TableFingerprint(*back));
}

TEST_F(FileReaders, TableFileLines) {
    struct Case {
        const char* name;
        unsigned n;
        std::string body;
        uint16_t result;
        uint8_t mode;
        uint32_t autoSyncUp;
        std::vector<uint8_t> data;  // expected leading bytes
        uint8_t length;
    };
    const Case cases[] = {
        {"mode 129 is AutoSync/Up",
         80,
         "1:[129]\n13:[3]\n20:[1][2][3]\n",
         0,
         0x05,
         1,
         {1, 2, 3},
         3},
        {"missing fields leave bytes",
         80,
         "1:[1]\n13:[4]\n20:[9][][x\n20:[7]\n",
         0,
         1,
         0,
         {7, 0, 0, 0},
         4},
        {"data before the length is ignored", 80, "20:[5][5]\n13:[2]\n", 0, 0, 0, {0, 0}, 2},
        {"values are cut to a byte", 80, "13:[2]\n20:[300][-1]\n", 0, 0, 0, {44, 0}, 2},
        {"parameter table needs 188 bytes", 7, "1:[5]\n13:[187]\n20:[1]\n", 0xFFFF, 0, 0, {}, 0},
        {"layout block takes 240 bytes, line 35 read",
         96,
         "1:[5]\n13:[16]\n35:[1]\n",
         0,
         5,
         0,
         {0},
         240},
        {"no length line, no data", 80, "1:[1]\n14:[77]\n", 0, 1, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            auto m = doc.LockModel();
            m.Table(c.n)->ReleaseTableData(0);
        }
        const CatalogueKey k = SplitCatalogueNumber(c.n);
        char name[32];
        std::snprintf(name, sizeof name, "%02u_%02u_%02u.tab", k.device, k.table, k.vehicleType);
        Put(name, c.body);
        EXPECT_EQ(LoadTabStore(doc, c.n), c.result);
        auto m = doc.LockModel();
        const CTabPrj* t = m.Table(c.n);
        EXPECT_EQ(t->mode, c.mode);
        EXPECT_EQ(t->autoSyncUp, c.autoSyncUp);
        EXPECT_EQ(t->Length(), c.length);
        for (size_t i = 0; i < c.data.size(); ++i)
            EXPECT_EQ(t->Data()[i], c.data[i]) << i;
        if (c.result != 0) {
            EXPECT_EQ(m.tableFingerprint()[c.n], kUnknownFingerprint);
        }
    }
    // AutoSync/Up is written back as 129.
    Put("00_05_00.tab", "1:[129]\n13:[1]\n20:[4]\n");
    ASSERT_EQ(LoadTabStore(doc, 80), 0);
    ASSERT_EQ(SaveTabStoreTo(doc, 80, 0, 0, 0, dir.Path()), WriteResult::Written);
    EXPECT_NE(ReadFileBytes(dir.Path() / "00_05_00.tab").find("\r\n1:[129]\r\n"),
              std::string::npos);
}

TEST_F(FileReaders, TableMessagesAndUnknownLines) {
    Put("00_05_00.tab", "1:[1]\n15:[3]\n99999:[1]\nnot a line\n  7 :[1]\n");
    EXPECT_EQ(LoadTabStore(doc, 80), 0);
    // Catalogue number 0 again selects by table, device and type, but table 21 belongs to a device
    // and is refused with device 0.
    EXPECT_EQ(LoadTabStore(doc, 0, 21, 0, 0), 0xFFFF);
    EXPECT_EQ(LoadTabStore(doc, 900), 0xFFFF);
    EXPECT_EQ(SaveTabStore(doc, 0, 0, 0, 0), WriteResult::Failed);
    EXPECT_EQ(SaveTabStore(doc, 901), WriteResult::Failed);
    const std::vector<std::string> expected = {
        "LoadTabStore(80):Error Nr=15\n",        "LoadTabStore(80):Error Nr=7\n",
        "LoadTabStore(0,21,0,0): Index wrong",   "LoadTabStore(900): (tab>TAB_ANZ)",
        "SaveTabStore(0,0,0,0): Index wrong \n", "SaveTabStore(901,0,0,0): Index wrong",
    };
    EXPECT_EQ(console.Texts(), expected);
    CTrovana3Doc none;  // no tables created
    EXPECT_EQ(LoadTabStore(none, 80), 0xFFFF);
}

TEST_F(FileReaders, TableWithoutDataWritesTheHeaderOnlyAndSaysSoOnlyWhenWritten) {
    {
        auto m = doc.LockModel();
        m.Table(81)->mode = kModeUsed;
    }
    ASSERT_EQ(SaveTabStore(doc, 81), WriteResult::Written);
    const std::string header = ReadFileBytes(File("00_06_00.tab"));
    EXPECT_EQ(header.find("\r\n1:["), std::string::npos);
    EXPECT_EQ(console.Texts(), std::vector<std::string>{"SaveTabStore(81): No Data <" +
                                                        File("00_06_00.tab").string() + ">"});
    console.Clear();
    fs::permissions(File("00_06_00.tab"), fs::perms::owner_read);
    // SaveTabStoreTo writes without comparing with the last save, as the copies in
    // FormsUnderTheHeldLockMatchTheLockingForms show, so it does get as far as opening the file.
    ASSERT_EQ(SaveTabStoreTo(doc, 81, 0, 0, 0, Project()), WriteResult::Failed);
    EXPECT_EQ(console.Texts(), std::vector<std::string>{"SaveTabStore(81): File not opened <" +
                                                        File("00_06_00.tab").string() + ">"});
}

TEST_F(FileReaders, EditorGeometryChangeRewritesTheTable) {
    Put("00_05_00.tab", "1:[1]\n2:[640][480][10][20]\n13:[1]\n20:[4]\n");
    ASSERT_EQ(LoadTabStore(doc, 80), 0);
    {
        auto m = doc.LockModel();
        const CTabPrj* t = m.Table(80);
        // The geometry read differs from that of the new table object, so the load itself marks
        // the table as changed. The next save therefore writes although nothing was edited, and
        // clears the flag.
        EXPECT_EQ(t->changed, 1u);
        EXPECT_EQ(t->editorWidth, 640);
        EXPECT_EQ(t->editorTop, 20);
    }
    EXPECT_EQ(SaveTabStore(doc, 80), WriteResult::Written);
    {
        auto m = doc.LockModel();
        EXPECT_EQ(m.Table(80)->changed, 0u);
    }
    EXPECT_EQ(SaveTabStore(doc, 80), WriteResult::Unchanged);
    // Read again into the same object: the geometry is the same, so nothing changes.
    ASSERT_EQ(LoadTabStore(doc, 80), 0);
    auto m = doc.LockModel();
    EXPECT_EQ(m.Table(80)->changed, 0u);
}

TEST_F(FileReaders, SwitchingAutoSyncUpRewritesTheTable) {
    Put("00_05_00.tab", "1:[129]\n13:[1]\n20:[4]\n");
    ASSERT_EQ(LoadTabStore(doc, 80), 0);
    const auto setAutoSyncUp = [&](uint32_t on) {
        auto m = doc.LockModel();
        m.Table(80)->autoSyncUp = on;
    };
    setAutoSyncUp(0);  // the mode stays 0x05
    EXPECT_EQ(SaveTabStore(doc, 80), WriteResult::Written);
    EXPECT_NE(ReadFileBytes(File("00_05_00.tab")).find("\r\n1:[5]\r\n"), std::string::npos);
    setAutoSyncUp(1);
    EXPECT_EQ(SaveTabStore(doc, 80), WriteResult::Written);
    EXPECT_NE(ReadFileBytes(File("00_05_00.tab")).find("\r\n1:[129]\r\n"), std::string::npos);
    EXPECT_EQ(SaveTabStore(doc, 80), WriteResult::Unchanged);
}

// What the writers write into the project folder and into another one is the same, and the
// readers for a caller that holds the lock read it back.
TEST_F(FileReaders, WritersAndTheReadersUnderTheHeldLockAgree) {
    const fs::path copy = dir.Path() / "copy";
    fs::create_directories(copy);
    {
        auto m = doc.LockModel();
        CTabPrj* t = m.Table(80);
        t->mode = kModeUsed;
        t->SetTableLength(3, kClassPlain);
        t->Data()[2] = 7;
        m.Vok(3)->texts[0] = "drei";
    }
    EXPECT_EQ(SaveTabStore(doc, 80), WriteResult::Written);
    EXPECT_EQ(SaveTabStore(doc, 80), WriteResult::Unchanged);
    EXPECT_EQ(SaveVokPrj(doc, 3), WriteResult::Written);
    EXPECT_EQ(SaveVokPrj(doc, 3), WriteResult::Unchanged);
    EXPECT_TRUE(SaveGlobalPrj(doc, Project()));
    EXPECT_TRUE(SaveLastCfg(doc));
    EXPECT_EQ(SaveTabStoreTo(doc, 80, 0, 0, 0, copy), WriteResult::Written);
    EXPECT_EQ(SaveVokPrjTo(doc, 3, copy), WriteResult::Written);
    EXPECT_TRUE(SaveGlobalPrj(doc, copy));
    for (const char* f : {"00_05_00.tab", "vok_03.inf", "GlobPrj.inf"})
        EXPECT_EQ(ReadFileBytes(copy / f), ReadFileBytes(File(f))) << f;

    CTrovana3Doc other;
    other.CreateAllTables();
    auto m = other.LockModel();
    ASSERT_TRUE(LoadLastCfg(m, dir.Path() / "VokCfg.inf"));
    EXPECT_EQ(m.location().projectDir, Project());
    EXPECT_TRUE(LoadGlobalPrj(m));
    EXPECT_EQ(LoadTabStore(m, 80), 0);
    EXPECT_EQ(m.Table(80)->Data()[2], 7);
    EXPECT_EQ(LoadVokPrj(m, 3), 0);
    EXPECT_EQ(m.Vok(3)->texts[0], "drei");
}

TEST_F(FileReaders, GlobalParameters) {
    {
        auto m = doc.LockModel();
        m.glob().tables[5].type = 9;  // reading resets first
    }
    Put("GlobPrj.inf",
        "2:[200]\n3:[51]\n4:[70000]\n13:[255]\n16:[10][20]\n"
        "50:[188][5][Vok-Parameter][12][0][0][1]\n"
        "55:[1][40][Abstand]\n"
        "56:[250][1][Lang][4][2][1][0]\n"
        "80:[255][1][Typ][2][0][255][255]\n"
        "7:[1]\n99:[1]\n164:[1]\n"
        "163:[42]\n");
    ASSERT_TRUE(LoadGlobalPrj(doc));
    {
        auto m = doc.LockModel();
        const CGlobPrj& g = m.glob();
        EXPECT_EQ(g.maxDevice, 200);  // stored as read; every loop bounds it
        EXPECT_EQ(g.DeviceLoopMax(), 75);
        EXPECT_EQ(g.maxVehicleType, 51);
        EXPECT_EQ(g.maxVehicleNumber, 70000 & 0xFFFF);
        EXPECT_EQ(g.language, 255u);
        EXPECT_EQ(g.networkAddress, (std::array<uint8_t, 4>{10, 20, 255, 255}));
        EXPECT_EQ(g.releaseFlags[0], 1u);  // line 50 carries the release flag of table 1
        EXPECT_EQ(g.tables[5].byteCount, 1);
        EXPECT_EQ(g.tables[5].mode, 40);
        EXPECT_EQ(g.tables[5].name, "Abstand");
        EXPECT_EQ(g.tables[5].type, 0);
        EXPECT_EQ(g.tables[5].headerBytes, 0);
        EXPECT_EQ(g.tables[5].autoSyncUp, 0u);
        EXPECT_EQ(g.releaseFlags[5], 0u);
        EXPECT_EQ(g.tables[6].byteCount, 240);   // clamped to what can be sent
        EXPECT_EQ(g.tables[30].byteCount, 238);  // vehicle-type tables: 238
        EXPECT_EQ(g.tables[30].autoSyncUp, 0u);  // 255 clears the flags
        EXPECT_EQ(g.releaseFlags[30], 0u);
        EXPECT_EQ(g.logParameters[63], 42);
        EXPECT_EQ(g.logParameters[0], 0);
        EXPECT_EQ(g.layoutBlocks, 0);
    }

    // Line 55 keeps the type and header bytes a previous line set.
    Put("GlobPrj.inf", "55:[20][1][Abstand][4][2][1][1]\n55:[1][40][Abstand]\n");
    ASSERT_TRUE(LoadGlobalPrj(doc));
    {
        auto m = doc.LockModel();
        const CGlobPrj& g = m.glob();
        EXPECT_EQ(g.tables[5].type, 4);
        EXPECT_EQ(g.tables[5].headerBytes, 2);
        EXPECT_EQ(g.tables[5].autoSyncUp, 0u);
        EXPECT_EQ(g.releaseFlags[5], 0u);
    }
    fs::remove(File("GlobPrj.inf"));
    EXPECT_FALSE(LoadGlobalPrj(doc));
}

TEST_F(FileReaders, MainProjectFile) {
    const struct {
        const char* body;
        bool ok;
        const char* name;
        uint8_t selected;
    } cases[] = {
        {"1:[4] \n2:[Plant] \n3:[7] \n", true, "Plant", 7},
        {"1:[4]\n2:Plant\n3:[7]\n", true, "Error", 7},  // no brackets: the name "Error"
        {"2:[Plant]\n3:[0]\n", true, "Plant", 0},
        {"2:[Plant]\n3:[76]\n", true, "Plant", 0},  // above 75: no device
        {"2:[Plant]\n3:[300]\n", true, "Plant", 0},
        {"2:[Plant]\n3:\n", true, "Plant", 0},
        {"1:[4]\n3:[7]\n", false, "", 0},  // no project name at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        WriteFileBytes(dir.Path() / "Main.inf", std::string(kHeader) + c.body);
        CTrovana3Doc other;
        ASSERT_EQ(LoadLastCfg(other, dir.Path() / "Main.inf"), c.ok);
        if (!c.ok) continue;
        auto m = other.LockModel();
        EXPECT_EQ(m.location().projectName, c.name);
        EXPECT_EQ(m.location().selectedDevice, c.selected);
        EXPECT_EQ(m.location().mainFile, "Main.inf");
        EXPECT_EQ(m.location().projectDir, dir.Path() / (std::string(c.name) + ".vok"));
        EXPECT_EQ(m.location().ParentDir(), dir.Path());
    }
    EXPECT_FALSE(LoadLastCfg(doc, dir.Path() / "missing.inf"));
}

TEST_F(FileReaders, SaveLastCfgNeedsASelectedDevice) {
    {
        auto m = doc.LockModel();
        m.location().selectedDevice = 0;
    }
    EXPECT_FALSE(SaveLastCfg(doc));
    EXPECT_FALSE(fs::exists(dir.Path() / "VokCfg.inf"));
    EXPECT_TRUE(SaveLastCfg(doc, true));
    EXPECT_NE(ReadFileBytes(dir.Path() / "VokCfg.inf").find("\r\n3:[0] \r\n"), std::string::npos);
    {
        auto m = doc.LockModel();
        m.location().projectName.clear();
    }
    EXPECT_FALSE(SaveLastCfg(doc, true));
}

TEST_F(FileReaders, DeviceRecord) {
    // Any letter case, LF line ends, missing fields and lines.
    WriteFileBytes(File("VOK_03.INF"),
                   "# x\n1:[9]\n5:[300]\n7:[70000]\n10:[c]\n12:\n20:[1][2]\n32:[5] \n");
    {
        auto m = doc.LockModel();
        m.Vok(3)->powerModuleOffset = 99;  // reading resets first
    }
    ASSERT_EQ(LoadVokPrj(doc, 3), 0);
    {
        auto m = doc.LockModel();
        const CVokPrj& vok = *m.Vok(3);
        EXPECT_EQ(vok.deviceValue, 9);
        EXPECT_EQ(vok.firstIkbAddress, 300 & 0xFF);
        EXPECT_EQ(vok.powerModuleOffset, 0);
        EXPECT_EQ(vok.typeCode, 70000 & 0xFFFF);
        EXPECT_EQ(vok.texts[2], "c");
        EXPECT_EQ(vok.texts[1], "0");
        EXPECT_EQ(vok.texts[0], "Error");
        EXPECT_EQ(vok.deviceCrc[1], 2);
        EXPECT_EQ(vok.deviceCrc[2], 0xFFFF);  // missing: -1 at 16 bits
        EXPECT_EQ(vok.vehicleTypeCrc[3][0], 5);
        EXPECT_EQ(m.vokFingerprint()[3], VokFingerprint(vok));
    }
    // The writer rewrites the file under its existing spelling.
    EXPECT_EQ(SaveVokPrj(doc, 3), WriteResult::Unchanged);
    {
        auto m = doc.LockModel();
        m.Vok(3)->texts[1] = "neu";
    }
    EXPECT_EQ(SaveVokPrj(doc, 3), WriteResult::Written);
    EXPECT_FALSE(fs::exists(File("vok_03.inf")) && fs::exists(File("VOK_03.INF")) &&
                 !fs::equivalent(File("vok_03.inf"), File("VOK_03.INF")));
    EXPECT_NE(ReadFileBytes(File("VOK_03.INF")).find("\r\n11:[neu]\r\n"), std::string::npos);

    EXPECT_EQ(LoadVokPrj(doc, 76), -1);
    EXPECT_EQ(LoadVokPrj(doc, 4), -1);
    EXPECT_EQ(SaveVokPrj(doc, 76), WriteResult::Failed);
    EXPECT_TRUE(HasLineContaining(console.Texts(), "SaveVokPrj(76): VokNr zu gross"));
}

}  // namespace
}  // namespace trovana
