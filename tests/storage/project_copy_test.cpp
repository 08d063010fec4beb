// A complete copy of a project in a folder of its own: which folders it refuses, and that a
// copy that fails midway leaves nothing that poses as a project.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "storage/project.h"
#include "storage/project_copy.h"
#include "test_support.h"
#include "udp_plant.h"

namespace trovana {
namespace {

namespace fs = std::filesystem;

std::set<std::string> Entries(const fs::path& dir) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        out.insert(e.path().filename().string());
    return out;
}

struct ProjectCopyTest : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(testing::LoadGermanTexts());
        ASSERT_TRUE(testing::WriteUdpPlant(project, 2, 10001, 10));
    }
    testing::TempDir dir;
    fs::path project = dir.Path() / "project";
    fs::path main = project / "Plant.inf";
};

TEST_F(ProjectCopyTest, RefusesTheProjectsOwnFolderAndAFolderInUse) {
    fs::create_directories(dir.Path() / "full");
    std::ofstream(dir.Path() / "full" / "x") << "x";
    std::ofstream(dir.Path() / "file") << "x";
    fs::create_directories(dir.Path() / "empty");
    const struct {
        fs::path folder;
        const char* refusal;
    } cases[] = {
        {project, "it lies in the folder of the main project file"},
        {project / "Plant.vok" / "copy", "it lies in the folder of the main project file"},
        {project / ".." / "project" / "copy", "it lies in the folder of the main project file"},
        {main, "it lies in the folder of the main project file"},
        {dir.Path() / "full", "it exists and is not empty"},
        {dir.Path() / "file", "it exists and is not a folder"},
        {dir.Path() / "empty", ""},
        {dir.Path() / "new" / "deeper", ""},
        {dir.Path() / "projectcopy", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CopyFolderRefusal(main, c.folder), c.refusal) << c.folder;
}

TEST_F(ProjectCopyTest, ACompleteCopyOpensAndAFailedOneLeavesNoProject) {
    CTrovana3Doc doc;
    ASSERT_TRUE(OpenProject(doc, main, nullptr));
    std::string error;
    const fs::path copy = dir.Path() / "copy";
    ASSERT_TRUE(SaveProjectCopy(doc, copy, {{"report.txt", "r\n"}}, error)) << error;
    EXPECT_EQ(Entries(copy),
              (std::set<std::string>{"Doc", "Plant.inf", "Plant.vok", "report.txt"}));
    CTrovana3Doc reopened;
    EXPECT_TRUE(OpenProject(reopened, copy / "Plant.inf", nullptr));

    // A value description file too large to be copied fails the copy after the project's own
    // files were written: into a new folder, and into an empty one that stays.
    {
        std::ofstream big(project / "Plant.vok" / "big.txd");
        big.seekp((16 << 20) + 1);
        big << 'x';
    }
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing);
        const fs::path failed = dir.Path() / (existing ? "empty" : "new");
        if (existing) fs::create_directories(failed);
        CTrovana3Doc again;
        ASSERT_TRUE(OpenProject(again, main, nullptr));
        EXPECT_FALSE(SaveProjectCopy(again, failed, {{"report.txt", "r\n"}}, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(fs::exists(failed), existing);
        if (existing) {
            EXPECT_TRUE(fs::is_empty(failed));
        }
    }
}

}  // namespace
}  // namespace trovana
