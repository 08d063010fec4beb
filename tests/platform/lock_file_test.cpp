// The lock file: what it names, a lock that names no process, and a lock taken over.
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/lock_file.h"
#include "test_support.h"

namespace trovana::platform {
namespace {

using testing::ReadFileBytes;
using testing::WriteFileBytes;

TEST(LockFile, NamesThisProcessAndReleasesOnlyWhatIsStillItsOwn) {
    testing::TempDir dir;
    const auto path = dir.Path() / "VokCfg.inf.lock";
    {
        LockFile lock;
        ASSERT_EQ(lock.Take(path, false, nullptr), LockFile::Outcome::Taken);
        const auto holder = ReadLockHolder(path);
        ASSERT_TRUE(holder);
        EXPECT_EQ(holder->pid, long(::getpid()));
        EXPECT_EQ(holder->user, ThisProcess().user);
        // A second taker in this process is told who holds it.
        LockFile second;
        LockHolder seen;
        EXPECT_EQ(second.Take(path, false, &seen), LockFile::Outcome::Held);
        EXPECT_EQ(seen.pid, long(::getpid()));
    }
    EXPECT_FALSE(std::filesystem::exists(path));

    // A lock that names no process (a cut or foreign file) is taken over.
    for (const std::string& garbage :
         {std::string(), std::string("pid=x\n"), std::string("\x01")}) {
        WriteFileBytes(path, garbage);
        LockFile lock;
        EXPECT_EQ(lock.Take(path, false, nullptr), LockFile::Outcome::Taken);
    }

    // Taken over by another program: releasing leaves the other's lock alone.
    LockFile lock;
    ASSERT_EQ(lock.Take(path, false, nullptr), LockFile::Outcome::Taken);
    const std::string other = "user=x\nhost=elsewhere\npid=1\n";
    WriteFileBytes(path, other);
    lock.Release();
    EXPECT_EQ(ReadFileBytes(path), other);
    // A lock of another host is never judged stale.
    LockHolder seen;
    EXPECT_EQ(lock.Take(path, false, &seen), LockFile::Outcome::Held);
    EXPECT_EQ(seen.host, "elsewhere");
    EXPECT_EQ(lock.Take(path, true, nullptr), LockFile::Outcome::Taken);
    EXPECT_EQ(ReadLockHolder(path)->pid, long(::getpid()));
}

}  // namespace
}  // namespace trovana::platform
