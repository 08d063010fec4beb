#include "platform/lock_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "platform/regular_file.h"

namespace trovana::platform {

namespace {

constexpr size_t kMaxLockBytes = 4096;

std::string Content(const LockHolder& h) {
    return "user=" + h.user + "\nhost=" + h.host + "\npid=" + std::to_string(h.pid) + "\n";
}

std::string Value(std::string_view text, std::string_view key) {
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(at, end - at);
        if (line.size() > key.size() && line.substr(0, key.size()) == key &&
            line[key.size()] == '=') {
            return std::string(line.substr(key.size() + 1));
        }
        at = end + 1;
    }
    return {};
}

std::optional<LockHolder> Parse(std::string_view text) {
    LockHolder h;
    h.user = Value(text, "user");
    h.host = Value(text, "host");
    const std::string pid = Value(text, "pid");
    if (h.host.empty() || pid.empty() || pid.size() > 9) return std::nullopt;
    for (char c : pid) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    h.pid = std::atol(pid.c_str());
    if (h.pid <= 0) return std::nullopt;
    return h;
}

bool Runs(long pid) {
    if (::kill(static_cast<pid_t>(pid), 0) == 0) return true;
    return errno == EPERM;
}

// Writes the content into a file of its own beside path; its name, or "" on failure.
std::filesystem::path WriteBeside(const std::filesystem::path& path, const std::string& content) {
    std::filesystem::path temp = path;
    temp += "." + std::to_string(::getpid()) + ".new";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return {};
    const bool written =
        ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    ::close(fd);
    if (!written) {
        ::unlink(temp.c_str());
        return {};
    }
    return temp;
}

}  // namespace

LockHolder ThisProcess() {
    LockHolder h;
    if (const passwd* pw = ::getpwuid(::geteuid()); pw != nullptr && pw->pw_name != nullptr) {
        h.user = pw->pw_name;
    } else if (const char* user = std::getenv("USER")) {
        h.user = user;
    }
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0) h.host = host;
    if (h.host.empty()) h.host = "localhost";
    h.pid = static_cast<long>(::getpid());
    return h;
}

std::string HolderText(const LockHolder& h) {
    return h.user + " on " + h.host + " (process " + std::to_string(h.pid) + ")";
}

std::optional<LockHolder> ReadLockHolder(const std::filesystem::path& path) {
    const FileRead read = ReadRegularFile(path, kMaxLockBytes);
    if (read.status != FileReadStatus::Read) return std::nullopt;
    return Parse(read.bytes);
}

LockFile::~LockFile() {
    Release();
}

LockFile::Outcome LockFile::Take(const std::filesystem::path& path, bool takeOver,
                                 LockHolder* holder) {
    Release();
    const LockHolder me = ThisProcess();
    const std::string content = Content(me);
    const auto temp = WriteBeside(path, content);
    if (temp.empty()) return Outcome::Failed;
    // The link appears with its whole content or not at all.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (::link(temp.c_str(), path.c_str()) == 0) {
            ::unlink(temp.c_str());
            path_ = path;
            content_ = content;
            return Outcome::Taken;
        }
        if (errno != EEXIST) break;
        const FileRead read = ReadRegularFile(path, kMaxLockBytes);
        const auto other = read.status == FileReadStatus::Read ? Parse(read.bytes) : std::nullopt;
        const bool stale = read.status == FileReadStatus::Read &&
                           (!other || (other->host == me.host && !Runs(other->pid)));
        if (!takeOver && !stale) {
            ::unlink(temp.c_str());
            if (holder) *holder = other.value_or(LockHolder{});
            return read.status == FileReadStatus::Missing ? Outcome::Failed : Outcome::Held;
        }
        // Taken over: the old file goes; a second taker that came first wins the link.
        if (takeOver) {
            if (::rename(temp.c_str(), path.c_str()) != 0) break;
            path_ = path;
            content_ = content;
            return Outcome::Taken;
        }
        ::unlink(path.c_str());
    }
    ::unlink(temp.c_str());
    return Outcome::Failed;
}

void LockFile::Release() {
    if (path_.empty()) return;
    const FileRead read = ReadRegularFile(path_, kMaxLockBytes);
    // A lock another program took over is its own now.
    if (read.status == FileReadStatus::Read && read.bytes == content_) ::unlink(path_.c_str());
    path_.clear();
    content_.clear();
}

}  // namespace trovana::platform
