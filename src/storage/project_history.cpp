// The history store. A version's tree keeps the project apart from the store's own layout:
//   main/<main project file>
//   files/<the files of the project folder that belong to no device>
//   devices/<D>/<NN>/<the device's record, descriptions and tables>   (D: NN's tens digit)
// so that a save that changed one table adds that table and a handful of small trees, not a
// list of all the project's files. A file is hashed and compared with the version before; only
// a file that changed is written into the store.
#include "storage/project_history.h"

#include <git2.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#ifndef TROVANA_PROGRAM_VERSION
#define TROVANA_PROGRAM_VERSION "unknown"
#endif

namespace trovana {

namespace {

namespace fs = std::filesystem;

constexpr uintmax_t kLargestFile = 64u << 20;

// libgit2 is set up once for the process (its start reads the system's certificates, a few
// milliseconds) and reads no git configuration of the user or the system, so that a person's
// settings never change what the history writes.
class Library {
  public:
    Library() {
        static const bool ready = [] {
            git_libgit2_init();
            for (int level : {GIT_CONFIG_LEVEL_SYSTEM, GIT_CONFIG_LEVEL_XDG,
                              GIT_CONFIG_LEVEL_GLOBAL, GIT_CONFIG_LEVEL_PROGRAMDATA}) {
                git_libgit2_opts(GIT_OPT_SET_SEARCH_PATH, level, "");
            }
            // A project folder copied from another user is still this user's to read.
            git_libgit2_opts(GIT_OPT_SET_OWNER_VALIDATION, 0);
            // The trees are made here from ids this code has just written or read: checking
            // each entry against the store again would cost a file lookup per project file.
            git_libgit2_opts(GIT_OPT_ENABLE_STRICT_OBJECT_CREATION, 0);
            return true;
        }();
        (void)ready;
    }
};

template <typename T, void (*Free)(T*)>
struct Freer {
    void operator()(T* p) const {
        if (p != nullptr) Free(p);
    }
};
using Repo = std::unique_ptr<git_repository, Freer<git_repository, git_repository_free>>;
using Tree = std::unique_ptr<git_tree, Freer<git_tree, git_tree_free>>;
using Commit = std::unique_ptr<git_commit, Freer<git_commit, git_commit_free>>;
using Builder = std::unique_ptr<git_treebuilder, Freer<git_treebuilder, git_treebuilder_free>>;
using Blob = std::unique_ptr<git_blob, Freer<git_blob, git_blob_free>>;
using Walk = std::unique_ptr<git_revwalk, Freer<git_revwalk, git_revwalk_free>>;
using Signature = std::unique_ptr<git_signature, Freer<git_signature, git_signature_free>>;
using Object = std::unique_ptr<git_object, Freer<git_object, git_object_free>>;

std::string LastError(const char* what) {
    const git_error* e = git_error_last();
    std::string s = what;
    if (e != nullptr && e->message != nullptr) {
        s += ": ";
        s += e->message;
    }
    return s;
}

fs::path HistoryDir(const fs::path& projectDir) {
    return projectDir / kHistoryFolderName;
}

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The two digits of the device a file belongs to: "NN_TT_FF.tab", "vok_NN.inf", "Vok_NN.TXa";
// "" for a file of the whole project ("00_..." tables included).
std::string DeviceOf(const std::string& name) {
    const std::string lower = Lower(name);
    std::string nn;
    if (lower.size() >= 8 && IsDigit(lower[0]) && IsDigit(lower[1]) && lower[2] == '_' &&
        lower.ends_with(".tab")) {
        nn = lower.substr(0, 2);
    } else if (lower.size() >= 10 && lower.rfind("vok_", 0) == 0 && IsDigit(lower[4]) &&
               IsDigit(lower[5]) && lower[6] == '.') {
        nn = lower.substr(4, 2);
    }
    return nn == "00" ? "" : nn;
}

// The store's path of a file of the project, and back.
std::string StorePath(const std::string& name, bool mainFile) {
    if (mainFile) return "main/" + name;
    const std::string nn = DeviceOf(name);
    if (!nn.empty()) return "devices/" + nn.substr(0, 1) + "/" + nn + "/" + name;
    return "files/" + name;
}

std::string ShownName(const std::string& storePath) {
    const auto slash = storePath.rfind('/');
    return slash == std::string::npos ? storePath : storePath.substr(slash + 1);
}

std::optional<std::string> ReadWhole(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    if (!in.good() && !in.eof()) return std::nullopt;
    return s.str();
}

// The files of a version: store path -> blob id; and its folders: path -> tree id.
using FileIds = std::map<std::string, git_oid>;

struct VersionIds {
    FileIds files;
    FileIds folders;
};

int CollectEntry(const char* root, const git_tree_entry* entry, void* payload) {
    auto& ids = *static_cast<VersionIds*>(payload);
    std::string path = std::string(root) + git_tree_entry_name(entry);
    if (git_tree_entry_type(entry) == GIT_OBJECT_BLOB) {
        ids.files[path] = *git_tree_entry_id(entry);
    } else if (git_tree_entry_type(entry) == GIT_OBJECT_TREE) {
        ids.folders[path] = *git_tree_entry_id(entry);
    }
    return 0;
}

VersionIds IdsOf(git_tree* tree) {
    VersionIds ids;
    if (tree != nullptr) {
        ids.folders[""] = *git_tree_id(tree);
        git_tree_walk(tree, GIT_TREEWALK_PRE, CollectEntry, &ids);
    }
    return ids;
}

FileIds FilesOf(git_tree* tree) {
    return IdsOf(tree).files;
}

std::string ParentFolder(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

// Writes the nested trees of `files` and returns the root's id. A folder whose files are all
// as in `before` keeps its tree of the version before.
bool WriteTrees(git_repository* repo, const FileIds& files, const VersionIds& before, git_oid& root,
                std::string& error) {
    // Folder path -> its entries (files, then the subfolders filled in deepest first).
    std::map<std::string, std::map<std::string, std::pair<git_oid, git_filemode_t>>> dirs;
    dirs[""];
    for (const auto& [path, id] : files) {
        std::string dir;
        std::string rest = path;
        for (auto slash = rest.find('/'); slash != std::string::npos; slash = rest.find('/')) {
            const std::string part = rest.substr(0, slash);
            dirs[dir];
            dir = dir.empty() ? part : dir + "/" + part;
            rest = rest.substr(slash + 1);
        }
        dirs[dir][rest] = {id, GIT_FILEMODE_BLOB};
    }
    // The folders that differ from the version before: those of a changed, new or removed
    // file, with every folder above them.
    std::set<std::string> dirty;
    const auto markUp = [&](std::string dir) {
        for (;;) {
            if (!dirty.insert(dir).second || dir.empty()) return;
            dir = ParentFolder(dir);
        }
    };
    for (const auto& [path, id] : files) {
        const auto old = before.files.find(path);
        if (old == before.files.end() || !git_oid_equal(&old->second, &id))
            markUp(ParentFolder(path));
    }
    for (const auto& [path, id] : before.files) {
        if (files.find(path) == files.end()) markUp(ParentFolder(path));
    }
    for (const auto& [dir, entries] : dirs) {
        if (before.folders.find(dir) == before.folders.end()) markUp(dir);
    }
    // Deepest folders first: a longer path is never the parent of a shorter one.
    std::vector<std::string> order;
    for (const auto& [dir, entries] : dirs)
        order.push_back(dir);
    const auto depth = [](const std::string& d) {
        return d.empty() ? 0 : 1 + std::count(d.begin(), d.end(), '/');
    };
    std::stable_sort(order.begin(), order.end(), [&](const std::string& a, const std::string& b) {
        return depth(a) > depth(b);
    });
    for (const std::string& dir : order) {
        git_oid id;
        if (dirty.count(dir) == 0) {
            id = before.folders.at(dir);
        } else {
            git_treebuilder* raw = nullptr;
            if (git_treebuilder_new(&raw, repo, nullptr) != 0) {
                error = LastError("history tree");
                return false;
            }
            Builder builder(raw);
            for (const auto& [name, entry] : dirs[dir]) {
                if (git_treebuilder_insert(nullptr, builder.get(), name.c_str(), &entry.first,
                                           entry.second) != 0) {
                    error = LastError("history tree");
                    return false;
                }
            }
            if (git_treebuilder_write(&id, builder.get()) != 0) {
                error = LastError("history tree");
                return false;
            }
        }
        if (dir.empty()) {
            root = id;
        } else {
            const auto slash = dir.rfind('/');
            const std::string name = slash == std::string::npos ? dir : dir.substr(slash + 1);
            dirs[ParentFolder(dir)][name] = {id, GIT_FILEMODE_TREE};
        }
    }
    return true;
}

// What a file's size and times were when it was last taken into a version, so that the next
// version need not read it again while they stay the same. Kept in the history folder; a
// missing or damaged list only means that every file is read.
struct Stamp {
    uintmax_t size = 0;
    int64_t mtimeNs = 0;
    int64_t ctimeNs = 0;
    uint64_t inode = 0;
    bool operator==(const Stamp&) const = default;
};
using StatCache = std::map<std::string, std::pair<Stamp, git_oid>>;
constexpr const char* kStatCacheName = "trovana-file-stamps";

// settled: the file was last changed long enough ago for its stamp to tell a later change.
std::optional<Stamp> StampOf(const fs::path& file, bool& settled) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return std::nullopt;
    Stamp s;
    s.size = static_cast<uintmax_t>(st.st_size);
    s.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.ctimeNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    s.inode = static_cast<uint64_t>(st.st_ino);
    // A file changed within the last two seconds may change again within the same tick of
    // its clock: it is always read.
    const int64_t now = static_cast<int64_t>(std::time(nullptr)) * 1000000000;
    settled = s.mtimeNs <= now - 2000000000;
    return s;
}

StatCache ReadStatCache(const fs::path& history) {
    StatCache cache;
    std::ifstream in(history / kStatCacheName);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string path;
        std::string hex;
        Stamp s;
        if (!std::getline(fields, path, '\t') ||
            !(fields >> s.size >> s.mtimeNs >> s.ctimeNs >> s.inode >> hex))
            continue;
        git_oid id;
        if (hex.size() != GIT_OID_HEXSZ || git_oid_fromstr(&id, hex.c_str()) != 0) continue;
        cache[path] = {s, id};
    }
    return cache;
}

void WriteStatCache(const fs::path& history, const StatCache& cache) {
    const fs::path temp = history / (std::string(kStatCacheName) + ".new");
    {
        std::ofstream out(temp, std::ios::trunc);
        for (const auto& [path, entry] : cache) {
            char hex[GIT_OID_HEXSZ + 1] = {};
            git_oid_tostr(hex, sizeof hex, &entry.second);
            out << path << '\t' << entry.first.size << ' ' << entry.first.mtimeNs << ' '
                << entry.first.ctimeNs << ' ' << entry.first.inode << ' ' << hex << '\n';
        }
        if (!out) return;
    }
    std::error_code ec;
    fs::rename(temp, history / kStatCacheName, ec);
}

// Every so many versions the objects written since the last packing are packed into one file,
// with the small differences between the versions of a file stored as such (the "#Saved:" line
// of the files every save writes, one changed value of a table). When the packs grow many, all
// are packed into one again.
constexpr int kVersionsPerPacking = 32;
constexpr int kPacksBeforeRepacking = 16;
constexpr const char* kPackStateName = "trovana-packing";

using Packer = std::unique_ptr<git_packbuilder, Freer<git_packbuilder, git_packbuilder_free>>;

bool IsHexName(const std::string& name, size_t size) {
    return name.size() == size &&
           std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isxdigit(c); });
}

// How many versions were written since the last packing, and the newest version then packed.
struct PackState {
    int versions = 0;
    std::optional<git_oid> packed;
};

PackState ReadPackState(const fs::path& history) {
    PackState state;
    std::ifstream in(history / kPackStateName);
    std::string hex;
    if (!(in >> state.versions) || state.versions < 0) return {};
    git_oid id;
    if (in >> hex && hex.size() == GIT_OID_HEXSZ && git_oid_fromstr(&id, hex.c_str()) == 0)
        state.packed = id;
    return state;
}

void WritePackState(const fs::path& history, const PackState& state) {
    std::ofstream out(history / kPackStateName, std::ios::trunc);
    out << state.versions;
    if (state.packed) {
        char hex[GIT_OID_HEXSZ + 1] = {};
        git_oid_tostr(hex, sizeof hex, &*state.packed);
        out << ' ' << hex;
    }
    out << '\n';
}

std::vector<fs::path> PackFiles(const fs::path& packs) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(packs, ec)) {
        const std::string stem = e.path().stem().string();
        if (stem.rfind("pack-", 0) == 0) out.push_back(e.path());
    }
    return out;
}

// Packs what the versions since the last packing added (everything, when the packs have grown
// many), then removes the loose objects and, after packing everything, the older packs. A
// failure leaves the store as it was, to be packed next time.
void Pack(git_repository* repo, const fs::path& history, const git_oid& newest, PackState state) {
    const fs::path packs = history / "objects" / "pack";
    const auto before = PackFiles(packs);
    const bool everything = !state.packed || before.size() / 2 >= kPacksBeforeRepacking;
    git_packbuilder* raw = nullptr;
    if (git_packbuilder_new(&raw, repo) != 0) return;
    Packer packer(raw);
    git_packbuilder_set_threads(packer.get(), 1);
    git_revwalk* rawWalk = nullptr;
    if (git_revwalk_new(&rawWalk, repo) != 0) return;
    Walk walk(rawWalk);
    if (git_revwalk_push(walk.get(), &newest) != 0) return;
    if (!everything && git_revwalk_hide(walk.get(), &*state.packed) != 0) return;
    if (git_packbuilder_insert_walk(packer.get(), walk.get()) != 0) return;
    if (git_packbuilder_write(packer.get(), packs.c_str(), 0, nullptr, nullptr) != 0) return;
    const std::string keep = std::string("pack-") + git_packbuilder_name(packer.get());
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(history / "objects", ec)) {
        if (IsHexName(e.path().filename().string(), 2)) fs::remove_all(e.path(), ec);
    }
    if (everything) {
        for (const fs::path& p : before) {
            if (p.stem().string() != keep) fs::remove(p, ec);
        }
    }
    WritePackState(history, {0, newest});
}

bool OpenOrCreate(const fs::path& dir, bool create, Repo& repo, std::string& error) {
    git_repository* raw = nullptr;
    std::error_code ec;
    if (fs::exists(dir, ec)) {
        if (git_repository_open_ext(&raw, dir.c_str(),
                                    GIT_REPOSITORY_OPEN_NO_SEARCH | GIT_REPOSITORY_OPEN_BARE,
                                    nullptr) != 0) {
            error = LastError("history folder not readable");
            return false;
        }
    } else if (!create) {
        error = "no history";
        return false;
    } else {
        git_repository_init_options options = GIT_REPOSITORY_INIT_OPTIONS_INIT;
        options.flags =
            GIT_REPOSITORY_INIT_BARE | GIT_REPOSITORY_INIT_MKDIR | GIT_REPOSITORY_INIT_NO_REINIT;
        options.initial_head = "versions";
        options.description = "Versions of the project, one for each save";
        if (git_repository_init_ext(&raw, dir.c_str(), &options) != 0) {
            error = LastError("history not created");
            return false;
        }
    }
    repo.reset(raw);
    return true;
}

// The newest version, or null for a history without one.
bool NewestVersion(git_repository* repo, Commit& commit, std::string& error) {
    git_oid head;
    const int rc = git_reference_name_to_id(&head, repo, "HEAD");
    if (rc == GIT_ENOTFOUND || rc == GIT_EUNBORNBRANCH) return true;
    git_commit* raw = nullptr;
    if (rc != 0 || git_commit_lookup(&raw, repo, &head) != 0) {
        error = LastError("history damaged");
        return false;
    }
    commit.reset(raw);
    return true;
}

std::string Message(const VersionAuthor& author, const std::vector<std::string>& changed) {
    std::string m = "Save of the project\n\n";
    m += "User: " + author.user + "\n";
    m += "Host: " + author.host + "\n";
    m += "Program: " + author.program + "\n";
    for (const std::string& c : changed)
        m += "Changed: " + c + "\n";
    return m;
}

std::string Field(const std::string& message, const std::string& key) {
    std::istringstream in(message);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key + ": ", 0) == 0) return line.substr(key.size() + 2);
    }
    return {};
}

std::vector<std::string> Fields(const std::string& message, const std::string& key) {
    std::vector<std::string> values;
    std::istringstream in(message);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key + ": ", 0) == 0) values.push_back(line.substr(key.size() + 2));
    }
    return values;
}

std::string ShortId(const git_oid& id) {
    char hex[GIT_OID_HEXSZ + 1] = {};
    git_oid_tostr(hex, sizeof hex, &id);
    return std::string(hex, 12);
}

std::string LocalTime(int64_t t) {
    const std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

bool IsHexPrefix(const std::string& id) {
    return id.size() >= 4 && id.size() <= GIT_OID_HEXSZ &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isxdigit(c); });
}

}  // namespace

VersionAuthor ThisProcessAuthor() {
    VersionAuthor a;
    passwd pw{};
    passwd* found = nullptr;
    char buf[1024] = {};
    if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found != nullptr &&
        found->pw_name != nullptr && found->pw_name[0] != '\0') {
        a.user = found->pw_name;
    } else if (const char* u = std::getenv("USER"); u != nullptr && *u != '\0') {
        a.user = u;
    } else {
        a.user = "uid " + std::to_string(getuid());
    }
    char host[256] = {};
    a.host = gethostname(host, sizeof host - 1) == 0 ? host : "localhost";
    a.program = std::string("Trovana ") + TROVANA_PROGRAM_VERSION;
    return a;
}

VersionRecordResult RecordProjectVersion(const fs::path& projectDir, const fs::path& mainFile,
                                         const VersionAuthor& author) {
    VersionRecordResult result;
    Library library;
    Repo repo;
    if (!OpenOrCreate(HistoryDir(projectDir), true, repo, result.error)) return result;

    // The files as they lie now.
    std::vector<std::pair<fs::path, std::string>> sources;  // file, store path
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(projectDir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        std::error_code fe;
        // Links are not followed: only the folder's own files are the project's.
        // (the type comes with the folder's listing: no look-up of its own)
        if (entry.is_symlink(fe) || !entry.is_regular_file(fe)) continue;
        sources.emplace_back(entry.path(), StorePath(name, false));
    }
    if (ec) {
        result.error = "project folder not listed: " + ec.message();
        return result;
    }
    if (fs::is_regular_file(mainFile, ec))
        sources.emplace_back(mainFile, StorePath(mainFile.filename().string(), true));

    Commit parent;
    if (!NewestVersion(repo.get(), parent, result.error)) return result;
    Tree parentTree;
    if (parent) {
        git_tree* raw = nullptr;
        if (git_commit_tree(&raw, parent.get()) != 0) {
            result.error = LastError("history damaged");
            return result;
        }
        parentTree.reset(raw);
    }
    const VersionIds beforeIds = IdsOf(parentTree.get());
    const FileIds& before = beforeIds.files;
    StatCache cache = ReadStatCache(HistoryDir(projectDir));

    FileIds now;
    StatCache seen;
    for (const auto& [file, storePath] : sources) {
        bool settled = false;
        const auto stamp = StampOf(file, settled);
        if (stamp && stamp->size > kLargestFile) continue;
        const auto old = before.find(storePath);
        // A file whose size and times are those it had at the last version is that version's.
        if (const auto c = cache.find(storePath);
            stamp && settled && c != cache.end() && c->second.first == *stamp &&
            old != before.end() && git_oid_equal(&old->second, &c->second.second)) {
            now[storePath] = old->second;
            seen[storePath] = c->second;
            continue;
        }
        const auto bytes = ReadWhole(file);
        if (!bytes) {
            result.error = "not readable: " + file.string();
            return result;
        }
        git_oid id;
        if (git_odb_hash(&id, bytes->data(), bytes->size(), GIT_OBJECT_BLOB) != 0) {
            result.error = LastError("history not written");
            return result;
        }
        const bool same = old != before.end() && git_oid_equal(&old->second, &id);
        if (!same &&
            git_blob_create_from_buffer(&id, repo.get(), bytes->data(), bytes->size()) != 0) {
            result.error = LastError("history not written");
            return result;
        }
        now[storePath] = id;
        if (stamp && settled) seen[storePath] = {*stamp, id};
    }
    for (const auto& [path, id] : now) {
        const auto old = before.find(path);
        if (old == before.end() || git_oid_cmp(&old->second, &id) != 0)
            result.changed.push_back(ShownName(path));
    }
    for (const auto& [path, id] : before) {
        if (now.find(path) == now.end()) result.changed.push_back(ShownName(path) + " (removed)");
    }
    if (parent && result.changed.empty()) {
        result.unchanged = true;
        WriteStatCache(HistoryDir(projectDir), seen);
        return result;
    }

    git_oid treeId;
    if (!WriteTrees(repo.get(), now, beforeIds, treeId, result.error)) return result;
    git_tree* rawTree = nullptr;
    if (git_tree_lookup(&rawTree, repo.get(), &treeId) != 0) {
        result.error = LastError("history not written");
        return result;
    }
    Tree tree(rawTree);
    git_signature* rawSig = nullptr;
    const std::string email = author.user + "@" + author.host;
    if (git_signature_now(&rawSig, author.user.c_str(), email.c_str()) != 0) {
        result.error = LastError("history not written");
        return result;
    }
    Signature sig(rawSig);
    const git_commit* parents[] = {parent.get()};
    git_oid commitId;
    if (git_commit_create(&commitId, repo.get(), "HEAD", sig.get(), sig.get(), "UTF-8",
                          Message(author, result.changed).c_str(), tree.get(), parent ? 1 : 0,
                          parents) != 0) {
        result.error = LastError("history not written");
        return result;
    }
    result.recorded = true;
    result.id = ShortId(commitId);
    const fs::path history = HistoryDir(projectDir);
    WriteStatCache(history, seen);
    PackState packing = ReadPackState(history);
    if (++packing.versions >= kVersionsPerPacking) {
        Pack(repo.get(), history, commitId, packing);
    } else {
        WritePackState(history, packing);
    }
    return result;
}

std::optional<std::vector<ProjectVersion>> ListProjectVersions(const fs::path& projectDir,
                                                               std::string& error) {
    Library library;
    Repo repo;
    if (!OpenOrCreate(HistoryDir(projectDir), false, repo, error)) return std::nullopt;
    std::vector<ProjectVersion> versions;
    Commit newest;
    if (!NewestVersion(repo.get(), newest, error)) return std::nullopt;
    if (!newest) return versions;
    git_revwalk* rawWalk = nullptr;
    if (git_revwalk_new(&rawWalk, repo.get()) != 0) {
        error = LastError("history damaged");
        return std::nullopt;
    }
    Walk walk(rawWalk);
    git_revwalk_sorting(walk.get(), GIT_SORT_TOPOLOGICAL | GIT_SORT_TIME);
    if (git_revwalk_push(walk.get(), git_commit_id(newest.get())) != 0) {
        error = LastError("history damaged");
        return std::nullopt;
    }
    git_oid id;
    while (git_revwalk_next(&id, walk.get()) == 0) {
        git_commit* raw = nullptr;
        if (git_commit_lookup(&raw, repo.get(), &id) != 0) {
            error = LastError("history damaged");
            return std::nullopt;
        }
        Commit c(raw);
        const std::string message = git_commit_message(c.get());
        ProjectVersion v;
        v.id = ShortId(id);
        v.time = git_commit_time(c.get());
        v.when = LocalTime(v.time);
        v.user = Field(message, "User");
        v.program = Field(message, "Program");
        v.changed = Fields(message, "Changed");
        versions.push_back(std::move(v));
    }
    return versions;
}

std::optional<fs::path> ExtractProjectVersion(const fs::path& projectDir, const std::string& id,
                                              const fs::path& outDir, std::string& error) {
    if (!IsHexPrefix(id)) {
        error = "not a version: '" + id + "'";
        return std::nullopt;
    }
    Library library;
    Repo repo;
    if (!OpenOrCreate(HistoryDir(projectDir), false, repo, error)) return std::nullopt;
    git_object* rawObject = nullptr;
    const std::string revision = id + "^{commit}";
    if (git_revparse_single(&rawObject, repo.get(), revision.c_str()) != 0) {
        error = "no version '" + id + "'";
        return std::nullopt;
    }
    Object object(rawObject);
    git_tree* rawTree = nullptr;
    if (git_commit_tree(&rawTree, reinterpret_cast<git_commit*>(object.get())) != 0) {
        error = LastError("history damaged");
        return std::nullopt;
    }
    Tree tree(rawTree);
    const FileIds files = FilesOf(tree.get());
    std::optional<fs::path> mainFile;
    const fs::path folder = outDir / projectDir.filename();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "not written: " + folder.string();
        return std::nullopt;
    }
    for (const auto& [path, blobId] : files) {
        const std::string name = ShownName(path);
        // Names come from the store: only plain names are written.
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
            continue;
        const bool isMain = path.rfind("main/", 0) == 0;
        const fs::path target = isMain ? outDir / name : folder / name;
        git_blob* rawBlob = nullptr;
        if (git_blob_lookup(&rawBlob, repo.get(), &blobId) != 0) {
            error = LastError("history damaged");
            return std::nullopt;
        }
        Blob blob(rawBlob);
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(git_blob_rawcontent(blob.get())),
                  static_cast<std::streamsize>(git_blob_rawsize(blob.get())));
        out.close();
        if (!out) {
            error = "not written: " + target.string();
            return std::nullopt;
        }
        if (isMain) mainFile = target;
    }
    if (!mainFile) {
        error = "version '" + id + "' holds no main project file";
        return std::nullopt;
    }
    return mainFile;
}

}  // namespace trovana
