// Damaged, unreadable and odd files in a project folder: the open names what it could not take,
// and no save replaces what it could not take with what the store holds instead.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <set>

#include "storage/pending_transfers.h"
#include "storage/project.h"
#include "storage_fixture.h"
#include "test_support.h"
#include "text/win1252.h"

namespace trovana {
namespace {

namespace fs = std::filesystem;
using testing::HasLineContaining;
using testing::ReadFileBytes;
using testing::WriteFileBytes;

// Replaces the first match only. A pattern that is not found fails the test but still returns the
// text, because ASSERT macros cannot be used in a function that returns a value. Without the check
// a test could go on with an undamaged file.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Each test starts from an intact project on disk. A separate document fills and saves it, so doc
// knows the project only from the files. A test then damages files, calls Open(), looks at report
// and console, and saves to see what reaches the disk.
class DamagedFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testing::LoadGermanTexts());
        testing::UseFixedClock();
        CTrovana3Doc seed;
        testing::FillSmallProject(seed, dir.Path());
        ASSERT_TRUE(SaveProject(seed));
        doc.SetConsole(&console);
    }
    fs::path Main() const { return dir.Path() / "VokCfg.inf"; }
    fs::path P(const std::string& name) const { return dir.Path() / "Plant.vok" / name; }
    // As after closing the project open before.
    bool Open() {
        doc.ReleaseProjectModel();
        console.Clear();
        return OpenProject(doc, Main(), nullptr, report);
    }
    // The pointer leads into report.findings, and the next Open() passes the same report again, so
    // use it before then. Null means that no finding names the file.
    const FileFinding* FindingFor(const fs::path& file) const {
        for (const auto& f : report.findings) {
            if (f.file == file) return &f;
        }
        return nullptr;
    }
    // Every file of the project folder, by name.
    std::map<std::string, std::string> Folder() const {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::directory_iterator(dir.Path() / "Plant.vok")) {
            // Skips what is not a regular file: reading a FIFO would wait for a writer.
            if (e.is_regular_file()) files[e.path().filename().string()] = ReadFileBytes(e.path());
        }
        return files;
    }

    testing::TempDir dir;
    // Declared before doc, which is given its address, so that doc is destroyed first.
    CollectingConsole console;
    CTrovana3Doc doc;
    OpenReport report;
};

// Each round damages one file, opens, saves twice, changes the table and saves again. The damaged
// bytes have to survive until the table itself changes; then the file is written anew and the
// finding disappears.
TEST_F(DamagedFiles, ATableFileNotTakenInFullIsListedAndKeptUntilItsTableIsChanged) {
    struct Case {
        const char* name;
        const char* file;
        unsigned n;
        std::function<std::string(const std::string&)> damage;
        int line;  // of the file, counted from 1 (the header has four)
        const char* problem;
    };
    const Case cases[] = {
        // AutoSync tables are cut to their definition by a save: the dropped byte would be lost.
        {"a length line one short", "00_30_03.tab", CatalogueNumber(30, 0, 3),
         [](const std::string& t) { return Replaced(t, "\r\n13:[32]", "\r\n13:[31]"); }, 10,
         "a value beyond the length 31"},
        {"a value that is no byte", "00_05_00.tab", CatalogueNumber(5, 0, 0),
         [](const std::string& t) { return Replaced(t, "20:[0][10]", "20:[0][1O]"); }, 9,
         "\"1O\" is not a byte value"},
        {"a parameter table of 187 bytes", "07_00_00.tab", CatalogueNumber(0, 7, 0),
         [](const std::string& t) { return Replaced(t, "13:[188]", "13:[187]"); }, 7,
         "length 187; a parameter table holds 188 bytes"},
        {"binary content", "07_21_00.tab", CatalogueNumber(21, 7, 0),
         [](const std::string&) {
             // The literal is split after \x7f because E is a hexadecimal digit and would be read
             // as part of the escape.
             static const char elf[] =
                 "\x7f"
                 "ELF\x02\x01\x01\0\0\n\x03\0>\0";
             // The length is given because the bytes contain zeros, at which a plain conversion
             // would stop. The 1 taken off is the literal's closing zero.
             return std::string(elf, sizeof elf - 1);
         },
         1, "not a line of a table file"},
        {"cut inside a data line", "00_30_12.tab", CatalogueNumber(30, 0, 12),
         [](const std::string& t) { return t.substr(0, t.find("\r\n21:") + 9); }, 10,
         "the file ends inside this line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string intact = ReadFileBytes(P(c.file));
        const std::string damaged = c.damage(intact);
        WriteFileBytes(P(c.file), damaged);
        ASSERT_TRUE(Open());
        const FileFinding* f = FindingFor(P(c.file));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->line, c.line);
        EXPECT_NE(f->problem.find(c.problem), std::string::npos) << f->problem;
        EXPECT_EQ(f->kept, KeptUntil::TableChanged);
        EXPECT_TRUE(report.TakenWithLosses());
        EXPECT_FALSE(report.Unreadable());
        // The list ends the open, in red.
        const auto lines = console.Lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().colour, kColourRed);
        EXPECT_NE(lines.back().text.find("Not taken in full <" + P(c.file).string() + ">"),
                  std::string::npos)
            << lines.back().text;

        // The second save shows that the first did not forget to keep the file.
        ASSERT_TRUE(SaveProject(doc));
        ASSERT_TRUE(SaveProject(doc));
        EXPECT_EQ(ReadFileBytes(P(c.file)), damaged);

        // A person's change is written.
        {
            auto m = doc.LockModel();
            CTabPrj* tab = m.Table(c.n);
            tab->mode = kModeUsed;
            // Numbers up to 75 are parameter tables, which need their full 188 bytes; 4 are enough
            // for the others. The length is set first because the write to Data()[0] needs at
            // least one byte.
            tab->SetTableLength(c.n <= 75 ? kParamTableBytes : 4, m.TableClass(c.n));
            tab->Data()[0] = 99;
        }
        ASSERT_TRUE(SaveProject(doc));
        EXPECT_NE(ReadFileBytes(P(c.file)), damaged);
        ASSERT_TRUE(Open());
        EXPECT_EQ(FindingFor(P(c.file)), nullptr);
        // Puts the good file back so that the next case meets its own damage alone.
        WriteFileBytes(P(c.file), intact);
    }
}

TEST_F(DamagedFiles, CutParametersKeepEveryTableFileAndThemselves) {
    const std::string intact = ReadFileBytes(P("GlobPrj.inf"));
    const struct {
        const char* name;
        std::string cut;
        const char* problem;
    } cases[] = {
        {"inside a line", intact.substr(0, 300), "the file ends inside this line"},
        {"at a line end", intact.substr(0, intact.find("\r\n55:") + 2),
         "the file ends before line 55"},
        {"in the header", intact.substr(0, 20), "the file ends inside this line"},
    };
    const auto before = Folder();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(P("GlobPrj.inf"), c.cut);
        ASSERT_TRUE(Open());
        const FileFinding* f = FindingFor(P("GlobPrj.inf"));
        ASSERT_NE(f, nullptr);
        EXPECT_NE(f->problem.find(c.problem), std::string::npos) << f->problem;
        EXPECT_EQ(f->kept, KeptUntil::SettingsChanged);
        ASSERT_TRUE(SaveProject(doc));
        ASSERT_TRUE(SaveProject(doc));
        for (const auto& [name, bytes] : Folder()) {
            if (name == "GlobPrj.inf") {
                EXPECT_EQ(bytes, c.cut);
            } else if (name.ends_with(".tab") && name != "IpConfig.tab") {
                EXPECT_EQ(bytes, before.at(name)) << name;
            }
        }
        // Settings a person changes are written, the definitions they lack included.
        {
            auto m = doc.LockModel();
            m.glob().maxVehicleNumber = 300;
        }
        ASSERT_TRUE(SaveProject(doc));
        EXPECT_NE(ReadFileBytes(P("GlobPrj.inf")).find("\r\n4:[300] \r\n"), std::string::npos);
        WriteFileBytes(P("GlobPrj.inf"), intact);
    }
}

TEST_F(DamagedFiles, ADamagedDeviceCountIsNamedAndCutsOrBlanksNoDevice) {
    const std::string intact = ReadFileBytes(P("GlobPrj.inf"));
    const struct {
        const char* name;
        std::string text;
        const char* problem;
    } cases[] = {
        {"line gone", Replaced(intact, "\r\n2:[7] ", ""), "no device count (line 2)"},
        {"no number", Replaced(intact, "2:[7]", "2:[x]"), "device count \"x\" is not a number"},
        {"zero", Replaced(intact, "2:[7]", "2:[0]"), "device count \"0\" is not a number"},
        {"NUL inside", Replaced(intact, "2:[7]", std::string("2:[7\0]", 6)), "device count"},
        {"empty file", "", "no device count"},
        {"random bytes", "\x13\xFE\x80 x\r\n]]:[[\r\n\x01", "no device count"},
    };
    const auto before = Folder();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(P("GlobPrj.inf"), c.text);
        ASSERT_TRUE(Open());
        const FileFinding* f = nullptr;
        for (const auto& finding : report.findings) {
            if (finding.file == P("GlobPrj.inf") &&
                finding.problem.find("device count") != std::string::npos)
                f = &finding;
        }
        ASSERT_NE(f, nullptr);
        EXPECT_NE(f->problem.find(c.problem), std::string::npos) << f->problem;
        EXPECT_NE(f->problem.find("devices up to 7"), std::string::npos) << f->problem;
        EXPECT_TRUE(HasLineContaining(console.Texts(),
                                      "Not taken in full <" + P("GlobPrj.inf").string() + ">"));
        {
            auto m = doc.LockModel();
            EXPECT_EQ(m.glob().DeviceLoopMax(), 7);
            EXPECT_EQ(m.Vok(7)->typeCode, 8197);
        }
        ASSERT_TRUE(SaveProject(doc));
        const auto after = Folder();
        std::set<std::string> names, namesBefore;
        for (const auto& [name, bytes] : after)
            names.insert(name);
        for (const auto& [name, bytes] : before)
            namesBefore.insert(name);
        EXPECT_EQ(names, namesBefore);
        EXPECT_EQ(after.at("GlobPrj.inf"), c.text);
        for (const auto& [name, bytes] : after) {
            if (name.starts_with("vok_") || (name.ends_with(".tab") && name != "IpConfig.tab")) {
                EXPECT_EQ(bytes, before.at(name)) << name;
            }
        }
        WriteFileBytes(P("GlobPrj.inf"), intact);
    }
}

TEST_F(DamagedFiles, ALostDefinitionOfATableWithDataIsAFindingOfTheParameters) {
    const std::string glob =
        Replaced(ReadFileBytes(P("GlobPrj.inf")), "80:[32][5][Drehtabelle][2][0][1][0] \r\n", "");
    WriteFileBytes(P("GlobPrj.inf"), glob);
    const std::string table = ReadFileBytes(P("00_30_00.tab"));
    ASSERT_TRUE(Open());
    const FileFinding* f = FindingFor(P("GlobPrj.inf"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->problem, "no definition of table 30 (line 80), whose data 00_30_00.tab holds");
    EXPECT_EQ(f->more, 12);  // the other vehicle types
    ASSERT_TRUE(SaveProject(doc));
    EXPECT_EQ(ReadFileBytes(P("00_30_00.tab")), table);
    EXPECT_EQ(ReadFileBytes(P("GlobPrj.inf")), glob);
}

// A FIFO, a link to a device and a file of 2 MiB, twice the limit of 1048576 bytes, count as
// unreadable. Unlike a damaged table file they are kept for good, even when their table or device
// changes.
TEST_F(DamagedFiles, FilesThatAreNoRegularFilesAreListedAndLeftAlone) {
    fs::remove(P("00_05_00.tab"));
    ASSERT_EQ(::mkfifo(P("00_05_00.tab").c_str(), 0644), 0);
    fs::remove(P("vok_07.inf"));
    fs::create_symlink("/dev/zero", P("vok_07.inf"));
    const std::string huge(size_t{2} << 20, '\n');
    WriteFileBytes(P("07_21_00.tab"), huge);
    ASSERT_TRUE(Open());
    for (const char* name : {"00_05_00.tab", "vok_07.inf", "07_21_00.tab"}) {
        const FileFinding* f = FindingFor(P(name));
        ASSERT_NE(f, nullptr) << name;
        EXPECT_EQ(f->kept, KeptUntil::Always);
    }
    EXPECT_EQ(FindingFor(P("00_05_00.tab"))->problem, "the file is not a regular file");
    EXPECT_EQ(FindingFor(P("07_21_00.tab"))->problem, "the file is larger than 1048576 bytes");
    EXPECT_TRUE(report.Unreadable());
    const auto check = [&] {
        EXPECT_TRUE(fs::is_fifo(P("00_05_00.tab")));
        EXPECT_TRUE(fs::is_symlink(P("vok_07.inf")));
        EXPECT_EQ(ReadFileBytes(P("07_21_00.tab")), huge);
    };
    // Succeeds because nothing has changed yet in what could not be read.
    ASSERT_TRUE(SaveProject(doc));
    check();
    // What could not be read is never written, also after a change: the save says so and fails.
    {
        auto m = doc.LockModel();
        m.Table(5, 0, 0)->SetTableLength(4, kClassPlain);
        m.Table(5, 0, 0)->mode = kModeUsed;
        m.Vok(7)->typeCode = 7;
    }
    console.Clear();
    EXPECT_FALSE(SaveProject(doc));
    // The failed save leaves the document marked as modified, so the changes still count as
    // unsaved.
    EXPECT_TRUE(doc.IsModified());
    check();
    EXPECT_TRUE(HasLineContaining(console.Texts(), "SaveTabStore(80): File not written <" +
                                                       P("00_05_00.tab").string() +
                                                       ">: it could not be read"));
    EXPECT_TRUE(HasLineContaining(console.Texts(), "SaveVokPrj(7): File not written <"));
    // A copy gets what could be copied, and says what could not.
    fs::create_directories(dir.Path() / "copy");
    console.Clear();
    EXPECT_FALSE(SaveProjectAs(doc, dir.Path() / "copy", "Kopie"));
    EXPECT_TRUE(HasLineContaining(console.Texts(), "File not copied <"));
}

// Table 30 as held after this open lacks the value beyond length 31. The copy therefore has to be
// made from the file's bytes, not from the store.
TEST_F(DamagedFiles, ACopyTakesTheKeptFilesByteForByte) {
    const std::string damaged = Replaced(ReadFileBytes(P("00_30_03.tab")), "13:[32]", "13:[31]");
    WriteFileBytes(P("00_30_03.tab"), damaged);
    ASSERT_TRUE(Open());
    fs::create_directories(dir.Path() / "copy");
    ASSERT_TRUE(SaveProjectAs(doc, dir.Path() / "copy", "Kopie"));
    const fs::path copy = dir.Path() / "copy" / "Kopie.vok";
    EXPECT_EQ(ReadFileBytes(copy / "00_30_03.tab"), damaged);
    EXPECT_EQ(ReadFileBytes(copy / "00_30_02.tab"), ReadFileBytes(P("00_30_02.tab")));
    // The copy is the open project now, and it keeps the file too.
    ASSERT_TRUE(SaveProject(doc));
    EXPECT_EQ(ReadFileBytes(copy / "00_30_03.tab"), damaged);
}

TEST_F(DamagedFiles, OtherSpellingsAreNamedAndNeverWritten) {
    const std::string other =
        Replaced(ReadFileBytes(P("GlobPrj.inf")), "\r\n4:[250] \r\n", "\r\n4:[111] \r\n");
    WriteFileBytes(P("globprj.inf"), other);
    // Two spellings of a table, neither the writer's.
    const std::string table = ReadFileBytes(P("07_22_00.tab"));
    fs::rename(P("07_22_00.tab"), P("07_22_00.TAB"));
    WriteFileBytes(P("07_22_00.Tab"), table);
    ASSERT_TRUE(Open());
    {
        auto m = doc.LockModel();
        EXPECT_EQ(m.glob().maxVehicleNumber, 250);
    }
    EXPECT_TRUE(HasLineContaining(
        console.Texts(), "File neither read nor written <" + P("globprj.inf").string() + ">"));
    const FileFinding* f = FindingFor(P("07_22_00.tab"));
    ASSERT_NE(f, nullptr);
    EXPECT_NE(f->problem.find("<07_22_00.TAB>"), std::string::npos) << f->problem;
    {
        auto m = doc.LockModel();
        m.glob().maxVehicleNumber = 260;
    }
    ASSERT_TRUE(SaveProject(doc));
    EXPECT_EQ(ReadFileBytes(P("globprj.inf")), other);
    EXPECT_NE(ReadFileBytes(P("GlobPrj.inf")).find("\r\n4:[260] \r\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(P("07_22_00.tab")));
    EXPECT_EQ(ReadFileBytes(P("07_22_00.TAB")), table);
}

TEST_F(DamagedFiles, AProjectNameInWindows1252FindsItsFolderSpeltInUtf8) {
    const std::string name = "Pr\xF6jekt";
    fs::rename(dir.Path() / "Plant.vok", dir.Path() / (Win1252ToUtf8(name) + ".vok"));
    WriteFileBytes(Main(), Replaced(ReadFileBytes(Main()), "2:[Plant]", "2:[" + name + "]"));
    ASSERT_TRUE(Open());
    EXPECT_FALSE(report.TakenWithLosses());
    {
        auto m = doc.LockModel();
        EXPECT_EQ(m.location().projectDir, dir.Path() / "Pr\xC3\xB6jekt.vok");
        EXPECT_EQ(m.Vok(7)->firstIkbAddress, 14);
    }
    ASSERT_TRUE(SaveProject(doc));
    EXPECT_EQ(testing::AllFiles(dir.Path()).count("Pr\xC3\xB6jekt.vok/GlobPrj.inf"), 1u);
    EXPECT_FALSE(fs::exists(dir.Path() / (name + ".vok")));
}

// The order matters, since the damage adds up: first a wrong main file name with the project
// intact, then GlobPrj.inf removed, then the whole folder. OpenProject is called directly because
// the main file varies.
TEST_F(DamagedFiles, MissingFilesAreNamed) {
    const struct {
        const char* name;
        std::function<void()> prepare;
        fs::path mainFile;
        std::string failure;
    } cases[] = {
        {"no main file", [] {}, dir.Path() / "Nothing.inf",
         "LoadLastCfg(): File not found <" + (dir.Path() / "Nothing.inf").string() + ">"},
        {"a folder without GlobPrj.inf", [&] { fs::remove(P("GlobPrj.inf")); }, Main(),
         "LoadGlobalPrj(): File not found <" + P("GlobPrj.inf").string() + ">"},
        {"no folder", [&] { fs::remove_all(dir.Path() / "Plant.vok"); }, Main(),
         "Directory " + (dir.Path() / "Plant.vok").string() + " not found!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        console.Clear();
        EXPECT_FALSE(OpenProject(doc, c.mainFile, nullptr, report));
        EXPECT_EQ(report.failure, c.failure);
        EXPECT_EQ(console.Texts(), std::vector<std::string>{c.failure});
        EXPECT_FALSE(doc.TablesCreated());
    }
}

// Temporary names can carry the number of the process that made them. Those of a process that has
// ended go, as does the form without a second number. Those of a running process stay, as do names
// that belong to no file of the project.
TEST_F(DamagedFiles, LeftoversOfAKilledSaveGoAtTheNextSave) {
    const pid_t child = ::fork();
    // _exit ends the child without running the test program's exit handlers a second time.
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    // Once waited for, the child's number no longer stands for a running process, while the parent
    // is still there.
    const std::string dead = std::to_string(child);
    const std::string live = std::to_string(::getppid());
    const fs::path gone[] = {P(".GlobPrj.inf.tmp123456"), P(".00_05_00.tab.tmp" + dead + ".77"),
                             dir.Path() / (".VokCfg.inf.tmp" + dead + ".1")};
    const fs::path stay[] = {P(".vok_07.inf.tmp" + live + ".5"), P(".notes.tmp"),
                             dir.Path() / ".Other.inf.tmp9"};
    for (const auto& p : gone)
        WriteFileBytes(p, "half");
    for (const auto& p : stay)
        WriteFileBytes(p, "mine");
    ASSERT_TRUE(Open());
    ASSERT_TRUE(SaveProject(doc));
    for (const auto& p : gone)
        EXPECT_FALSE(fs::exists(p)) << p;
    for (const auto& p : stay)
        EXPECT_TRUE(fs::exists(p)) << p;
}

// The marks are set in the locked model without a save. The expected lines put table 5 before
// table 21, and each names the table, device, vehicle type and catalogue number.
TEST_F(DamagedFiles, SavedDownloadAndUploadMarksAreNamed) {
    ASSERT_TRUE(Open());
    auto m = doc.LockModel();
    m.Table(5, 0, 0)->mode |= kModeDownload;
    m.Table(21, 7, 0)->mode |= kModeUpload;
    m.Table(21, 3, 0)->mode |= kModeDownload;  // device 3 is not in the project: not saved
    const std::string pending = "mark, carried out at the next connection: table ";
    EXPECT_EQ(PendingTransferLines(m),
              (std::vector<std::string>{
                  "Saved with its Download " + pending + "5 of device 0, vehicle type 0 (80)",
                  "Saved with its Upload " + pending + "21 of device 7, vehicle type 0 (" +
                      std::to_string(CatalogueNumber(21, 7, 0)) + ")"}));
}

}  // namespace
}  // namespace trovana
