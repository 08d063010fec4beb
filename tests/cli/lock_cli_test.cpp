// Two trovana-cli processes on one project: the one that writes holds the project's lock, the
// other is told who holds it; a save never replaces a file another program changed meanwhile.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "platform/lock_file.h"
#include "process.h"
#include "test_support.h"

namespace trovana {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ReadFileBytes;
using testing::RunProgram;
using testing::WriteFileBytes;

class LockCli : public ::testing::Test {
  protected:
    void SetUp() override {
        // The devices on addresses of this test at a free port: nobody answers, the run
        // waits for its time.
        std::string ip = "#\r\n\r\n0:[" + std::to_string(testing::FreeUdpPort()) + "]\r\n";
        for (int d = 1; d <= 75; ++d) {
            const uint32_t a = d <= 3 ? (127u | uint32_t(90 + d) << 24) : 0u;
            ip += std::to_string(d) + ":[" + std::to_string(static_cast<int32_t>(a)) + "]\r\n";
        }
        WriteFileBytes(Folder() / "IpConfig.tab", ip);
    }
    fs::path Folder() const { return dir.Path() / "Demo.vok"; }
    fs::path Lock() const { return dir.Path() / "VokCfg.inf.lock"; }
    // A synchronisation that saves at its end, holding the project until it is stopped.
    bool StartSavingRun(testing::ChildProcess& run) {
        if (!run.Start("trovana-cli", {"sync", dir.Main(), "--udp", "--device", "1", "--seconds",
                                       "60", "--save"})) {
            return false;
        }
        for (int i = 0; i < 3000 && !fs::exists(Lock()); ++i)
            std::this_thread::sleep_for(10ms);
        return fs::exists(Lock());
    }
    testing::DemoCopy dir;
};

TEST_F(LockCli, AProjectASavingRunHoldsIsNotWrittenByAnotherAndItsSaveKeepsOthersChanges) {
    testing::ChildProcess run;
    ASSERT_TRUE(StartSavingRun(run));
    const auto holder = platform::ReadLockHolder(Lock());
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->pid, run.Pid());
    EXPECT_EQ(holder->host, platform::ThisProcess().host);

    const auto before = ReadFileBytes(dir.Path() / "VokCfg.inf");
    const auto second = RunProgram("trovana-cli", {"resave", dir.Main()});
    EXPECT_EQ(second.exitCode, 2);
    EXPECT_NE(second.err.find("in use by " + platform::HolderText(*holder)), std::string::npos)
        << second.err;
    EXPECT_EQ(ReadFileBytes(dir.Path() / "VokCfg.inf"), before);
    EXPECT_TRUE(dir.Written().count("Demo.vok/GlobPrj.inf") == 0);

    // Another program changes a table file while the run works: the run's save leaves it.
    const fs::path table = Folder() / "00_05_00.tab";
    std::string theirs = ReadFileBytes(table);
    theirs.replace(theirs.find("14:["), 4, "14:[1");
    WriteFileBytes(table, theirs);
    EXPECT_EQ(run.Stop(), 2);
    EXPECT_EQ(ReadFileBytes(table), theirs);
    EXPECT_FALSE(fs::exists(Lock()));
}

TEST_F(LockCli, ALockOfAProcessThatNoLongerRunsIsTakenOverAndForceTakesAnyOver) {
    // A process of this host that has ended.
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    const auto me = platform::ThisProcess();
    WriteFileBytes(
        Lock(), "user=" + me.user + "\nhost=" + me.host + "\npid=" + std::to_string(gone) + "\n");
    const auto r = RunProgram("trovana-cli", {"resave", dir.Main()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(fs::exists(Lock()));

    // This test's own process runs: only --force takes its lock, and leaves it to it.
    const std::string mine =
        "user=" + me.user + "\nhost=" + me.host + "\npid=" + std::to_string(::getpid()) + "\n";
    WriteFileBytes(Lock(), mine);
    EXPECT_EQ(RunProgram("trovana-cli", {"resave", dir.Main()}).exitCode, 2);
    const auto forced = RunProgram("trovana-cli", {"resave", dir.Main(), "--force"});
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_FALSE(fs::exists(Lock()));
    // Commands that only read take no lock.
    WriteFileBytes(Lock(), mine);
    EXPECT_EQ(RunProgram("trovana-cli", {"crc", dir.Main()}).exitCode, 0);
    EXPECT_EQ(ReadFileBytes(Lock()), mine);
}

}  // namespace
}  // namespace trovana
