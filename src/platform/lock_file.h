#pragma once
// A lock file that tells who works on something: the user, the host and the process that holds
// it. Taken atomically (a file with the whole content is linked into place), removed by its
// holder, and taken over when its process on this host no longer runs.

#include <filesystem>
#include <optional>
#include <string>

namespace trovana::platform {

struct LockHolder {
    std::string user;
    std::string host;
    long pid = 0;
};

// This process as a lock file names it.
LockHolder ThisProcess();

// "<user> on <host> (process <pid>)"
std::string HolderText(const LockHolder& holder);

class LockFile {
  public:
    enum class Outcome {
        Taken,
        Held,    // by a process that runs (or on another host); holder says who
        Failed,  // the file could not be made (folder not writable, for instance)
    };

    LockFile() = default;
    ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    // Takes the lock at path. A lock of a process of this host that no longer runs, or that
    // names no process, is taken over; so is any lock with takeOver.
    Outcome Take(const std::filesystem::path& path, bool takeOver, LockHolder* holder);
    // Removes the file when it is still this object's.
    void Release();
    bool Held() const { return !path_.empty(); }

  private:
    std::filesystem::path path_;
    std::string content_;
};

// The holder a lock file names, nullopt when it names none.
std::optional<LockHolder> ReadLockHolder(const std::filesystem::path& path);

}  // namespace trovana::platform
