// trovana-cli check, export-doc and export-scl on temporary copies of the demo plant.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <sstream>

#include "model/layout_check.h"
#include "model/layout_edit.h"
#include "process.h"
#include "storage/layout_edit_load.h"
#include "storage/project.h"
#include "test_support.h"
#include "text/win1252.h"

namespace trovana {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing::ReadFileBytes;
testing::ProcessResult RunTrovanaCli(const std::vector<std::string>& args) {
    return testing::RunProgram("trovana-cli", args);
}
using testing::WriteFileBytes;

const fs::file_time_type kLongAgo = testing::DemoCopy::LongAgo();

// A newline at the end adds no entry, but empty lines in between are kept. ConsoleForm leaves
// empty lines out, so comparing the two also demands that the command prints none.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

class LayoutCli : public ::testing::Test {
  protected:
    std::string Main() const { return dir.Main(); }
    std::set<std::string> Written() const { return dir.Written(); }
    // What the console form of the test prints for these devices, without its empty lines.
    std::vector<std::string> ConsoleForm(const std::vector<int>& devices) {
        EXPECT_TRUE(testing::LoadGermanTexts());
        CollectingConsole console;
        CTrovana3Doc doc;
        doc.SetConsole(&console);
        EXPECT_TRUE(OpenProject(doc, Main(), nullptr));
        std::vector<std::string> lines;
        for (const int d : devices) {
            LoadLayoutEdit(doc, d);
            console.Clear();
            TestLayout(doc, d);
            for (const auto& t : console.Texts())
                if (!t.empty()) lines.push_back(Win1252ToUtf8(t));
        }
        return lines;
    }
    // What check prints for these devices: each device's block under its name.
    std::vector<std::string> CheckForm(const std::vector<int>& devices) {
        std::vector<std::string> lines;
        for (const int d : devices) {
            lines.push_back("Vok " + std::to_string(d) + ":");
            for (const std::string& line : ConsoleForm({d}))
                lines.push_back(line);
        }
        return lines;
    }
    // Minimum vehicle length of the project (line 5 of GlobPrj.inf).
    void SetMinVehicleLength(int mm) {
        const fs::path file = dir.Path() / "Demo.vok" / "GlobPrj.inf";
        std::string bytes = ReadFileBytes(file);
        const size_t at = bytes.find("\n5:[");
        ASSERT_NE(at, std::string::npos);
        bytes.replace(at, bytes.find(']', at) - at + 1, "\n5:[" + std::to_string(mm) + "]");
        WriteFileBytes(file, bytes);
        fs::last_write_time(file, kLongAgo);
    }
    testing::DemoCopy dir;
};

TEST_F(LayoutCli, CheckReportsWhatTheConsoleFormReports) {
    const auto clean = RunTrovanaCli({"check", Main()});
    EXPECT_EQ(clean.exitCode, 0) << clean.err;
    EXPECT_EQ(Lines(clean.out), CheckForm({1, 2, 3}));
    EXPECT_EQ(Lines(clean.out).size(), 9u);

    SetMinVehicleLength(500);
    const auto findings = RunTrovanaCli({"check", Main(), "--device", "3", "--device", "1"});
    EXPECT_EQ(findings.exitCode, 1) << findings.err;
    EXPECT_EQ(Lines(findings.out), CheckForm({3, 1}));
    EXPECT_THAT(findings.out, HasSubstr("Laenge Kopplungssegmente nicht geprüft !\n"));
    EXPECT_TRUE(Written().empty());
}

TEST_F(LayoutCli, ExportsWriteOnlyTheirFolders) {
    const auto doc = RunTrovanaCli({"export-doc", Main()});
    EXPECT_EQ(doc.exitCode, 0) << doc.out << doc.err;
    const std::string combined = ReadFileBytes(dir.Path() / "Doc" / "VokGlobalDocu.txt");
    for (const char* d : {"1", "2", "3"})
        EXPECT_THAT(combined, HasSubstr(std::string("#Konfiguration Vok : ") + d + "\r\n"));

    const auto perDevice = RunTrovanaCli({"export-doc", Main(), "--per-device", "--device", "2"});
    EXPECT_EQ(perDevice.exitCode, 0) << perDevice.out;
    EXPECT_THAT(ReadFileBytes(dir.Path() / "Doc" / "Vok_02.txt"),
                HasSubstr("#Konfiguration Vok : 2\r\n"));
    // --device limits the export to device 2, so no report for device 1 may appear beside it.
    EXPECT_FALSE(fs::exists(dir.Path() / "Doc" / "Vok_01.txt"));

    const auto scl = RunTrovanaCli({"export-scl", Main(), "--device", "3"});
    EXPECT_EQ(scl.exitCode, 0) << scl.err;
    EXPECT_THAT(scl.out, HasSubstr("Creating DB_VK_ParamTableVK.scl... Ok\n"));
    const std::string layout = ReadFileBytes(dir.Path() / "Scl" / "DB_VK_LayoutTable.scl");
    EXPECT_THAT(layout, HasSubstr("VK[3].Block_1[1].SegRefNumber\t:=w#16#"));
    EXPECT_THAT(layout, ::testing::Not(HasSubstr("VK[1].")));

    // Looks at the files of all three exports together; a path outside Doc and Scl would mean that
    // an export had changed the project.
    for (const auto& f : Written())
        EXPECT_TRUE(f.rfind("Doc/", 0) == 0 || f.rfind("Scl/", 0) == 0) << f;
}

TEST_F(LayoutCli, UsageAndFailures) {
    const struct {
        // Numbers 0 and 76 lie just outside the format's 1 to 75, and "2x" starts with a valid
        // number but does not end there. Device 4 fits the format and is refused only because the
        // project lacks it, even when a valid device stands before it.
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {{"check"}, 2},
        {{"check", Main(), "--device"}, 2},
        {{"check", Main(), "--device", "0"}, 2},
        {{"check", Main(), "--device", "76"}, 2},
        {{"check", Main(), "--device", "2x"}, 2},
        // The demo plant has devices 1 to 3.
        {{"check", Main(), "--device", "1", "--device", "4"}, 2},
        {{"export-doc", Main(), "--device", "4"}, 2},
        {{"export-scl", Main(), "--device", "9"}, 2},
        {{"export-doc", Main(), "--all"}, 2},
        {{"export-scl", Main(), Main()}, 2},
        {{"check", (dir.Path() / "missing.inf").string()}, 2},
    };
    for (const auto& c : cases) {
        const auto r = RunTrovanaCli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << ::testing::PrintToString(c.args) << r.err;
    }
    // A report or data block that cannot be written fails the export.
    WriteFileBytes(dir.Path() / "Scl", "");
    const auto scl = RunTrovanaCli({"export-scl", Main()});
    EXPECT_EQ(scl.exitCode, 2);
    EXPECT_THAT(scl.out, HasSubstr("Error creating DB_VK_LayoutTable.scl !\n"));
    fs::create_directories(dir.Path() / "Doc" / "VokGlobalDocu.txt");
    const auto doc = RunTrovanaCli({"export-doc", Main()});
    EXPECT_EQ(doc.exitCode, 2);
    EXPECT_THAT(doc.out, HasSubstr("Can't open "));
}

}  // namespace
}  // namespace trovana
