/*
 * Opens shared modules with dlopen from absolute paths only, keeping the failure text beside a
 * null handle, and finds exports through that handle.
 */
#include "platform/module_loader.h"

#include <dlfcn.h>

#include <system_error>

namespace trovana::platform {

LoadedModule LoadedModule::Open(const std::filesystem::path& path) {
    LoadedModule m;
    if (!path.is_absolute()) {
        // A bare name would make the loader search the system library path.
        m.error_ = "not an absolute path: " + path.string();
        return m;
    }
    // RTLD_NOW makes unresolved functions fail here instead of at their first call; RTLD_LOCAL
    // keeps the module's symbols from resolving references in modules loaded later.
    m.handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m.handle_ == nullptr) {
        const char* e = ::dlerror();
        m.error_ = e ? e : "dlopen failed";
    }
    return m;
}

void* LoadedModule::Find(const char* exportName) const {
    if (handle_ == nullptr) return nullptr;
    return ::dlsym(handle_, exportName);
}

std::filesystem::path ExecutableDir() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path(ec);
    return exe.parent_path();
}

}  // namespace trovana::platform
