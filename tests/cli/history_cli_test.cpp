// trovana-cli history and diff --version / --project on copies of the demo plant.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "process.h"
#include "test_support.h"

namespace trovana {
namespace {

namespace fs = std::filesystem;
using Result = testing::ProcessResult;

Result RunCli(const std::vector<std::string>& args) {
    return testing::RunProgram("trovana-cli", args);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

// Replaces one value in a line "N:[..][..]..." of a table file: the bracket `index` of line
// `line` gets `value`.
void SetValue(const fs::path& file, const std::string& line, int index, const std::string& value) {
    std::string bytes = testing::ReadFileBytes(file);
    const size_t at = bytes.find("\n" + line + ":[");
    ASSERT_NE(at, std::string::npos) << file;
    size_t open = at + line.size() + 2;
    for (int k = 0; k < index; ++k)
        open = bytes.find('[', open + 1);
    const size_t close = bytes.find(']', open);
    bytes.replace(open + 1, close - open - 1, value);
    testing::WriteFileBytes(file, bytes);
}

std::vector<std::string> Differing(const std::string& out) {
    std::vector<std::string> v;
    for (const std::string& l : Lines(out)) {
        if (l.rfind("value\t", 0) == 0 || l.find("\tdiffers\t") != std::string::npos ||
            l.rfind("device\t", 0) == 0)
            v.push_back(l);
    }
    return v;
}

TEST(HistoryCli, ThreeSavesAreThreeVersionsAndTheFirstComparesValueByValue) {
    testing::DemoCopy dir;
    const fs::path project = dir.Path() / "Demo.vok";
    ASSERT_EQ(RunCli({"resave", dir.Main()}).exitCode, 0);
    SetValue(project / "02_21_00.tab", "20", 8, "101");
    ASSERT_EQ(RunCli({"resave", dir.Main()}).exitCode, 0);
    SetValue(project / "03_22_00.tab", "20", 0, "7");
    ASSERT_EQ(RunCli({"resave", dir.Main()}).exitCode, 0);
    // Without a version of its own.
    ASSERT_EQ(RunCli({"resave", dir.Main(), "--no-history"}).exitCode, 0);

    const Result history = RunCli({"history", dir.Main()});
    ASSERT_EQ(history.exitCode, 0) << history.err;
    const auto versions = Lines(history.out);
    ASSERT_EQ(versions.size(), 3u) << history.out;
    const std::regex line(R"(([0-9a-f]{12})\t\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\t[^\t]+\t(.*))");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(versions[0], m, line)) << versions[0];
    EXPECT_NE(m[2].str().find("03_22_00.tab"), std::string::npos);
    EXPECT_EQ(m[2].str().find("02_21_00.tab"), std::string::npos);
    ASSERT_TRUE(std::regex_match(versions[2], m, line)) << versions[2];
    const std::string first = m[1].str();

    const Result diff = RunCli({"diff", dir.Main(), "--version", first.substr(0, 7)});
    EXPECT_EQ(diff.exitCode, 1) << diff.err;
    const std::vector<std::string> expected = {
        "device\t-",
        "device\t1",
        "device\t2",
        "value\t21\t-\tSegment 1\tAnfang\t101\t100",
        "table\t21\t-\tdiffers\t1 value",
        "device\t3",
    };
    auto got = Differing(diff.out);
    ASSERT_GE(got.size(), expected.size()) << diff.out;
    // Device 3's table 22 differs in the first value of its first row.
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 6), expected) << diff.out;
    ASSERT_EQ(got.size(), 8u) << diff.out;
    EXPECT_EQ(got[6].rfind("value\t22\t-\t", 0), 0u) << got[6];
    EXPECT_EQ(got[7], "table\t22\t-\tdiffers\t1 value");

    // The same against the untouched demo as another project; only device 2 asked.
    const fs::path demo = testing::SourceDir() / "data" / "demo" / "VokCfg.inf";
    const Result other = RunCli({"diff", dir.Main(), "--project", demo.string(), "--device", "2"});
    EXPECT_EQ(other.exitCode, 1) << other.err;
    EXPECT_EQ(Differing(other.out),
              (std::vector<std::string>{expected[0], expected[2], expected[3], expected[4]}))
        << other.out;
    const Result same = RunCli({"diff", demo.string(), "--project", demo.string()});
    EXPECT_EQ(same.exitCode, 0) << same.out;
}

TEST(HistoryCli, UsageErrors) {
    testing::DemoCopy dir;
    const struct {
        std::vector<std::string> args;
        int exit;
    } cases[] = {
        {{"diff", dir.Main(), "--version", "abcd", "--project", dir.Main()}, 2},
        {{"diff", dir.Main(), "--version", "abcdef"}, 2},  // no history yet
        {{"diff", dir.Main(), "--version", "../x"}, 2},
        {{"diff", dir.Main(), "--project", (dir.Path() / "none.inf").string()}, 2},
        {{"history", dir.Main()}, 0},  // none yet: an empty list
        {{"history"}, 2},
    };
    for (const auto& c : cases) {
        const Result r = RunCli(c.args);
        EXPECT_EQ(r.exitCode, c.exit) << c.args[0] << " " << r.err;
    }
    EXPECT_EQ(RunCli({"history", dir.Main()}).out, "");
}

}  // namespace
}  // namespace trovana
