// A project written by hand from the file formats alone (any letter case, LF and CRLF, missing
// lines) opens, and a save writes what a plain reading of the formats expects.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <regex>

#include "storage/project.h"
#include "storage/segment_text_file.h"
#include "storage_fixture.h"
#include "test_support.h"

namespace trovana {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;

using Fields = std::vector<std::string>;

// Line number -> fields, read with regular expressions rather than the program's parser.
std::map<int, Fields> PlainRead(const fs::path& file, bool* crlfOnly = nullptr) {
    const std::string text = ReadFileBytes(file);
    // True needs at least one LF, and none that starts the text or follows a character other than
    // CR.
    if (crlfOnly)
        *crlfOnly = text.find('\n') != std::string::npos &&
                    std::regex_search(text, std::regex("(^|[^\r])\n")) == false;
    std::map<int, Fields> lines;
    // Accepts one to four digits at the very start of a line, and drops the CR that getline
    // leaves. Header lines and the SYNUP line do not match and are skipped.
    static const std::regex line("^([0-9]{1,4}):(.*?)\r?$");
    static const std::regex field("\\[([^\\]]*)\\]");
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        std::smatch m;
        if (!std::regex_match(l, m, line)) continue;
        Fields fs;
        // The iterator keeps references into the string it walks, so the rest of the line needs a
        // variable that outlives the loop.
        const std::string rest = m[2];
        for (auto it = std::sregex_iterator(rest.begin(), rest.end(), field);
             it != std::sregex_iterator(); ++it)
            fs.push_back((*it)[1]);
        // A number that occurs twice keeps its last line.
        lines[std::stoi(m[1])] = fs;
    }
    return lines;
}

// The devices' table checksum, written out bit by bit.
uint16_t PlainChecksum(const std::vector<int>& bytes) {
    // The bytes go into a reflected CRC with polynomial 0x8408. After each byte the values 0xFFFF,
    // 0xAAAA and 0 are replaced, and the replacement feeds into the next byte. For {255, 255}:
    // 0xFFFF ^ 0xFF = 0xFF00, shifted eight times to 0x00FF; then 0x00FF ^ 0xFF = 0, which becomes
    // 0x8002. An empty list gives 0xFFFF.
    uint16_t crc = 0xFFFF;
    for (int b : bytes) {
        crc ^= static_cast<uint16_t>(b);
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0x8408) : crc >> 1;
        if (crc == 0xFFFF) crc = 0x8000;
        if (crc == 0xAAAA) crc = 0x8001;
        if (crc == 0x0000) crc = 0x8002;
    }
    return crc;
}

std::vector<int> DataOf(const std::map<int, Fields>& lines) {
    std::vector<int> data;
    for (int l = 20; l <= 34; ++l) {
        for (const auto& f : lines.at(l))
            data.push_back(std::stoi(f));
    }
    return data;
}

// Builds length zero bytes and sets the given positions, which must be below length because
// nothing checks them.
std::vector<int> Bytes(size_t length, std::map<size_t, int> set) {
    std::vector<int> v(length, 0);
    for (auto [i, b] : set)
        v[i] = b;
    return v;
}

class HandmadeProject : public ::testing::Test {
  protected:
    // Works on a copy of the fixture, so saving does not alter the source tree. A failed ASSERT
    // here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(testing::LoadGermanTexts());
        testing::UseFixedClock();
        const char* src = std::getenv("TROVANA_SOURCE_DIR");
        fs::copy(fs::path(src ? src : ".") / "tests/storage/fixtures/handmade", dir.Path(),
                 fs::copy_options::recursive);
        doc.SetConsole(&console);
    }
    // Spelt as in the fixture: the folder ends in .Vok, whereas the program itself forms the name
    // with .vok, so on a file system that tells case apart the opening has to match without regard
    // to it.
    fs::path P(const std::string& name) const { return dir.Path() / "Halle2.Vok" / name; }

    testing::TempDir dir;
    CollectingConsole console;
    CTrovana3Doc doc;
};

TEST_F(HandmadeProject, OpensAndResavesAsTheFormatsSay) {
    ASSERT_TRUE(OpenProject(doc, dir.Path() / "Anlage.inf", nullptr));
    {
        auto m = doc.LockModel();
        EXPECT_EQ(m.location().projectName, "Halle2");
        EXPECT_EQ(m.location().selectedDevice, 2);
        EXPECT_EQ(m.glob().maxDevice, 2);
        EXPECT_EQ(m.glob().minVehicleLength, 1800);
        EXPECT_EQ(m.Vok(1)->texts[0], "Vok Eins");
        EXPECT_EQ(m.Vok(2)->firstIkbAddress, 22);
        EXPECT_EQ(m.Table(2, 0, 0)->editorWidth, 300);
        EXPECT_EQ(m.Table(29, 0, 1)->autoSyncUp, 1u);
    }
    EXPECT_EQ(doc.ikbAddresses.LookupAddress(2), IpFromOctets(127, 0, 0, 12));
    LoadSegmentTexts(doc, 1);
    EXPECT_EQ(SegmentTextOf(doc, 102), "");  // device 2 is selected
    EXPECT_EQ(SegmentTextAt(doc, 1, 1),
              "\xDC"
              "bergabe");
    ClearAllSegmentTexts(doc);
    // Unchanged device records and descriptions are not rewritten.
    std::map<std::string, std::string> untouched;
    for (const char* f : {"Vok_01.TXa", "vok_01.inf", "VOK_02.INF"})
        untouched[f] = ReadFileBytes(P(f));

    ASSERT_TRUE(SaveProject(doc));
    const auto files = testing::AllFiles(dir.Path());
    const std::set<std::string> expectedFiles = {"Anlage.inf",
                                                 "Halle2.Vok/00_02_00.tab",
                                                 "Halle2.Vok/00_29_00.tab",
                                                 "Halle2.Vok/00_29_01.tab",
                                                 "Halle2.Vok/01_00_00.tab",
                                                 "Halle2.Vok/01_21_00.tab",
                                                 "Halle2.Vok/02_00_00.tab",
                                                 "Halle2.Vok/02_21_00.TAB",
                                                 "Halle2.Vok/GLOBPRJ.INF",
                                                 "Halle2.Vok/IpConfig.tab",
                                                 "Halle2.Vok/VOK_02.INF",
                                                 "Halle2.Vok/Vok_01.TXa",
                                                 "Halle2.Vok/vok_01.inf"};
    EXPECT_EQ(files, expectedFiles);
    for (const auto& [f, bytes] : untouched)
        EXPECT_EQ(ReadFileBytes(P(f)), bytes) << f;

    bool crlf = false;
    const auto main = PlainRead(dir.Path() / "Anlage.inf", &crlf);
    EXPECT_TRUE(crlf);
    EXPECT_EQ(main.at(2), Fields{"Halle2"});
    EXPECT_EQ(main.at(3), Fields{"2"});
    EXPECT_NE(ReadFileBytes(dir.Path() / "Anlage.inf").find("\r\nSYNUP VOK[1]\r\n"),
              std::string::npos);

    const auto glob = PlainRead(P("GLOBPRJ.INF"), &crlf);
    EXPECT_TRUE(crlf);
    EXPECT_EQ(glob.at(4), Fields{"99"});
    EXPECT_EQ(glob.at(6), Fields{"20"});
    EXPECT_EQ(glob.at(50), (Fields{"188", "5", "Vok-Parameter", "12", "0", "0", "0"}));
    EXPECT_EQ(glob.at(52), (Fields{"8", "1", "Geschw. fahren", "4", "0", "0", "1"}));
    EXPECT_EQ(glob.at(79), (Fields{"4", "5", "Hubtabelle", "4", "0", "1", "0"}));
    EXPECT_EQ(glob.at(40).size(), 75u);
    EXPECT_EQ(glob.at(163), Fields{"63"});

    const struct {
        const char* file;
        const char* mode;
        std::vector<int> data;
    } tables[] = {
        {"00_02_00.tab", "1", {0, 0, 1, 244, 3, 232, 5, 220}},
        {"00_29_00.tab", "129", {0, 10, 0, 20}},
        {"00_29_01.tab", "129", {0, 30, 0, 40}},
        {"01_00_00.tab", "5",
         Bytes(188, {{0, 16},
                     {1, 16},
                     {5, 8},
                     {24, 240},
                     {32, 4},
                     {37, 99},
                     {38, 20},
                     {39, 1},
                     {43, 7},
                     {44, 1},
                     {45, 3},
                     {46, 2},
                     {108, 20},
                     {109, 2},
                     {110, 2},
                     {111, 1}})},
        {"01_21_00.tab", "5",
         [] {
             auto b = Bytes(240, {});
             const int rows[2][16] = {{0, 101, 0, 0, 3, 1, 0, 0, 100, 0, 8, 51, 0, 0, 2, 0},
                                      {0, 102, 1, 0, 2, 1, 0, 8, 52, 0, 12, 127, 1, 0, 0, 0}};
             for (int r = 0; r < 2; ++r)
                 std::copy(rows[r], rows[r] + 16, b.begin() + 16 * r);
             return b;
         }()},
    };
    for (const auto& t : tables) {
        SCOPED_TRACE(t.file);
        const auto lines = PlainRead(P(t.file), &crlf);
        EXPECT_TRUE(crlf);
        EXPECT_EQ(lines.at(1), Fields{t.mode});
        EXPECT_EQ(lines.at(13), Fields{std::to_string(t.data.size())});
        EXPECT_EQ(DataOf(lines), t.data);
        EXPECT_EQ(lines.at(14), Fields{std::to_string(PlainChecksum(t.data))});
    }
    EXPECT_EQ(PlainRead(P("00_02_00.tab")).at(2), (Fields{"300", "200", "10", "10"}));
    EXPECT_EQ(PlainRead(P("02_21_00.TAB")).at(20).at(1), "201");

    const auto ip = PlainRead(P("IpConfig.tab"), &crlf);
    EXPECT_TRUE(crlf);
    EXPECT_EQ(ip.at(0), Fields{"10001"});
    EXPECT_EQ(ip.at(1), Fields{"184549503"});
    EXPECT_EQ(ip.at(2), Fields{"201326719"});
    EXPECT_EQ(ip.at(75), Fields{"0"});

    // A copy writes the device records too.
    fs::create_directories(dir.Path() / "copy");
    ASSERT_TRUE(SaveProjectAs(doc, dir.Path() / "copy", "Kopie"));
    const fs::path copy = dir.Path() / "copy" / "Kopie.vok";
    const auto vok = PlainRead(copy / "vok_01.inf", &crlf);
    EXPECT_TRUE(crlf);
    Fields crcs(33, "65535");  // missing fields read as -1 in 16 bits
    crcs[0] = "100";
    crcs[1] = "200";
    crcs[2] = "300";
    EXPECT_EQ(vok.at(20), crcs);
    EXPECT_EQ(vok.at(7), Fields{"7"});
    EXPECT_EQ(vok.at(12), Fields{"Vok Eins"});
    EXPECT_EQ(vok.at(32), Fields(51, "0"));
    const auto vok2 = PlainRead(copy / "vok_02.inf");
    EXPECT_EQ(vok2.at(12), Fields{"Vok Zwei"});
    EXPECT_EQ(vok2.at(11), Fields{"0"});
    EXPECT_EQ(vok2.at(5), Fields{"22"});
    EXPECT_EQ(PlainRead(copy / "02_21_00.tab").at(21).at(1), "202");
    EXPECT_EQ(PlainRead(dir.Path() / "copy" / "Kopie.inf").at(2), Fields{"Kopie"});
}

}  // namespace
}  // namespace trovana
