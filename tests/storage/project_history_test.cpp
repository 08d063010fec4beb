// The project's history: every save kept as a version, any version back as a project, and a
// history that fails never failing the save.
#include <gtest/gtest.h>

#include <algorithm>

#include "model/state_compare.h"
#include "storage/project.h"
#include "storage/project_history.h"
#include "storage_fixture.h"
#include "test_support.h"

namespace trovana {
namespace {

namespace fs = std::filesystem;
using testing::HasLineContaining;

class History : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testing::LoadGermanTexts());
        testing::UseFixedClock();
        doc.SetConsole(&console);
        doc.SetUserInterface(&ui);
        testing::FillSmallProject(doc, dir.Path());
    }
    fs::path Project() const { return dir.Path() / "Plant.vok"; }
    std::vector<ProjectVersion> Versions() {
        std::string error;
        auto v = ListProjectVersions(Project(), error);
        EXPECT_TRUE(v.has_value()) << error;
        return v.value_or(std::vector<ProjectVersion>{});
    }
    void Change(unsigned table, unsigned device, uint8_t value) {
        auto m = doc.LockModel();
        m.Table(table, device, 0)->Data()[3] = value;
        doc.SetModified();
    }
    std::vector<std::string> HistoryLines() const {
        std::vector<std::string> out;
        for (const std::string& l : console.Texts()) {
            if (l.find("History") != std::string::npos) out.push_back(l);
        }
        return out;
    }

    testing::TempDir dir;
    CollectingConsole console;
    testing::ScriptedUi ui;
    CTrovana3Doc doc;
};

bool Names(const ProjectVersion& v, const std::string& file) {
    return std::find(v.changed.begin(), v.changed.end(), file) != v.changed.end();
}

TEST_F(History, EverySaveIsAVersionAndAnEarlierOneComparesValueByValue) {
    ASSERT_TRUE(SaveProject(doc));
    Change(5, 0, 77);
    ASSERT_TRUE(SaveProject(doc));
    Change(21, 7, 78);
    ASSERT_TRUE(SaveProject(doc));
    // A save that changed no file adds no version.
    ASSERT_TRUE(SaveProject(doc));

    const auto versions = Versions();
    ASSERT_EQ(versions.size(), 3u);
    EXPECT_TRUE(Names(versions[2], "VokCfg.inf"));  // the first holds every file
    EXPECT_TRUE(Names(versions[1], "00_05_00.tab"));
    EXPECT_FALSE(Names(versions[1], "07_21_00.tab"));
    EXPECT_TRUE(Names(versions[0], "07_21_00.tab"));
    EXPECT_FALSE(Names(versions[0], "00_05_00.tab"));
    EXPECT_FALSE(versions[0].user.empty());
    EXPECT_EQ(versions[0].program.rfind("Trovana ", 0), 0u);
    EXPECT_TRUE(HistoryLines().empty());

    testing::TempDir out;
    std::string error;
    const auto first =
        ExtractProjectVersion(Project(), versions[2].id.substr(0, 6), out.Path(), error);
    ASSERT_TRUE(first.has_value()) << error;
    CTrovana3Doc earlier;
    earlier.SetConsole(&console);
    earlier.SetUserInterface(&ui);
    ASSERT_TRUE(OpenProject(earlier, *first, nullptr));
    std::vector<StateComparisonBlock> blocks;
    {
        auto a = doc.LockModel();
        auto b = earlier.LockModel();
        blocks = CompareProjectStates(a, b, {}, "not in the version");
    }
    std::vector<std::string> differing;
    for (const auto& block : blocks) {
        for (const auto& t : block.tables) {
            for (const auto& v : t.values) {
                if (v.differs)
                    differing.push_back(std::to_string(block.device) + "/" +
                                        std::to_string(t.key.table) + ": " + v.pc + " " + v.device);
            }
        }
    }
    ASSERT_EQ(differing.size(), 2u);
    EXPECT_EQ(differing[0].rfind("0/5: ", 0), 0u) << differing[0];
    EXPECT_EQ(differing[1].rfind("7/21: ", 0), 0u) << differing[1];

    EXPECT_FALSE(ExtractProjectVersion(Project(), "ffffffff", out.Path(), error));
    EXPECT_FALSE(ExtractProjectVersion(Project(), "HEAD~1", out.Path(), error));
}

// Each way a history can fail: the save writes its files, succeeds, and says so once.
TEST_F(History, AHistoryThatFailsNeverFailsTheSave) {
    const std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> cases = {
        {"a file in place of the folder",
         [](const fs::path& h) { testing::WriteFileBytes(h, "garbage\x01\x02"); }},
        {"garbage inside",
         [](const fs::path& h) {
             fs::create_directories(h);
             testing::WriteFileBytes(h / "HEAD", "\xff\xfe not a reference");
             testing::WriteFileBytes(h / "objects", "not a folder");
         }},
        {"no room for objects",
         [&](const fs::path& h) {
             ASSERT_TRUE(SaveProject(doc));
             fs::remove_all(h / "objects");
             testing::WriteFileBytes(h / "objects", "not a folder");
             Change(5, 0, 91);
         }},
    };
    ASSERT_TRUE(SaveProject(doc));
    for (const auto& [name, damage] : cases) {
        SCOPED_TRACE(name);
        std::error_code ec;
        fs::remove_all(Project() / kHistoryFolderName, ec);
        damage(Project() / kHistoryFolderName);
        console.Clear();
        Change(5, 0, 90);
        EXPECT_TRUE(SaveProject(doc));
        EXPECT_EQ(HistoryLines().size(), 1u);
        EXPECT_TRUE(HasLineContaining(console.Texts(), "Done"));
    }
}

TEST_F(History, TheSettingTurnsItOff) {
    doc.settings.keepVersions = false;
    ASSERT_TRUE(SaveProject(doc));
    EXPECT_FALSE(fs::exists(Project() / kHistoryFolderName));
    std::string error;
    EXPECT_FALSE(ListProjectVersions(Project(), error).has_value());
    EXPECT_EQ(error, "no history");
}

}  // namespace
}  // namespace trovana
