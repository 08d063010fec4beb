// A save against the disk as it lies: files gone since the open are written again, files that
// already hold what the save would write stay as they lie, and files another program changed
// are replaced only when the person agrees.
#include <gtest/gtest.h>

#include "storage/project.h"
#include "storage_fixture.h"
#include "test_support.h"

namespace trovana {
namespace {

namespace fs = std::filesystem;
using testing::HasLineContaining;
using testing::ReadFileBytes;
using testing::WriteFileBytes;

class DiskChanges : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testing::LoadGermanTexts());
        doc.SetConsole(&console);
        doc.SetUserInterface(&ui);
        ASSERT_TRUE(OpenProject(doc, demo.Main(), nullptr));
        console.Clear();
    }
    fs::path Folder() const { return demo.Path() / "Demo.vok"; }
    // An edit of a person: a value of device 1's table 21.
    void Edit() {
        auto m = doc.LockModel();
        CTabPrj* tab = m.Table(21, 1, 0);
        tab->Data()[0] = static_cast<uint8_t>(tab->Data()[0] + 1);
        doc.RecalcPcCrc(m, CatalogueNumber(21, 1, 0), true);
        doc.SetModified();
    }

    testing::DemoCopy demo;
    CollectingConsole console;
    testing::ScriptedUi ui;
    CTrovana3Doc doc;
};

TEST_F(DiskChanges, FilesGoneSinceTheOpenAreWrittenAgainAndTheProjectOpensWhole) {
    const std::string record = ReadFileBytes(Folder() / "vok_02.inf");
    const std::string table = ReadFileBytes(Folder() / "02_00_00.tab");
    fs::remove(Folder() / "vok_02.inf");
    fs::remove(Folder() / "02_00_00.tab");
    Edit();
    ASSERT_TRUE(SaveProject(doc));
    EXPECT_TRUE(ui.boxes.empty());
    ASSERT_TRUE(fs::exists(Folder() / "vok_02.inf"));
    ASSERT_TRUE(fs::exists(Folder() / "02_00_00.tab"));
    const auto body = [](const std::string& s) { return s.substr(s.find("\r\n\r\n")); };
    EXPECT_EQ(body(ReadFileBytes(Folder() / "vok_02.inf")), body(record));
    EXPECT_EQ(body(ReadFileBytes(Folder() / "02_00_00.tab")), body(table));

    CTrovana3Doc again;
    OpenReport report;
    ASSERT_TRUE(OpenProject(again, demo.Main(), nullptr, report));
    EXPECT_FALSE(report.TakenWithLosses());
    auto a = again.LockModel();
    auto m = doc.LockModel();
    EXPECT_EQ(a.Vok(2)->texts, m.Vok(2)->texts);
    EXPECT_EQ(a.Vok(2)->deviceCrc, m.Vok(2)->deviceCrc);
    const CTabPrj* read = a.Table(0, 2, 0);
    const CTabPrj* mine = m.Table(0, 2, 0);
    EXPECT_EQ(read->pcCrc, mine->pcCrc);
    EXPECT_TRUE(std::equal(read->Data().begin(), read->Data().end(), mine->Data().begin(),
                           mine->Data().end()));
}

TEST_F(DiskChanges, FilesThatAlreadyHoldWhatTheSaveWouldWriteStayAsTheyLie) {
    // What a synchronisation leaves: retry counters and reallocated data change every table's
    // fingerprint, not what its file holds.
    {
        auto m = doc.LockModel();
        for (unsigned n = 1; n <= kCatalogueSize; ++n) {
            CTabPrj* tab = m.Table(n);
            tab->retryCounter = 3;
            const uint8_t length = tab->Length();
            if (length > 0 && length < 240 && m.TableClass(n) == kClassPlain) {
                (void)tab->SetTableLength(length + 1, kClassPlain);
                (void)tab->SetTableLength(length, kClassPlain);
            }
        }
        for (unsigned d = 1; d <= 3; ++d)
            m.vokFingerprint()[d] ^= 1;
    }
    testing::AgeFiles(demo.Path());
    ASSERT_TRUE(SaveProject(doc));
    EXPECT_EQ(demo.Written(), (std::set<std::string>{"VokCfg.inf", "Demo.vok/GlobPrj.inf",
                                                     "Demo.vok/IpConfig.tab"}));
    // A changed table is written.
    Edit();
    ASSERT_TRUE(SaveProject(doc));
    EXPECT_EQ(demo.Written().count("Demo.vok/01_21_00.tab"), 1u);
}

TEST_F(DiskChanges, AFileAnotherProgramChangedIsReplacedOnlyWhenThePersonAgrees) {
    const fs::path theirs = Folder() / "00_05_00.tab";
    std::string changed = ReadFileBytes(theirs);
    changed.replace(changed.find("14:["), 4, "14:[1");
    WriteFileBytes(theirs, changed);
    Edit();
    const std::string edited = ReadFileBytes(Folder() / "01_21_00.tab");

    ui.answers = {MsgAnswer::No};
    EXPECT_FALSE(SaveProject(doc));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_NE(ui.boxes[0].find(theirs.string()), std::string::npos);
    EXPECT_EQ(ReadFileBytes(theirs), changed);
    EXPECT_EQ(ReadFileBytes(Folder() / "01_21_00.tab"), edited);  // nothing written at all
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(
        HasLineContaining(console.Texts(), "changed by another program <" + theirs.string() + ">"));

    ui.boxes.clear();
    ui.answers = {MsgAnswer::Yes};
    ASSERT_TRUE(SaveProject(doc));
    EXPECT_EQ(ui.boxes.size(), 1u);
    EXPECT_NE(ReadFileBytes(theirs), changed);
    EXPECT_NE(ReadFileBytes(Folder() / "01_21_00.tab"), edited);
    // Written now, the file is the project's again, and files only touched since hold what
    // they held: the next save asks nothing.
    ui.boxes.clear();
    testing::AgeFiles(demo.Path());
    ASSERT_TRUE(SaveProject(doc));
    EXPECT_TRUE(ui.boxes.empty());
}

}  // namespace
}  // namespace trovana
