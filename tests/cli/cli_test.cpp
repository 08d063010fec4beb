// trovana-cli as a process, on temporary copies of the demo plant.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "model/checksum.h"
#include "process.h"
#include "test_support.h"

namespace trovana {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::WriteFileBytes;

using Result = testing::ProcessResult;

Result RunCli(const std::vector<std::string>& args) {
    return testing::RunProgram("trovana-cli", args);
}

// The demo plant in the source tree, read as the reference that a test's copy is compared with.
fs::path DemoDir() {
    return testing::SourceDir() / "data" / "demo";
}

const fs::file_time_type kLongAgo = testing::DemoCopy::LongAgo();

// GoogleTest builds a new fixture for each test, so a test may damage the files in its copy
// without disturbing the next one.
class Cli : public ::testing::Test {
  protected:
    std::string Main() const { return dir.Main(); }
    std::set<std::string> Written() const { return dir.Written(); }
    testing::DemoCopy dir;
};

// Cuts from the marker up to, but not including, the next carriage return: "a\r\n#Saved: x\r\nb"
// becomes "a\r\n\r\nb". Bytes without the marker come back unchanged; where it occurs, a carriage
// return must follow.
std::string WithoutSavedLine(const std::string& bytes) {
    const size_t at = bytes.find("#Saved: ");
    return at == std::string::npos ? bytes
                                   : bytes.substr(0, at) + bytes.substr(bytes.find('\r', at));
}

TEST_F(Cli, ResaveOfTheDemoWritesOnlyWhatASaveAlwaysWrites) {
    const Result r = RunCli({"resave", Main()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Done\nDone\n");  // the demo opens without a single warning
    EXPECT_EQ(r.err, "");
    const std::set<std::string> always = {"VokCfg.inf", "Demo.vok/GlobPrj.inf",
                                          "Demo.vok/IpConfig.tab"};
    EXPECT_EQ(Written(), always);
    // Walks the reference tree and compares each file with the one at the same relative path in
    // the copy.
    for (const auto& e : fs::recursive_directory_iterator(DemoDir())) {
        if (!e.is_regular_file()) continue;
        const auto name = fs::relative(e.path(), DemoDir());
        const std::string before = ReadFileBytes(e.path());
        const std::string after = ReadFileBytes(dir.Path() / name);
        // The files written by every save may differ in their saved line alone; the others must
        // match byte for byte.
        if (always.count(name.generic_string())) {
            EXPECT_EQ(WithoutSavedLine(after), WithoutSavedLine(before)) << name;
        } else {
            EXPECT_EQ(after, before) << name;
        }
    }
}

TEST_F(Cli, CrcListsEveryStoredTable) {
    const Result r = RunCli({"crc", Main()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "Done\n");  // the console goes to stderr, the list alone to stdout
    std::istringstream lines(r.out);
    // Keyed by the first field, so a number listed twice would overwrite its entry and make the
    // count below too small.
    std::map<std::string, std::vector<std::string>> byNumber;
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream f(line);
        for (std::string x; std::getline(f, x, '\t');)
            fields.push_back(x);
        // Checked before the row is stored, as the checks below index fields 4 to 6 directly.
        ASSERT_EQ(fields.size(), 7u) << line;
        byNumber[fields[0]] = fields;
    }
    // 3 parameter tables, tables 1, 2, 5, 10..12, 4 layout blocks of 3 devices, 2 x 4 types.
    EXPECT_EQ(byNumber.size(), 3u + 6u + 12u + 8u);
    // at() throws for a missing number, which fails the test instead of comparing an empty row.
    const auto& t21 = byNumber.at("97");
    EXPECT_EQ(std::vector<std::string>(t21.begin(), t21.begin() + 5),
              (std::vector<std::string>{"97", "21", "2", "0", "Autosync"}));
    EXPECT_EQ(t21[6], "FFFF");  // no device has reported yet
    // The PC checksum is that of the bytes in the file.
    const std::string file = ReadFileBytes(dir.Path() / "Demo.vok" / "02_21_00.tab");
    std::vector<uint8_t> data;
    std::istringstream in(file);
    for (std::string line; std::getline(in, line);) {
        const int n = std::atoi(line.c_str());
        if (n < 20 || n > 34 || line.find(':') > 3) continue;
        // Each bracket opens one byte, and atoi stops at the closing one: "20:[1][255]" adds 1 and
        // 255.
        for (size_t p = line.find('['); p != std::string::npos; p = line.find('[', p + 1))
            data.push_back(static_cast<uint8_t>(std::atoi(line.c_str() + p + 1)));
    }
    ASSERT_EQ(data.size(), 240u);
    char hex[8];
    // Four upper-case digits with leading zeros, so a checksum of 0x2F is compared as "002F".
    std::snprintf(hex, sizeof hex, "%04X", TableChecksum(data));
    EXPECT_EQ(t21[5], hex);
    EXPECT_EQ(byNumber.at("747")[4], "Used");
    // Listing checksums must leave the project files untouched.
    EXPECT_TRUE(Written().empty());
}

TEST_F(Cli, UsageAndErrors) {
    const struct {
        std::vector<std::string> args;
        int exitCode;
        const char* out;
    } cases[] = {
        {{"--help"}, 0, "crc MAIN"},
        {{"resave", "--help"}, 0, "Usage: trovana-cli resave MAIN"},
        {{}, 2, ""},
        {{"frobnicate", "x"}, 2, ""},
        {{"resave"}, 2, ""},
        {{"resave", "a", "b"}, 2, ""},
        {{"crc", "--bogus", "a"}, 2, ""},
        {{"resave", (std::string("/nonexistent/VokCfg.inf"))},
         2,
         "LoadLastCfg(): File not found </nonexistent/VokCfg.inf>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        const Result r = RunCli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
        // An empty expected text is found in any output, so those cases check only the exit code
        // and stderr.
        EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        // stderr must be empty exactly when the exit code is 0, so each failing case has to write
        // something there.
        EXPECT_EQ(r.err.empty(), c.exitCode == 0) << r.err;
    }
}

TEST_F(Cli, AFailedWriteIsAnErrorAndConsoleLinesAreUtf8) {
    // A stale checksum makes the save rewrite the table, which is marked read-only.
    const fs::path table = dir.Path() / "Demo.vok" / "01_21_00.tab";
    std::string bytes = ReadFileBytes(table);
    const size_t at = bytes.find("\r\n14:[");
    bytes.replace(at, bytes.find(']', at) - at + 1, "\r\n14:[1]");
    WriteFileBytes(table, bytes);
    fs::permissions(table, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const Result r = RunCli({"resave", Main()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.out.find("SaveTabStore(96): File not opened <"), std::string::npos) << r.out;
    // The refused write must leave the edited bytes in place, neither emptied nor partly written.
    EXPECT_EQ(ReadFileBytes(table), bytes);

    // The file holds the u-umlaut as the single byte FC; the console line expected below has it as
    // the UTF-8 pair C3 BC.
    WriteFileBytes(dir.Path() / "VokCfg.inf", "2:[M\xFCll/x]\r\n3:[1]\r\n");
    const Result refused = RunCli({"resave", Main()});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.out.find("Project name refused <M\xC3\xBCll/x>"), std::string::npos)
        << refused.out;
}

// The data lines (20..34) of every table file of a folder.
std::map<std::string, std::string> TableDataLines(const fs::path& folder) {
    std::map<std::string, std::string> tables;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        // IpConfig.tab is left out because every save writes it.
        if (e.path().extension() != ".tab" || name == "IpConfig.tab") continue;
        std::istringstream in(ReadFileBytes(e.path()));
        std::string data;
        for (std::string line; std::getline(in, line);) {
            const int n = std::atoi(line.c_str());
            if (n >= 20 && n <= 34 && line.find(':') < 3) data += line + "\n";
        }
        // A table without data lines still gets an entry, so comparing two maps also notices a
        // file that appeared or vanished.
        tables[name] = data;
    }
    return tables;
}

TEST_F(Cli, ACutParameterFileCostsNoTableData) {
    const fs::path glob = dir.Path() / "Demo.vok" / "GlobPrj.inf";
    // Keeps the first 300 bytes, so the parameter file ends early.
    const std::string cut = ReadFileBytes(glob).substr(0, 300);
    WriteFileBytes(glob, cut);
    const auto before = TableDataLines(dir.Path() / "Demo.vok");
    // Guards the comparison below: two empty maps would be equal and prove nothing.
    ASSERT_GT(before.size(), 20u);
    // The second run starts from what the first one saved, so damage that shows only on reopening
    // is caught too.
    for (int run = 0; run < 2; ++run) {
        const Result r = RunCli({"resave", Main()});
        EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
        EXPECT_NE(r.out.find("Not taken in full <" + glob.string() + ">"), std::string::npos)
            << r.out;
        EXPECT_EQ(TableDataLines(dir.Path() / "Demo.vok"), before);
        // A normal save always writes this file; one that was not taken in full has to stay as it
        // was found.
        EXPECT_EQ(ReadFileBytes(glob), cut);
    }
    // With crc the warning is expected on stderr, since stdout carries the list.
    const Result crc = RunCli({"crc", Main()});
    EXPECT_EQ(crc.exitCode, 1);
    EXPECT_NE(crc.err.find("GlobPrj.inf"), std::string::npos) << crc.err;
}

TEST_F(Cli, ADamagedDeviceCountCostsNoDevice) {
    const fs::path folder = dir.Path() / "Demo.vok";
    const std::string intact = ReadFileBytes(folder / "GlobPrj.inf");
    const std::string damaged =
        intact.substr(0, intact.find("2:[3]")) + "2:[x]" + intact.substr(intact.find("2:[3]") + 5);
    WriteFileBytes(folder / "GlobPrj.inf", damaged);
    std::map<std::string, std::string> records;
    for (const char* name : {"vok_01.inf", "vok_02.inf", "vok_03.inf"})
        records[name] = ReadFileBytes(folder / name);
    const Result r = RunCli({"resave", Main()});
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("Not taken in full <" + (folder / "GlobPrj.inf").string() +
                         ">: line 6: device count \"x\""),
              std::string::npos)
        << r.out;
    EXPECT_EQ(ReadFileBytes(folder / "GlobPrj.inf"), damaged);
    for (const auto& [name, bytes] : records)
        EXPECT_EQ(ReadFileBytes(folder / name), bytes) << name;
}

// Must stay equal to the user and group numbers in the setpriv arguments below.
constexpr uid_t kNobody = 65534;

// trovana-cli as a user without privileges: the superuser reads and writes what a test makes
// unreadable or unwritable. As the superuser the program runs as "nobody" through setpriv, from
// a copy beside its text module in a folder that user may enter (the build tree may lie in a
// folder only its owner enters), on a demo copy given to "nobody"; another user runs it as
// themselves.
class CliAsAnotherUser : public ::testing::Test {
  protected:
    void SetUp() override {
        if (::geteuid() != 0) return;
        if (!fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "setpriv is missing";
        if (base.empty()) GTEST_SKIP() << whyNot;
        program.emplace(base);
        const fs::path dll = program->Path() / "Dll";
        fs::create_directory(dll);
        fs::copy_file(testing::BuildDir() / "trovana-cli", program->Path() / "trovana-cli");
        fs::copy_file(testing::BuildDir() / "Dll" / "German.dll", dll / "German.dll");
        for (const fs::path& p : {program->Path(), dll, program->Path() / "trovana-cli"})
            fs::permissions(p, fs::perms(0755));
        fs::permissions(dll / "German.dll", fs::perms(0644));
    }

    std::string Main() const { return dir.Main(); }

    // prepare(asRoot) runs just before the program.
    Result Run(const std::vector<std::string>& args, const std::function<void(bool)>& prepare) {
        const bool root = ::geteuid() == 0;
        if (root) {
            ::lchown(dir.Path().c_str(), kNobody, kNobody);
            for (const auto& e : fs::recursive_directory_iterator(dir.Path()))
                ::lchown(e.path().c_str(), kNobody, kNobody);
        }
        prepare(root);
        if (!root) return RunCli(args);
        std::vector<std::string> all = {"--reuid=65534", "--regid=65534", "--clear-groups",
                                        (program->Path() / "trovana-cli").string()};
        all.insert(all.end(), args.begin(), args.end());
        return testing::RunProgram("/usr/bin/setpriv", all);
    }

    std::string whyNot;
    const fs::path base = testing::FolderOthersCanEnter(&whyNot);
    testing::DemoCopy dir{base.empty() ? fs::temp_directory_path() : base};
    std::optional<testing::TempDir> program;
};

TEST_F(CliAsAnotherUser, FilesThatCannotBeReadAreNamedAndNeverOverwritten) {
    const fs::path project = dir.Path() / "Demo.vok";
    std::map<std::string, std::string> before;
    for (const char* name : {"vok_02.inf", "01_21_00.tab", "IpConfig.tab"})
        before[name] = ReadFileBytes(project / name);
    const Result r = Run({"resave", Main()}, [&](bool) {
        for (const auto& [name, bytes] : before)
            ::chmod((project / name).c_str(), 0200);  // write, but no read
    });
    EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
    for (const auto& [name, bytes] : before) {
        EXPECT_NE(r.out.find("Not taken in full <" + (project / name).string() +
                             ">: the file cannot be read (Permission denied)"),
                  std::string::npos)
            << name << "\n"
            << r.out;
        ::chmod((project / name).c_str(), 0600);  // readable again, also for a test not root
        EXPECT_EQ(ReadFileBytes(project / name), bytes) << name;
    }
}

TEST_F(CliAsAnotherUser, WritingIsJudgedByTheUserNotByTheModeBits) {
    // A stale checksum makes the save rewrite the table.
    const fs::path table = dir.Path() / "Demo.vok" / "01_21_00.tab";
    std::string bytes = ReadFileBytes(table);
    const size_t at = bytes.find("\r\n14:[");
    bytes.replace(at, bytes.find(']', at) - at + 1, "\r\n14:[1]");
    WriteFileBytes(table, bytes);
    // Writable by its mode bits, but not by the user who saves, in a folder that user may write:
    // another owner's file, or one whose only write bit is the group's.
    const Result r = Run({"resave", Main()}, [&](bool root) {
        if (root) ::chown(table.c_str(), 0, 0);
        ::chmod(table.c_str(), root ? 0644 : 0464);
    });
    EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
    EXPECT_NE(r.out.find("SaveTabStore(96): File not opened <"), std::string::npos) << r.out;
    EXPECT_EQ(ReadFileBytes(table), bytes);
}

TEST_F(Cli, AppendingNeverFollowsALinkOutOfTheProject) {
    // The link's target lies in the temporary copy but outside the Doc folder, so the test can
    // look at it afterwards.
    const fs::path outside = dir.Path() / "elsewhere.txt";
    WriteFileBytes(outside, "not ours\n");
    fs::create_directories(dir.Path() / "Doc");
    // The link takes the place of the documentation file that export-doc appends to.
    fs::create_symlink(outside, dir.Path() / "Doc" / "VokGlobalDocu.txt");
    const Result r = RunCli({"export-doc", Main()});
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_NE(r.out.find("VokGlobalDocu.txt is a symbolic link, which is not followed"),
              std::string::npos)
        << r.out;
    // The error alone is not enough: the target must also have gained no text.
    EXPECT_EQ(ReadFileBytes(outside), "not ours\n");
}

}  // namespace
}  // namespace trovana
