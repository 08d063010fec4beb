// Opening, saving, saving under a new name, renaming, creating and closing projects on disk.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "model/progress.h"
#include "storage/project.h"
#include "storage/project_files.h"
#include "storage/segment_text_file.h"
#include "storage_fixture.h"
#include "test_support.h"

namespace trovana {
namespace {

namespace fs = std::filesystem;
using testing::AllFiles;
using testing::HasLineContaining;
using testing::ReadFileBytes;
using testing::WriteFileBytes;
using testing::WrittenFiles;

// Every test starts from a small project that is already saved on disk and still held by the
// document, with an empty console. The clock is fixed before the first save so that files written
// at different moments can be compared byte by byte.
class ProjectOps : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testing::LoadGermanTexts());
        testing::UseFixedClock();
        doc.SetConsole(&console);
        doc.SetUserInterface(&ui);
        testing::FillSmallProject(doc, dir.Path());
        ASSERT_TRUE(SaveProject(doc));
        console.Clear();
    }
    fs::path Main() const { return dir.Path() / "VokCfg.inf"; }
    fs::path Project() const { return dir.Path() / "Plant.vok"; }
    // A second document on the same files.
    std::unique_ptr<CTrovana3Doc> Reopen(const fs::path& mainFile) {
        auto other = std::make_unique<CTrovana3Doc>();
        other->SetConsole(&console);
        other->SetUserInterface(&ui);
        if (!OpenProject(*other, mainFile, nullptr)) return nullptr;
        return other;
    }

    testing::TempDir dir;
    CollectingConsole console;
    testing::ScriptedUi ui;
    // Declared last and so destroyed first: the document holds pointers to the console and the
    // user interface, which have to outlive it.
    CTrovana3Doc doc;
};

// What a save rewrites even if nothing changed. Two entries depend on the document: the main file
// needs a selected device, and Vok_07.TXa needs a description set in memory.
const std::set<std::string> kAlwaysWritten = {"VokCfg.inf", "Plant.vok/GlobPrj.inf",
                                              "Plant.vok/IpConfig.tab", "Plant.vok/Vok_07.TXa"};

TEST_F(ProjectOps, SavingTwiceRewritesOnlyWhatASaveAlwaysWrites) {
    const auto files = AllFiles(dir.Path());
    std::map<std::string, std::string> before;
    for (const auto& f : files)
        before[f] = ReadFileBytes(dir.Path() / f);
    // Ageing has to come directly before the save under test, because WrittenFiles is then read as
    // the list of files written since.
    testing::AgeFiles(dir.Path());
    ASSERT_TRUE(SaveProject(doc));
    EXPECT_EQ(WrittenFiles(dir.Path()), kAlwaysWritten);
    EXPECT_EQ(AllFiles(dir.Path()), files);
    for (const auto& f : files)
        EXPECT_EQ(ReadFileBytes(dir.Path() / f), before[f]) << f;
    // Tables never used create no file; used ones of devices out of range neither.
    EXPECT_FALSE(fs::exists(Project() / "00_06_00.tab"));
    // File names are device, table and vehicle type: this is table 21 of device 5, which lies
    // below the project's range of 6 to 7. The name after it is table 30 for vehicle type 12, the
    // last type in range.
    EXPECT_FALSE(fs::exists(Project() / "05_21_00.tab"));
    EXPECT_TRUE(fs::exists(Project() / "00_30_12.tab"));
    EXPECT_TRUE(HasLineContaining(console.Texts(), "Done"));
    EXPECT_FALSE(doc.IsModified());
    // Once used, such a table is written.
    {
        auto m = doc.LockModel();
        // The arguments are table, device and vehicle type, so this is 00_06_00.tab. Setting the
        // mode alone is enough to make the next save create the file.
        m.Table(6, 0, 0)->mode = kModeUsed;
    }
    ASSERT_TRUE(SaveProject(doc));
    EXPECT_TRUE(fs::exists(Project() / "00_06_00.tab"));
}

TEST_F(ProjectOps, OpenRestoresTheSavedProjectAndAResaveChangesNothing) {
    auto other = Reopen(Main());
    ASSERT_TRUE(other);
    EXPECT_EQ(other->Title(), "Vok Parameter - Plant  (" + Main().string() + ")");
    {
        auto mine = doc.LockModel();
        auto read = other->LockModel();
        EXPECT_EQ(read.location().selectedDevice, 7);
        EXPECT_EQ(read.glob().reserved1, 0xFFFFFFFEu);
        EXPECT_EQ(read.glob().tables[30].autoSyncUp, 1u);
        for (unsigned n = 1; n <= kCatalogueSize; ++n) {
            const CTabPrj* a = mine.Table(n);
            const CTabPrj* b = read.Table(n);
            const CatalogueKey k = SplitCatalogueNumber(n);
            const bool saved = a->mode != 0 &&
                               (k.device == 0 || (k.device >= 6 && k.device <= 7)) &&
                               k.vehicleType <= 12;
            if (!saved) continue;
            SCOPED_TRACE(n);
            EXPECT_EQ(b->mode, a->mode);
            EXPECT_EQ(b->autoSyncUp, a->autoSyncUp);
            EXPECT_EQ(b->pcCrc, a->pcCrc);
            EXPECT_TRUE(
                std::equal(a->Data().begin(), a->Data().end(), b->Data().begin(), b->Data().end()));
        }
        EXPECT_EQ(read.Vok(7)->texts, mine.Vok(7)->texts);
        EXPECT_EQ(read.Vok(7)->vehicleTypeCrc, mine.Vok(7)->vehicleTypeCrc);
    }
    EXPECT_EQ(other->ikbAddresses.LookupAddress(7), IpFromOctets(10, 0, 0, 200));
    EXPECT_EQ(other->udpPort.load(), 10001u);
    EXPECT_EQ(other->settings.recent[0].name, "Plant");
    EXPECT_EQ(other->settings.recent[0].dir, Main().string());
    // No description set exists after opening: none is written.
    testing::AgeFiles(dir.Path());
    ASSERT_TRUE(SaveProject(*other));
    // The table with a stored editor geometry counts as changed when it is read, but its file
    // already holds it: it stays as it lies.
    auto expected = kAlwaysWritten;
    expected.erase("Plant.vok/Vok_07.TXa");
    EXPECT_EQ(WrittenFiles(dir.Path()), expected);
}

TEST_F(ProjectOps, OpenReportsProgress) {
    CTrovana3Doc other;
    struct Recorder : Progress {
        // Keeps the document being opened, not the fixture's document, because Step has to lock
        // the very model that the open is filling.
        explicit Recorder(CTrovana3Doc& d) : doc(d) {}
        CTrovana3Doc& doc;
        std::string created;
        int maximum = 0, steps = 0;
        std::string last;
        bool destroyed = false;
        void Create(const std::string& text, int share, int max, bool smooth) override {
            created = text + "/" + std::to_string(share) + (smooth ? "/smooth" : "");
            maximum = max;
        }
        void SetText(const std::string& t) override { last = t; }
        // A progress display lets the views repaint from the model: the open holds no lock.
        void Step() override {
            auto m = doc.LockModel();
            ++steps;
        }
        // Only a flag is set: the recorder is a local variable that the test owns and still reads
        // after the open has returned.
        void Destroy() override { destroyed = true; }
    } progress(other);
    ASSERT_TRUE(OpenProject(other, Main(), &progress));
    EXPECT_EQ(progress.created, "Progress/100/smooth");
    // With devices 6 to 7 this is 7 - 6 + 902 = 903. One step fewer is made, 902, and 902 of 903
    // is 99.9 percent, cut down to the 99 in the last text. A change to the number of steps has to
    // keep these three values in agreement.
    EXPECT_EQ(progress.maximum, 7 - 6 + 902);
    EXPECT_EQ(progress.steps, progress.maximum - 1);
    EXPECT_EQ(progress.last, "99% complete");
    EXPECT_TRUE(progress.destroyed);
}

TEST_F(ProjectOps, ReadOnlyTableFileFailsTheSaveAndTheNextSaveWritesIt) {
    const fs::path file = Project() / "00_05_00.tab";
    const std::string old = ReadFileBytes(file);
    {
        auto m = doc.LockModel();
        m.Table(5, 0, 0)->Data()[0] = 99;
    }
    // Replaces the whole permission set, so nobody keeps the right to write. The changed byte then
    // exists only in memory.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(SaveProject(doc));
    // The document must stay modified after a failed save, otherwise the next one would skip the
    // table and the change would be lost.
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.Title().back(), '*');
    EXPECT_TRUE(HasLineContaining(console.Texts(), "SaveTabStore(80): File not opened <"));
    EXPECT_EQ(ReadFileBytes(file), old);
    // Adding matters here: the default replaces all permissions, which would leave the file
    // writable but no longer readable for the check below.
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_TRUE(SaveProject(doc));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_NE(ReadFileBytes(file).find("20:[99][10]"), std::string::npos);
}

TEST_F(ProjectOps, ProjectsCopiedFromWindowsOpenAndKeepTheirSpelling) {
    fs::rename(Project() / "GlobPrj.inf", Project() / "GLOBPRJ.INF");
    fs::rename(Project() / "vok_07.inf", Project() / "VOK_07.INF");
    fs::rename(Project() / "07_21_00.tab", Project() / "07_21_00.TAB");
    fs::rename(Project() / "IpConfig.tab", Project() / "IPCONFIG.TAB");
    fs::rename(Project(), dir.Path() / "Plant.Vok");
    fs::rename(Main(), dir.Path() / "VOKCFG.INF");
    const auto files = AllFiles(dir.Path());
    auto other = Reopen(dir.Path() / "VokCfg.inf");
    ASSERT_TRUE(other);
    {
        auto m = other->LockModel();
        EXPECT_EQ(m.location().projectDir, dir.Path() / "Plant.Vok");
        EXPECT_EQ(m.Vok(7)->firstIkbAddress, 14);
        EXPECT_EQ(m.Table(21, 7, 0)->Data()[1], 189);
        EXPECT_EQ(other->ikbAddresses.LookupAddress(5), IpFromOctets(192, 168, 1, 20));
        m.Vok(7)->texts[1] = "geändert";
        m.Table(21, 7, 0)->Data()[2] = 0x80;
    }
    testing::AgeFiles(dir.Path());
    ASSERT_TRUE(SaveProject(*other));
    EXPECT_EQ(AllFiles(dir.Path()), files);  // no second spelling
    const auto written = WrittenFiles(dir.Path());
    for (const char* f : {"VOKCFG.INF", "Plant.Vok/GLOBPRJ.INF", "Plant.Vok/VOK_07.INF",
                          "Plant.Vok/07_21_00.TAB", "Plant.Vok/IPCONFIG.TAB"})
        EXPECT_TRUE(written.count(f)) << f;
}

TEST_F(ProjectOps, FailedOpenLeavesNoProjectAndWritesNothing) {
    fs::rename(Project() / "GlobPrj.inf", Project() / "Other.inf");
    const auto files = AllFiles(dir.Path());
    testing::AgeFiles(dir.Path());
    CTrovana3Doc other;
    other.SetConsole(&console);
    EXPECT_FALSE(OpenProject(other, Main(), nullptr));
    // The folder is there: what is missing is the file, and the line names it.
    EXPECT_TRUE(HasLineContaining(console.Texts(), "LoadGlobalPrj(): File not found <" +
                                                       (Project() / "GlobPrj.inf").string() + ">"));
    EXPECT_FALSE(other.TablesCreated());
    EXPECT_EQ(other.Title(), "Trovana");
    {
        auto m = other.LockModel();
        EXPECT_FALSE(m.location().HasLocation());
    }
    EXPECT_FALSE(SaveProject(other));
    EXPECT_FALSE(OpenProject(other, dir.Path() / "none.inf", nullptr));
    EXPECT_FALSE(other.TablesCreated());
    EXPECT_TRUE(WrittenFiles(dir.Path()).empty());
    EXPECT_EQ(AllFiles(dir.Path()), files);
}

TEST_F(ProjectOps, NamesLeadingOutsideTheProjectAreRefused) {
    fs::create_directories(dir.Path() / "x.vok");
    // The backslash is refused too, although it is an ordinary character in file names on some
    // systems.
    for (const char* name : {"../Plant", "a/b", "..", ".", "a\\b"}) {
        SCOPED_TRACE(name);
        WriteFileBytes(Main(), std::string("2:[") + name + "]\r\n3:[7]\r\n");
        console.Clear();
        CTrovana3Doc other;
        other.SetConsole(&console);
        EXPECT_FALSE(OpenProject(other, Main(), nullptr));
        EXPECT_TRUE(HasLineContaining(console.Texts(), "Project name refused"));
        EXPECT_FALSE(other.TablesCreated());
    }
    // Taken after the loop, which overwrote the main file. A refused name must not leave even an
    // empty folder behind.
    const auto files = AllFiles(dir.Path());
    EXPECT_FALSE(SaveProjectAs(doc, dir.Path(), "../Plant2"));
    EXPECT_FALSE(SaveProjectAs(doc, dir.Path(), "x/.."));
    EXPECT_EQ(AllFiles(dir.Path()), files);
}

TEST_F(ProjectOps, OversizedRangesFromTheFilesStayInsideTheStore) {
    std::string glob = ReadFileBytes(Project() / "GlobPrj.inf");
    for (auto [from, to] : {std::pair<std::string, std::string>{"\n2:[7]", "\n2:[200]"},
                            {"\n3:[12]", "\n3:[255]"},
                            {"\n14:[6]", "\n14:[0]"}})
        glob.replace(glob.find(from), from.size(), to);
    WriteFileBytes(Project() / "GlobPrj.inf", glob);
    auto other = Reopen(Main());
    ASSERT_TRUE(other);
    {
        auto m = other->LockModel();
        EXPECT_EQ(m.glob().maxDevice, 200);
    }
    ASSERT_TRUE(SaveProject(*other));  // normalised to 75 devices and 51 vehicle types
    {
        auto m = other->LockModel();
        EXPECT_EQ(m.glob().maxDevice, 75);
    }
    EXPECT_TRUE(fs::exists(Project() / "vok_75.inf"));
    EXPECT_FALSE(fs::exists(Project() / "vok_00.inf"));
}

TEST_F(ProjectOps, SaveKeepsTheSynchronisationChoice) {
    std::string main = ReadFileBytes(Main());
    // The lines are added behind the document's back and it is not opened again. The save can
    // therefore only keep them by taking them over from the file on disk.
    main += "SYNUP VOK[3]\r\nSYNUP VOK[7]\r\n";
    WriteFileBytes(Main(), main);
    ASSERT_TRUE(SaveProject(doc));
    const std::string after = ReadFileBytes(Main());
    EXPECT_NE(after.find("3:[7] \r\nSYNUP VOK[3]\r\nSYNUP VOK[7]\r\n"), std::string::npos);
    // Equal size rules out lines that were doubled or dropped elsewhere in the file.
    EXPECT_EQ(after.size(), main.size());
    EXPECT_TRUE(Reopen(Main()));
}

TEST_F(ProjectOps, NoSelectedDeviceWritesNoMainFileButTheCopyGetsOne) {
    {
        auto m = doc.LockModel();
        m.location().selectedDevice = 0;
    }
    const std::string old = ReadFileBytes(Main());
    EXPECT_TRUE(SaveProject(doc));
    EXPECT_TRUE(HasLineContaining(console.Texts(), "SaveLastCfg(): File not opened <VokCfg.inf>"));
    EXPECT_EQ(ReadFileBytes(Main()), old);
    ASSERT_TRUE(SaveProjectAs(doc, dir.Path(), "Copy"));
    EXPECT_NE(ReadFileBytes(dir.Path() / "Copy.inf").find("2:[Copy] \r\n3:[0] \r\n"),
              std::string::npos);
    auto copy = Reopen(dir.Path() / "Copy.inf");
    ASSERT_TRUE(copy);
    auto m = copy->LockModel();
    EXPECT_EQ(m.location().projectDir, dir.Path() / "Copy.vok");
}

TEST_F(ProjectOps, SaveAsOntoItselfKeepsTheValueDescriptions) {
    const std::string txd = "#Saved\r\n1:[Geschwindigkeit \xFC]\r\n";
    WriteFileBytes(Project() / "00_05_00.txd", txd);
    WriteFileBytes(Project() / "AnlagenFlags.TXD", txd);
    ASSERT_TRUE(SaveProjectAs(doc, dir.Path(), "Plant"));
    EXPECT_EQ(ReadFileBytes(Project() / "00_05_00.txd"), txd);
    EXPECT_EQ(ReadFileBytes(Project() / "AnlagenFlags.TXD"), txd);
    {
        auto m = doc.LockModel();
        EXPECT_EQ(m.location().mainFile, "Plant.inf");
    }
    // Under a new name every file comes along and the copy opens.
    ASSERT_TRUE(SaveProjectAs(doc, dir.Path(), "Halle"));
    const fs::path copy = dir.Path() / "Halle.vok";
    EXPECT_EQ(ReadFileBytes(copy / "00_05_00.txd"), txd);
    EXPECT_EQ(ReadFileBytes(copy / "AnlagenFlags.TXD"), txd);
    EXPECT_EQ(ReadFileBytes(copy / "07_21_00.tab"), ReadFileBytes(Project() / "07_21_00.tab"));
    EXPECT_TRUE(fs::exists(copy / "Vok_07.TXa"));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "Doc"));
    auto other = Reopen(dir.Path() / "Halle.inf");
    ASSERT_TRUE(other);
    {
        auto m = other->LockModel();
        EXPECT_EQ(m.location().projectName, "Halle");
    }
    EXPECT_FALSE(SaveProjectAs(doc, dir.Path() / "missing", "X"));
}

TEST_F(ProjectOps, RenameWritesTheChosenMainFileForTheNewName) {
    WriteFileBytes(Project() / "00_05_00.txd", "x\r\n");
    fs::create_directories(dir.Path() / "neu");
    ui.saveFiles.push_back(dir.Path() / "neu" / "Anlage");  // the dialog dropped the suffix
    {
        auto m = doc.LockModel();
        m.location().projectName = "Halle";  // as the settings dialog stores it
    }
    ASSERT_TRUE(RenameProject(doc));
    EXPECT_EQ(ui.saveChoices.at(0).title, "Choose the directory for the main project file");
    EXPECT_EQ(ui.saveChoices.at(0).defaultSuffix, "inf");
    const fs::path main = dir.Path() / "neu" / "Anlage.inf";
    EXPECT_NE(ReadFileBytes(main).find("2:[Halle] \r\n"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(dir.Path() / "neu" / "Halle.vok" / "00_05_00.txd"), "x\r\n");
    auto other = Reopen(main);
    ASSERT_TRUE(other);
    {
        auto m = other->LockModel();
        EXPECT_EQ(m.Table(21, 7, 0)->Data()[1], 189);
    }
    // The old project stays as it was.
    EXPECT_NE(ReadFileBytes(Main()).find("2:[Plant]"), std::string::npos);
}

TEST_F(ProjectOps, RenameIntoAnotherProjectsFolderAsksAndNeverMixesThem) {
    // Another project "Halle" of devices 8 and 9 beside this one.
    const fs::path theirs = dir.Path() / "Halle.vok";
    fs::create_directories(theirs);
    const std::map<std::string, std::string> other = {
        {"GlobPrj.inf", "#\r\n\r\n2:[9] \r\n14:[8] \r\n"},
        {"vok_09.inf", "#\r\n\r\n12:[Fremd]\r\n"},
        {"09_00_00.tab", "#\r\n\r\n13:[188]\r\n"},
        {"00_05_00.txd", "fremd\r\n"}};
    for (const auto& [name, bytes] : other)
        WriteFileBytes(theirs / name, bytes);
    const auto rename = [&](MsgAnswer answer) {
        ui.answers = {answer};
        ui.saveFiles.push_back(dir.Path() / "Halle.inf");
        {
            auto m = doc.LockModel();
            m.location().projectName = "Halle";
        }
        return RenameProject(doc);
    };
    EXPECT_FALSE(rename(MsgAnswer::No));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_NE(ui.boxes[0].find(theirs.string()), std::string::npos);
    for (const auto& [name, bytes] : other)
        EXPECT_EQ(ReadFileBytes(theirs / name), bytes) << name;
    EXPECT_FALSE(fs::exists(dir.Path() / "Halle.inf"));

    ASSERT_TRUE(rename(MsgAnswer::Yes));
    EXPECT_FALSE(fs::exists(theirs / "vok_09.inf"));
    EXPECT_FALSE(fs::exists(theirs / "09_00_00.tab"));
    EXPECT_FALSE(fs::exists(theirs / "00_05_00.txd"));
    std::set<std::string> mine;
    for (const auto& f : AllFiles(Project()))
        mine.insert(f);
    EXPECT_EQ(AllFiles(theirs), mine);
    EXPECT_TRUE(Reopen(dir.Path() / "Halle.inf"));
}

TEST_F(ProjectOps, NewProjectCanBeOpenedAgain) {
    CTrovana3Doc fresh;
    fresh.SetConsole(&console);
    fresh.SetUserInterface(&ui);
    ui.settings = [](CTrovana3Doc& d, bool newProject) {
        EXPECT_TRUE(newProject);
        auto m = d.LockModel();
        m.location().projectName = "Neu";
        m.location().selectedDevice = 1;
        m.glob().minDevice = 1;
        m.glob().maxDevice = 2;
        m.glob().maxVehicleNumber = 1;
        m.glob().maxVehicleType = 1;
        // What the dialog's OK stores: definitions, and data of their length for used tables.
        m.glob().tables[2] = {"Geschw. fahren", 0x01, 32, 4, 0, 0};
        m.Table(2, 0, 0)->SetTableLength(32, kClassPlain);
        for (unsigned t = 21; t <= 24; ++t) {
            m.glob().tables[t] = {"Anlage", 0x05, 240, 1, 0, 0};
            for (unsigned dev = 1; dev <= 2; ++dev)
                m.Table(t, dev, 0)->SetTableLength(240, kClassLayout);
        }
        for (unsigned dev = 1; dev <= 2; ++dev)
            m.Table(0, dev, 0)->SetTableLength(kParamTableBytes, kClassParam);
        return true;
    };
    ui.saveFiles.push_back(dir.Path() / "VokNeu.inf");
    ASSERT_TRUE(NewProject(fresh));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "Neu.vok"));
    EXPECT_TRUE(fs::exists(dir.Path() / "Neu.vok" / "02_24_00.tab"));
    EXPECT_TRUE(fs::exists(dir.Path() / "Neu.vok" / "00_02_00.tab"));
    {
        auto m = fresh.LockModel();
        EXPECT_EQ(m.Table(0, 2, 0)->Data()[4 + 1], 32);  // byte count of table 2
    }
    auto other = Reopen(dir.Path() / "VokNeu.inf");
    ASSERT_TRUE(other);
    {
        auto m = other->LockModel();
        EXPECT_EQ(m.Table(2, 0, 0)->mode, 0x01);
        EXPECT_EQ(m.Table(24, 2, 0)->mode, 0x05);
        EXPECT_EQ(m.Table(24, 2, 0)->Length(), 240);
    }

    // Cancelled dialogs leave no project.
    CTrovana3Doc cancelled;
    cancelled.SetUserInterface(&ui);
    EXPECT_FALSE(NewProject(cancelled));  // no file chosen
    EXPECT_FALSE(cancelled.TablesCreated());
    ui.settings = nullptr;
    EXPECT_FALSE(NewProject(cancelled));
    EXPECT_FALSE(cancelled.TablesCreated());
}

TEST_F(ProjectOps, NewProjectAfterClosingAnotherStartsEmptyAndWritesAllItsFiles) {
    CloseProject(doc);
    ui.settings = [](CTrovana3Doc& d, bool) {
        auto m = d.LockModel();
        m.location().projectName = "Neu";
        m.location().selectedDevice = 6;
        m.glob().minDevice = 6;
        m.glob().maxDevice = 7;
        m.glob().maxVehicleNumber = 250;
        m.glob().maxVehicleType = 12;
        return true;
    };
    fs::create_directory(dir.Path() / "neu");
    ui.saveFiles.push_back(dir.Path() / "neu" / "VokCfg.inf");
    ASSERT_TRUE(NewProject(doc));
    const fs::path project = dir.Path() / "neu" / "Neu.vok";
    for (const char* f : {"vok_06.inf", "vok_07.inf", "06_00_00.tab", "07_00_00.tab"})
        EXPECT_TRUE(fs::exists(project / f)) << f;
    EXPECT_NE(ReadFileBytes(project / "vok_07.inf").find("\r\n12:[0]\r\n"), std::string::npos);
}

TEST_F(ProjectOps, CloseWritesTheMainFileAndVehicleLimitsSaveTheParameterTable) {
    {
        auto m = doc.LockModel();
        m.glob().maxVehicleNumber = 0x0203;
    }
    EXPECT_TRUE(WriteVehicleLimits(doc, 7));
    EXPECT_NE(ReadFileBytes(Project() / "07_00_00.tab").find("22:[0][0][0][0][2][3][14]"),
              std::string::npos);
    {
        auto m = doc.LockModel();
        EXPECT_NE(m.Table(0, 7, 0)->pcCrc, m.Table(0, 6, 0)->pcCrc);
        m.location().selectedDevice = 6;
    }
    CloseProject(doc);
    EXPECT_NE(ReadFileBytes(Main()).find("3:[6] \r\n"), std::string::npos);
    EXPECT_FALSE(doc.TablesCreated());
    EXPECT_EQ(doc.Title(), "Trovana");
}

TEST_F(ProjectOps, OpenFollowsTheProjectLanguage) {
    struct Language : LanguageSwitch {
        unsigned current = 1;
        std::vector<unsigned> loads;
        bool LoadLanguage(unsigned l) override {
            loads.push_back(l);
            current = l;
            return true;
        }
        unsigned CurrentLanguage() const override { return current; }
    } language;
    CTrovana3Doc other;
    other.SetLanguageSwitch(&language);
    ASSERT_TRUE(OpenProject(other, Main(), nullptr));  // project German, program English
    EXPECT_EQ(language.loads, std::vector<unsigned>{0});
    {
        auto m = other.LockModel();
        m.glob().language = kLanguageNotSet;
    }
    ASSERT_TRUE(SaveProject(other));
    language.current = 2;
    CTrovana3Doc third;
    third.SetLanguageSwitch(&language);
    ASSERT_TRUE(OpenProject(third, Main(), nullptr));
    {
        auto m = third.LockModel();
        EXPECT_EQ(m.glob().language, 2u);  // not set: takes the program's
    }
    EXPECT_EQ(language.loads.size(), 1u);
}

TEST_F(ProjectOps, DescriptionsAreSavedWithTheProject) {
    // The set of device 6 is loaded first, since a text can be looked up only once a set exists.
    // The second document shows the same: an empty text until its own load.
    LoadSegmentTexts(doc, 6);
    PutSegmentText(doc, 6, {"Einfahrt", 601, 1, 100, 1099});
    ASSERT_TRUE(SaveProject(doc));
    CTrovana3Doc other;
    ASSERT_TRUE(OpenProject(other, Main(), nullptr));
    EXPECT_EQ(SegmentTextAt(other, 6, 0), "");  // no set before the layout is loaded
    LoadSegmentTexts(other, 6);
    EXPECT_EQ(SegmentTextAt(other, 6, 0), "Einfahrt");
}

}  // namespace
}  // namespace trovana

namespace trovana {
namespace {

TEST_F(ProjectOps, SaveAsExportsTheValueListsBesideTheCopy) {
    fs::create_directory(dir.Path() / "other");
    {
        auto m = doc.LockModel();
        for (unsigned f = 0; f <= 12; ++f)
            m.Table(30, 0, f)->autoSyncUp = 0;  // plain autosync
    }
    ASSERT_TRUE(SaveProjectAs(doc, dir.Path() / "other", "Copy"));
    int files = 0;
    // Iterating throws if the folder was not created, so a missing Doc fails the test as well.
    // Only the presence of files is checked, not their names or number.
    for (const auto& e : fs::recursive_directory_iterator(dir.Path() / "other" / "Doc")) {
        if (e.is_regular_file()) ++files;
    }
    EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace trovana
